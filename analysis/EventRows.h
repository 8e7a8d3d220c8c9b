#pragma once

#include "analysis/AnalysisSettings.h"

#include <string>

// The fixed-layout text row of one event in the event table: number, distance, attenuation,
// loss, reflectance and cumulative loss, with dashes for values not shown and a star for values
// over their threshold. The measurement appends the fields as it measures them.
namespace EventRowText {

void AppendNumberAndDistance(std::string& row, int index, double distanceKm);
// A section too short or noisy to measure (`measured` false) shows dashes.
void AppendAttenuation(std::string& row, float attenuation, bool measured = true);
void AppendLoss(std::string& row, float loss, bool isLastEvent, const AnalysisSettings& settings);
// A clipped reflection (`bound`) shows the magnitude its return loss lies below: "<38.000".
void AppendReflectance(std::string& row, float reflectance, bool reflective, bool bound,
                       const AnalysisSettings& settings);
// An empty cumulative value (0) shows as dashes.
void AppendCumulative(std::string& row, float cumulative);

} // namespace EventRowText
