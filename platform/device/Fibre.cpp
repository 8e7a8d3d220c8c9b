#include "platform/device/Fibre.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace dev {

namespace {

constexpr double kK1310Db = 81.7;
constexpr double kKOtherDb = 80.3;

FibreElement Event(ElementKind kind) {
    FibreElement e;
    e.kind = kind;
    return e;
}

double Lerp(double x0, double y0, double x1, double y1, double x) {
    return y0 + (y1 - y0) * (x - x0) / (x1 - x0);
}

std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

std::string Bands(const BandValues& v) {
    return Number(v[0]) + " " + Number(v[1]) + " " + Number(v[2]);
}

} // namespace

FibreLink& FibreLink::Fibre(double lengthM, BandValues attenuationDbPerKm, double groupIndex,
                            double backscatterDb) {
    FibreElement e = Event(ElementKind::Section);
    e.section = {lengthM, attenuationDbPerKm, groupIndex, backscatterDb};
    elements.push_back(e);
    return *this;
}

FibreLink& FibreLink::Connector(double lossDb, double reflectanceDb) {
    FibreElement e = Event(ElementKind::Connector);
    e.lossDb = lossDb;
    e.reflectanceDb = reflectanceDb;
    e.reflective = true;
    elements.push_back(e);
    return *this;
}

FibreLink& FibreLink::Splice(double lossDb) {
    FibreElement e = Event(ElementKind::Splice);
    e.lossDb = lossDb;
    elements.push_back(e);
    return *this;
}

FibreLink& FibreLink::Bend(BandValues lossDb) {
    FibreElement e = Event(ElementKind::Bend);
    e.bendLossDb = lossDb;
    elements.push_back(e);
    return *this;
}

FibreLink& FibreLink::Splitter(int ratio, double excessLossDb) {
    FibreElement e = Event(ElementKind::Splitter);
    e.splitRatio = ratio;
    e.excessLossDb = excessLossDb;
    elements.push_back(e);
    return *this;
}

FibreLink& FibreLink::End(double reflectanceDb) {
    FibreElement e = Event(ElementKind::End);
    e.reflectanceDb = reflectanceDb;
    e.reflective = true;
    elements.push_back(e);
    return *this;
}

FibreLink& FibreLink::AngledEnd() {
    elements.push_back(Event(ElementKind::End));
    return *this;
}

double FibreLink::LengthM() const {
    double total = 0;
    for (const FibreElement& e : elements) {
        if (e.kind == ElementKind::Section) {
            total += e.section.lengthM;
        }
    }
    return total;
}

FibreLink DefaultFibreLink() {
    FibreLink link;
    link.Fibre(5000)
        .Splice(0.08)
        .Fibre(3000)
        .Connector(0.45, -48)
        .Fibre(4000)
        .Splice(0.12)
        .Fibre(4000)
        .Bend({0.2, 1.1, 1.6})
        .Fibre(4000)
        .End(-14);
    return link;
}

double FibreBandValueAt(const BandValues& v, int nm, BandRule rule) {
    const double x = nm;
    const auto& b = kFibreBandNm;
    if (x >= b[0] && x <= b[1]) {
        return Lerp(b[0], v[0], b[1], v[1], x);
    }
    if (x > b[1]) {
        return std::max(0.0, Lerp(b[1], v[1], b[2], v[2], x));
    }
    if (rule == BandRule::Attenuation) {
        // Below 1310 nm Rayleigh scattering dominates the loss.
        return v[0] * std::pow(b[0] / x, 4.0);
    }
    return std::max(0.0, Lerp(b[0], v[0], b[1], v[1], x));
}

double ElementLossDb(const FibreElement& e, int nm) {
    switch (e.kind) {
    case ElementKind::Connector:
    case ElementKind::Splice:
        return e.lossDb;
    case ElementKind::Bend:
        return FibreBandValueAt(e.bendLossDb, nm, BandRule::BendLoss);
    case ElementKind::Splitter:
        return 10.0 * std::log10(std::max(1, e.splitRatio)) + e.excessLossDb;
    case ElementKind::Section:
    case ElementKind::End:
        break;
    }
    return 0;
}

double BackscatterConstantDb(int nm) {
    return nm == 1310 ? kK1310Db : kKOtherDb;
}

std::string FormatFibreLink(const FibreLink& link) {
    std::string out;
    for (const FibreElement& e : link.elements) {
        switch (e.kind) {
        case ElementKind::Section:
            out += "fibre " + Number(e.section.lengthM) + " " +
                   Bands(e.section.attenuationDbPerKm) + " " + Number(e.section.groupIndex) + " " +
                   Number(e.section.backscatterDb);
            break;
        case ElementKind::Connector:
            out += "connector " + Number(e.lossDb) + " " + Number(e.reflectanceDb);
            break;
        case ElementKind::Splice:
            out += "splice " + Number(e.lossDb);
            break;
        case ElementKind::Bend:
            out += "bend " + Bands(e.bendLossDb);
            break;
        case ElementKind::Splitter:
            out += "splitter " + std::to_string(e.splitRatio) + " " + Number(e.excessLossDb);
            break;
        case ElementKind::End:
            out += e.reflective ? "end " + Number(e.reflectanceDb) : std::string("end none");
            break;
        }
        out += '\n';
    }
    if (link.nothingConnected) {
        out += "nothing_connected\n";
    }
    if (link.liveLightCounts > 0) {
        out += "live_light " + Number(link.liveLightCounts) + "\n";
    }
    if (link.noiseRmsCounts) {
        out += "noise " + Number(*link.noiseRmsCounts) + "\n";
    }
    if (link.seed) {
        out += "seed " + std::to_string(*link.seed) + "\n";
    }
    return out;
}

} // namespace dev
