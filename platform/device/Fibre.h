#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dev {

// Wavelength-dependent values of a fibre are given at these three wavelengths; the others are
// derived from them (FibreBandValueAt).
inline constexpr std::array<int, 3> kFibreBandNm = {1310, 1550, 1625};
using BandValues = std::array<double, 3>; // at 1310, 1550, 1625 nm

inline constexpr double kDefaultGroupIndex = 1.468;
// Reflectance of the instrument's own front connector with a fibre plugged in, and of a bare
// glass-air face (nothing plugged in).
inline constexpr double kFrontReflectanceDb = -45.0;
inline constexpr double kOpenFaceReflectanceDb = -14.7;

// Live light when no level is given, in counts at attenuation step 0: at the strongest
// attenuation (the dark check's) it reads about 61000, far above the light threshold yet below
// the all-ones word of a circuitry fault.
inline constexpr double kDefaultLiveLightCounts = 6.0e6;

enum class ElementKind {
    Section,   // a stretch of fibre
    Connector, // loss and reflectance
    Splice,    // fusion splice: loss only
    Bend,      // macro bend: loss growing with wavelength
    Splitter,  // 1:N splitter: 10 log10(N) + excess
    End,       // the far end: Fresnel reflection or an angled (non-reflective) end
};

struct FibreSection {
    double lengthM = 0;
    BandValues attenuationDbPerKm = {0.33, 0.19, 0.21};
    double groupIndex = kDefaultGroupIndex;
    // Backscatter coefficient relative to standard fibre, in dB; a step between two sections
    // shows as a gainer or an exaggerated loss in one direction.
    double backscatterDb = 0;
};

// One element of a link, in order from the instrument outwards. Only the fields of its kind
// are meaningful.
struct FibreElement {
    ElementKind kind = ElementKind::Section;
    FibreSection section;     // Section
    double lossDb = 0;        // Connector, Splice
    double reflectanceDb = 0; // Connector, End (when reflective)
    bool reflective = false;  // Connector: always; End: false for an angled end
    BandValues bendLossDb{};  // Bend
    int splitRatio = 0;       // Splitter
    double excessLossDb = 0;  // Splitter
};

// The fibre connected to the OTDR port, plus the scenario options a fibre file may carry.
struct FibreLink {
    std::vector<FibreElement> elements;
    bool nothingConnected = false; // only the reflection of the open front connector
    double frontReflectanceDb = kFrontReflectanceDb;
    // Light coming out of the fibre into the receiver (live fibre), in ADC counts at
    // attenuation step 0; 0 = dark fibre.
    double liveLightCounts = 0;
    std::optional<double> noiseRmsCounts; // receiver noise per acquisition; unset: board default
    std::optional<uint32_t> seed;         // noise seed; unset: board default

    // Builders for links written in code; each appends one element and returns the link.
    FibreLink& Fibre(double lengthM, BandValues attenuationDbPerKm = {0.33, 0.19, 0.21},
                     double groupIndex = kDefaultGroupIndex, double backscatterDb = 0);
    FibreLink& Connector(double lossDb, double reflectanceDb);
    FibreLink& Splice(double lossDb);
    FibreLink& Bend(BandValues lossDb);
    FibreLink& Splitter(int ratio, double excessLossDb);
    FibreLink& End(double reflectanceDb);
    FibreLink& AngledEnd();

    double LengthM() const; // sum of the sections
};

// The built-in link: 20 km with splices, a connector, a bend and a reflective end.
FibreLink DefaultFibreLink();

// A value given at 1310/1550/1625 nm, at any wavelength: linear between the given points, linear
// continuation above 1625 nm, and below 1310 nm Rayleigh scaling (lambda^-4) for attenuation or
// linear continuation clamped at 0 for bend loss.
enum class BandRule { Attenuation, BendLoss };
double FibreBandValueAt(const BandValues& values, int wavelengthNm, BandRule rule);

// Loss of one event at a wavelength (connector, splice, bend, splitter); 0 for the others.
double ElementLossDb(const FibreElement& element, int wavelengthNm);

// Reflection constant the reflectance measurement inverts (backscatter of a 1 ns pulse).
double BackscatterConstantDb(int wavelengthNm);

// Text of a link in the fibre-file syntax (parses back to the same link).
std::string FormatFibreLink(const FibreLink& link);

} // namespace dev
