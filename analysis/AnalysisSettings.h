#pragma once

#include <cstdint>

// The test parameters the analysis reads, gathered into one plain record so the engine can be
// driven from tests without touching the settings globals. ReadAnalysisSettings fills it from
// the globals of the settings subsystem.
struct AnalysisSettings {
    double HelixFactor = 1.0;          // event distances are multiplied by it
    float EventLossThreshold = 0.1F;   // dB, base of the low-loss deletion
    float LossMarkThreshold = 0.1F;    // dB, a larger loss is starred in the text row
    float EndLossThreshold = 10.0F;    // dB, the fibre-end search level
    float ReturnLossThreshold = 40.0F; // dB, a larger reflectance is starred
    uint16_t SplitterTyping = 0;       // 1 types large losses as "Splitter"
    uint16_t SplitterLossIndex = 2;    // 0..4 into the splitter threshold table
    uint16_t AttenuationIndex = 0;     // receiver attenuation step 0..4
};

AnalysisSettings ReadAnalysisSettings();
