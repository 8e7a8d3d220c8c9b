#pragma once

#include <functional>
#include <iosfwd>
#include <string>

// The state dump's lines of the settings pages and the stored settings. A page registers its
// provider while it exists; texts are written in double quotes, as they may hold blanks.

// The stored settings a script checks beside the test parameters' own line: the page's other
// options, the pass thresholds and the system settings.
//   settings unit 0 pon 0 lock 0 helix 1.00000 event_loss 0.10 splice 0.20 ...
//   settings language 0 resource_language 1 backlight 10 power_off 0 ...
void WriteSettingsDump(std::ostream& out);
void RegisterSettingsDump();
void UnregisterSettingsDump();

// A page's lines in the dump while the page's window exists: Start when it is made, Stop
// when it goes (and at the latest when the page object does).
class PageDump {
public:
    PageDump() = default;
    PageDump(const PageDump&) = delete;
    PageDump& operator=(const PageDump&) = delete;
    ~PageDump() { Stop(); }

    void Start(const std::string& name, std::function<void(std::ostream&)> lines);
    void Stop();

private:
    std::string name_;
};

std::string Quoted(const std::string& text);
