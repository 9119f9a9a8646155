// The colour display of one result record: its values per check position,
// the labels at the element's nodes and the colour of its class.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "environment/sn_curves.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/layouts.h"
#include "fatigue/engine/run.h"
#include "fatigue/engine/work_arrays.h"
#include "fatigue/output/display.h"
#include "fatigue/output/output_internal.h"
#include "fatigue/run_store/cases.h"
#include "fatigue/run_store/inputs.h"
#include "fatigue/run_store/results.h"
#include "fatigue/run_store/stored_run.h"
#include "fatigue/run_store/work.h"
#include "frame/positions.h"
#include "graphics/display/elements.h"
#include "interface_files/tables/eltype.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"

namespace sf {
namespace {

// The node (place in the element's node list) labelled for each check
// position of the element types that can be displayed.
struct NodeTable {
  int type;
  // Entry p - 1 is the node place for check position p. For type 20, position 3 gives node 7.
  std::vector<int> nodes;
};
// Types 24, 25, 26 and 28 list their nodes twice, so two positions share a node: for type 24,
// positions 1 and 5 both go to node 1. DrawResultRecord has to choose between their values.
const NodeTable kNodeTables[] = {{20, {1, 3, 7, 5, 13, 15, 19, 17}}, {21, {3, 4, 2, 1, 7, 8, 6, 5}},
                                 {24, {1, 2, 4, 3, 1, 2, 4, 3}},     {25, {1, 2, 3, 1, 2, 3}},
                                 {26, {1, 2, 3, 1, 2, 3}},           {28, {1, 3, 7, 5, 1, 3, 7, 5}},
                                 {30, {1, 3, 5, 10, 12, 14}},        {31, {1, 3, 5, 10}},
                                 {32, {1, 2, 3, 4, 5, 6}},           {33, {1, 2, 3, 4}}};

// The result points into the static table and stays valid. Null means the type cannot be
// displayed, which includes type 0, used when the member was not found.
const std::vector<int>* NodesOf(int type) {
  for (const NodeTable& t : kNodeTables)
    if (t.type == type) return &t.nodes;
  return nullptr;
}

// The slot (from 0) of position P of an element of node table NODES.
int SlotOf(const std::vector<int>& nodes, int p) {
  return p >= 1 && p <= static_cast<int>(nodes.size()) ? nodes[static_cast<size_t>(p - 1)] : -1;
}

// What the display of results keeps between calls: whether the message on
// an element type that cannot be displayed was given (once a program), and
// the size of the work arrays it allocated last.
struct ResultDisplay {
  bool type_message_given = false;
  // No computed size is negative, so -1 forces an allocation on first use.
  long long allocated_size = -1;
};
ResultDisplay& R() {
  static ResultDisplay r;
  return r;
}

bool Shell(int type) { return type == 24 || type == 25 || type == 26 || type == 28; }

// The thickness correction factors of the NPT points of member MEMBER
// (1.0 but for shells). False when the correction fails (STATUS set).
bool ThicknessFactors(RunParameters& p, int member, int type, int npt, const std::vector<int>& con,
                      std::vector<float>& factors, int& status) {
  // At least ten factors are made, whatever NPT is, because PositionValues reads one per check
  // position and the caller allows up to ten of those.
  factors.assign(static_cast<size_t>(std::max(npt, 10)), 1.0f);
  // The buffers need at least one row even when NPT is 0. The upper bound of 27 equals the number
  // of connected nodes the caller reads.
  const int n = std::clamp(npt, 1, 27);
  std::vector<float> mats(static_cast<size_t>(n), 2.1e11f), pars(static_cast<size_t>(n) * 10, 0.0f),
      thick(static_cast<size_t>(n) * 3, 0.0f);
  std::vector<char> names(static_cast<size_t>(n) * 8, ' ');
  int npar = 10, st = 0;
  // The curve is read for other elements too, so a failing read stops the record even where the
  // factors would remain 1.0.
  ReadSnCurve(p, member, n, mats.data(), 1, npar, names.data(), 8, pars.data(), thick.data(), st);
  if (st != 0) {
    status = st;
    return false;
  }
  if (!Shell(type)) return true;
  float unit = 1;
  DAGERC("UNIT LEN FACTOR", unit);
  int library = 0;
  EFSNLC(std::string_view(names.data(), 8), library);
  // The thickness is looked up by node, so points beyond the connected nodes keep the factor 1.0.
  for (int k = 0; k < std::min(npt, static_cast<int>(con.size())); ++k) {
    float t = 0;
    int ts = 0;
    SFELTH(con[static_cast<size_t>(k)], t, ts);
    float* row = thick.data() + 3 * std::min(k, n - 1);
    // The scaling works on a copy, which leaves the row as it was read.
    float r[3] = {row[0], row[1], row[2]};
    // For a library curve the first two values are multiplied by the model's length unit factor,
    // to match the thickness T taken from the model. The third is used as it is.
    if (library != 0 || p.library_curve) {
      r[0] *= unit;
      r[1] *= unit;
    }
    int es = 0;
    EFSNTK(r, t, factors[static_cast<size_t>(k)], es);
    // Just a negative code counts as failure; a positive one lets the loop go on.
    if (es < 0) {
      status = es;
      return false;
    }
  }
  return true;
}

}  // namespace

void NoHotspots(std::string_view run, std::string_view last) {
  MSGPUT("Display of hotspot results for run");
  MSGATX(1, FTrimBoth(run));
  MSGATX(0, ": Hotspot table is empty, results can not be");
  MSGATX(1, last);
  MSGUSE(2);
}

void PositionValues(const Run& run, const float* thick, const float* kfac, int npos, std::vector<PositionRow>& rows,
                    int& status) {
  status = 0;
  DataSetGuard guard(2);
  // The design life comes from the run record set in the parameters, so run_record must be set
  // before this call, as DrawResultRecord does.
  const float life = Real(F("RUN.DFL"), run.par.run_record);
  float sf = 1;
  DAGERC("DEFAULT FATIGUE SF", sf);
  float limit = life * sf;
  // A safety factor of about zero would make every life zero, so the plain design life is used
  // instead.
  if (limit < 1e-5f) limit = life;
  const WorkArrays& w = run.work;
  rows.assign(static_cast<size_t>(std::max(npos, 0)), PositionRow{});
  for (int q = 1; q <= npos; ++q) {
    PositionRow& r = rows[static_cast<size_t>(q - 1)];
    const size_t i = static_cast<size_t>(q - 1);
    // The floor keeps the division below finite. With a limit of 20, a damage of 0.5 gives a life
    // of 40, and zero or missing damage gives 2e11.
    const float u = std::max(i < w.total_damage.size() ? w.total_damage[i] : 0.0f, 1e-10f);
    r[1] = u;
    r[2] = limit / u;
    r[4] = static_cast<float>(q);
    for (size_t k = 0; k < 3; ++k) r[6 + k] = kfac[k];
    // The three Weibull values are copied together or not at all; without them entries 12 to 14
    // stay 0.
    if (3 * i + 2 < w.weibull_parameters.size())
      for (size_t k = 0; k < 3; ++k) r[12 + k] = w.weibull_parameters[3 * i + k];
    // THICK is read without a length check, so the caller must supply NPOS entries.
    r[15] = thick[i];
    r[17] = i < w.total_cycles.size() ? w.total_cycles[i] : 0.0f;
  }
}

std::string LabelText(float v) {
  const auto round = [](float x, float scale) { return std::round(x * scale) / scale; };
  const char* form = nullptr;
  if (v > 1 && v < 1000) {
    // The form is chosen by the rounded value so that the text fits four characters. 9.996 rounds
    // to 10.00 and is written with one decimal as 10.0; 99.96 rounds to 100.0 and gets no
    // decimals; 999.6 rounds to 1000 and falls through to the general form.
    if (round(v, 100) < 10)
      form = "(F4.2)";
    else if (round(v, 10) < 100)
      form = "(F4.1)";
    else if (round(v, 1) < 1000)
      form = "(F4.0)";
  }
  FField t(16);
  int len = 0;
  if (form != nullptr)
    WFRTOC(v, "L", form, 0, t, 16, len);
  else
    WFRTOC(std::isfinite(v) ? v : 0.0f, "L", "Pretty", 0, t, 16, len);
  return FPadded(FTrimBoth(t.view()), 72);
}

bool OutsideRange(const ResultView& v, float value) {
  // Five characters tell the classes apart, which is why BETWEEN is compared as BETWE.
  const std::string_view c = FCut(v.range, 5);
  if (c == "ABOVE") return value < v.lower;
  // BELOW also takes its limit from LOWER; UPPER counts for BETWEEN alone. A value equal to a
  // limit is inside the range.
  if (c == "BELOW") return value > v.lower;
  if (c == "BETWE") return value < v.lower || value > v.upper;
  return false;
}

std::string ColourOf(const ResultView& v, float w, float usage, float life) {
  // Red comes before the range test. For value code 2 the worst life must exceed the design life,
  // and the negated comparison also makes a NaN red. For other codes the record's usage factor
  // decides, not W: with ABOVE and a lower limit of 0.5 on usage, 1.2 is red, 0.8 yellow and 0.3
  // green.
  if (v.ival == 2 ? !(std::fabs(w) > life) : std::fabs(usage) >= 1.0f) return "RED";
  const std::string_view c = FCut(v.range, 5);
  bool yellow = false;
  if (c == "ABOVE")
    yellow = w >= v.lower;
  else if (c == "BELOW")
    yellow = w <= v.lower;
  else
    yellow = w >= v.lower && w <= v.upper;
  return yellow ? "YELLOW" : "GREEN";
}

void SFPSTA(const float* thick, const float* kfac, int npos, std::vector<PositionRow>& rows, int& status) {
  PositionValues(CurrentRun(), thick, kfac, npos, rows, status);
}

void DrawResultRecord(const Run& fatigue, int counter, int use, int run, const ResultView& v, int& status) {
  status = 0;
  LabelSlots slots;
  if (use == -1) {
    status = -1;
    return;
  }
  DataSetGuard guard(2);
  RunParameters& p = fatigue.par;
  const std::string fcp = Text(F("USE.FCP"), use, 8), mem = Text(F("USE.MEM"), use, 8);
  int position = Int(F("USE.POS"), use);
  const int hot = Int(F("USE.HOT"), use);
  const float usage = Real(F("USE.REA"), use);
  std::vector<float> kf = Reals(F("USE.SCF"), use, 3);
  // PositionValues reads three K-factors, so a shorter field is filled up with zeros.
  kf.resize(3, 0.0f);
  const Fld hnm = F("HOT.NME");
  const int hots = hnm.ok ? Count(hnm) : 0;
  const bool hotspot = FEqual(fcp, "HOTSPOTS");
  std::string hname;
  if (hot >= 1 && hots > 0) hname = Text(hnm, hot, 12);
  const int member = FindText(F("MEM.NAM"), FPadded(mem, 8));
  const int type = member > 0 ? Int(F("MEM.TYP"), member) : 0;
  const std::string runname = Text(F("RUN.NAM"), run, 8);
  // Set before any values are computed, since PositionValues finds the design life through it.
  p.run_record = run;
  if (hotspot) {
    if (hots == 0) {
      NoHotspots(runname, "printed");
      status = -1;
      return;
    }
    p.check_object_record = hot;
    p.check_object_name.set(FPadded(FTrimBoth(hname), 12));
    p.check_object_number = position;
  } else {
    const std::vector<int> con = member > 0 ? Ints(F("MEM.CON"), member, 5) : std::vector<int>{};
    p.check_object_record = member;
    p.check_object_name.set(FPadded(FTrimBoth(mem), 12));
    p.check_object_number = out::ResultNumber(mem, con.empty() ? member : con[0]);
  }
  const float life = Real(F("RUN.DFL"), run);
  const std::vector<int>* nodes = NodesOf(type);
  // For value code 0 this stays the value shown; the branch below replaces it with the worst of
  // the positions.
  float w = usage;
  int slot = -1;
  if (v.ival > 0) {
    const std::string cod = Text(F("RUN.COD"), run, 16);
    int st = 0;
    // A stochastic run's wave environment is the one it was opened with.
    if (FEqual(cod, "DETERMINISTIC")) {
      int nd = 0;
      FGDWDS(nd, st);
    } else if (!FEqual(cod, "STOCHASTIC")) {
      MSGPUT("Cannot perform display of fatigue results");
      MSGATX(1, "since fatigue check type has been set to");
      MSGATX(1, FTrimBoth(cod));
      MSGUSE(2);
      status = -1;
      return;
    }
    if (st != 0) {
      status = st;
      return;
    }
    const std::vector<int> con = member > 0 ? Ints(F("MEM.CON"), member, 27) : std::vector<int>{};
    int npt = member > 0 ? Int(F("MEM.NSP"), member) : 0, isurf = 0, npos = 0, list[10] = {};
    SFEPOS(FCut(fcp, 8), type, isurf, p.element_side.view(), npt, npos, list);
    if (nodes == nullptr) {
      if (!R().type_message_given) {
        R().type_message_given = true;
        MSGPUT("Element type is not available for");
        MSGATX(1, "display in VERGOL.");
        MSGPUT("         Element number:$$$$$$   Element type: $$$");
        MSGINT(con.empty() ? 0 : con[0]);
        MSGINT(type);
        MSGUSE(0);
      }
      // STATUS is still 0 here, so the record is passed over without being reported as a failure.
      return;
    }
    std::vector<float> factors;
    if (!ThicknessFactors(p, member, type, npt, con, factors, status)) return;
    int eclass = 0, ierr = 0;
    ELTCLS(type, eclass, ierr);
    // A hotspot is shown by its first position, whose value goes to slot 1, point H. Records of
    // further positions draw nothing and leave STATUS 0.
    if (hotspot && position > 1) return;
    if (hotspot) npos = 1;
    if (!hotspot && eclass == 2 && (FEqual(FCut(fcp, 8), "MID-PLAN") || FEqual(FCut(fcp, 8), "MEMBRANE"))) npt /= 2;
    // The upper bound keeps within the ten thickness factors that are certain to exist.
    npos = std::clamp(npos, 1, 10);
    const WaveEnvironment& e = fatigue.env;
    // The first operand is widened so that the whole product is formed in 64 bits.
    const long long size = static_cast<long long>(npos) * e.NDIRP * e.NSEA * e.NOMG;
    p.NPOS = p.position_count = npos;
    // Allocated again also when another command has allocated them since
    // for other sizes.
    const WorkArrays& arrays = fatigue.work;
    // An equal size does not prove equal dimensions: 2 positions by 12 and 4 by 6 both give 24.
    // Each dimension is therefore compared too, including NDIR, which is not part of the product.
    const bool fit = arrays.NPOS == npos && arrays.NOMG == e.NOMG && arrays.NDIR == e.NDIR && arrays.NDIRP == e.NDIRP &&
                     arrays.NSEA == e.NSEA;
    if (counter == 1 || size != R().allocated_size || !fit) {
      int as = 0;
      AllocateWork(fatigue, 1, std::max(p.exceedence_levels, 2), as);
      // The three allocations run in turn, and the first failure skips the rest. The size is noted
      // after success alone, so a failed attempt is not taken for a finished one.
      if (as == 0) AllocateWork(fatigue, 2, 0, as);
      if (as == 0) AllocateWork(fatigue, 4, 0, as);
      if (as != 0) {
        status = as;
        return;
      }
      R().allocated_size = size;
    }
    const std::vector<int> lrs = Ints(F("RUN.LRS"), run, 100);
    // A 1 in the tenth entry marks results that were not saved. A list shorter than ten counts as
    // saved, and the read below then decides.
    const bool saved = lrs.size() < 10 || lrs[9] != 1;
    const int ival = v.ival;
    // These codes are computed from the work arrays, which must first be filled from the stored
    // results. K-factors, position and thickness correction need no such read.
    const bool needs = ival == 1 || ival == 2 || ival == 12 || ival == 13 || ival == 14 || ival == 17;
    if (needs) {
      // Values are never taken from another record's results.
      int gs = saved ? 0 : -1;
      if (saved) GetDisplayResults(fatigue, gs);
      if (gs != 0) {
        MSGPUT("Results of");
        MSGATX(1, FTrimBoth(hotspot ? hname : mem));
        MSGATX(1, "in run");
        MSGATX(1, FTrimBoth(runname));
        MSGATX(1, "cannot be read; it is not displayed.");
        MSGUSE(1);
        return;
      }
    }
    std::vector<PositionRow> rows;
    PositionValues(fatigue, factors.data(), kf.data(), npos, rows, status);
    const float cap = ival == 2 ? life / 1e-20f : 0.0f;
    for (int q = 1; q <= npos; ++q) {
      const PositionRow& r = rows[static_cast<size_t>(q - 1)];
      // A code beyond the end of the row gives 0 instead of reading outside it.
      float x = ival < static_cast<int>(r.size()) ? r[static_cast<size_t>(ival)] : 0.0f;
      const float u = r[1];
      if (ival == 2) x = std::min(x, cap);
      // W becomes the largest usage factor or the smallest life over the positions. For other
      // codes it stays the value of position 1.
      if (q == 1)
        w = x;
      else if (ival == 1)
        w = std::max(w, x);
      else if (ival == 2)
        w = std::min(w, x);
      // A position without a node gets no label, but it has already counted towards W.
      const int s = hotspot ? q : SlotOf(*nodes, q);
      if (s < 0 || s >= LabelSlots::kSlots) continue;
      const size_t k = static_cast<size_t>(s);
      // Two positions can meet at one node, and the value with the larger usage factor is kept,
      // whatever code is shown. With 0.4 at position 1 and 0.7 at position 5 of type 24, both in
      // range, node 1 shows the value of position 5.
      if (slots.flag[k]) {
        if (u > slots.usage[k]) slots.value[k] = x;
      } else {
        slots.value[k] = x;
        slots.usage[k] = u;
      }
      slots.text[k] = LabelText(slots.value[k]);
      slots.flag[k] = true;
      // Clearing the flag suppresses the label and also frees the slot, so a later position at the
      // same node fills it afresh.
      if (OutsideRange(v, slots.value[k])) {
        slots.text[k] = std::string(72, ' ');
        slots.flag[k] = false;
      }
    }
  } else {
    if (nodes == nullptr && !hotspot) return;
    // For these types the record's position is looked up in the list from SFEPOS and replaced by
    // its place there, which is what the node table is indexed by. In a list 5, 6, 7, 8, position
    // 7 would become 3. Without a match it is kept.
    if (type == 24 || type == 25 || type == 30 || type == 32) {
      int npt = member > 0 ? Int(F("MEM.NSP"), member) : 0, isurf = 0, npos = 0, list[10] = {};
      SFEPOS(FCut(fcp, 8), type, isurf, p.element_side.view(), npt, npos, list);
      for (int q = 1; q <= std::clamp(npos, 0, 10); ++q)
        if (list[q - 1] == position) {
          position = q;
          break;
        }
    }
    // A slot of -1 leaves the drawing without a value label; the element is still drawn in its
    // class colour.
    slot = hotspot ? position : (nodes != nullptr ? SlotOf(*nodes, position) : -1);
    if (slot >= 0 && slot < LabelSlots::kSlots) {
      const size_t k = static_cast<size_t>(slot);
      slots.flag[k] = true;
      slots.value[k] = w;
      slots.text[k] = LabelText(w);
      if (OutsideRange(v, w)) {
        slots.text[k] = std::string(72, ' ');
        slots.flag[k] = false;
      }
    }
  }
  float factor = 0.8f;
  // The setting is 0.8 while this record is drawn and is put to 1.0 after it, also when the
  // drawing failed.
  DWOSLP("PUT", factor);
  std::string colour = ColourOf(v, w, usage, life);
  int ds = 0;
  if (hot >= 1) {
    float shrink = 0, one = 1.0f;
    // The current shrink setting is kept, replaced by 1.0 for the hotspot and put back before the
    // element is drawn.
    DWOSRK("GET", shrink);
    DWOSRK("PUT", one);
    DSPHOT(hot, v.labels, slots, colour, v.shape, ds);
    // Slot 1 meant point H for the hotspot but means node 1 for the element. Left set, the
    // hotspot's value would appear again at that node.
    slots.flag[0] = slots.flag[1] = false;
    slots.text[0] = slots.text[1] = std::string(72, ' ');
    DWOSRK("PUT", shrink);
    // The class colour belongs to the hotspot, so its element is drawn in a neutral one.
    if (hotspot) colour = "ANTI-BACKGROUND";
  }
  // The element is drawn after its hotspot succeeded; otherwise the hotspot's status is returned.
  if (ds == 0) SFPELE(member, v.labels, slots, colour, v.shape, ds);
  factor = 1.0f;
  DWOSLP("PUT", factor);
  status = ds;
}

void SFPCOL(int counter, int use, int run, const ResultView& v, int& status) {
  std::string name;
  {
    // The guard covers just the name lookup and ends with this block, before the run is opened.
    DataSetGuard guard(2);
    name = run > 0 ? Text(F("RUN.NAM"), run, 8) : std::string();
  }
  int st = 0;
  const std::unique_ptr<StoredRun> stored = StoredRun::Open(name, st);
  if (!stored) {
    // An illegal USE record gives -1 even when the run could not be opened, the same answer
    // DrawResultRecord gives for it.
    status = use == -1 ? -1 : st;
    return;
  }
  // STORED owns the run, so it has to outlive this call.
  DrawResultRecord(stored->run(), counter, use, run, v, status);
}

namespace out {
// After this the next value display allocates again and the message on the element type can be
// given once more.
void ResetResultDisplayForTests() { R() = ResultDisplay{}; }
}  // namespace out

}  // namespace sf
