/*
 * Writes the stored settings as text lines for the state dump and lets a page add lines of its own
 * while it runs. Both go through named providers: registering hands over a callback, and
 * unregistering needs the same name.
 */
#include "settings/SettingsDump.h"

#include "app/Globals.h"
#include "platform/ce/Format.h"
#include "platform/display/Dump.h"
#include "settings/InstrumentSettings.h"
#include "settings/TestParameters.h"

#include <ostream>

namespace {
constexpr const char* kSettingsProvider = "settings";
} // namespace

// Keeps a text on one line: line breaks are spelled out as \r and \n, and quotes and backslashes
// get a backslash in front, so a"b is written as "a\"b".
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
        }
    }
    return out + "\"";
}

// The test parameters the analysis reads have their own line (TestParametersDump.h); these
// are the rest of what the settings pages store.
void WriteSettingsDump(std::ostream& out) {
    const TestParameterSet& p = TestParameters;
    out << ce::Format("settings unit %d pon %u lock %d helix %.5f event_loss %.2f splice %.2f "
                      "connector %.2f bend %.2f\n",
                      p.DistanceUnit, p.PonMode, p.LockAB, p.HelixFactor, p.EventLossThreshold,
                      p.SpliceLossThreshold, p.ConnectorLossThreshold, p.BendLossThreshold);
    out << ce::Format("settings language %d resource_language %d backlight %d power_off %u "
                      "bias %d offset %d engineering %d\n",
                      UiLanguage, ResourceLanguageIndex, BacklightLevel, AutoPowerOffTime,
                      p.BiasVoltageCode, p.OffsetCode, p.EngineeringMode);
}

void RegisterSettingsDump() {
    display::RegisterDumpProvider(kSettingsProvider, WriteSettingsDump);
}

void UnregisterSettingsDump() {
    display::UnregisterDumpProvider(kSettingsProvider);
}

void PageDump::Start(const std::string& name, std::function<void(std::ostream&)> lines) {
    // A second Start first drops the earlier provider, whose name would otherwise be lost.
    Stop();
    name_ = name;
    display::RegisterDumpProvider(name_, std::move(lines));
}

void PageDump::Stop() {
    // An empty name means nothing is registered, so Stop may run twice, as from a page and then
    // the destructor; Start therefore needs a name that is not empty.
    if (!name_.empty()) {
        display::UnregisterDumpProvider(name_);
        name_.clear();
    }
}
