// Every settings parser on arbitrary bytes: no read outside the data, and the checked records
// stay inside their ranges (the alarm count indexes its arrays).
#include "settings/SettingsLayouts.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    ModuleFileRecord module = DefaultModuleFileRecord();
    ParseModuleFile(bytes, module);
    CheckModuleFile(module);

    OtdrConfigRecord config;
    if (ParseOtdrConfig(bytes, config)) {
        CheckOtdrConfig(config, DescribeModule(module.ModelCode));
        if (config.Params.WavelengthCode >= kWavelengthCodeCount ||
            config.Params.PulseIndex >= kPulseIndexCount) {
            std::abort();
        }
        SerializeOtdrConfig(config);
    }

    static LengthCorrectionTableType length;
    ParseLengthTable(bytes, length);
    CheckLengthTable(length);

    OpmCalibrationRecord opm;
    ParseOpmCalibration(bytes, opm);
    CheckOpmCalibration(opm);

    AlarmInfoRecord alarm;
    ParseAlarmInfo(bytes, alarm);
    CheckAlarmInfo(alarm);
    if (alarm.Count < 0 || alarm.Count > kLightAlarmCapacity) {
        std::abort();
    }
    return 0;
}
