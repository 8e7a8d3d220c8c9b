#pragma once

#include "platform/device/Fibre.h"
#include "platform/device/TraceSynthesizer.h"

// Typical links built in code for tests; each says what a trace of it must show. Lengths in
// metres, losses in dB, attenuation in dB/km at 1310/1550/1625 nm.
namespace fixtures {

inline constexpr dev::BandValues kStandardAttenuation = {0.33, 0.19, 0.21};

// Plain fibre with an angled end: backscatter only, no reflection but the front.
dev::FibreLink PlainFibre(double lengthM = 10000,
                          dev::BandValues attenuation = kStandardAttenuation);

// Fibre, one connector, fibre, reflective end.
dev::FibreLink ConnectorAndEnd(double connectorAtM = 4000, double lossDb = 0.5,
                               double reflectanceDb = -50, double lengthM = 8000,
                               double endReflectanceDb = -14);

// Splice, connector and bend along the fibre, then a reflective end (as the default link).
dev::FibreLink MixedEvents();

// Fibre into a 1:ratio splitter, fibre behind it, reflective end.
dev::FibreLink SplitterLink(int ratio = 8, double excessDb = 0.6, double splitterAtM = 3000,
                            double lengthM = 6000);

// Two fibres joined by a splice, the second with `backscatterStepDb` more backscatter: a gainer
// when the step exceeds twice the splice loss.
dev::FibreLink Gainer(double backscatterStepDb = 1.5, double spliceLossDb = 0.05,
                      double spliceAtM = 4000, double lengthM = 8000);

// A strong reflection followed by a short fibre with an angled end: the echo of the reflection
// appears at twice its distance, where there is no fibre.
dev::FibreLink GhostPastEnd(double reflectorAtM = 3000, double reflectanceDb = -20,
                            double lengthM = 4500);

// Two reflective connectors `gapM` apart.
dev::FibreLink CloseConnectors(double firstAtM = 3000, double gapM = 20, double lengthM = 7000);

// A request for `link` with the other fields at their defaults.
dev::SynthesisRequest RequestFor(const dev::FibreLink& link, int wavelengthNm = 1550,
                                 double pulseNs = 100, double metresPerSample = 1.0211);

} // namespace fixtures
