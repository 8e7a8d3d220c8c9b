#include "settings/SettingsLayouts.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string_view>

namespace {

// The module of the simulated instrument: two wavelengths, 1310 and 1550 nm, class 2, Chinese
// and English texts.
ModuleFileRecord SimulatedInstrumentModule() {
    ModuleFileRecord m = DefaultModuleFileRecord();
    m.ModelCode = ModuleCode(2, 2, 8);
    const std::string_view serial = "A1000001";
    m.SerialNumber = {};
    std::copy(serial.begin(), serial.end(), m.SerialNumber.begin());
    m.LanguageSet = 3;
    m.ResourceLanguageIndex = 1;
    return m;
}

// Doubles as the generator of assets/Sn_Module.dat: run it with OTDR_WRITE_MODULE_ASSET=1
// to rewrite the file from the record above.
TEST(ModuleAsset, IsTheSimulatedInstrumentsModuleFile) {
    const std::string path = std::string(OTDR_ASSETS_DIR) + "/Sn_Module.dat";
    const std::vector<uint8_t> want = SerializeModuleFile(SimulatedInstrumentModule());
    if (std::getenv("OTDR_WRITE_MODULE_ASSET") != nullptr) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(want.data()), static_cast<long>(want.size()));
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::vector<uint8_t> have{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(have, want);

    ModuleFileRecord parsed = DefaultModuleFileRecord();
    ParseModuleFile(have, parsed);
    const ModuleDescription d = DescribeModule(parsed.ModelCode);
    EXPECT_EQ(d.wavelengthCount, 2);
    EXPECT_EQ(WavelengthTable[d.wavelengths[0]], 1310);
    EXPECT_EQ(WavelengthTable[d.wavelengths[1]], 1550);
}

} // namespace
