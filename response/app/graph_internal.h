// Helpers of the graphs of the response statistics: curves of two data
// vectors, titles, axis limits, legends and number texts, bodies made
// current, messages switched off around readers.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "response/app/print_table.h"

namespace resp::gr {

using resp::prn::Trim;
// Makes the directory current on entry current again on every way out.
using KeepDirectory = resp::prn::InDirectory;

// Switches the message output off for its lifetime.
class Quiet {
 public:
  Quiet();
  ~Quiet();
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;
};

// The bodies of a graph: one pass with a blank name when none are given.
std::vector<std::string> Passes(std::span<const std::string> bodies);
// Makes body NAME current (a blank name: the current data set); false after
// "Cannot find a body named:" (level 1).
bool EnterBody(const std::string& name);

// A curve of X and Y (and Z when given) with LEGEND (cut to 60 characters);
// ADD: added to the current graph as CTYPE. The curve's number, or -1 when
// the display module refused a vector or the curve.
int Curve(const std::vector<float>& x, const std::vector<float>& y, std::string_view legend, bool add = true,
          std::string_view ctype = "Points", const std::vector<float>* z = nullptr);
// Adds curve ID to the current graph; false when refused.
bool Add(int id, std::string_view ctype = "Points");

void AxisTitle(std::string_view axis, std::string_view text);
void LegendTitle(std::string_view text);
void Title(int line, std::string_view text);
std::string GetTitle(int line);
// Fixes the limits of AXIS unless they are fixed already.
void FixUnlessFixed(std::string_view axis, float minimum, float maximum, float step);
void Fix(std::string_view axis, float minimum, float maximum, float step);
// Draws the current graph; -1 when it fails, else PROBLEMS.
int Draw(int problems);

// V written with FORMAT ("(F10.1)") and left-adjusted, trailing blanks cut.
std::string Left(float v, std::string_view format);
// V in the "Pretty" form with NDIG digits, trimmed.
std::string Pretty(float v, int ndig = 5);
// V right-adjusted in WIDTH characters in the "Pretty" form.
std::string PrettyRight(float v, int width, int ndig = 5);
// PARTS joined by SEP, empty parts left out.
std::string Join(const std::vector<std::string>& parts, std::string_view sep);

// Converts angular frequencies X into the abscissa of "ABSCISSA AXIS" AXIS
// (2 period, 3 wave length on DEPTH; others unchanged); for 2 and 3 every
// array of FOLLOW is reversed with X so that X ascends.
void Abscissa(int axis, float depth, std::vector<float>& x, std::vector<std::vector<float>*> follow);
// The X title of "ABSCISSA AXIS" 2 and 3, else OTHER.
std::string AbscissaTitle(int axis, std::string_view other);

// "Too many curves. Display of" and the lines, "ignored" (level 1).
void TooMany(const std::vector<std::string>& lines);
// One message of the non-empty LINES at LEVEL.
void Say(const std::vector<std::string>& lines, int level);

}  // namespace resp::gr
