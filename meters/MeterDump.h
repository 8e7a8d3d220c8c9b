#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

// The meters' lines of the state dump:
//   meter measuring 1 wavelength_nm 1310 gain_range 4 manual_range 0 average_index 5
//         power_dbm -13.002 counts 139 valid 1
//   meter_zero_offsets 1 1 2 2 3 5 9 17
//   meter_references 0.00 0.00 -5.50 0.00 0.00 0.00 0.00
//   loss_test_references 0.00 0.00 -5.50 0.00 0.00 0.00 0.00
void WriteMeterDump(std::ostream& out);
// Registers them with the dump under this name (again replaces them).
inline constexpr const char* kMeterDumpProvider = "meters";
void RegisterMeterDump();

// A page's lines of the dump, registered while the page lives.
class PageDumpLines {
public:
    PageDumpLines() = default;
    PageDumpLines(const PageDumpLines&) = delete;
    PageDumpLines& operator=(const PageDumpLines&) = delete;
    ~PageDumpLines();
    void Register(std::string name, std::function<void(std::ostream&)> provider);

private:
    std::string name_;
};

// A page's text as a dump value: the blanks around it dropped.
std::string DumpText(std::string_view text);
