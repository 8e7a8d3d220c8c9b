#include "settings/TestParameters.h"

TestParameterSet TestParameters;

std::array<uint16_t, kPulseIndexCount> PulseWidthNs = kPulseWidthNsInitial;

// Until the module file is read the instrument is the default two-wavelength module.
uint16_t ModelCode = 2001;
std::array<uint16_t, kModuleSlotCount> ModuleWavelengths = {kWavelengthCode1310,
                                                            kWavelengthCode1550, 0, 0};
uint16_t ModuleWavelengthCount = 2;
uint16_t DynamicRangeClass = 0;
std::array<double, kVerticalLevelCount> VerticalScaleDb = kVerticalScaleDbNormal;
