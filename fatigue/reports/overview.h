// The run overview: sections on runs, hotspots, elements, sets, weld normal
// lines, K-factors, wave direction data, long-term probabilities and
// material data, printed as free lines under the headings of the table
// "FATIGUE".
#pragma once

#include <array>
#include <string_view>

#include "runtime/text/ftext.h"

namespace sf {

// The overview selection, in this order.
enum Overview {
  kOvRuns,
  kOvHotspots,
  kOvElements,
  kOvSets,
  kOvWeldLines,
  kOvKFactors,
  kOvWaveDirections,
  kOvLongTerm,
  kOvSpare,
  kOvAll,
  kOvMaterial,
  kOverviews
};
using OverviewSelection = std::array<int, kOverviews>;

}  // namespace sf

// Prints the sections of SELECTION (then cleared) on the active device, or
// on the screen in portrait form for an ACTION that contains "Sho";
// PRIORITY is that of the fatigue-check-results print ("FEL" leaves USE
// unsorted).
void SFPROW(FText action, std::string_view priority, sf::OverviewSelection& selection);
