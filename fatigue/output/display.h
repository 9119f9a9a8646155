// The display of the model and the fatigue results.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/ftext.h"

namespace sf {
// The model window (X min, X max, Y min, Y max, Z min, Z max) of the nodes
// of the current superelement: the cube around the centre of their box
// whose edge is the box diagonal; the number of nodes is reported. STATUS
// 0, 1 without nodes, or the failing read's status (window unset).
void NodeWindow(float* window, int& status);

// The label settings of the display: element numbers, material names,
// node numbers.
struct Labels {
  bool elements = false, materials = false, nodes = false;
};

// The label slots of one drawn result: slot 0 the element, slot k its node
// k (for a hotspot, slots 1 to 3 its points H, I, J).
struct LabelSlots {
  static constexpr int kSlots = 21;
  std::array<bool, kSlots> flag{};
  std::array<std::string, kSlots> text;
  std::array<float, kSlots> value{}, usage{};
  void Clear() { *this = LabelSlots{}; }
};

// The result display of one run: the value code (0 the record's largest
// usage factor, else an entry of the position rows), the range class
// ("ABOVE", "BELOW", "BETWEEN") and its limits, the shape mode.
struct ResultView {
  int ival = 0;
  std::string range = "ABOVE   ";
  float lower = 1, upper = 0;
  int shape = 0;
  Labels labels;
};

// Draws every result record of run RUN on the display being drawn; the run
// is opened as a value of its own (sf::StoredRun) and becomes the current
// run. STATUS 0 (also for an unknown run), -1 when the run has nothing to
// draw, else the failing record's status or that of reading the run's wave
// environment.
void SFPCCR(std::string_view run, const ResultView& v, int& status);
// Draws USE record USE of run record RUN in its class colour, COUNTER the
// walk's count (1 for the first record). STATUS 0, -1 refused, else the
// failing service's status. Beside its arguments it sets the parameters of
// the run it draws (run_record and the checked object) and allocates its
// work arrays when their size differs from the one it made last (kept
// between calls, as is whether it reported an element type that cannot be
// displayed: once a program). SFPCOL opens the run of record RUN for it.
void SFPCOL(int counter, int use, int run, const ResultView& v, int& status);
struct Run;
// SFPCCR of the stored run FATIGUE opened (null when it could not be: the
// unknown run is reported), and SFPCOL of it.
void DrawRunResults(const Run* fatigue, std::string_view run, const ResultView& v, int& status);
void DrawResultRecord(const Run& fatigue, int counter, int use, int run, const ResultView& v, int& status);

// The values of each check position of the current check point, entries
// from 1: 1 the usage factor (at least 1e-10), 2 the fatigue life, 4 the
// position, 6-8 the K-factors KFAC, 12-14 the Weibull fit, 15 the
// thickness correction THICK, 17 the cycles.
using PositionRow = std::array<float, 31>;
void SFPSTA(const float* thick, const float* kfac, int npos, std::vector<PositionRow>& rows, int& status);
// SFPSTA of RUN.
void PositionValues(const Run& run, const float* thick, const float* kfac, int npos, std::vector<PositionRow>& rows,
                    int& status);

// The label text of VALUE (72 characters).
std::string LabelText(float value);
// True when VALUE lies outside the range of V.
bool OutsideRange(const ResultView& v, float value);
// The colour class of a result: W the worst value, USAGE the record's
// largest usage factor, LIFE the design life (for value code 2).
std::string ColourOf(const ResultView& v, float w, float usage, float life);

// Draws hotspot record HOT (segments H-I-J and markers) and member record
// MEMBER (the element and its labels) in COLOUR. STATUS 0, -1 an illegal
// record or an unreadable element, -3 a failed drawing.
void DSPHOT(int hot, const Labels& labels, const LabelSlots& slots, std::string_view colour, int shape, int& status);
void SFPELE(int member, const Labels& labels, const LabelSlots& slots, std::string_view colour, int shape, int& status);
// A marker SYMBOL at P when MODE is 0 or less, in the polygon-edge colour.
void SFMARK(int mode, const float p[3], int symbol, int& status);

// The message of a hotspot run without hotspots, ending with LAST
// ("displayed" or "printed").
void NoHotspots(std::string_view run, std::string_view last);

void ResetDisplayForTests();
void ResetViewForTests();
}  // namespace sf

// DISPLAY (the Display menu, Refresh and Plot). STATUS 0, 1 aborted.
void SFDISP(FText action, int& status);
// The view dialogs "ViG" and "ViL". STATUS 0, 1 aborted.
void SFVIEW(FText action, int& status);
