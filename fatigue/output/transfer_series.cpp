// Transfer functions as curve series of a CurvePlot VTF file: one 2-D plot
// series block per run of functions of one value kind (stresses or phase
// angles), series named by origin, component, element, point and wave
// direction.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "fatigue/output/output_internal.h"
#include "fatigue/output/transfer.h"
#include "runtime/text/ftext.h"

namespace sf {
namespace {

// Carried from one SFVTFT call to the next. The block number, the series number and the group of
// the names advance by different rules: a series with each call, a group when the value kind
// changes, a block also when the caller's counter or file status asks for one.
struct Numbering {
  // Compared with the caller's counter; a difference means the last block cannot be continued.
  int stored_block = 0;   // the plot series counter after the last call
  int previous_kind = 0;  // 1 phase angles, 2 stresses
  int series = 0;         // the last %SERIES
  int group = 0;          // the block group of the series names
  // The kind used in the last series name, 1 phase angles or 2 stresses; a change starts a new
  // group.
  int previous_letter = 0;
  bool fresh = true;  // a file started anew, no group yet
  bool explained = false;
};
Numbering& N() {
  static Numbering n;
  return n;
}

// Pads to three digits, 7 giving "007"; larger numbers keep all their digits.
std::string Digits3(int v) {
  char b[16];
  std::snprintf(b, sizeof b, "%03d", v);
  return b;
}

// The first line doubles as the mark by which ContinueSeriesNumbering sees that a file already has
// this text, so it must match the files written earlier.
constexpr const char* kExplanation[] = {"# Explanation of SERIES_NAME description",
                                        "# Spn   : Principal stress component n",
                                        "# SxxRe : Real part of stress component Sxx",
                                        "# SxxIm  : Imaginary part of stress component Sxx",
                                        "# PhaSxx : Phase angle in complex plane of stress Sxx",
                                        "# Elnn-m : Element stresses of point m in element nn",
                                        "# Loc\\Glo: Stresses refered to local element\\global system",
                                        "# KifData: Kif file stresses",
                                        "# Hots   : Hotspot point",
                                        "# 1t/2   : Interpolation point t/2 of hotspot",
                                        "# 3t/2   : Interpolation point 3t/2 of hotspot",
                                        "# Elnn   : Element hotspot/interpolation point islocated in",
                                        "# WavDnn : Wave direction nn",
                                        "# StrP\\Surf\\Corn\\MidP: Stress location in element",
                                        "#"};

struct Position {
  const char* code;
  const char* tag;
  const char* text;
};
// The first row is also the fallback for a location that matches none of the codes.
constexpr Position kPositions[] = {{"STRS-PNT", "StrP\\", "element stress point"},
                                   {"SURF-PNT", "Surf\\", "element surface"},
                                   {"CORN-PNT", "Corn\\", "element corner"},
                                   {"MID-PLAN", "MidP\\", "element middle plane"},
                                   {"MEMBRANE", "Memb\\", "element membrane"}};

// The first description line of COMPONENT for the origin: SOURCE the
// closing words of the stresses ("of Kif file stresses" ...).
std::string Description(const std::string& c, int origin, const std::string& frame_word, const std::string& hotname) {
  const std::string letters = c.substr(0, 3);
  const std::string of = origin == 0 ? "of Kif file stresses" : "of " + frame_word + " element stresses";
  const std::string hot = ". Hotspot " + hotname;
  const auto principal = [&](const std::string& n, const std::string& kif) {
    if (origin == 0) return "# Principal stress " + kif + " " + of;
    if (origin == 1) return "# Principal stress " + n + " " + of;
    return "# Principal stress " + n + " of global hotspot stresses" + hot;
  };
  // Has to come before the tests below: PhaSeq also ends in q and would be described as an
  // equivalent stress.
  if (!c.empty() && c[0] == 'P') {
    if (origin == 2) return "# Phase angle in complex plane of hotspot stress " + c + hot;
    return "# Phase angle in complex plane " + of;
  }
  // Blanks stand in for missing characters, so a short name is not read past its end.
  const char third = c.size() > 2 ? c[2] : ' ', fourth = c.size() > 3 ? c[3] : ' ';
  if (third == '1') return principal("Sp1", "Sp1");
  if (third == '2') return principal("Sp2", "SP2");
  if (third == '3') return principal("Sp3", "SP3");
  if (!c.empty() && (c.back() == 'q' || c.back() == 'Q')) {
    if (origin == 2) return "# Equivalent stress Seq of global hotspot stresses" + hot;
    return "# Equivalent stress Seq " + of;
  }
  const bool real = fourth == 'R';
  const std::string part = real ? "# Real part of " : "# Imaginary part of ";
  if (origin == 2) return part + "hotspot stress component " + letters + hot;
  return part + "stress component " + letters + " " + of;
}

}  // namespace

// Recovers the numbering from a file that is to be extended, by reading back the lines SFVTFT
// writes. Block, series and group take the highest number found, while the kinds come from the
// last matching line. COUNTER is set to the last block, so the next function of the same kind can
// join that block. A file that cannot be opened gives zeros.
void ContinueSeriesNumbering(const std::string& file, int& counter) {
  Numbering& n = N();
  std::ifstream in(file);
  int block = 0, series = 0, group = 0, kind = 0, letter = 0;
  bool explained = false;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("*2DPLOTSERIES ", 0) == 0) {
      block = std::max(block, std::atoi(l.c_str() + 14));
    } else if (l.rfind("%SERIES ", 0) == 0) {
      series = std::max(series, std::atoi(l.c_str() + 8));
    } else if (l.rfind("%NAME \"Vergol\\TransferFunctions", 0) == 0) {
      kind = l.find("PhaseAngles") != std::string::npos ? 1 : 2;
    } else if (l.rfind("%SERIES_NAME \"Blk", 0) == 0) {
      group = std::max(group, std::atoi(l.c_str() + 17));
      const size_t at = l.find('\\', l.find('\\') + 1);
      letter = at != std::string::npos && at + 1 < l.size() && l[at + 1] == 'P' ? 1 : 2;
    } else if (l == kExplanation[0]) {
      explained = true;
    }
  }
  n.series = series;
  n.group = group;
  n.stored_block = block;
  n.previous_kind = kind;
  n.previous_letter = letter;
  // The group found in the file stays in use unless the next function is of the other kind.
  n.fresh = false;
  n.explained = explained;
  counter = block;
}

void ResetSeriesForTests() { N() = Numbering(); }

}  // namespace sf

// Appends one transfer function of N points to UNIT as a series, opening a new block first when
// the last one cannot take it. COUNTER and FILE_STATUS go back to the caller and must be passed on
// unchanged to the next call for consecutive functions to share a block.
void SFVTFT(FText file_status, int unit, int& counter, int origin, int element, std::string_view hotname, int frame,
            std::string_view location, int point, std::string_view component, float direction, std::string_view axis,
            int n, const float* x, const float* y, int& status) {
  using namespace sf;
  using out::Line;
  Numbering& s = N();
  status = 0;
  // Both conditions are needed: a new file begins its numbering again only while the caller's
  // counter is still 0.
  if (counter == 0 && FEqual(file_status.view(), "NEW")) s = Numbering();
  const std::string c(FTrimBoth(component));
  // The names of the phase components begin with P, and stress names do not.
  const int kind = !c.empty() && c[0] == 'P' ? 1 : 2;
  const std::string ele = "El" + std::to_string(element);
  const std::string source = origin == 2 ? "Hot" : "Ele";
  const std::string hot(FTrimBoth(hotname));
  static const char* const kHotPoints[] = {"HotS\\", "1t/2\\", "3t/2\\"};
  static const char* const kHotTexts[] = {"Hotspot point", "Integration point t/2", "Integration point 3t/2"};
  // A point outside 1-3 is treated as the hotspot point, which keeps the subscript inside both
  // tables.
  const int hp = point >= 1 && point <= 3 ? point - 1 : 0;
  std::string point_text = origin == 2 ? kHotPoints[hp] : std::to_string(point) + "\\";
  const Position* pos = &kPositions[0];
  for (const Position& p : kPositions)
    if (FEqual(location, p.code)) pos = &p;
  // Hotspot series are tagged global whatever FRAME says.
  const bool global = origin == 2 || frame == 1;
  const std::string frame_tag = global ? "Glo\\" : "Loc\\", frame_word = frame == 1 ? "global" : "local";
  const std::string dir = out::PrettyLeft(direction, 6, 20);
  const std::string dir_text(FTrim(dir));
  const std::string wave = "WavD" + dir_text;
  const int letter = kind == 1 ? 1 : 2;
  // Stresses, then phase angles, then stresses again give Blk001, Blk002 and Blk003; functions of
  // one kind in a row share a group.
  if (letter != s.previous_letter || s.fresh) {
    ++s.group;
    s.fresh = false;
  }
  const std::string blk = "Blk" + Digits3(s.group) + "\\" + source + "\\" + c + "\\";
  std::string name, second;
  if (origin == 0) {
    name = blk + ele + "-" + point_text + "KifData" + "\\" + wave;
    second = "# Element " + std::to_string(element) + " stress point " + std::to_string(point) + ". Wave direction " +
             dir_text + " degrees";
  } else if (origin == 1) {
    name = blk + ele + "-" + point_text + pos->tag + frame_tag + wave;
    second = "# Element " + std::to_string(element) + " point " + std::to_string(point) + " at " + pos->text +
             ". Wave direction " + dir_text + " degrees";
  } else {
    name = blk + hot + "\\" + point_text + ele + "\\" + frame_tag + wave;
    second = "# " + std::string(kHotTexts[hp]) + " in element " + std::to_string(element) + ". Wave direction " +
             dir_text + " degrees";
  }
  const std::string first = Description(c, origin, frame_word, hot);
  // A block holds one value kind because its axis title is written once. The first call after a
  // reset finds the previous kind 0 and so always opens a block.
  const bool same = kind == s.previous_kind && !FEqual(file_status.view(), "NEW") && counter == s.stored_block;
  if (!same) {
    ++counter;
    // Without this change the next call would still see NEW and open another block.
    file_status.assign("OLD");
    if (!s.explained) {
      s.explained = true;
      for (const char* l : kExplanation) Line(unit, l);
    }
    Line(unit, "*2DPLOTSERIES " + std::to_string(counter));
    Line(unit, "%NAME \"Vergol\\TransferFunctions" + Digits3(counter) + "\\" + source +
                   (kind == 1 ? "PhaseAngles" : "Stresses") + "\"");
    Line(unit, "%XAXIS_NAME \"" + std::string(FTrimBoth(axis)) + "\"");
    Line(unit, std::string("%YAXIS_NAME ") + (kind == 1 ? "\"Angle (degree)\"" : "\"Stress\""));
  }
  // Runs on across blocks, so series numbers do not start again with each block.
  ++s.series;
  Line(unit, "%SERIES " + std::to_string(s.series));
  Line(unit, "%SERIES_NAME \"" + name + "\"");
  Line(unit, "#");
  Line(unit, first);
  Line(unit, second);
  Line(unit, "#");
  Line(unit, kind == 1 ? "# Frequency    Phase angle" : "# Frequency    Stress");
  for (int i = 0; i < n; ++i)
    Line(unit, " " + out::Fix(x[i], 10, 7) + "  " + (kind == 1 ? out::Fix(y[i], 9, 3) : out::Sci(y[i], 14, 6)));
  // Saved last, because the tests above compare this call with the one before it.
  s.stored_block = counter;
  s.previous_kind = kind;
  s.previous_letter = letter;
}
