// The summary of the highest usage factors that closes a fatigue check.
#pragma once

#include <string_view>

namespace sf {
// The normalised key of a usage factor: |trunc(VALUE / SCALE * 1e9)| in
// single precision, 0 for a scale of 0 and bounded by the integer range.
int UsageKey(float value, float scale);
}  // namespace sf

// Refreshes the keys USE.INT and USE.SSI of every USE record of the current
// directory against SCALE and SEA_SCALE (raised to the stored maxima; on
// return the scales used), sorts USE by USE.INT, reports the run's failing
// records (those above the run's failure level RUN.FLV, which its prints
// read too) worst first, or its highest usage factor, in a box on the
// message log, appends the run's records worst first to RUN.RWS and stores
// the failure count in RUN.NFL. KIND "HOTSPOTS" a hotspot run, else an element
// run. Returns 0, or 1 when RUN is not a RUN record (reported; nothing is
// changed).
int SFHUSE(std::string_view kind, int run, float& scale, float& sea_scale);
