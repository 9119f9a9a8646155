/*
 * Tests values against the overflow limit and builds asterisk marks; negative widths give none.
 */
#include "fatigue/reports/overflow.h"

#include <algorithm>

#include "fatigue/engine/spectral.h"

bool sf::Overflowed(float value) { return value >= kDamageOverflow; }

std::string sf::OverflowMark(int width) { return std::string(static_cast<std::size_t>(std::max(width, 0)), '*'); }
