// The stochastic fatigue check of one element.
#include "fatigue/engine/check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "environment/rainflow.h"
#include "environment/sn_curves.h"
#include "fatigue/engine/context.h"
#include "fatigue/engine/extrapolation.h"
#include "fatigue/engine/hotspots.h"
#include "fatigue/engine/layouts.h"
#include "fatigue/engine/locate.h"
#include "fatigue/engine/moments.h"
#include "fatigue/engine/phase.h"
#include "fatigue/engine/phase_vector.h"
#include "fatigue/engine/spectral.h"
#include "fatigue/engine/stages.h"
#include "fatigue/engine/stresses.h"
#include "fatigue/engine/tensors.h"
#include "fatigue/engine/work_arrays.h"
#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_queries.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "numerics/machine.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace sf {

// Room for a whole stress record.
constexpr int kRecordBuffer = 8000;

namespace {

struct Hooks {
  CaseAccess case_access = nullptr;
  ResultStore result_store = nullptr;
  DumpPrint dump_print = nullptr;
  VtfValues vtf_values = nullptr;
};

Hooks& H() {
  static Hooks h;
  return h;
}

}  // namespace

// What the check keeps between elements of a run.
struct CheckState {
  // A result case of the run as its access gave it.
  struct CaseData {
    bool known = false;
    int kind = 0, icmplx = 0, ires = 0;
    float omega = 0, enc = 0;
  };
  // The weld normal line of the element: flag, sector angle and direction
  // at each position.
  struct Weld {
    int flag = 0;
    float angle = 0;
    float dirs[30] = {};
  };
  struct Rainflow {
    int on = 0, nsteps = 0, seed = 0;
    float dt = 0;
  };
  // What reading an element leaves for its computing: the rainflow
  // settings, the element class, the positions, the components computed,
  // the weld normals, and per used direction and frequency the complex flag
  // and the stress tensors of every position (12 values each; the second
  // set's where components are computed).
  struct Reading {
    Rainflow rf;
    int eclass = 0, npos = 0, used = 0;
    std::vector<int> range;
    Weld weld;
    std::vector<int> complex;
    std::vector<float> first, second;
    // The records read ahead whose arranging is left to the computing (as
    // they are laid out like the element's first record, it cannot fail):
    // slot UF (used direction and frequency) of the tensors, the record's
    // words in the blocks of the read-ahead held; with what the arranging
    // takes besides the check's state.
    struct Deferred {
      size_t uf = 0;
      const float* words = nullptr;
      int nw = 0;
    };
    std::vector<Deferred> deferred;
    std::vector<std::shared_ptr<const void>> held;
    StressPointDefinition definition;
    CornerExtrapolation corners;
    bool have_corners = false;
    int nwnew = 0, ncodes = 0;
    int map[20] = {};
    float scf[3] = {};
  };

  // First-element settings and constants.
  std::string kind = "            ";
  std::string refsys;
  float life = 0, scaling = 1, unit_length = 1;
  int short_crested = 0;
  float steps[kPhaseLevels] = {};
  int nexc = 0;
  // The layout and what it was made for.
  std::string layout_kind, layout_side;
  int layout_type = 0, face = 2, npt = 0, npos = 0;
  int list[10] = {};
  // The component definition last read.
  int rdstress = -1, ncodes = 0;
  int map[20] = {};
  int warned = 0;
  // The stresses of a t/2 or 3t/2 point as read: per used direction and
  // frequency the complex flag and the tensors at the point (12 values
  // each; the second set's where components are computed). The records
  // laid out as the first (length, complex flag, element, stress-point
  // alternative, component definition) are left to the computing: their
  // scaled words (NW each) and slots, with what the first record's
  // arranging, extrapolation and interpolation at the point left.
  struct HotSource {
    std::vector<int> complex;
    std::vector<float> point, point_second;
    // Where the hotspot's element has other K-factors (HOT_SCF): the
    // tensors at the point with those, which the hotspot is extrapolated
    // from.
    bool refactored = false;
    float hot_scf[3] = {};
    ArrangeFlags hot_flags;
    std::vector<float> point_hot, point_second_hot;
    // The records read ahead whose arranging is left to the computing, as
    // Reading's, unscaled.
    std::vector<Reading::Deferred> deferred;
    std::vector<std::shared_ptr<const void>> held;
    int nw = 0, nwnew = 0, ncodes = 0, npts = 0, iface = 0;
    int map[20] = {};
    float scf[3] = {}, weights[8] = {}, scaling = 1;
    std::string kind;
    ArrangeFlags flags;
    StressPointDefinition definition;
    std::vector<float> mats;
    CornerExtrapolation corners;
    // The tensors at the point of every record, arranged once by the first
    // computing that reads them (the t/2 point's and the 3t/2 point's).
    mutable std::once_flag arranged;
    mutable std::vector<float> arranged_point, arranged_second, arranged_point_hot, arranged_second_hot;
    // The tensors the hotspot is extrapolated from, once arranged.
    const std::vector<float>& ForHotspot() const { return refactored ? arranged_point_hot : arranged_point; }
    const std::vector<float>& SecondForHotspot() const { return refactored ? arranged_second_hot : arranged_second; }
  };
  // What reading a hotspot point leaves for its computing: the rainflow
  // settings, the point's kind, the components computed, the weld normal,
  // its stresses, and at the 3t/2 point the hotspot's three points (none
  // where they cannot be read).
  struct HotReading {
    Rainflow rf;
    int kind = 1, used = 0;
    bool read = false;
    std::vector<int> range;
    Weld weld;
    std::shared_ptr<const HotSource> source;
    bool have_points = false;
    double points[9] = {};
  };

  // The hotspot check: the static stresses of the t/2 and 3t/2 points (both
  // sets), the chosen principal of the last point computed, the stresses of
  // the t/2 point read last.
  float half_first[6] = {}, half_second[6] = {}, three_first[6] = {}, three_second[6] = {};
  int hot_iprin = 1;
  HotReading hot;
  std::shared_ptr<const HotSource> half;

  // The stress-point matrices the arranging of the element's and of the
  // hotspot's stresses leaves.
  std::vector<float> element_mats, hot_mats;
  // Work of a position: the direction group of each sea state.
  std::vector<int> sea_groups;
  // The result case of each frequency and direction (NOMG x NDIR).
  std::vector<CaseData> cases;
  Reading reading;
};

CheckContext::CheckContext() : state(std::make_unique<CheckState>()) {}
CheckContext::~CheckContext() = default;
CheckContext::CheckContext(const CheckContext& other)
    : work(other.work),
      options(other.options),
      moments(other.moments),
      statics(other.statics),
      state(std::make_unique<CheckState>(*other.state)) {}
CheckContext& CheckContext::operator=(const CheckContext& other) {
  if (this == &other) return *this;
  work = other.work;
  options = other.options;
  moments = other.moments;
  statics = other.statics;
  *state = *other.state;
  return *this;
}

namespace {

CheckContext& ProgramContext() {
  static CheckContext c;
  return c;
}

thread_local CheckContext* t_context = nullptr;

}  // namespace

CheckContext& CurrentContext() { return t_context ? *t_context : ProgramContext(); }

ContextScope::ContextScope(CheckContext& context) : previous_(t_context) { t_context = &context; }
ContextScope::~ContextScope() { t_context = previous_; }

namespace {

// The tables of W that the layers storing and printing results gather over
// a run (the exceedance counts, the long-term and VTF tables), moved out of
// W and back.
class RunTables {
 public:
  explicit RunTables(WorkArrays& w) : w_(w) { Swap(); }
  ~RunTables() { Swap(); }
  RunTables(const RunTables&) = delete;
  RunTables& operator=(const RunTables&) = delete;

 private:
  void Swap() {
    std::swap(probability_, w_.exc_probability);
    std::swap(count_, w_.exc_count);
    std::swap(by_dir_, w_.exc_count_by_dir);
    std::swap(points_, w_.lt_point_values);
    std::swap(heading_, w_.lt_heading_table);
    std::swap(level_, w_.lt_level_table);
    std::swap(vtf_, w_.vtf_lt_table);
    std::swap(nltp_, w_.NLTP);
    std::swap(nvtf_, w_.NVTF);
  }
  WorkArrays& w_;
  std::vector<float> probability_, count_, by_dir_, points_;
  std::vector<std::vector<float>> heading_, level_, vtf_;
  int nltp_ = 0, nvtf_ = 0;
};

}  // namespace

void CopyCheck(CheckContext& from, CheckContext& to) {
  {
    const RunTables aside(from.work);
    to.work = from.work;
  }
  to.options = from.options;
  to.moments = from.moments;
  to.statics = from.statics;
  // The element's reading moves: FROM gets TO's storage, emptied.
  CheckState::Reading read;
  std::swap(read, from.state->reading);
  *to.state = *from.state;
  std::swap(to.state->reading, read);
  std::swap(from.state->reading, read);
}

void AdoptCheck(CheckContext& from, CheckContext& to) {
  {
    const RunTables kept(to.work);
    std::swap(to.work, from.work);
  }
  std::swap(to.options, from.options);
  to.moments = from.moments;
  to.statics = from.statics;
  std::swap(to.state, from.state);
}

namespace {

CheckState& C() { return *CurrentContext().state; }

bool IsKind(std::string_view kind, std::string_view word) {
  return FEqual(kind.substr(0, std::min<size_t>(8, kind.size())), word);
}

bool NotBuilt(bool present, std::string_view name, int& status) {
  if (present) return false;
  MSGPUT(std::string(name) + " not built yet");
  MSGUSE(2);
  status = 1;
  return true;
}

}  // namespace

CheckOptions& Check() { return CurrentContext().options; }

StaticStresses& Statics() { return CurrentContext().statics; }

void SetCaseAccess(CaseAccess f) { H().case_access = f; }
void SetResultStore(ResultStore f) { H().result_store = f; }
void SetDumpPrint(DumpPrint f) { H().dump_print = f; }
void SetVtfValues(VtfValues f) { H().vtf_values = f; }

void ResetCheckForTests() {
  H() = Hooks();
  C() = CheckState();
  Check() = CheckOptions();
  Statics() = StaticStresses();
}

}  // namespace sf

void SFDAMD(float life, float m0, float m2, float m4, std::string_view, const float* par, float& damage, int& status) {
  sf::NarrowBandDamage(life, m0, m2, m4, par, sf::Check().wide_band, damage, status);
}

namespace {

using Weld = sf::CheckState::Weld;
using Rainflow = sf::CheckState::Rainflow;

// The six values (or pairs) of the stresses of position K (identifier) of
// the corner values CV with NV6 values per point; shells at mid-plane take
// the mean of the two surfaces.
void PositionStress(const float* cv, int nv6, int k, int npt, bool mean, float* s) {
  for (int v = 0; v < nv6; ++v) {
    s[v] = cv[(k - 1) * nv6 + v];
    if (mean) s[v] = 0.5f * (s[v] + cv[(k - 1 + npt / 2) * nv6 + v]);
  }
}

// The weld-normal directions of the NPOS positions (identifiers LIST) of
// the current element; MATS the matrices of its stress points, the
// identity standing for a position that is no stress point.
void WeldNormals(int npos, std::string_view kind, const int* list, const float* mats, Weld& weld) {
  float m[90] = {};
  for (int p = 0; p < std::min(npos, 10); ++p) {
    const int k = list[p];
    const float* from = k >= 1 && k <= sf::kMaxStressPoints ? mats + 9 * (k - 1) : nullptr;
    if (from && std::any_of(from, from + 9, [](float v) { return v != 0; })) {
      std::copy(from, from + 9, m + 9 * p);
    } else {
      m[9 * p] = m[9 * p + 4] = m[9 * p + 8] = 1;
    }
  }
  SFWNLD(npos, kind, sf::Check().element_text, " ", m, weld.flag, weld.angle, weld.dirs);
}

}  // namespace

void SFSTCP(const float* second, int npos, int& status) {
  status = 0;
  sf::WorkArrays& w = sf::Work();
  const sf::CheckOptions& o = sf::Check();
  for (int p = 1; p <= npos && p <= w.NPOS; ++p) {
    double t[6], pr[3], d[9];
    for (int i = 0; i < 6; ++i) t[i] = second[6 * (p - 1) + i];
    SFPRST(t, pr, d);
    for (size_t c = 0; c < o.component_codes.size() && static_cast<int>(c) < w.NLTC; ++c) {
      const int code = o.component_codes[c];
      float v = 0;
      if (code == 1) v = static_cast<float>(pr[0]);
      if (code == 9) v = static_cast<float>(pr[1]);
      if (code == 10) v = static_cast<float>(pr[2]);
      if (code == 2) v = sf::VonMises(second + 6 * (p - 1));
      if (code >= 3 && code <= 8) v = second[6 * (p - 1) + code - 3];
      w.comp_static(p, static_cast<int>(c) + 1) = v;
    }
  }
}

void SFLTSV(const float* second, int& status) { SFSTCP(second, sf::Work().NPOS, status); }

void Sfstar(int elemref, int itype, int npos, int eclass, int hotrec, int iface, const float* scf, const int* list,
            float* first, float* second, int& status) {
  sf::StaticStressesAt(elemref, itype, npos, eclass, hotrec, iface, scf, list, first, second, nullptr, nullptr, nullptr,
                       status);
}

void sf::StaticStressesAt(int elemref, int itype, int npos, int eclass, int hotrec, int iface, const float* scf,
                          const int* list, float* first, float* second, const float* hot_scf, float* hot_first,
                          float* hot_second, int& status) {
  status = 0;
  sf::CheckOptions& o = sf::Check();
  std::fill(first, first + 60, 0.0f);
  std::fill(second, second + 60, 0.0f);
  if (hot_scf) {
    std::fill(hot_first, hot_first + 6, 0.0f);
    std::fill(hot_second, hot_second + 6, 0.0f);
  }
  if (!o.static_stress) return;
  FField kindf(12);
  DAGETC("FATIGUE CHECK POINTS", kindf.text());
  const std::string kind(kindf.view().substr(0, 8));
  int nrec = 0, maxref[3] = {}, nref = 0, ierr = 0;
  GNRC73("RDRESREF", nrec, maxref, nref, ierr);
  if (ierr != 0 || nrec <= 0) {
    MSGPUT("No RDRESREF cards found on the interface file");
    MSGATX(0, ".");
    MSGPUT(" ");
    MSGUSE(2);
    status = 1;
    return;
  }
  std::vector<float> buf(sf::kRecordBuffer), sum(sf::kRecordBuffer, 0.0f);
  int found = 0, nw = 0;
  for (int i = 1; i <= maxref[0] && found == 0; ++i) {
    int ref[1] = {i};
    GRES73("RDRESREF", nw, ref, 1, buf.data(), sf::kRecordBuffer, ierr);
    if (ierr == kif::kOutsidePointerTable || ierr == kif::kRecordEmpty) continue;
    if (ierr != 0) {
      MSGPUT("Error reading result case information from");
      MSGATX(1, "RDRESREF cards in subroutine Sfstar.");
      MSGPUT(" ");
      MSGUSE(2);
      status = 1;
      return;
    }
    if (nw >= 4 && std::lround(buf[3]) == o.static_case) found = i;
  }
  if (found == 0 || std::lround(buf[4]) != 0) {
    o.static_stress = false;
    status = 1;
    return;
  }
  const int ref2 = elemref > 0 ? elemref : 1;
  int cw = 0;
  std::vector<float> cmb(sf::kRecordBuffer);
  int cref[1] = {found};
  GRES73("RDRESCMB", cw, cref, 1, cmb.data(), sf::kRecordBuffer, ierr);
  int rw = 0;
  if (ierr == 0) {
    // A combination: the static member cases summed with their factors.
    for (int t = 0, at = 5; t < nrec && at + 1 <= cw; ++t, at += 3) {
      const int member = static_cast<int>(std::lround(cmb[at - 1]));
      const float factor = cmb[at];
      int mref[1] = {member}, mw = 0;
      GRES73("RDRESREF", mw, mref, 1, buf.data(), sf::kRecordBuffer, ierr);
      if (ierr != 0 || mw < 5 || std::lround(buf[4]) != 0) continue;
      int vref[2] = {member, ref2};
      GRES73("RVSTRESS", mw, vref, 2, buf.data(), sf::kRecordBuffer, ierr);
      if (ierr != 0) continue;
      if (rw == 0) {
        std::copy(buf.begin(), buf.begin() + 5, sum.begin());
        rw = mw;
      }
      for (int k = 5; k < std::min(mw, rw); ++k) sum[k] += factor * buf[k];
    }
  } else {
    int vref[2] = {found, ref2};
    GRES73("RVSTRESS", rw, vref, 2, sum.data(), sf::kRecordBuffer, ierr);
    if (ierr != 0) {
      MSGPUT("Error when reading RVSTRESS record for");
      MSGATX(1, "load case");
      MSGAIN(1, found);
      MSGATX(1, "(external load case");
      MSGAIN(1, o.static_case);
      MSGATX(0, "). Static stresses is not included in");
      MSGATX(1, "fatigue evaluation");
      MSGUSE(2);
      status = 1;
      return;
    }
  }
  if (rw < 6) {
    status = 1;
    return;
  }
  for (int k = 5; k < rw; ++k) sum[k] *= o.static_factor;
  int codes[20], ncodes = 0, rdref = static_cast<int>(std::lround(sum[4]));
  KIFRES("RDSTRESS", rdref, 1, codes, 20, ncodes, ierr);
  if (ierr != 0 || ncodes < 1) {
    status = 1;
    return;
  }
  int map[20], kept = 0;
  SFCMPM(codes, ncodes, kept, map, ierr);
  const int nwnew = ((rw - 5) / ncodes) * 6 + 5;
  std::vector<float> s1(nwnew), wk(nwnew), s2(nwnew), cv(nwnew), cv2(nwnew), pt(6);
  std::vector<float> mats(9 * sf::kMaxStressPoints);
  sum[0] = static_cast<float>(rw);
  int type = itype;
  SFGLB(1, type, 1, 1, ncodes, 0, map, nwnew, kind, 1, scf, sum.data(), s1.data(), wk.data(), s2.data(), mats.data(),
        o.arrange, status);
  if (status != 0) return;
  // A hotspot check has one position: the point of its kind.
  const bool hot = sf::IsKind(kind, "HOTSPOTS");
  const int kindno = hot ? std::clamp(o.hot_kind, 1, 3) : 1;
  const bool components = o.component_output && (o.save_results || o.vtf_output);
  if (hot && hot_scf) {
    // At the point with the hotspot element's factors, for the hotspot.
    std::vector<float> h1(nwnew), hw(nwnew), h2(nwnew);
    sf::ArrangeStresses(sf::CurrentDefinition(), 1, ncodes, 0, map, nwnew, kind, hot_scf, sum.data(), h1.data(),
                        hw.data(), h2.data(), mats.data(), sf::FactorFlags(o.arrange, hot_scf));
    SFEXST(1, 1, 6, 0, kind, hotrec, iface, kindno, nwnew, h1.data(), cv.data(), pt.data(), status);
    if (status != 0) return;
    std::copy(pt.begin(), pt.begin() + 6, hot_first);
    if (components) {
      SFEXST(1, 1, 6, 0, kind, hotrec, iface, kindno, nwnew, h2.data(), cv2.data(), pt.data(), status);
      if (status != 0) return;
      std::copy(pt.begin(), pt.begin() + 6, hot_second);
    }
  }
  SFEXST(1, 1, 6, 0, kind, hotrec, iface, kindno, nwnew, s1.data(), cv.data(), pt.data(), status);
  if (status != 0) return;
  const int npt = (nwnew - 5) / 6;
  const bool mean = eclass == 2 && (sf::IsKind(kind, "MID-PLAN") || sf::IsKind(kind, "MEMBRANE"));
  for (int p = 0; p < std::min(npos, 10) && !hot; ++p) {
    const int k = list[p];
    if (k < 1 || k > npt || (mean && k + npt / 2 > npt)) {
      MSGPUT("Error in Sfstar");
      MSGPUT("The static stress record has fewer points than the element's check positions.");
      MSGUSE(2);
      status = 1;
      return;
    }
  }
  for (int p = 0; p < std::min(npos, 10); ++p) {
    if (hot) {
      std::copy(pt.begin(), pt.begin() + 6, first + 6 * p);
    } else {
      PositionStress(cv.data(), 6, list[p], npt, mean, first + 6 * p);
    }
  }
  if (components) {
    SFEXST(1, 1, 6, 0, kind, hotrec, iface, kindno, nwnew, s2.data(), cv2.data(), pt.data(), status);
    if (status != 0) return;
    for (int p = 0; p < std::min(npos, 10); ++p) {
      if (hot) {
        std::copy(pt.begin(), pt.begin() + 6, second + 6 * p);
      } else {
        PositionStress(cv2.data(), 6, list[p], npt, mean, second + 6 * p);
      }
    }
    SFSTCP(second, npos, status);
  }
}

void SFSMAX(int, int, float& amax, int& status) {
  status = 0;
  const sf::WaveView& v = sf::Wave();
  const float eps = SMACHC(4);
  if (sf::NotBuilt(sf::H().case_access != nullptr, "SFGRES", status)) return;
  std::vector<float> buf(sf::kRecordBuffer);
  const int ref2 = sf::Check().element_ref > 0 ? sf::Check().element_ref : 1;
  for (int d = 1; d <= v.NDIR; ++d) {
    if (v.dir_probability[d - 1] < eps) continue;
    for (int f = 1; f <= v.NOMG; ++f) {
      int kind = 0, icmplx = 0, ires = 0, st = 0;
      float dir = 0, omega = 0, enc = 0;
      sf::H().case_access(v.result_case[(f - 1) + v.NOMG * (d - 1)], kind, icmplx, ires, dir, omega, enc, st);
      int nw = 0, ref[2] = {ires, ref2};
      GRES73("RVSTRESS", nw, ref, 2, buf.data(), sf::kRecordBuffer, status);
      if (status != 0) {
        std::string text(72, ' ');
        MSGT73(status, FText(text));
        MSGPUT("Error in SFSMAX");
        MSGPUT(FTrim(text));
        MSGUSE(2);
        return;
      }
      const int nval = (nw - 5) / (icmplx + 1);
      for (int i = 0; i < nval; ++i) {
        float a = 0;
        if (icmplx == 0) {
          a = std::abs(buf[5 + i]);
        } else {
          const float re = buf[5 + 2 * i], im = buf[6 + 2 * i];
          for (int k = 0; k < 36; ++k) {
            const float phi = 0.17453294f * static_cast<float>(k);
            a = std::max(a, std::abs(re * std::cos(phi) - im * std::sin(phi)));
          }
        }
        amax = std::max(amax, a);
      }
    }
  }
}

namespace {

Rainflow ReadRainflow() {
  Rainflow r;
  DAGEIC("RAINFLOW OPTION", r.on);
  if (r.on != 0) {
    DAGERC("RAINFLOW TIME STEPS", r.dt);
    DAGEIC("RAINFLOW NOF STEPS", r.nsteps);
    DAGEIC("RAINFLOW SEED", r.seed);
  }
  return r;
}

// A stress record read ahead: its words, in blocks that stay while BLOCKS
// is held; words 3 to 5 (the element, the stress-point alternative and the
// component definition) as integers.
struct AheadRecord {
  const std::shared_ptr<const void>* blocks = nullptr;
  const float* words = nullptr;
  int nw = 0, iel = 0, alt = 0, rd = 0;
};

// Blocks that records are read ahead into, given back when the last holder
// lets go (which may be a thread computing a check) to be filled again:
// memory written before, as new pages cost more than the reading.
class BlockPool {
 public:
  using Block = std::vector<std::int64_t>;
  // A block of at least WORDS words (grown once, with room to spare, as
  // growing moves and clears it).
  std::shared_ptr<Block> Take(size_t words) {
    Block* block = nullptr;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!free_.empty()) {
        block = free_.back();
        free_.pop_back();
      }
    }
    if (!block) block = new Block;
    if (block->size() < words) block->resize(words + words / 4);
    return std::shared_ptr<Block>(block, [this](Block* b) { Give(b); });
  }

 private:
  void Give(Block* block) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (free_.size() < kKept) {
      free_.push_back(block);
    } else {
      delete block;
    }
  }
  static constexpr size_t kKept = 4096;
  std::mutex mutex_;
  std::vector<Block*> free_;
};

// The pool of the run's blocks, which outlives every block.
BlockPool& Blocks() {
  static BlockPool* pool = new BlockPool;
  return *pool;
}

// The stress records of the run read ahead: for each result case, those of
// a few elements from one on, read together where they lie in the file. A
// run reads on one thread, so one set serves every context; each run starts
// it anew.
class RecordsAhead {
 public:
  // Record REF (result reference, element reference) of case slot AT into
  // GOT: false where it is to be read by GRES73.
  bool Take(size_t at, size_t slots, const int* ref, AheadRecord& got) {
    const std::uint64_t generation = kif::InputGeneration();
    if (generation != generation_ || runs_.size() != slots) {
      generation_ = generation;
      runs_.assign(slots, Run{});
    }
    if (words_ == 0) return false;
    // The next cases' records asked for early: each case's lie apart.
    if (at + 2 < slots) {
      const Run& n = runs_[at + 2];
      const size_t k = static_cast<size_t>(ref[1] - n.first);
      if (k < n.recs.size()) __builtin_prefetch(&n.recs[k]);
      if (at + 4 < slots) __builtin_prefetch(&runs_[at + 4]);
    }
    Run& r = runs_[at];
    if (r.ires != ref[0] || ref[1] < r.first || ref[1] >= r.first + r.count) {
      if (r.misses >= kMisses) return false;
      // As many elements as the budget of words gives each case, in a
      // block of their own (as checks being computed may hold the last).
      const size_t room = slots * static_cast<size_t>(words_);
      const int count = static_cast<int>(std::clamp<size_t>(kBudget / room, 1, 64));
      // Long words of two single words each, read from the start of a
      // sector on.
      std::shared_ptr<BlockPool::Block> block =
          Blocks().Take((static_cast<size_t>(count) + 1) * static_cast<size_t>(words_) / 2 + 1024);
      nw_.resize(static_cast<size_t>(count));
      at_.resize(static_cast<size_t>(count));
      r.ires = ref[0];
      r.first = ref[1];
      r.count = kif::PeekRecordRun("RVSTRESS", ref, 2, 2, count, words_, *block, nw_.data(), at_.data());
      // Held by rounds of one block for each case, so that a check holds
      // few.
      if (!round_ || round_->size() >= slots) {
        round_ = std::make_shared<Round>();
        round_->reserve(slots);
        held_ = round_;
      }
      round_->push_back(std::move(block));
      r.round = held_;
      // The heads taken while the records are at hand.
      r.recs.resize(static_cast<size_t>(std::max(r.count, 0)));
      for (size_t k = 0; k < r.recs.size(); ++k) {
        Record& rec = r.recs[k];
        rec = {at_[k], nw_[k], 0, 0, 0};
        if (rec.nw >= 5) {
          rec.iel = static_cast<int>(std::lround(rec.words[2]));
          rec.alt = static_cast<int>(std::lround(rec.words[3]));
          rec.rd = static_cast<int>(std::lround(rec.words[4]));
        }
      }
      if (r.count == 0) {
        ++r.misses;
        return false;
      }
    }
    if (!kif::NoteRecordRead("RVSTRESS", ref, 2)) return false;
    const Record& rec = r.recs[static_cast<size_t>(ref[1] - r.first)];
    got.blocks = &r.round;
    got.words = rec.words;
    got.nw = rec.nw;
    got.iel = rec.iel;
    got.alt = rec.alt;
    got.rd = rec.rd;
    return true;
  }
  // A record of NW words read by GRES73: the records read ahead are those
  // of at most as many words.
  void Read(int nw) {
    if (nw <= words_ || nw > kMaxWords) return;
    words_ = nw;
    runs_.assign(runs_.size(), Run{});
  }

 private:
  static constexpr int kMaxWords = 4096;              // the longest record read ahead
  static constexpr size_t kBudget = size_t{1} << 21;  // words of all cases
  static constexpr int kMisses = 4;                   // read-aheads that gave nothing before a case reads plainly
  struct Record {
    const float* words;
    int nw, iel, alt, rd;
  };
  struct Run {
    int ires = 0, first = 0, count = 0, misses = 0;
    std::shared_ptr<const void> round;
    std::vector<Record> recs;
  };
  using Round = std::vector<std::shared_ptr<BlockPool::Block>>;
  std::shared_ptr<Round> round_;
  std::shared_ptr<const void> held_;  // ROUND_, as the records hold it
  std::uint64_t generation_ = 0;
  int words_ = 0;  // the longest record read ahead
  std::vector<Run> runs_;
  std::vector<int> nw_;
  std::vector<const float*> at_;
};

RecordsAhead& Ahead() {
  static RecordsAhead a;
  return a;
}

// The settings and constants of a run, read by its first check.
void FirstCheckOfRun() {
  sf::CheckState& c = sf::C();
  Ahead() = RecordsAhead();
  FField refsys(72);
  DAGETC("COORD REF SYSTEM", refsys.text());
  c.refsys = std::string(refsys.view());
  DAGERC("FATIGUE LIFE", c.life);
  FField kind(12);
  DAGETC("FATIGUE CHECK POINTS", kind.text());
  c.kind = std::string(kind.view());
  DAGERC("UNIT LEN FACTOR", c.unit_length);
  DAGERC("STRESS SCALING FACTOR", c.scaling);
  if (c.scaling == 0) c.scaling = 1;
  sf::PhaseSteps(c.steps);
  c.short_crested = sf::ShortCrested(sf::Wave());
  c.cases.clear();
  c.half.reset();
}

// The sea-state, direction and maximum tables of positions 1 to NPOS
// cleared, their sea-state indexes set to 1.
void ClearPositions(int npos) {
  sf::WorkArrays& w = sf::Work();
  const sf::WaveView& v = sf::Wave();
  for (int p = 1; p <= npos; ++p) {
    for (int s = 1; s <= v.NSEA; ++s) w.sea_damage(s, p) = w.sea_cycles(s, p) = 0;
    for (int d = 1; d <= v.NDIRP; ++d) w.dir_damage(d, p) = w.dir_cycles(d, p) = 0;
    for (int col = 1; col <= v.NDIRP + 1; ++col) {
      w.smax(col, p) = 0;
      w.smax_sea(col, p) = 1;
      for (int k = 1; k <= w.NLTC; ++k) {
        w.comp_smax(col, p, k) = 0;
        w.comp_smax_sea(col, p, k) = 1;
      }
    }
  }
}

// How a stress record is laid out: its length, its complex flag, its
// element, its stress-point alternative and its component definition.
struct RecordShape {
  int nw = 0, icmplx = 0, iel = 0, alt = 0, rd = 0;
  bool operator==(const RecordShape&) const = default;
};

// The stress record of frequency F and direction D (used number U) of the
// element's stress records ELEMREF, scaled, with its case's encounter
// frequency stored and its component definition read: its length NW, the
// complex flag and the length NWNEW once re-laid. False after a report
// naming WHO, with STATUS set. A record read ahead and laid out as LIKE,
// of the component definition in use, is left unscaled in DEFERRED
// instead of REC.
bool ReadCase(int d, int f, int u, int elemref, std::string_view who, std::vector<float>& rec, int& nw, int& icmplx,
              int& nwnew, int& status, const RecordShape* like = nullptr, AheadRecord* deferred = nullptr) {
  sf::CheckState& c = sf::C();
  const sf::WaveView& v = sf::Wave();
  int kind = 0, ires = 0, cst = 0;
  const float none = std::numeric_limits<float>::quiet_NaN();
  float dir = none, omega = none, enc = none;
  // A result case read without a failure is the same for every element of
  // the run.
  const size_t at = static_cast<size_t>((f - 1) + v.NOMG * (d - 1));
  if (c.cases.size() != static_cast<size_t>(v.NOMG) * static_cast<size_t>(std::max(v.NDIR, 0)))
    c.cases.assign(static_cast<size_t>(v.NOMG) * static_cast<size_t>(std::max(v.NDIR, 0)), sf::CheckState::CaseData{});
  sf::CheckState::CaseData& cd = c.cases[at];
  if (cd.known) {
    kind = cd.kind, icmplx = cd.icmplx, ires = cd.ires, omega = cd.omega, enc = cd.enc;
  } else {
    sf::H().case_access(v.result_case[at], kind, icmplx, ires, dir, omega, enc, cst);
    if (cst == 0) cd = {true, kind, icmplx, ires, omega, enc};
  }
  // Without wave data the transferred frequency stands; without an
  // encounter frequency there is no forward speed.
  const float wave = std::isnan(omega) ? v.omega[f - 1] : omega;
  const float encounter = std::isnan(enc) ? wave : enc;
  if (encounter != wave) {
    sf::Check().forward_speed = true;
    sf::MomentOpts().forward_speed = true;
  }
  sf::Work().encounter(f, u) = std::abs(encounter);
  int ref[2] = {ires, elemref};
  const size_t slots = static_cast<size_t>(v.NOMG) * static_cast<size_t>(std::max(v.NDIR, 0));
  AheadRecord got;
  if (Ahead().Take(at, slots, ref, got)) {
    status = 0;
    nw = got.nw;
    const RecordShape shape{got.nw, icmplx != 0 ? 1 : 0, got.iel, got.alt, got.rd};
    if (like && deferred && got.nw >= 6 && shape == *like && got.rd == c.rdstress) {
      icmplx = shape.icmplx;
      nwnew = (nw - 5) * 6 * (icmplx + 1) / ((icmplx + 1) * c.ncodes) + 5;
      *deferred = std::move(got);
      return true;
    }
    std::copy_n(got.words, got.nw, rec.data());
  } else {
    GRES73("RVSTRESS", nw, ref, 2, rec.data(), sf::kRecordBuffer, status);
    if (status == 0) Ahead().Read(nw);
  }
  if (status != 0) {
    std::string text(72, ' ');
    MSGT73(status, FText(text));
    MSGPUT("Error in $$$$$$");
    MSGTXT(who);
    MSGPUT(FTrim(text));
    MSGUSE(2);
    return false;
  }
  const int rd = static_cast<int>(std::lround(rec[4]));
  if (rd != c.rdstress) {
    int codes[20], kept = 0, rdref = rd, ierr = 0;
    KIFRES("RDSTRESS", rdref, 1, codes, 20, c.ncodes, ierr);
    if (ierr != 0 || c.ncodes < 1) {
      MSGPUT("Error in $$$$$$");
      MSGTXT(who);
      MSGPUT("Stress components of the element cannot be read.");
      MSGUSE(2);
      status = ierr != 0 ? ierr : -1;
      c.rdstress = -1;
      return false;
    }
    SFCMPM(codes, c.ncodes, kept, c.map, ierr);
    c.rdstress = rd;
  }
  icmplx = icmplx != 0 ? 1 : 0;
  const int nval = (icmplx + 1) * c.ncodes, nv6 = 6 * (icmplx + 1);
  nwnew = (nw - 5) * nv6 / nval + 5;
  for (int k = 5; k < nw; ++k) rec[k] *= c.scaling;
  return true;
}

// The amplitudes OUT(k) of the components of RANGE at frequency F of used
// direction U, all of the second set S2 (static values STAT2), which
// carries the factors as the long-term stress chose: the principal
// stresses at the phase of its largest response, or the named component
// over the phase angle.
void ComponentAmplitudes(int u, int f, int icmplx, const std::vector<int>& range, const float* s2, const float* stat2,
                         const Weld& weld, const float* wdir, float* out) {
  const sf::CheckOptions& o = sf::Check();
  const sf::CheckState& c = sf::C();
  float a2 = 0, phase = 0;
  double p2[3];
  int i2 = 1, ierr = 0;
  SFPMAX(weld.flag, icmplx, sf::kPhaseLevels, sf::kPhaseCounts, c.steps, weld.angle, wdir, s2, a2, p2, nullptr, phase,
         i2, ierr);
  for (int kc : range) {
    if (kc > sf::Work().NLTC) break;
    const int code = o.component_codes[kc - 1];
    float a = 0;
    if (code == 1) a = static_cast<float>(p2[0]);
    if (code == 9) a = static_cast<float>(p2[1]);
    if (code == 10) a = static_cast<float>(p2[2]);
    if (code >= 2 && code <= 8) {
      float ph = 0, sval = 0;
      SFCMAX(u, f, o.component_names[kc - 1], icmplx, sf::kPhaseLevels, sf::kPhaseCounts, 0, c.steps, s2, stat2, a, ph,
             sval, ierr);
    }
    out[kc - 1] = a;
  }
}

// The worst sea state (or scatter cell) so far.
struct Worst {
  float& damage;
  float& cycles;
  int& sea;
  int& pos;
};

// The damage of position P (identifier K, chosen principal IPRIN, static
// stresses STAT): the moments of every
// direction and class, then per sea state its moments, expected maximum,
// damage and cycles; the worst sea state; the long-term fit and the
// totals. False after a rainflow failure or moments that are not numbers
// (reported with NAME).
bool PositionDamage(int p, int k, int iprin, const float* thick, const float* stat, const float* snpar,
                    std::string_view snname, std::string_view name, const Rainflow& rf, int* ident, Worst worst) {
  sf::CheckState& c = sf::C();
  const sf::CheckOptions& o = sf::Check();
  const sf::WaveView& v = sf::Wave();
  sf::WorkArrays& w = sf::Work();
  const float eps = SMACHC(4);
  const double t_life = static_cast<double>(c.life) * 3.1536e7;
  const int nsea = v.NSEA, g1 = v.NDIRP + 1;
  int ierr = 0;
  {
    sf::StageClock clock(sf::kStageMoments);
    SFRMOM(0, p, c.short_crested, rf.on, c.warned, ierr);
  }
  w.total_damage[p - 1] = w.total_cycles[p - 1] = 0;
  ident[p - 1] = 1;
  float dsum = 0, nsum = 0;
  // The moments of sea state S; its direction group.
  auto moments = [&](int s) {
    int g = 0;
    float m0, m1, m2, m4, um0, um2, f2, fs;
    SFSMOM(0, p, s, iprin, thick, stat, nullptr, g, m0, m1, m2, m4, um0, um2, f2, fs, ierr);
    w.m0(s, p) = m0, w.m1(s, p) = m1, w.m2(s, p) = m2, w.m4(s, p) = m4;
    if (sf::SeaSpectrum(s))
      for (float& r : w.response_spectrum) r *= f2;
    return g;
  };
  // The expected maximum, damage and cycles of sea state S (group G).
  auto damage = [&](int s, int g) {
    const float m0 = w.m0(s, p), m2 = w.m2(s, p), m4 = w.m4(s, p);
    // Stresses formed beyond single precision (an extrapolation, a factor)
    // give moments that are not numbers: no damage is known for the point.
    if (!std::isfinite(m0) || !std::isfinite(m2) || !std::isfinite(m4)) {
      MSGPUT("Error fatigue checking element $$$$$$$$$$$$ position $$$");
      MSGTXT(name);
      MSGINT(k);
      MSGPUT("the stress moments of sea state $$$");
      MSGINT(s);
      MSGPUT("are not finite numbers within single precision");
      MSGUSE(2);
      return false;
    }
    const float tz = m2 > eps ? 2 * 3.1415927f * std::sqrt(m0 / m2) : 0.0f;
    const float prob = v.sea_probability[s - 1];
    if (prob > 0) {
      float smax = 0, n = 0;
      if (m0 > 1e-30f && m2 > eps)
        SFNCYC("STRESS", m0, m2, prob, c.life, c.nexc + 1, w.exc_stress_level.data(), &smax, n);
      if (smax >= w.smax(g1, p)) w.smax(g1, p) = smax, w.smax_sea(g1, p) = s;
      if (g >= 1 && smax >= w.smax(g, p)) w.smax(g, p) = smax, w.smax_sea(g, p) = s;
    }
    float dmg = 0;
    if (rf.on != 0) {
      float seg[9] = {};
      int nseg = 0, ncyc = 0, rst = 0;
      EFSNSG(snpar + 10 * (p - 1), seg, nseg);
      float rate = 0;
      fd_rfcdam(w.response_spectrum.data(), v.grid, v.NGRID, rf.seed, rf.nsteps, rf.dt, nseg, seg, 1.0f, rate, ncyc, 0,
                nullptr, rst);
      if (rst != 0) {
        MSGPUT("Error fatigue checking element $$$$$$$$$$$$ position $$$");
        MSGTXT(name);
        MSGINT(k);
        MSGPUT("Error from SFSTOC : $$$$$$$$$$");
        MSGINT(rst);
        MSGUSE(2);
        return false;
      }
      dmg = sf::DamageOf(rate * t_life);
    } else {
      int dst = 0;
      SFDAMD(c.life, m0, m2, m4, snname, snpar + 10 * (p - 1), dmg, dst);
      if (dst == -1) dmg = 0;
      if (dst != 0 && dst != 1 && dst != -1) {
        MSGPUT("Error from SFDAMD : $$$$$");
        MSGINT(dst);
        MSGUSE(2);
      }
    }
    const float n = tz > 1 ? static_cast<float>(t_life / tz) * prob : 0.0f;
    const float share = sf::DamageShare(dmg, prob);
    sf::AddDamage(w.sea_damage(s, p), share);
    sf::AddDamage(w.sea_cycles(s, p), n);
    if (g >= 1 && g <= v.NDIRP) {
      sf::AddDamage(w.dir_damage(g, p), share);
      sf::AddDamage(w.dir_cycles(g, p), n);
    }
    sf::AddDamage(dsum, share);
    sf::AddDamage(nsum, n);
    return true;
  };
  if (rf.on != 0) {
    // Rainflow counts the response spectrum of each sea state as formed.
    for (int s = 1; s <= nsea; ++s) {
      sf::StageClock clock(sf::kStageMoments);
      const int g = moments(s);
      clock.Switch(sf::kStageDamage);
      if (!damage(s, g)) return false;
    }
  } else {
    std::vector<int>& groups = c.sea_groups;
    groups.resize(static_cast<size_t>(std::max(nsea, 0)));
    {
      sf::StageClock clock(sf::kStageMoments);
      for (int s = 1; s <= nsea; ++s) groups[static_cast<size_t>(s - 1)] = moments(s);
    }
    sf::StageClock clock(sf::kStageDamage);
    for (int s = 1; s <= nsea; ++s)
      if (!damage(s, groups[static_cast<size_t>(s - 1)])) return false;
  }
  // The worst sea state, or scatter cell of one shared diagram.
  sf::StageClock clock(sf::kStageDamage);
  if (o.same_statistics && v.NDIRP > 0) {
    const int cells = nsea / v.NDIRP;
    for (int j = 1; j <= cells; ++j) {
      float dj = 0, nj = 0;
      for (int b = 0; b < v.NDIRP; ++b) {
        sf::AddDamage(dj, w.sea_damage(j + b * cells, p));
        sf::AddDamage(nj, w.sea_cycles(j + b * cells, p));
      }
      if (dj > worst.damage) worst.damage = dj, worst.cycles = nj, worst.sea = j, worst.pos = k;
    }
  } else {
    for (int s = 1; s <= nsea; ++s)
      if (w.sea_damage(s, p) > worst.damage)
        worst.damage = w.sea_damage(s, p), worst.cycles = w.sea_cycles(s, p), worst.sea = s, worst.pos = k;
  }
  float wb[3] = {0, 0, 0};
  if (o.lt_fit == 1) SFLTLV(p, c.life, wb[0], wb[1], wb[2], ierr);
  ident[p - 1] = k;
  w.total_damage[p - 1] = dsum;
  w.total_cycles[p - 1] = nsum;
  for (int i = 0; i < 3; ++i) w.weibull(i + 1, p) = wb[i];
  return true;
}

// The moments and expected maxima of the components of RANGE at position P.
void ComponentMaxima(int p, const std::vector<int>& range, const float* thick, const float* stat, const Rainflow& rf) {
  sf::CheckState& c = sf::C();
  const sf::WaveView& v = sf::Wave();
  sf::WorkArrays& w = sf::Work();
  const float eps = SMACHC(4);
  const int g1 = v.NDIRP + 1;
  int ierr = 0;
  sf::StageClock clock(sf::kStageMoments);
  for (int kc : range) {
    if (kc > w.NLTC) break;
    SFRMOM(kc, p, c.short_crested, rf.on, c.warned, ierr);
    for (int s = 1; s <= v.NSEA; ++s) {
      int g = 0;
      float m0, m1, m2, m4, um0, um2, f2, fs;
      SFSMOM(kc, p, s, 1, thick, stat, nullptr, g, m0, m1, m2, m4, um0, um2, f2, fs, ierr);
      w.comp_m0(s, p, kc) = um0;
      w.comp_m2(s, p, kc) = um2;
      const float prob = v.sea_probability[s - 1];
      if (um2 > eps && prob > 0 && um0 > 1e-30f) {
        float smax = 0, n = 0;
        SFNCYC("STRESS", um0, um2, prob, c.life, c.nexc + 1, w.exc_stress_level.data(), &smax, n);
        if (smax >= w.comp_smax(g1, p, kc)) w.comp_smax(g1, p, kc) = smax, w.comp_smax_sea(g1, p, kc) = s;
        if (g >= 1 && smax >= w.comp_smax(g, p, kc)) w.comp_smax(g, p, kc) = smax, w.comp_smax_sea(g, p, kc) = s;
      }
    }
  }
}

// The complex tensors without a weld normal whose amplitudes the phase
// search gives at once, and where each amplitude goes: the search runs
// when asked, or when the check ends early (with the results as far as
// read).
class PhaseBatch {
 public:
  explicit PhaseBatch(sf::PhasePath path) : path_(path) {}
  ~PhaseBatch() { Run(); }
  PhaseBatch(const PhaseBatch&) = delete;
  PhaseBatch& operator=(const PhaseBatch&) = delete;
  void Add(const float* s, float* to) {
    tensors_.insert(tensors_.end(), s, s + 12);
    to_.push_back(to);
  }
  void Run() {
    amp_.resize(to_.size());
    sf::LargestPrincipalAmplitudes(path_, static_cast<int>(to_.size()), tensors_.data(), amp_.data());
    for (size_t i = 0; i < to_.size(); ++i) *to_[i] = amp_[i];
    tensors_.clear();
    to_.clear();
  }

 private:
  sf::PhasePath path_;
  std::vector<float> tensors_, amp_;
  std::vector<float*> to_;
};

// The stage times of a check added to the totals however it ends.
struct StageFlush {
  ~StageFlush() { sf::FlushStageTimes(); }
};

// The results of the check stored, or the dump printed.
void Complete(int itype, int& status) {
  sf::StageClock clock(sf::kStageStore);
  const sf::CheckOptions& o = sf::Check();
  if (o.save_results) {
    if (sf::NotBuilt(sf::H().result_store != nullptr, "SFDSPG", status)) return;
    int sst = 0;
    sf::H().result_store(0, sst);
  } else if (o.dump && !o.dump_print) {
    if (sf::NotBuilt(sf::H().dump_print != nullptr, "SFDMPP", status)) return;
    // A dump file that cannot be opened is the status of this check.
    sf::H().dump_print(sf::C().kind, itype, status);
  }
}

// Tells each check position of LIST (NPOS of them) whose layout point the
// element NAME's stress points DEF lack: nothing puts stresses there (with
// MEAN nor at its partner on the other surface, NPT points on), so the
// position is checked without stresses.
void TellMissingPoints(const sf::StressPointDefinition& def, const int* list, int npos, int npt, bool mean,
                       std::string_view name) {
  const auto held = [&](int k) { return std::find(def.points.begin(), def.points.end(), k) != def.points.end(); };
  for (int p = 0; p < npos; ++p) {
    const int k = list[p];
    if (held(k) && (!mean || held(k + npt / 2))) continue;
    MSGPUT("Warning: the stress points of element " + std::string(FTrimBoth(name)) + " lack its check position " +
           std::to_string(k) + ";");
    MSGPUT("the position is checked without stresses.");
    MSGUSE(2);
  }
}

}  // namespace

void sf::ReadElementCheck(int itype, const float* scf, int& iface, int& status) {
  CheckState& c = C();
  CheckOptions& o = Check();
  const WaveView& v = Wave();
  WorkArrays& w = Work();
  CheckState::Reading& r = c.reading;
  const float eps = SMACHC(4);
  status = 0;
  r.rf = ReadRainflow();
  int ierr = 0;
  ELTCLS(itype, r.eclass, ierr);
  // The components computed: the VTF component, or all when results are
  // saved.
  r.range.clear();
  if (o.component_output) {
    for (size_t k = 0; k < o.component_names.size(); ++k) {
      if (o.vtf_output && FEqual(o.component_names[k], o.vtf_component)) {
        r.range.push_back(static_cast<int>(k) + 1);
        break;
      }
    }
    if (!o.vtf_output && o.save_results)
      for (size_t k = 0; k < o.component_names.size(); ++k) r.range.push_back(static_cast<int>(k) + 1);
  }
  if (o.element_counter <= 1) FirstCheckOfRun();
  o.forward_speed = false;
  MomentOpts().forward_speed = false;
  if (c.nexc == 0) DAGEIC("EXCEEDENCE LEVELS", c.nexc);
  // The layout.
  if (c.layout_type != itype || !FEqual(c.layout_kind, c.kind) || !FEqual(c.layout_side, o.element_side)) {
    SFEPOS(c.kind, itype, c.face, o.element_side, c.npt, c.npos, c.list);
    c.layout_type = itype;
    c.layout_kind = c.kind;
    c.layout_side = o.element_side;
  }
  iface = c.face;
  const int npos = r.npos = std::min(c.npos, w.NPOS);
  ClearPositions(npos);
  StaticStresses& st = Statics();
  std::fill(st.first, st.first + 60, 0.0f);
  std::fill(st.second, st.second + 60, 0.0f);
  const int elemref = o.element_ref > 0 ? o.element_ref : 1;
  if (o.static_stress) {
    int sst = 0;
    Sfstar(elemref, itype, npos, r.eclass, 0, c.face, scf, c.list, st.first, st.second, sst);
  }
  MomentOpts().static_stress = o.static_stress;
  MomentOpts().sea_spectrum = r.rf.on != 0;
  r.weld = Weld();
  r.used = 0;
  r.complex.clear();
  r.first.clear();
  r.second.clear();
  r.deferred.clear();
  r.held.clear();
  r.have_corners = false;
  std::copy(scf, scf + 3, r.scf);
  // Room for every direction and frequency at once: a reading grown record
  // by record moves its tensors again and again.
  const size_t cases = static_cast<size_t>(std::max(v.NDIR, 0)) * static_cast<size_t>(std::max(v.NOMG, 0));
  r.complex.reserve(cases);
  r.deferred.reserve(cases);
  r.first.reserve(12 * cases * static_cast<size_t>(npos));
  if (!r.range.empty()) r.second.reserve(12 * cases * static_cast<size_t>(npos));
  // Transfer functions.
  if (NotBuilt(H().case_access != nullptr, "SFGRES", status)) return;
  const bool mean = r.eclass == 2 && (IsKind(c.kind, "MID-PLAN") || IsKind(c.kind, "MEMBRANE"));
  std::vector<float> rec(kRecordBuffer);
  int itype_read = itype;
  std::vector<float> s1, wk, s2, cv, cv2, pt(12);
  std::vector<float>& mats = c.element_mats;
  mats.resize(9 * kMaxStressPoints);
  const bool comps = !r.range.empty();
  // The records laid out as the first are arranged by the computing (the
  // definition and the matrices of the first serve them all).
  RecordShape like;
  bool deferring = false;
  StageClock clock(kStageRead);
  for (int d = 1; d <= v.NDIR; ++d) {
    if (c.short_crested == 0 && v.dir_probability[d - 1] < eps) continue;
    const int u = ++r.used;
    for (int f = 1; f <= v.NOMG; ++f) {
      int nw = 0, icmplx = 0, nwnew = 0;
      AheadRecord later;
      if (!ReadCase(d, f, u, elemref, "SFSTOM", rec, nw, icmplx, nwnew, status, deferring ? &like : nullptr, &later))
        return;
      if (later.words) {
        if (r.held.empty() || r.held.back() != *later.blocks) r.held.push_back(*later.blocks);
        r.deferred.push_back({r.complex.size(), later.words, later.nw});
        r.complex.push_back(icmplx);
        r.first.resize(r.first.size() + 12 * static_cast<size_t>(npos));
        if (comps) r.second.resize(r.second.size() + 12 * static_cast<size_t>(npos));
        continue;
      }
      const int nv6 = 6 * (icmplx + 1);
      for (std::vector<float>* b : {&s1, &wk, &s2, &cv, &cv2}) b->assign(static_cast<size_t>(nwnew), 0.0f);
      SFGLB(1, itype_read, u, f, c.ncodes, icmplx, c.map, nwnew, c.kind, 1, scf, rec.data(), s1.data(), wk.data(),
            s2.data(), mats.data(), o.arrange, status);
      if (status != 0) return;
      SFEXST(u, f, nv6, icmplx, c.kind, 0, c.face, 1, nwnew, s1.data(), cv.data(), pt.data(), status);
      if (status != 0) return;
      if (o.weld_lines && u == 1 && f == 1) WeldNormals(npos, c.kind, c.list, mats.data(), r.weld);
      if (comps) {
        SFEXST(u, f, nv6, icmplx, c.kind, 0, c.face, 1, nwnew, s2.data(), cv2.data(), pt.data(), status);
        if (status != 0) return;
      }
      const int npt = (nwnew - 5) / nv6;
      if (u == 1 && f == 1) TellMissingPoints(CurrentDefinition(), c.list, npos, npt, mean, o.element_text);
      const auto word = [&](int k) { return static_cast<int>(std::lround(rec[static_cast<size_t>(k)])); };
      if (u == 1 && f == 1 && nw >= 6 && word(0) == nw && !IsKind(c.kind, "HOTSPOTS")) {
        // The first record's layout, definition and extrapolation.
        like = {nw, icmplx, word(2), word(3), word(4)};
        r.definition = CurrentDefinition();
        r.nwnew = nwnew;
        r.ncodes = c.ncodes;
        std::copy(c.map, c.map + 20, r.map);
        const CornerExtrapolation* corners = CurrentExtrapolation();
        r.have_corners = corners != nullptr;
        if (corners) r.corners = *corners;
        deferring = like.rd == c.rdstress;
      }
      r.complex.push_back(icmplx);
      for (int p = 1; p <= npos; ++p) {
        const int k = c.list[p - 1];
        if (k < 1 || k > npt || (mean && k + npt / 2 > npt)) {
          MSGPUT("Error in SFSTOM");
          MSGPUT("The stress record has fewer points than the element's check positions.");
          MSGUSE(2);
          status = -1;
          return;
        }
        float t[12] = {};
        PositionStress(cv.data(), nv6, k, npt, mean, t);
        r.first.insert(r.first.end(), t, t + 12);
        if (!comps) continue;
        PositionStress(cv2.data(), nv6, k, npt, mean, t);
        r.second.insert(r.second.end(), t, t + 12);
      }
    }
  }
  if (npos >= 1) ForwardSpeedWarning(r.rf.on, c.warned);
}

namespace {

// The words of record D, left unscaled by the reading, into REC scaled by
// SCALING as the reading scales a record (the header words as they are).
void ScaledRecord(const sf::CheckState::Reading::Deferred& d, float scaling, std::vector<float>& rec) {
  rec.assign(d.words, d.words + d.nw);
  for (size_t k = 5; k < rec.size(); ++k) rec[k] *= scaling;
}

// The records left to the computing arranged as the reading arranges the
// first record, their tensors at the check positions put in their slots.
void ArrangeDeferred(sf::CheckState::Reading& r) {
  if (r.deferred.empty()) return;
  const sf::CheckState& c = sf::C();
  const sf::CheckOptions& o = sf::Check();
  sf::StageClock clock(sf::kStageRead);
  const bool comps = !r.range.empty();
  const bool mean = r.eclass == 2 && (sf::IsKind(c.kind, "MID-PLAN") || sf::IsKind(c.kind, "MEMBRANE"));
  const sf::CornerExtrapolation* corners = r.have_corners ? &r.corners : nullptr;
  const size_t n = static_cast<size_t>(r.nwnew);
  std::vector<float> rec, s1(n), wk(n), s2(n), cv(n), cv2(n);
  for (const sf::CheckState::Reading::Deferred& d : r.deferred) {
    const int icmplx = r.complex[d.uf], nv6 = 6 * (icmplx + 1);
    ScaledRecord(d, c.scaling, rec);
    for (std::vector<float>* b : {&s1, &wk, &s2, &cv, &cv2}) std::fill(b->begin(), b->end(), 0.0f);
    sf::ArrangeStresses(r.definition, 1, r.ncodes, icmplx, r.map, r.nwnew, c.kind, r.scf, rec.data(), s1.data(),
                        wk.data(), s2.data(), c.element_mats.data(), o.arrange);
    int st = 0;
    sf::ExtrapolateStresses(corners, nv6, icmplx, c.kind, c.face, r.nwnew, s1.data(), cv.data(), st);
    if (comps) sf::ExtrapolateStresses(corners, nv6, icmplx, c.kind, c.face, r.nwnew, s2.data(), cv2.data(), st);
    const int npt = (r.nwnew - 5) / nv6;
    const size_t at = 12 * d.uf * static_cast<size_t>(r.npos);
    for (int p = 1; p <= r.npos; ++p) {
      const size_t to = at + 12 * static_cast<size_t>(p - 1);
      PositionStress(cv.data(), nv6, c.list[p - 1], npt, mean, r.first.data() + to);
      if (comps) PositionStress(cv2.data(), nv6, c.list[p - 1], npt, mean, r.second.data() + to);
    }
  }
  r.deferred.clear();
  r.held.clear();
}

}  // namespace

void sf::ComputeElementCheck(std::string_view snname, const float* snpar, const float* thick, int* ident, float& worst,
                             float& worst_cycles, int& worst_sea, int& worst_pos, int& status) {
  ArrangeDeferred(C().reading);
  const CheckState& c = C();
  const CheckOptions& o = Check();
  const WaveView& v = Wave();
  WorkArrays& w = Work();
  const StaticStresses& st = Statics();
  const CheckState::Reading& r = c.reading;
  status = 0;
  worst = worst_cycles = 0;
  worst_sea = worst_pos = 0;
  const int npos = r.npos;
  std::vector<float> comp(static_cast<size_t>(std::max(w.NLTC, 1)));
  std::vector<int> iprin(static_cast<size_t>(std::max(npos, 1)), 1);
  {
    PhaseBatch batch(PhasePathSetting());
    StageClock clock(kStagePhase);
    size_t at = 0, uf = 0;
    for (int u = 1; u <= r.used; ++u) {
      for (int f = 1; f <= v.NOMG; ++f, ++uf) {
        const int icmplx = r.complex[uf];
        for (int p = 1; p <= npos; ++p, at += 12) {
          const float* s = r.first.data() + at;
          const float* wdir = r.weld.dirs + 3 * (p - 1);
          if (r.weld.flag == 0 && icmplx == 1) {
            batch.Add(s, &w.spm(f, u, p));
          } else {
            float amp = 0, phase = 0;
            double pr[3];
            int ierr = 0;
            SFPMAX(r.weld.flag, icmplx, kPhaseLevels, kPhaseCounts, c.steps, r.weld.angle, wdir, s, amp, pr, nullptr,
                   phase, iprin[static_cast<size_t>(p - 1)], ierr);
            w.spm(f, u, p) = amp;
          }
          if (r.range.empty()) continue;
          ComponentAmplitudes(u, f, icmplx, r.range, r.second.data() + at, st.second + 6 * (p - 1), r.weld, wdir,
                              comp.data());
          for (int kc : r.range)
            if (kc <= w.NLTC) w.comp_tf(f, u, p, kc) = comp[static_cast<size_t>(kc - 1)];
        }
      }
    }
    batch.Run();
  }
  // Damage.
  for (int p = 1; p <= npos; ++p) {
    const int k = c.list[p - 1];
    if (!PositionDamage(p, k, iprin[static_cast<size_t>(p - 1)], thick, st.first + 6 * (p - 1), snpar, snname,
                        o.element_text, r.rf, ident, Worst{worst, worst_cycles, worst_sea, worst_pos})) {
      status = 1;
      return;
    }
    if (!r.range.empty() && (o.save_results || o.vtf_output))
      ComponentMaxima(p, r.range, thick, st.first + 6 * (p - 1), r.rf);
  }
}

void sf::CompleteElementCheck(int itype, float* vtf, int& status) {
  status = 0;
  if (Check().vtf_output) {
    if (NotBuilt(H().vtf_values != nullptr, "SFVTFR", status)) return;
    for (int p = 1; p <= C().reading.npos; ++p) H().vtf_values(p, vtf);
  }
  Complete(itype, status);
}

void SFSTOM(int itype, std::string_view snname, const float* snpar, const float* thick, const float* scf, int& iface,
            int* ident, float* vtf, float& worst, float& worst_cycles, int& worst_sea, int& worst_pos, int& status) {
  const StageFlush flush;
  worst = worst_cycles = 0;
  worst_sea = worst_pos = 0;
  sf::ReadElementCheck(itype, scf, iface, status);
  if (status != 0) return;
  sf::ComputeElementCheck(snname, snpar, thick, ident, worst, worst_cycles, worst_sea, worst_pos, status);
  if (status != 0) return;
  sf::CompleteElementCheck(itype, vtf, status);
}

void sf::ReadHotspotCheck(int itype, const float* scf, int& iface, int& status) {
  CheckState& c = C();
  CheckOptions& o = Check();
  const WaveView& v = Wave();
  WorkArrays& w = Work();
  CheckState::HotReading& r = c.hot;
  const float eps = SMACHC(4);
  status = 0;
  r.rf = ReadRainflow();
  int eclass = 0, ierr = 0;
  ELTCLS(itype, eclass, ierr);
  const int kind = r.kind = std::clamp(o.hot_kind, 1, 3), hotrec = o.hot_record;
  const int npos = std::max(w.NPOS, 1), ipos = npos;
  // The long-term components: all of the run's when results are saved.
  r.range.clear();
  if (o.save_results && o.component_output)
    for (int k = 1; k <= std::min(w.NLTC, static_cast<int>(o.component_codes.size())); ++k) r.range.push_back(k);
  if (o.element_counter <= 1) FirstCheckOfRun();
  o.forward_speed = false;
  MomentOpts().forward_speed = false;
  ClearPositions(npos);
  iface = itype == 20 ? 6 : itype == 21 ? 1 : itype == 30 || itype == 32 ? 5 : 2;
  if (c.nexc == 0) DAGEIC("EXCEEDENCE LEVELS", c.nexc);
  // Static stresses: kept at the t/2 and 3t/2 points, extrapolated to the
  // hotspot.
  StaticStresses& st = Statics();
  std::fill(st.first, st.first + 60, 0.0f);
  std::fill(st.second, st.second + 60, 0.0f);
  const int elemref = o.element_ref > 0 ? o.element_ref : 1;
  const int one[10] = {1};
  float* sf1 = st.first + 6 * (ipos - 1);
  float* sf2 = st.second + 6 * (ipos - 1);
  // The t/2 and 3t/2 points' stresses with the factors of the hotspot's
  // element, where they differ from the point's own.
  const float* hot_scf =
      kind != 1 && o.hot_factors.given && !std::equal(scf, scf + 3, o.hot_factors.scf) ? o.hot_factors.scf : nullptr;
  // The height of this point in a curved shell, for its static and its
  // dynamic stresses.
  o.arrange.zeta = HotspotZeta(hotrec, kind);
  if (o.static_stress) {
    int sst = 0;
    float hot_first[6] = {}, hot_second[6] = {};
    StaticStressesAt(elemref, itype, npos, eclass, hotrec, iface, scf, one, st.first, st.second, hot_scf, hot_first,
                     hot_second, sst);
    const float* kept_first = hot_scf ? hot_first : st.first;
    const float* kept_second = hot_scf ? hot_second : st.second;
    if (kind == 2)
      std::copy(kept_first, kept_first + 6, c.half_first), std::copy(kept_second, kept_second + 6, c.half_second);
    if (kind == 3)
      std::copy(kept_first, kept_first + 6, c.three_first), std::copy(kept_second, kept_second + 6, c.three_second);
    if (kind == 1) {
      SFHCOR(hotrec, 6, c.half_first, c.three_first, sf1);
      if (!r.range.empty()) {
        SFHCOR(hotrec, 6, c.half_second, c.three_second, sf2);
        SFLTSV(st.second, ierr);
      }
    }
  }
  MomentOpts().static_stress = o.static_stress;
  MomentOpts().sea_spectrum = r.rf.on != 0;
  r.weld = Weld();
  r.used = 0;
  r.have_points = kind == 3 && ReadHotspotPoints(hotrec, r.points, r.points + 3, r.points + 6);
  const auto src = std::make_shared<CheckState::HotSource>();
  r.source = src;
  if (hot_scf) {
    src->refactored = true;
    std::copy(hot_scf, hot_scf + 3, src->hot_scf);
  }
  // Transfer functions, read for the t/2 and 3t/2 points.
  r.read = !(kind == 1 && IsKind(c.kind, "HOTSPOTS"));
  if (r.read) {
    if (NotBuilt(H().case_access != nullptr, "SFGRES", status)) return;
    src->hot_flags = FactorFlags(o.arrange, src->hot_scf);
    const bool comps = !r.range.empty();
    std::vector<float> rec(kRecordBuffer);
    int itype_read = itype;
    std::vector<float> s1, wk, s2, cv, cv2;
    RecordShape like;
    bool deferring = false;
    StageClock clock(kStageRead);
    for (int d = 1; d <= v.NDIR; ++d) {
      if (c.short_crested == 0 && v.dir_probability[d - 1] < eps) continue;
      const int u = ++r.used;
      for (int f = 1; f <= v.NOMG; ++f) {
        int nw = 0, icmplx = 0, nwnew = 0;
        AheadRecord later;
        if (!ReadCase(d, f, u, elemref, "SFSTOC", rec, nw, icmplx, nwnew, status, deferring ? &like : nullptr, &later))
          return;
        const auto word = [&](int k) { return static_cast<int>(std::lround(rec[static_cast<size_t>(k)])); };
        src->complex.push_back(icmplx);
        src->point.resize(src->point.size() + 12);
        if (comps) src->point_second.resize(src->point_second.size() + 12);
        if (hot_scf) {
          src->point_hot.resize(src->point.size());
          if (comps) src->point_second_hot.resize(src->point_second.size());
        }
        if (later.words) {
          if (src->held.empty() || src->held.back() != *later.blocks) src->held.push_back(*later.blocks);
          src->deferred.push_back({src->complex.size() - 1, later.words, later.nw});
          continue;
        }
        const int nv6 = 6 * (icmplx + 1);
        for (std::vector<float>* b : {&s1, &wk, &s2, &cv, &cv2}) b->assign(static_cast<size_t>(nwnew), 0.0f);
        float* p1 = src->point.data() + src->point.size() - 12;
        std::vector<float>& mats = c.hot_mats;
        mats.resize(9 * kMaxStressPoints);
        SFGLB(1, itype_read, u, f, c.ncodes, icmplx, c.map, nwnew, c.kind, kind, scf, rec.data(), s1.data(), wk.data(),
              s2.data(), mats.data(), o.arrange, status);
        if (status != 0) return;
        SFEXST(u, f, nv6, icmplx, c.kind, hotrec, iface, kind, nwnew, s1.data(), cv.data(), p1, status);
        if (status != 0) return;
        if (comps) {
          float* p2 = src->point_second.data() + src->point_second.size() - 12;
          SFEXST(u, f, nv6, icmplx, c.kind, hotrec, iface, kind, nwnew, s2.data(), cv2.data(), p2, status);
          if (status != 0) return;
        }
        if (hot_scf) {
          ArrangeStresses(CurrentDefinition(), 1, c.ncodes, icmplx, c.map, nwnew, c.kind, hot_scf, rec.data(),
                          s1.data(), wk.data(), s2.data(), mats.data(), src->hot_flags);
          SFEXST(u, f, nv6, icmplx, c.kind, hotrec, iface, kind, nwnew, s1.data(), cv.data(),
                 src->point_hot.data() + src->point_hot.size() - 12, status);
          if (status != 0) return;
          if (comps) {
            SFEXST(u, f, nv6, icmplx, c.kind, hotrec, iface, kind, nwnew, s2.data(), cv2.data(),
                   src->point_second_hot.data() + src->point_second_hot.size() - 12, status);
            if (status != 0) return;
          }
        }
        if (o.weld_lines && u == 1 && f == 1)
          SFWNLD(1, c.kind, o.element_text, o.hot_name, mats.data(), r.weld.flag, r.weld.angle, r.weld.dirs);
        const CornerExtrapolation* corners = CurrentExtrapolation();
        if (u == 1 && f == 1 && nw >= 6 && word(0) == nw && corners && IsKind(c.kind, "HOTSPOTS")) {
          // The first record's layout, definition, matrices and weights.
          int htype = 0;
          HotspotWeights(htype, src->weights);
          src->npts = PointCornerCount(htype);
          like = {nw, icmplx, word(2), word(3), word(4)};
          deferring = src->npts > 0;
          src->nw = nw;
          src->nwnew = nwnew;
          src->scaling = c.scaling;
          src->ncodes = c.ncodes;
          std::copy(c.map, c.map + 20, src->map);
          std::copy(scf, scf + 3, src->scf);
          src->kind = c.kind;
          src->iface = iface;
          src->flags = o.arrange;
          src->definition = CurrentDefinition();
          src->mats = mats;
          src->corners = *corners;
        }
      }
    }
  }
  if (kind == 2) c.half = src;
  ForwardSpeedWarning(r.rf.on, c.warned);
}

bool sf::HotspotCheckNeedsCarry(const CheckContext& c) {
  const CheckState::HotReading& r = c.state->hot;
  return r.kind == 1 || !r.read || !r.source || r.source->complex.empty();
}

bool sf::HotspotCheckMakesCarry(const CheckContext& c) {
  const CheckState::HotReading& r = c.state->hot;
  return r.kind == 3 && r.read && r.source && !r.source->complex.empty();
}

void sf::CarryHotspotCheck(const CheckContext& from, CheckContext& to) {
  const CheckState::HotReading& r = to.state->hot;
  if (!(r.read && r.kind == 3)) {
    to.work.hotspot_tf_modulus = from.work.hotspot_tf_modulus;
    to.work.comp_hotspot_tf = from.work.comp_hotspot_tf;
  }
  if (!r.read || !r.source || r.source->complex.empty()) to.state->hot_iprin = from.state->hot_iprin;
}

namespace {

// The twelve values at the hotspot from those at its t/2 point VI and its
// 3t/2 point VJ (the t/2 values without the hotspot's points).
void ToHotspot(const sf::CheckState::HotReading& r, const float* vi, const float* vj, float* vh) {
  if (r.have_points) {
    sf::HotspotExtrapolation(r.points, r.points + 3, r.points + 6, 12, vi, vj, vh);
  } else {
    std::copy(vi, vi + 12, vh);
  }
}

// The tensors of SRC at its point into POINT and SECOND: those read, and
// those of the records left to the computing arranged, extrapolated and
// interpolated as the first record was.
void Arrange(const sf::CheckState::HotSource& src, std::vector<float>& point, std::vector<float>& second,
             std::vector<float>& point_hot, std::vector<float>& second_hot) {
  point = src.point;
  second = src.point_second;
  point_hot = src.point_hot;
  second_hot = src.point_second_hot;
  if (src.deferred.empty()) return;
  sf::StageClock clock(sf::kStageRead);
  const size_t n = static_cast<size_t>(src.nwnew);
  std::vector<float> rec, s1(n), wk(n), s2(n), cv(n), cv2(n);
  const bool comps = !second.empty();
  for (const sf::CheckState::Reading::Deferred& d : src.deferred) {
    const size_t uf = d.uf;
    const int icmplx = src.complex[uf], nv6 = 6 * (icmplx + 1), npt = (src.nwnew - 5) / nv6;
    ScaledRecord(d, src.scaling, rec);
    // At the point, as SFEXST interpolates it.
    const auto at_point = [&](const std::vector<float>& set, std::vector<float>& corner, float* to) {
      int list[8] = {}, ncorn = 0, st = 0;
      sf::ExtrapolateCorners(src.corners, nv6, icmplx, src.kind, src.iface, src.nwnew, npt, set.data(), list, ncorn,
                             corner.data(), st);
      std::fill(to, to + 12, 0.0f);
      sf::InterpolatePoint(src.npts, nv6, ncorn, list, src.weights, corner.data(), src.nwnew, to, st);
    };
    // Arranged with the factors SCF and FLAGS, at the point into TO and
    // TO_SECOND.
    const auto arranged = [&](const float* scf, const sf::ArrangeFlags& flags, std::vector<float>& to,
                              std::vector<float>& to_second) {
      for (std::vector<float>* b : {&s1, &wk, &s2, &cv, &cv2}) std::fill(b->begin(), b->end(), 0.0f);
      sf::ArrangeStresses(src.definition, 1, src.ncodes, icmplx, src.map, src.nwnew, src.kind, scf, rec.data(),
                          s1.data(), wk.data(), s2.data(), src.mats.data(), flags);
      at_point(s1, cv, to.data() + 12 * uf);
      if (comps) at_point(s2, cv2, to_second.data() + 12 * uf);
    };
    arranged(src.scf, src.flags, point, second);
    if (src.refactored) arranged(src.hot_scf, src.hot_flags, point_hot, second_hot);
  }
}

// SRC with its tensors at the point arranged.
const sf::CheckState::HotSource& Arranged(const sf::CheckState::HotSource& src) {
  std::call_once(src.arranged, [&] {
    Arrange(src, src.arranged_point, src.arranged_second, src.arranged_point_hot, src.arranged_second_hot);
  });
  return src;
}

}  // namespace

void sf::ComputeHotspotCheck(std::string_view snname, const float* snpar, const float* thick, int* ident, float& worst,
                             float& worst_cycles, int& worst_sea, int& worst_pos, int& status) {
  CheckState& c = C();
  const CheckOptions& o = Check();
  const WaveView& v = Wave();
  WorkArrays& w = Work();
  const CheckState::HotReading& r = c.hot;
  status = 0;
  worst = worst_cycles = 0;
  worst_sea = worst_pos = 0;
  const int ipos = std::max(w.NPOS, 1);
  const float* sf1 = Statics().first + 6 * (ipos - 1);
  const float* sf2 = Statics().second + 6 * (ipos - 1);
  if (r.read) {
    std::vector<float> comp(static_cast<size_t>(std::max(w.NLTC, 1)));
    const bool comps = !r.range.empty();
    PhaseBatch batch(PhasePathSetting());
    StageClock clock(kStagePhase);
    // The amplitude of the tensor T (complex flag ICMPLX) into TO.
    const auto search = [&](int icmplx, const float* t, float* to) {
      if (r.weld.flag == 0 && icmplx == 1) {
        batch.Add(t, to);
        c.hot_iprin = 1;
      } else {
        float amp = 0, phase = 0;
        double pr[3];
        int ierr = 0;
        SFPMAX(r.weld.flag, icmplx, kPhaseLevels, kPhaseCounts, c.steps, r.weld.angle, r.weld.dirs, t, amp, pr, nullptr,
               phase, c.hot_iprin, ierr);
        *to = amp;
      }
    };
    const CheckState::HotSource& here = Arranged(*r.source);
    const std::vector<float>& point = here.arranged_point;
    const std::vector<float>& second = here.arranged_second;
    const std::vector<float>& point_hot = here.ForHotspot();
    const std::vector<float>& second_hot = here.SecondForHotspot();
    // The t/2 point's stresses (none before a t/2 point is read), as the
    // hotspot is extrapolated from them.
    const size_t room = point.size();
    std::vector<float> half, half_second;
    if (r.kind == 3 && c.half) {
      const CheckState::HotSource& h = Arranged(*c.half);
      half = h.ForHotspot();
      half_second = h.SecondForHotspot();
    }
    half.resize(room);
    half_second.resize(comps ? room : 0);
    size_t uf = 0;
    for (int u = 1; u <= r.used; ++u) {
      for (int f = 1; f <= v.NOMG; ++f, ++uf) {
        const int icmplx = r.source->complex[uf];
        const float* p1 = point.data() + 12 * uf;
        search(icmplx, p1, &w.spm(f, u, ipos));
        if (comps) {
          ComponentAmplitudes(u, f, icmplx, r.range, second.data() + 12 * uf, sf2, r.weld, r.weld.dirs, comp.data());
          for (int kc : r.range) w.comp_tf(f, u, ipos, kc) = comp[static_cast<size_t>(kc - 1)];
        }
        if (r.kind != 3) continue;
        // At the hotspot, from the t/2 values and these.
        float h1[12], h2[12];
        ToHotspot(r, half.data() + 12 * uf, point_hot.data() + 12 * uf, h1);
        search(icmplx, h1, &w.hot_modulus(f, u));
        if (comps) {
          ToHotspot(r, half_second.data() + 12 * uf, second_hot.data() + 12 * uf, h2);
          ComponentAmplitudes(u, f, icmplx, r.range, h2, sf2, r.weld, r.weld.dirs, comp.data());
          for (int kc : r.range) w.comp_hot_tf(f, u, kc) = comp[static_cast<size_t>(kc - 1)];
        }
      }
    }
    batch.Run();
  }
  if (r.kind == 1) {
    for (int d = 1; d <= w.NDIR; ++d)
      for (int f = 1; f <= w.NOMG; ++f) {
        w.spm(f, d, ipos) = w.hot_modulus(f, d);
        for (int kc : r.range) w.comp_tf(f, d, ipos, kc) = w.comp_hot_tf(f, d, kc);
      }
  }
  // Damage.
  if (!PositionDamage(ipos, ipos, c.hot_iprin, thick, sf1, snpar, snname, o.hot_name, r.rf, ident,
                      Worst{worst, worst_cycles, worst_sea, worst_pos})) {
    status = 1;
    return;
  }
  if (!r.range.empty()) ComponentMaxima(ipos, r.range, thick, sf1, r.rf);
}

void sf::CompleteHotspotCheck(int itype, int& status) {
  status = 0;
  Complete(itype, status);
}

void SFSTOC(int itype, std::string_view snname, const float* snpar, const float* thick, const float* scf, int& iface,
            int* ident, float& worst, float& worst_cycles, int& worst_sea, int& worst_pos, int& status) {
  const StageFlush flush;
  worst = worst_cycles = 0;
  worst_sea = worst_pos = 0;
  sf::ReadHotspotCheck(itype, scf, iface, status);
  if (status != 0) return;
  sf::ComputeHotspotCheck(snname, snpar, thick, ident, worst, worst_cycles, worst_sea, worst_pos, status);
  if (status != 0) return;
  sf::CompleteHotspotCheck(itype, status);
}
