// What the sections of the run overview share: the printout with its layout
// variants, column placing, the name-list layout and number fields.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "runtime/text/ftext.h"

namespace sf::ov {

constexpr int kNarrow = 79, kWide = 1310;

// The print of one overview: its table, its variants and whether the
// reader stopped it.
struct Printout {
  int table = 0;
  bool separated = false;  // ";"-separated columns
  bool wide = false;       // lines of 1310 characters
  int orient = 2;
  int destin = 1;
  bool stopped = false;

  // Writes LINE cut or padded to N characters (79 unless given).
  void Line(std::string_view line, int n = kNarrow);
  void Blank(int n = 1);
  // BLANKS blank lines, TITLE and a line of as many asterisks.
  void Title(int blanks, std::string_view title);
};

// Column COL (from 1) of LINE receives TEXT.
void Place(std::string& line, int col, std::string_view text);
// TEXT left-adjusted in N characters.
std::string Left(std::string_view text, int n);
// The name-list layout: NAMES in columns of the widest name's width, as
// many to a line as the orientation allows; hotspot names in 12. SELECTION:
// the list of the current element selection (one name less in landscape).
void NameList(Printout& out, const std::vector<std::string>& names, bool hotspots, bool selection);
// The three doubles of field F of record REC.
std::array<double, 3> Point(Fld f, int rec);
// V in the FORM given, right-adjusted in WIDTH characters.
std::string Sci(double v, std::string_view form, int width);

// The sections on the model (hotspots, elements, named sets, material data,
// weld normal lines of the run P, K-factors); SHOW for a Show action;
// PRIORITY that of the results print ("FEL" leaves USE unsorted).
void HotspotsSection(Printout& out);
void ElementsSection(Printout& out);
void NamedSetsSection(Printout& out);
void MaterialSection(Printout& out);
void WeldLinesSection(const RunParameters& p, Printout& out);
void KFactorsSection(Printout& out, bool show, std::string_view priority);

}  // namespace sf::ov
