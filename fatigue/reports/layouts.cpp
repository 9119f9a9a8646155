/*
 * Defines the record of the fatigue result table for three page forms and tells the row printing
 * where each value belongs. SFPLYW builds one wide line, SFPLYP a narrow record with three detail
 * columns, and SFPLYL a record with five to seven. Each collects its fields as Def lists and
 * passes them to a Record, which makes the table calls; the last two also note the place of each
 * detail through Report. Field and slot order are a contract with the code that writes the rows,
 * so a change here needs the same change there. Each routine leaves its line width in a shared
 * array for RecordPrintWidth.
 */
#include "fatigue/reports/layouts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "print/table_print.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"

namespace sf {
namespace {

// One field of the record. In SFPLYL a width of 0 marks a blank field, whose real width is chosen
// when the field is defined.
struct Def {
  const char* header;
  char type;  // 'A' or 'E'
  int width;
  int decimals;
  const char* expl;  // nullptr: the status explanation
};

// Has no fixed explanation because the text includes the failure level of the print, which
// Record::Field fills in.
constexpr Def kStatus = {"Status", 'A', 6, 0, nullptr};

// Line widths by orientation, kept between calls. SFPLYL writes index 1, SFPLYP index 2 and SFPLYW
// index 3, while index 0 stays 0.
std::array<int, 4>& Widths() {
  static std::array<int, 4> w{};
  return w;
}

// The explanation of "Status" with the failure level.
std::string StatusExplanation(float failure) {
  // Not initialised, so the characters after the converted number must be blanked before the text
  // is used.
  char buf[6];
  int len = 0;
  WFRTOC(failure, "Left", "Pretty", 3, FText(buf), 6, len);
  std::string level(buf, 6);
  // With len 3, positions 3 to 5 become blanks. The clamp keeps the start inside the text whatever
  // length comes back.
  for (int i = std::clamp(len, 0, 6); i < 6; ++i) level[static_cast<size_t>(i)] = ' ';
  return "= PASS or FAIL: *FAIL* = UsageFactor >  " + level;
}

// Defines the fields of one record and keeps the width of its first line.
class Record {
 public:
  // Opens the record and sets its number of lines, so it has to be built before any field is
  // defined. expl_len is the length each explanation is padded to.
  Record(const LayoutInput& in, int lines, int expl_len) : in_(in), expl_len_(expl_len) {
    int st = 0;
    PTBREC(in.table, st);
    PTSLIN(in.table, lines, st);
  }
  // Defines the field first and then sets its width, as the second call refers to the field by
  // line and sequence number.
  void Field(int line, int seq, const Def& d) {
    const std::string expl = d.expl ? d.expl : StatusExplanation(in_.failure_level);
    int st = 0;
    PTDFLD(in_.table, line, seq, d.header, FPadded(expl, expl_len_), d.type == 'E' ? "E" : "A", st);
    PTFWID(in_.table, line, seq, d.width, d.decimals, st);
    if (line == 1) first_ += d.width + 1;
  }
  // Takes off the blank counted after the last field: widths 8 and 6 add up to 9 + 7 = 16, and the
  // line is 15 wide.
  int FirstLineWidth() const { return first_ - 1; }

 private:
  // A reference, so the input must outlive the record. The layout routines keep to this by using a
  // local Record.
  const LayoutInput& in_;
  int expl_len_;
  int first_ = 0;
};

// Tests only the first three characters, so a longer priority that starts with WSS counts as well.
bool Wss(const LayoutInput& in) { return FTrim(in.priority).substr(0, 3) == "WSS"; }
bool Hotspots(const LayoutInput& in) { return FEqual(in.check_points, "HOTSPOTS"); }
bool Corner(const LayoutInput& in) { return FEqual(in.check_points, "CORN-PNT"); }

// A detail field of the grid: its definition, or a blank one.
struct Detail {
  Def def;
  bool blank = false;
};

// Stores two positions for detail k, counted from 0: grid has the line and detail column, place
// the line and field number. In SFPLYP k = 4 gives grid {2, 2} and place {2, 7}. An index outside
// the slots is ignored, although its field has been defined.
void Report(ResultLayout& out, int k, int line, int column, int seq, char type) {
  if (k < 0 || k >= kSlots) return;
  out.types[static_cast<size_t>(k)] = type;
  out.grid[static_cast<size_t>(k)] = {line, column};
  out.place[static_cast<size_t>(k)] = {line, seq};
}

// Wipes what an earlier layout left and marks every slot as text, so that Report has to change
// only the slots it is given.
void Clear(ResultLayout& out) {
  out = ResultLayout{};
  out.types.fill('C');
}

}  // namespace

// Gives the width left by the latest layout for that orientation, or 0 if none has been made.
// Values outside 0 to 3 are clamped, so 5 reads index 3.
int RecordPrintWidth(int orientation) { return Widths()[static_cast<size_t>(std::clamp(orientation, 0, 3))]; }
void ResetLayoutsForTests() { Widths() = {}; }

}  // namespace sf

// Builds the one-line layout. It makes no Report calls, so grid and place keep their cleared
// values, and the row code addresses the fields by number.
void SFPLYW(const sf::LayoutInput& in, sf::Chars<7>& format, sf::ResultLayout& out) {
  using sf::Def;
  sf::Clear(out);
  // The caller's format is overwritten, since a record of one line has no shorter summary form.
  format.set("FULL");
  const bool wss = sf::Wss(in), hot = sf::Hotspots(in);
  // The order in this list becomes the field numbers, starting at 1.
  std::vector<Def> f;
  // Ten fields that replace the four of usage when the worst sea state is printed. Every field
  // after them therefore has a number higher by six with WSS.
  const Def wave[] = {{"SeaS", 'A', 5, 0, "Sea state number of worst sea state"},
                      {"WavDir", 'A', 6, 0, "Wave direction of worst sea state"},
                      {"HsSea ", 'A', 6, 0, "Significant wave height of worst sea state"},
                      {"TSea  ", 'A', 6, 0, "Wave period of worst sea state"},
                      {"SeaUsageFac", 'E', 11, 5, "Sea state usage factor (damage)"},
                      {"SeaFatLife ", 'E', 11, 5, "Fatigue life related to sea state damage (year)"},
                      {"SeaStrssCyc", 'E', 11, 5, "Number of cycles related to sea state damage"},
                      {"WaveStat ", 'A', 9, 0, "Wave Statistics"},
                      {"WaveSpec ", 'A', 9, 0, "Wave Spectrum"},
                      {"WaveSpre ", 'A', 9, 0, hot ? "Wave Spreading Function" : "Wave Spreading"}};
  const Def usage[] = {sf::kStatus,
                       {"UsageFactor", 'E', 11, 5, "Accumulated damage (Usage factor)"},
                       {"FatigueLife", 'E', 11, 5, "Design fatigue life/usage factor (year)"},
                       {"StrssCycles", 'E', 11, 5, "Total number of stress cycles"}};
  const Def xyz[] = {{" Xcoordinate", 'E', 12, 5, "X coordinate of fatigue check point"},
                     {" Ycoordinate", 'E', 12, 5, "Y coordinate of fatigue check point"},
                     {" Zcoordinate", 'E', 12, 5, "Z coordinate of fatigue check point"}};
  const Def scf[] = {{"AxialScf", 'A', 8, 0, "Axial stress K-factor (SCF factor)"},
                     {"BendScf", 'A', 8, 0, "Bending stress K-factor (SCF factor)"},
                     {"ShearScf", 'A', 8, 0, "Shear stress K-factor (SCF factor)"}};
  const Def weibull[] = {{"WeibScaleQ ", 'E', 11, 5, "Scale parameter of Weibull distribution"},
                         {"WeibShapeH ", 'E', 11, 5, "Shape parameter of Weibull distribution"},
                         {"StressRange", 'E', 11, 5, "Maximum Stress Range of principal stress"}};
  // Appends a whole array, so the groups shared by the hotspot and element layouts are written
  // once.
  auto add = [&](const auto& defs) { f.insert(f.end(), std::begin(defs), std::end(defs)); };
  // This order must match the orientation 3 part of HotspotColumns::Put, which just counts its
  // fields upwards.
  if (hot) {
    f.push_back({"HotName ", 'A', 8, 0, "Name of hotspot"});
    f.push_back({"FatPt", 'A', 5, 0, "Fatigue Point: Hotspot, interpolation points (HotS, t/2, 3t/2)"});
    wss ? add(wave) : add(usage);
    f.push_back({"Element", 'A', 8, 0, "Name of element"});
    f.push_back({"atNode", 'A', 8, 0, "Point defined by node number"});
    f.push_back({"atSide", 'A', 8, 0, "Side of element mid plane (for shell elements)"});
    f.push_back({"ElType", 'A', 6, 0, "Element type"});
    f.push_back({"ElThick ", 'A', 8, 0, "Thickness of element"});
    f.push_back({"SNCurve", 'A', 8, 0, "SN curve name"});
    add(xyz);
    f.push_back({"DistToHotS ", 'E', 11, 5, "Distance of interpolation point to hotspot."});
    f.push_back({"RefSystem", 'A', 9, 0, "Coordinate reference system"});
    add(scf);
  } else {
    f.push_back({"Element", 'A', 8, 0, "Name of element"});
    wss ? add(wave) : add(usage);
    f.push_back({"ElType", 'A', 6, 0, "Element type"});
    f.push_back({"ChkPnt", 'A', 7, 0, "Fatigue check point number of element"});
    f.push_back({"ChkPlace", 'A', 8, 0, "Check at: Stress/surface/corner/mid-plane/or membrane points"});
    // Present for corner points only, and then every later field number rises by one.
    if (sf::Corner(in)) f.push_back({"atNode", 'A', 8, 0, "Node number of check point"});
    f.push_back({"atSide", 'A', 7, 0, "Side of element (for shell elements)"});
    f.push_back({"ElThick ", 'A', 8, 0, "Thickness of element"});
    f.push_back({"SNCurve", 'A', 8, 0, "SN curve name"});
    add(xyz);
    add(scf);
  }
  // Placed last so that the numbers of the other fields do not depend on it.
  if (in.weibull) add(weibull);
  // With a single line, count and columns are the same. A hotspot layout with neither WSS nor
  // Weibull has 2 + 4 + 6 + 3 + 2 + 3 = 20 fields.
  out.count = out.columns = static_cast<int>(f.size());
  sf::Record rec(in, 1, 131);
  for (size_t i = 0; i < f.size(); ++i) rec.Field(1, static_cast<int>(i) + 1, f[i]);
  sf::Widths()[3] = rec.FirstLineWidth();
}

// Builds the narrow layout: five fixed columns on the left, then the details filled in row by row,
// three to a line. The full format has as many lines as the details need, the summary just one.
void SFPLYP(const sf::LayoutInput& in, std::string_view format, sf::ResultLayout& out) {
  using sf::Def;
  sf::Clear(out);
  const bool wss = sf::Wss(in), hot = sf::Hotspots(in), summary = FEqual(format, "SUMMARY");
  // The outer index is the column, the inner one the line, so each inner list is a stack of fields
  // printed below each other.
  std::vector<std::vector<Def>> fixed;
  std::vector<Def> details;
  const Def blank_detail = {" ", 'A', 10, 0, ""};
  (void)blank_detail;
  if (hot) {
    fixed.push_back({{"HotName", 'A', 8, 0, "Name of hotspot"}});
    fixed.push_back({{"FatPnt ", 'A', 8, 0, "Fatigue Point: Hotspot, interpolation points (HotS, t/2, 3t/2)"},
                     {"atNode", 'A', 8, 0, "Input node defining the point"}});
    // Either branch adds two columns. This keeps the fixed columns at five, which the detail field
    // numbers below rely on.
    if (wss) {
      fixed.push_back({{"SeaSta", 'A', 6, 0, "Sea state number of worst sea state"},
                       {"WavDir", 'A', 6, 0, "Wave direction of worst sea state"},
                       {"HsSea", 'A', 6, 0, "Significant wave height of worst sea state"},
                       {"TSea", 'A', 6, 0, "Wave period of worst sea state"}});
      fixed.push_back({{"SeaUsagFac", 'E', 10, 4, "Usage factor (damage) of worst sea state"}});
    } else {
      fixed.push_back({sf::kStatus});
      fixed.push_back({{"UsagFactor", 'E', 10, 4, "Accumulated damage (Usage factor)"}});
    }
    fixed.push_back({{"Element", 'A', 8, 0, "Name of element"},
                     {"EleType", 'A', 8, 0, "Element type"},
                     {"atSide", 'A', 8, 0, "Element side (see manual)."}});
    // From here the order of details is the slot order that HotspotColumns::PutUpright writes:
    // life, cycles, SN curve, coordinates and so on.
    if (wss) {
      details = {{" SeaFatLif   ", 'E', 10, 3, "Fatigue life related to worst sea state damage (year)"},
                 {" SeaStrCyc   ", 'E', 10, 3, "Number of cycles related to worst sea state damage"}};
    } else {
      details = {{" AcFatLife   ", 'E', 10, 3, "Design fatigue life/usage factor (year)"},
                 {" StrCycles   ", 'E', 10, 3, "Total number of stress cycles"}};
    }
    const Def rest[] = {{" SNCurve     ", 'A', 10, 0, "SN curve name"},
                        {" Xcoordina   ", 'E', 10, 3, "X coordinate of fatigue check point"},
                        {" Ycoordina   ", 'E', 10, 3, "Y coordinate of fatigue check point"},
                        {" Zcoordina   ", 'E', 10, 3, "Z coordinate of fatigue check point"},
                        {" AxialScf    ", 'A', 10, 0, "Resulting Axial stress K-factor (SCF factor)"},
                        {" BendngScf   ", 'A', 10, 0, "Resulting Bending stress K-factor (SCF factor)"},
                        {" ShearScf    ", 'A', 10, 0, "Resulting Shear stress K-factor (SCF factor)"},
                        {" ElThickn    ", 'A', 10, 0, "Thickness of element"},
                        {" RefSystem   ", 'A', 10, 0, "Coordinate reference system"},
                        {" DistToHot   ", 'E', 10, 3, "Distance of interpolation point to hotspot."}};
    details.insert(details.end(), std::begin(rest), std::end(rest));
    // Added after the common details, so slots 1 to 12 mean the same with and without WSS.
    if (wss) {
      details.push_back({" WaveStat    ", 'A', 10, 0, "Wave Statistics"});
      details.push_back({" WaveSpect   ", 'A', 10, 0, "Wave Spectrums"});
      details.push_back({" WaveSpre    ", 'A', 10, 0, "Wave Spreading"});
    }
    if (in.weibull) {
      details.push_back({" WeibScale   ", 'E', 10, 3, "Scale parameter of Weibull distribution"});
      details.push_back({" WeibShape   ", 'E', 10, 3, "Shape parameter of Weibull distribution"});
      details.push_back({" StrsRange   ", 'E', 10, 3, "Maximum Stress Range of principal stress"});
    }
  } else {
    fixed.push_back({{"Element", 'A', 8, 0, "Name of element"}});
    if (wss) {
      fixed.push_back({{"SeaSta", 'A', 6, 0, "Sea state number of worst sea state"},
                       {"WavDir", 'A', 6, 0, "Wave direction of worst sea state"},
                       {"HsSea", 'A', 6, 0, "Significant wave height of worst sea state"},
                       {"TSea", 'A', 6, 0, "Wave period of worst sea state"}});
      fixed.push_back({{"SeaUsagFac", 'E', 10, 4, "Usage factor (damage) of worst sea state"}});
    } else {
      fixed.push_back({sf::kStatus});
      fixed.push_back({{"UsagFactor", 'E', 10, 4, "Accumulated damage (Usage factor)"}});
    }
    std::vector<Def> col4 = {{"ChkPnt", 'A', 8, 0, "Fatigue check point number of element"}};
    if (sf::Corner(in)) col4.push_back({"atNode", 'A', 8, 0, "Fatigue check at position of node"});
    if (in.element_class == 2) col4.push_back({"atSide", 'A', 8, 0, "-z side or +z side of shell element"});
    fixed.push_back(col4);
    fixed.push_back({{"ChkPlc", 'A', 6, 0, "Check at: Stress/surface/corner/mid-plane/or membrane points"},
                     {"ElType ", 'A', 6, 0, "Element type"},
                     {"ElThck", 'A', 6, 0, "Element thickness"}});
    if (wss) {
      details = {{" SeaFatLife  ", 'E', 11, 4, "Fatigue life related to worst sea state damage (year)"},
                 {" SeaStrsCyc  ", 'E', 11, 4, "Number of cycles related to worst sea state damage"}};
    } else {
      details = {{" AccFatLife  ", 'E', 11, 4, "Design fatigue life/usage factor (year)"},
                 {" StrsCycles  ", 'E', 11, 4, "Total number of stress cycles"}};
    }
    const Def rest[] = {{" SNCurve     ", 'A', 11, 0, "SN curve name"},
                        {" Xcoordinat  ", 'E', 11, 4, "X coordinate of fatigue check point"},
                        {" Ycoordinat  ", 'E', 11, 4, "Y coordinate of fatigue check point"},
                        {" Zcoordinat  ", 'E', 11, 4, "Z coordinate of fatigue check point"},
                        {" AxialScf    ", 'A', 11, 0, "Resulting Axial stress K-factor (SCF factor)"},
                        {" BendingScf  ", 'A', 11, 0, "Resulting Bending stress K-factor (SCF factor)"},
                        {" ShearScf    ", 'A', 11, 0, "Resulting Shear stress K-factor (SCF factor)"}};
    details.insert(details.end(), std::begin(rest), std::end(rest));
    // Like the Weibull group below, this adds exactly three details and so one full line.
    if (wss) {
      details.push_back({" WaveStatis  ", 'A', 11, 0, "Wave Statistics"});
      details.push_back({" WaveSpectr  ", 'A', 11, 0, "Wave Spectrums"});
      details.push_back({" WaveSpread  ", 'A', 11, 0, "Wave Spreading"});
    }
    if (in.weibull) {
      details.push_back({" WeibScaleQ  ", 'E', 11, 4, "Scale parameter of Weibull distribution"});
      details.push_back({" WeibShapeH  ", 'E', 11, 4, "Shape parameter of Weibull distribution"});
      details.push_back({" StrssRange  ", 'E', 11, 4, " Maximum Stress Range of principal stress"});
    }
  }
  // The division leaves no remainder, because the lists hold 9, 12, 15 or 18 details. A detail
  // added alone would be cut off, so additions must come in threes. The summary keeps the first
  // three: life, cycles and SN curve.
  const int lines = summary ? 1 : static_cast<int>(details.size()) / 3;
  out.count = 3 * lines;
  out.columns = 3;
  sf::Record rec(in, lines, 62);
  for (size_t c = 0; c < fixed.size(); ++c) {
    const auto& stack = fixed[c];
    // Goes over all lines of the record for each column. A stack with fewer fields is filled up
    // with blank ones, and a longer one is cut, as in the summary.
    for (int line = 1; line <= lines; ++line) {
      const int seq = static_cast<int>(c) + 1;
      if (line <= static_cast<int>(stack.size())) {
        rec.Field(line, seq, stack[static_cast<size_t>(line - 1)]);
      } else {
        // The blank field takes the width of the column's first field, which keeps the lines below
        // each other aligned.
        rec.Field(line, seq, {" ", 'A', stack[0].width, 0, ""});
      }
    }
  }
  for (int k = 0; k < out.count; ++k) {
    const int line = k / 3 + 1, column = k % 3 + 1;
    const Def& d = details[static_cast<size_t>(k)];
    // The 5 is the number of fixed columns, so the details are fields 6 to 8 on each line.
    rec.Field(line, 5 + column, d);
    // Type A of the definition is reported as C, the mark for text in the result layout.
    sf::Report(out, k, line, column, 5 + column, d.type == 'E' ? 'E' : 'C');
  }
  // Hotspots: fixed widths 40 and details 30, with 7 blanks between the 8 fields, make 77. The
  // element layout comes to 78.
  sf::Widths()[2] = rec.FirstLineWidth();
}

// Builds the layout with many detail columns. One of four pictures is chosen by hotspot or element
// and by WSS or not, and common code below then defines its fields. The number of fixed columns
// differs between the pictures, so the detail field numbers are derived from it.
void SFPLYL(const sf::LayoutInput& in, std::string_view format, sf::ResultLayout& out) {
  using sf::Def;
  sf::Clear(out);
  const bool wss = sf::Wss(in), hot = sf::Hotspots(in), summary = FEqual(format, "SUMMARY");
  const Def none = {"", 'A', 0, 0, ""};  // a blank field
  // The picture: fixed columns (fields from line 1 down) and the grid by
  // lines.
  std::vector<std::vector<Def>> fixed;
  // Stored by line, the other way round from fixed, because the details are numbered along the
  // lines.
  std::vector<std::vector<Def>> grid;  // grid[line][column]
  int full_lines = 2;
  if (hot && !wss) {
    const Def sn = {"SNCurve      ", 'A', 10, 0, "SN curve name"},
              th = {"ElThickn     ", 'A', 10, 0, "Thickness of element"};
    // Five fixed columns, so the usage factor is field 4 and the element field 5, as
    // HotspotColumns::Put expects without WSS.
    fixed = {{{"HotName", 'A', 8, 0, "Name of hotspot"}},
             {{"FatP", 'A', 8, 0, "Fatigue Point: Hotspot, interpolation points (HotS, t/2, 3t/2)"},
              {"atNode", 'A', 8, 0, "Input node defining the point"}},
             {sf::kStatus},
             {{"UsagFactor", 'E', 10, 4, "Accumulated damage (Usage factor)"}},
             {{"Element", 'A', 8, 0, "Name of element"}, {"EleType", 'A', 8, 0, "Element type"}}};
    grid = {{sn,
             {" FatigLife   ", 'E', 11, 4, "Design fatigue life/usage factor (year)"},
             {" StrsCycles  ", 'E', 11, 4, "Total number of stress cycles"},
             {" Xcoordinat  ", 'E', 11, 4, "X coordinate of fatigue check point"},
             {" Ycoordinat  ", 'E', 11, 4, "Y coordinate of fatigue check point"},
             {" Zcoordinat  ", 'E', 11, 4, "Z coordinate of fatigue check point"},
             {" DistToHotS  ", 'E', 11, 4, "Distance of interpolation point to hotspot."}},
            {th,
             {" AxialScf    ", 'A', 11, 0, "Resulting Axial stress K-factor (SCF factor)"},
             {" BendingScf  ", 'A', 11, 0, "Resulting Bending stress K-factor (SCF factor)"},
             {" ShearScf    ", 'A', 11, 0, "Resulting Shear stress K-factor (SCF factor)"},
             in.weibull ? Def{" WeibScaleQ  ", 'E', 11, 4, "Scale parameter of Weibull distribution"} : none,
             in.weibull ? Def{" WeibShapeH  ", 'E', 11, 4, "Shape parameter of Weibull distribution"} : none,
             in.weibull ? Def{" StrssRange  ", 'E', 11, 4, "Maximum Stress Range of principal stress"} : none}};
  } else if (hot) {
    // Six fixed columns: the wave data take two, which puts the usage factor in field 5 and the
    // element in field 6.
    fixed = {{{"HotName", 'A', 8, 0, "Name of hotspot"}},
             {{"FatP", 'A', 8, 0, "Fatigue Point: Hotspot, interpolation points (HotS, t/2, 3t/2)"},
              {"atNode", 'A', 8, 0, "Input node defining the point"}},
             {{"SeaS", 'A', 5, 0, "Sea state number of worst sea state"},
              {"WDir", 'A', 5, 0, "Wave direction of worst sea state"}},
             {{"HsSea", 'A', 6, 0, "Significant wave height of worst sea state"},
              {"TSea", 'A', 6, 0, "Wave period of worst sea state"}},
             {{"SeaUsagFac", 'E', 10, 4, "Usage factor (damage) of worst sea state"}},
             {{"Element", 'A', 8, 0, "Name of element"},
              {"EleType", 'A', 8, 0, "Element type"},
              {"atSide", 'A', 8, 0, "Element surface (see manual)."}}};
    // The four blanks that open the third line are slots 15 to 18. HotspotColumns::PutLong
    // therefore starts its Weibull values at slot 19.
    grid = {{{"SNCurve      ", 'A', 9, 0, "SN curve name"},
             {" SeaFaLife   ", 'E', 10, 3, "Fatigue life related to worst sea state damage (year)"},
             {" SeaStrCyc   ", 'E', 10, 3, "Number of cycles related to worst sea state damage"},
             {" WaveStati   ", 'A', 10, 0, "Wave Statistics"},
             {" WaveSpect   ", 'A', 10, 0, "Wave Spectrum"},
             {" WaveSprea   ", 'A', 10, 0, "Wave Spreading"},
             {" DistHotSp   ", 'E', 10, 3, "Distance of interpolation point to hotspot."}},
            {{"ElThickn     ", 'A', 9, 0, "Thickness of element"},
             {" Xcoordina   ", 'E', 10, 3, "X coordinate of fatigue check point"},
             {" Ycoordina   ", 'E', 10, 3, "Y coordinate of fatigue check point"},
             {" Zcoordina   ", 'E', 10, 3, "Z coordinate of fatigue check point"},
             {" AxialScf    ", 'A', 10, 0, "Resulting Axial stress K-factor (SCF factor)"},
             {" BendngScf   ", 'A', 10, 0, "Resulting Bending stress K-factor (SCF factor)"},
             {" ShearScf    ", 'A', 10, 0, "Resulting Shear stress K-factor (SCF factor)"}},
            {none,
             none,
             none,
             none,
             {" WeiScaleQ   ", 'E', 10, 3, "Scale parameter of Weibull distribution"},
             {" WeiShapeH   ", 'E', 10, 3, "Shape parameter of Weibull distribution"},
             {" StrsRange   ", 'E', 10, 3, "Maximum Stress Range of principal stress"}}};
    // The third line holds nothing but Weibull values, so it is left out when they are not
    // printed.
    full_lines = in.weibull ? 3 : 2;
  } else if (!wss) {
    const Def node = sf::Corner(in) ? Def{"atNode", 'A', 8, 0, "Fatigue check at position of node"} : none;
    fixed = {{{"Element", 'A', 8, 0, "Name of element"}},
             {sf::kStatus},
             {{"UsageFactor", 'E', 11, 5, "Accumulated damage (Usage factor)"}},
             {{"ChkPnt", 'A', 8, 0, "Fatigue check point number of element"}, node},
             {{"ChkPlc", 'A', 7, 0, "Check at: Stress/surface/corner/mid-plane/or membrane points"},
              {"ElType ", 'A', 7, 0, "Element type"}},
             {{"SNCurve ", 'A', 8, 0, "SN curve name"}, {"ElThick ", 'A', 8, 0, "Element thickness"}}};
    std::vector<Def> l1 = {{" FatigLife   ", 'E', 11, 4, "Design fatigue life/usage factor (year)"},
                           {" StrsCycles  ", 'E', 11, 4, "Total number of stress cycles"},
                           {" Xcoordinat  ", 'E', 11, 4, "X coordinate of fatigue check point"},
                           {" Ycoordinat  ", 'E', 11, 4, "Y coordinate of fatigue check point"},
                           {" Zcoordinat  ", 'E', 11, 4, "Z coordinate of fatigue check point"}};
    std::vector<Def> l2 = {
        none,
        {" AxialScf    ", 'A', 11, 0, "Resulting Axial stress K-factor (SCF factor)"},
        {" BendingScf  ", 'A', 11, 0, "Resulting Bending stress K-factor (SCF factor)"},
        {" ShearScf    ", 'A', 11, 0, "Resulting Shear stress K-factor (SCF factor)"},
        in.weibull ? Def{" WeibScaleQ  ", 'E', 11, 4, "Scale parameter of Weibull distribution"} : none};
    if (in.weibull) {
      l1.push_back({" StrssRange  ", 'E', 11, 4, "Maximum Stress Range of principal stress"});
      l2.push_back({" WeibShapeH  ", 'E', 11, 4, "Shape parameter of Weibull distribution"});
    }
    grid = {l1, l2};
  } else {
    const Def node = sf::Corner(in) ? Def{"atNode", 'A', 8, 0, "Fatigue check at position of node"} : none;
    // Seven fixed columns here, one more than without WSS, since the wave data need two in place
    // of the status.
    fixed = {{{"Element", 'A', 8, 0, "Name of element"}},
             {{"SeaS", 'A', 5, 0, "Sea state number of worst sea state"},
              {"WDir", 'A', 5, 0, "Wave direction of worst sea state"}},
             {{"HsSea", 'A', 6, 0, "Significant wave height of worst sea state"},
              {"TSea", 'A', 6, 0, "Wave period of worst sea state"}},
             {{"SeaUsageFac", 'E', 10, 4, "Usage factor (damage) of worst sea state"}},
             {{"ChkPnt", 'A', 8, 0, "Fatigue check point number of element"}, node},
             {{"ChkPlc", 'A', 7, 0, "Check at: Stress/surface/corner/mid-plane/or membrane points"},
              {"ElType ", 'A', 7, 0, "Element type"}},
             {{"SNCurve ", 'A', 8, 0, "SN curve name"}, {"ElThick ", 'A', 8, 0, "Element thickness"}}};
    grid = {{{" SeaFaLife   ", 'E', 10, 3, "Fatigue life related to worst sea state damage (year)"},
             {" SeaStrCyc   ", 'E', 10, 3, "Number of cycles related to worst sea state damage"},
             {" WaveStati   ", 'A', 10, 0, "Wave Statistics"},
             {" WaveSpect   ", 'A', 10, 0, "Wave Spectrum"},
             {" WaveSprea   ", 'A', 10, 0, "Wave Spreading"},
             in.weibull ? Def{" StrsRange   ", 'E', 10, 3, "Maximum Stress Range of principal stress"} : none},
            {{" Xcoordina   ", 'E', 10, 3, "X coordinate of fatigue check point"},
             {" Ycoordina   ", 'E', 10, 3, "Y coordinate of fatigue check point"},
             {" Zcoordina   ", 'E', 10, 3, "Z coordinate of fatigue check point"},
             {" AxialScf    ", 'A', 10, 0, "Resulting Axial stress K-factor (SCF factor)"},
             {" BendngScf   ", 'A', 10, 0, "Resulting Bending stress K-factor (SCF factor)"},
             {" ShearScf    ", 'A', 10, 0, "Resulting Shear stress K-factor (SCF factor)"}},
            {none,
             none,
             none,
             none,
             {" WeibScale   ", 'E', 10, 3, "Scale parameter of Weibull distribution"},
             {" WeibShape   ", 'E', 10, 3, "Shape parameter of Weibull distribution"}}};
    // As for hotspots, the third line is defined only for the Weibull scale and shape.
    full_lines = in.weibull ? 3 : 2;
  }
  const int lines = summary ? 1 : full_lines;
  // Taken from the first line, which must therefore be as long as the longest one. A shorter line
  // is filled up with blank fields.
  const int columns = static_cast<int>(grid[0].size());
  out.columns = columns;
  // Blank places are included, so a slot number can be worked out from line and column alone.
  out.count = columns * lines;
  sf::Record rec(in, lines, 131);
  const int nfixed = static_cast<int>(fixed.size());
  for (int c = 0; c < nfixed; ++c) {
    const auto& stack = fixed[static_cast<size_t>(c)];
    for (int line = 1; line <= lines; ++line) {
      // False both below the end of a stack and for a place holding the zero-width definition.
      const bool have = line <= static_cast<int>(stack.size()) && stack[static_cast<size_t>(line - 1)].width > 0;
      if (have) {
        rec.Field(line, c + 1, stack[static_cast<size_t>(line - 1)]);
      } else if (FEqual(stack[0].header, "UsageFactor")) {
        // Reached by the element picture without WSS, the only one with this exact header. Its
        // blank fields stay numeric and are 11 wide like the usage factor above them.
        rec.Field(line, c + 1, {" ", 'E', 11, 0, ""});
      } else {
        rec.Field(line, c + 1, {" ", 'A', stack[0].width, 0, ""});
      }
    }
  }
  int k = 0;
  for (int line = 1; line <= lines; ++line) {
    const auto& row = grid[static_cast<size_t>(line - 1)];
    for (int col = 1; col <= columns; ++col, ++k) {
      const Def* d = col <= static_cast<int>(row.size()) ? &row[static_cast<size_t>(col - 1)] : &none;
      // Details follow directly after the fixed columns: with five of those, detail column 1 is
      // field 6.
      const int seq = nfixed + col;
      if (d->width > 0) {
        rec.Field(line, seq, *d);
        sf::Report(out, k, line, col, seq, d->type == 'E' ? 'E' : 'C');
      } else {
        // The width of the grid column: that of its first field defined.
        int width = 10;
        for (const auto& r : grid)
          if (col <= static_cast<int>(r.size()) && r[static_cast<size_t>(col - 1)].width > 0) {
            width = r[static_cast<size_t>(col - 1)].width;
            break;
          }
        rec.Field(line, seq, {"             ", 'A', width, 0, ""});
        // Blank places are reported as text, so every index below count has a position as long as
        // it fits the slots.
        sf::Report(out, k, line, col, seq, 'C');
      }
    }
  }
  // Hotspots without WSS: fixed widths 40 and details 10 + 6 * 11 = 76, with 11 blanks between the
  // 12 fields, make 127.
  sf::Widths()[1] = rec.FirstLineWidth();
}
