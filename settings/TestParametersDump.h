#pragma once

#include <iosfwd>

// The test parameters' line of the state dump:
//   test_parameters mask 1 count 1 wavelength_code 1 mode 2 range 4 pulse 6 average 5
//   auto_average 5 attenuation 3 group_index 1.4680 end_threshold 10.000 return_threshold
//   40.000 event_threshold 0.100
// (one line; the group index is the current wavelength's).
void WriteTestParametersDump(std::ostream& out);
