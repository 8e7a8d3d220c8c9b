/*
 * Parses the dump line by line, with the first word choosing the form: a trace header, an event,
 * or a plain value. Labels inside trace and event lines are read into a throwaway string, so
 * fields are found by position and not by label.
 */
#include "support/StateDumpReader.h"

#include <sstream>
#include <string>

StateDumpView ReadStateDump(const std::string& text) {
    StateDumpView view;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "trace") {
            int slot = 0;
            std::string name;
            DumpTrace trace;
            words >> slot >> name >> trace.wavelengthNm >> name >> trace.metresPerSample;
            std::string samples;
            // The samples are on the line after the header, so it is taken from the outer stream.
            std::getline(lines, samples);
            std::istringstream numbers(samples);
            for (unsigned value = 0; numbers >> value;) {
                trace.samples.push_back(static_cast<uint16_t>(value));
            }
            // This replaces the whole slot, so a trace must come before its events or they are
            // lost.
            view.traces[slot] = std::move(trace);
        } else if (key == "event") {
            int slot = 0;
            int index = 0;
            std::string name;
            DumpEvent e;
            std::string refl;
            std::string atten;
            words >> slot >> name >> index >> name >> e.pos >> name >> e.type >> name >> e.km >>
                name >> e.loss >> name >> refl >> name >> atten >> name >> e.cum;
            // A leading '>' marks a bound: ">-14.5" gives -14.5 with reflBound set.
            e.reflBound = refl.rfind('>', 0) == 0;
            e.refl = std::stod(e.reflBound ? refl.substr(1) : refl);
            // A word made only of dashes means not measured; "-0.2" has other characters and is
            // read as a number.
            e.attenMeasured = atten.find_first_not_of('-') != std::string::npos;
            e.atten = e.attenMeasured ? std::stod(atten) : 0.0;
            view.traces[slot].events.push_back(e);
        } else if (!key.empty()) {
            std::string rest;
            std::getline(words >> std::ws, rest);
            // emplace keeps the first value when a key comes twice.
            view.values.emplace(key, rest);
        }
    }
    return view;
}
