/*
 * Builds the links that tests synthesize traces from, by chaining fibre sections and events in
 * order from the front. Event positions are given as distances from the front, while each Fibre
 * call takes the length of one section, so the functions subtract what is already laid. RequestFor
 * then wraps a link with wavelength, pulse and sampling.
 */
#include "support/FibreFixtures.h"

namespace fixtures {

dev::FibreLink PlainFibre(double lengthM, dev::BandValues attenuation) {
    dev::FibreLink link;
    link.Fibre(lengthM, attenuation).AngledEnd();
    return link;
}

dev::FibreLink ConnectorAndEnd(double connectorAtM, double lossDb, double reflectanceDb,
                               double lengthM, double endReflectanceDb) {
    dev::FibreLink link;
    link.Fibre(connectorAtM)
        .Connector(lossDb, reflectanceDb)
        .Fibre(lengthM - connectorAtM)
        .End(endReflectanceDb);
    return link;
}

// Sections of 2000 m put the splice at 2000 m, the connector at 4000 m, the bend at 6000 m and the
// end at 8000 m.
dev::FibreLink MixedEvents() {
    dev::FibreLink link;
    link.Fibre(2000)
        .Splice(0.1)
        .Fibre(2000)
        .Connector(0.4, -50)
        .Fibre(2000)
        .Bend({0.1, 0.6, 1.0})
        .Fibre(2000)
        .End(-14);
    return link;
}

dev::FibreLink SplitterLink(int ratio, double excessDb, double splitterAtM, double lengthM) {
    dev::FibreLink link;
    link.Fibre(splitterAtM).Splitter(ratio, excessDb).Fibre(lengthM - splitterAtM).End(-14);
    return link;
}

// Only the fibre behind the splice gets the backscatter step; attenuation and group index are
// passed to reach that last argument.
dev::FibreLink Gainer(double backscatterStepDb, double spliceLossDb, double spliceAtM,
                      double lengthM) {
    dev::FibreLink link;
    link.Fibre(spliceAtM)
        .Splice(spliceLossDb)
        .Fibre(lengthM - spliceAtM, kStandardAttenuation, dev::kDefaultGroupIndex,
               backscatterStepDb)
        .AngledEnd();
    return link;
}

// The echo lies beyond the end only if lengthM is less than twice reflectorAtM: a reflector at
// 3000 m echoes at 6000 m, past an end at 4500 m.
dev::FibreLink GhostPastEnd(double reflectorAtM, double reflectanceDb, double lengthM) {
    dev::FibreLink link;
    // A poor front connector makes the echo strong enough to stand out of the noise.
    link.frontReflectanceDb = -25;
    link.Fibre(reflectorAtM)
        .Connector(0.3, reflectanceDb)
        .Fibre(lengthM - reflectorAtM)
        .AngledEnd();
    return link;
}

// lengthM must be greater than firstAtM + gapM; 7000 m with connectors at 3000 and 3020 m leaves a
// last section of 3980 m.
dev::FibreLink CloseConnectors(double firstAtM, double gapM, double lengthM) {
    dev::FibreLink link;
    link.Fibre(firstAtM)
        .Connector(0.3, -45)
        .Fibre(gapM)
        .Connector(0.3, -45)
        .Fibre(lengthM - firstAtM - gapM)
        .End(-14);
    return link;
}

dev::SynthesisRequest RequestFor(const dev::FibreLink& link, int wavelengthNm, double pulseNs,
                                 double metresPerSample) {
    dev::SynthesisRequest r;
    r.link = link;
    r.wavelengthNm = wavelengthNm;
    r.pulseNs = pulseNs;
    r.metresPerSample = metresPerSample;
    return r;
}

} // namespace fixtures
