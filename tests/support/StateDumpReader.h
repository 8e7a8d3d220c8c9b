#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The state dump written by the program's `dump` script line, read back for a test: the
// single `key value` lines, and per trace slot its samples and events.
struct DumpEvent {
    int pos = 0;
    int type = 0;
    double km = 0;
    double loss = 0;
    double refl = 0;        // negative dB, 0 without a reflection
    bool reflBound = false; // the reflection clipped: the true value is stronger
    double atten = 0;       // 0 when not measured
    bool attenMeasured = true;
    double cum = 0;
};

struct DumpTrace {
    int wavelengthNm = 0;
    double metresPerSample = 0;
    std::vector<uint16_t> samples;
    std::vector<DumpEvent> events;
};

struct StateDumpView {
    std::map<std::string, std::string> values; // first word -> the rest of the line
    std::map<int, DumpTrace> traces;           // by slot
};

StateDumpView ReadStateDump(const std::string& text);
