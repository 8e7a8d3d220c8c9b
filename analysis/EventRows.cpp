/*
 * Appends the values of one event to a row string as fixed-width text, so columns line up for
 * values of ordinary size. The caller owns the string and sets the column order by the order of
 * its calls. Loss and reflectance share one marked form and the same dashes.
 */
#include "analysis/EventRows.h"

#include "analysis/EventTable.h"

#include <cmath>
#include <cstdio>

namespace EventRowText {

namespace {

constexpr const char* kDashedValue = "------  ";
constexpr int kValueWidth = 8;
constexpr float kLargestAttenuation = 10.0F;

void AppendFormatted(std::string& row, const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    row += text;
}

void AppendMarked(std::string& row, float value, bool marked) {
    const std::size_t start = row.size();
    AppendFormatted(row, marked ? "%6.3f*" : "%6.3f ", value);
    // The format gives seven characters below 100, so 0.21 becomes " 0.210*" and takes one more
    // blank; 100.000 with its mark already fills eight.
    if (row.size() - start < kValueWidth) {
        row += ' ';
    }
}

} // namespace

void AppendNumberAndDistance(std::string& row, int index, double distanceKm) {
    char text[64];
    // The index counts from 0, the printed number from 1: index 0 at 1.2345 km gives "01  1.2345".
    std::snprintf(text, sizeof text, "%02d%8.4f", index + 1, distanceKm);
    row += text;
}

void AppendAttenuation(std::string& row, float attenuation, bool measured) {
    if (!measured) {
        row += "------ ";
        return;
    }
    AppendFormatted(row, "%6.3f ", attenuation >= kLargestAttenuation ? 9.999 : attenuation);
}

void AppendLoss(std::string& row, float loss, bool isLastEvent, const AnalysisSettings& settings) {
    if (isLastEvent || std::fabs(loss) >= settings.EndLossThreshold) {
        row += kDashedValue;
        return;
    }
    // The magnitude decides, so a large gain is starred as well.
    AppendMarked(row, loss, std::fabs(loss) > settings.LossMarkThreshold);
}

void AppendReflectance(std::string& row, float reflectance, bool reflective, bool bound,
                       const AnalysisSettings& settings) {
    if (!reflective) {
        row += kDashedValue;
        return;
    }
    // A bound carries no star, whatever the threshold.
    if (bound) {
        row += ReflectanceText(reflectance, true, 3, ReflectanceStyle::ReturnLoss) + " ";
        return;
    }
    AppendMarked(row, reflectance, reflectance > settings.ReturnLossThreshold);
}

void AppendCumulative(std::string& row, float cumulative) {
    if (cumulative == 0.0F) {
        row += "------";
        return;
    }
    AppendFormatted(row, "%6.3f", cumulative);
}

} // namespace EventRowText
