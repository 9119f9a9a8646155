// The record layouts of the fatigue results table "FATIGUE ": wide and
// long (one line of fields), portrait and landscape (fixed columns and a
// grid of detail fields whose values the row printers put into value
// slots).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "fatigue/core/run_parameters.h"

namespace sf {

inline constexpr int kSlots = 32;

// What a layout tells the row printers.
struct ResultLayout {
  int count = 0;                                    // detail fields (wide and long: fields)
  int columns = 0;                                  // grid columns (wide and long: fields)
  std::array<char, kSlots> types{};                 // 'C' text, 'E' exponent form
  std::array<std::pair<int, int>, kSlots> grid{};   // line, grid column
  std::array<std::pair<int, int>, kSlots> place{};  // line, field sequence number
};

// The inputs of a layout.
struct LayoutInput {
  int table = 0;
  int element_class = 0;
  std::string_view priority;      // "WSS" matters
  std::string_view check_points;  // "HOTSPOTS", "CORN-PNT", ...
  float failure_level = 0;
  bool weibull = false;  // the run's Weibull option is 1
};

// The record print width of each layout (1 landscape, 2 portrait, 3 wide
// and long), as the last definition of that layout left it: the sum of
// width + 1 over the fields of the first line, less one.
int RecordPrintWidth(int orientation);
void ResetLayoutsForTests();

}  // namespace sf

// Wide and long: every field on one line; FORMAT becomes "FULL".
void SFPLYW(const sf::LayoutInput& in, sf::Chars<7>& format, sf::ResultLayout& out);
// Portrait: five fixed columns and a grid of three detail columns.
void SFPLYP(const sf::LayoutInput& in, std::string_view format, sf::ResultLayout& out);
// Landscape: fixed columns and a grid of five to seven detail columns.
void SFPLYL(const sf::LayoutInput& in, std::string_view format, sf::ResultLayout& out);
