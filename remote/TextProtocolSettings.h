#pragma once

#include "settings/TestParameters.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>

// The text protocol keeps its own copies of the test settings: most set commands store into
// these and then call ApplyRemoteTestSettings, which turns them into `TestParameters`. The
// queries report these copies, not the parameters, so a client reads back what it sent.
// UI thread only.

extern int32_t RemoteAveragingMode;  // 0 by count, 1 by count / 4, 2 fixed
extern int32_t RemoteAveragingValue; // 1..9999
extern int32_t RemoteAvgSwitch;      // 0 or 1
extern float RemoteBackscatter;      // dB, -90..-40
extern int32_t RemoteConnectTimeout; // s, 1..7200
extern int32_t RemoteDownloadState;
extern int32_t RemoteDownloadMode; // 0 or 1
extern double RemoteGroupIndex;
extern int32_t RemoteAutoMode; // 1 automatic test
extern int32_t RemoteRangeMetres;
extern int32_t RemoteAutoPulse; // 1 pulse chosen by range
extern int32_t RemotePulseNs;
extern int32_t RemoteTestOption;
extern float RemoteEndThreshold;     // dB
extern float RemoteReflectThreshold; // dB, kept positive
extern float RemoteSpliceThreshold;  // dB
extern int32_t RemoteWavelengthNm;
extern int32_t RemoteSignalFlag;
extern int32_t RemoteUploadSize;
extern int32_t RemoteUploadCount;
inline constexpr size_t kRemoteUploadBufferBytes = 500000;
extern std::array<uint8_t, kRemoteUploadBufferBytes> RemoteUploadBuffer;
// The test option of the last apply, reported by "STP?".
extern int32_t SavedTestOption;

// Points a trace reply carries by range index, and each range in metres.
inline constexpr std::array<int32_t, kRangeIndexCount> RemotePointCount = {
    2048, 4096, 8192, 16384, 16384, 16384, 16384, 16384, 16384, 16384};
inline constexpr std::array<int32_t, kRangeIndexCount> RemoteRangeMetresTable = {
    500, 1000, 2000, 4000, 8000, 16000, 32000, 64000, 128000, 256000};

// What a set command may store. Each range is also one that the apply below keeps and that the
// next start's settings loader keeps, so an accepted value is the value the instrument uses.
inline constexpr double kRemoteGroupIndexMin = 1.3;
inline constexpr double kRemoteGroupIndexMax = 1.8;
inline constexpr double kRemoteEndThresholdMin = 1.0;
inline constexpr double kRemoteEndThresholdMax = 30.0;
inline constexpr double kRemoteReflectThresholdMin = 14.0;
inline constexpr double kRemoteReflectThresholdMax = 60.0;
// The splice threshold must stay below this bound as well as within the accepted event-loss
// range.
inline constexpr double kRemoteSpliceThresholdBelow = 10.0;

bool IsAcceptedRemoteEndThreshold(double dB);
bool IsAcceptedRemoteReflectThreshold(double dB);
bool IsAcceptedRemoteSpliceThreshold(double dB);

// Sets every protocol setting to its start-up value.
void ResetRemoteTextSettings();

// The protocol settings into `TestParameters`: wavelength and group index, mode and averaging,
// range and pulse (within the limits the settings page keeps), attenuation and thresholds.
void ApplyRemoteTestSettings();

// The parts of the apply that are rules of their own.
uint16_t RemoteRangeIndexForMetres(int32_t metres);
uint16_t RemotePulseIndexForNs(int32_t ns);
struct RemoteRuleInputs {
    uint16_t rangeIndex;
    uint16_t rangeClass; // `DynamicRangeClass`
    uint16_t wavelengthCode;
    uint16_t modelCode;
    uint16_t wavelengthMask;
    uint16_t pulseIndex; // the attenuation rule's pulse
};
uint16_t RemoteAutomaticPulse(const RemoteRuleInputs& in);
uint16_t RemoteAttenuation(const RemoteRuleInputs& in);

// The protocol settings' line of the state dump:
//   remote_text averaging_mode 0 averaging_value 10 avg_switch 1 backscatter -45.00
//   connect_timeout 10 download_mode 0 download_state 2 group_index 1.460000 auto_mode 0
//   range_m 8000 auto_pulse 0 pulse_ns 10 test_option 0 end_threshold 10.00
//   reflect_threshold 40.00 splice_threshold 0.20 wavelength_nm 1310 upload_size 0
//   upload_count 0
// (one line).
void WriteRemoteTextDump(std::ostream& out);
