// Transfer of one body from the open interface file: body record,
// per-data-set settings, wave directions, first-order transfer functions.
#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/access/ds_entries.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/access.h"
#include "interface_files/tables/cmpnam.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "response/app/file_read.h"
#include "response/app/file_read_internal.h"
#include "response/store/matrices.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"

namespace {

using resp::rif::Degrees;
using resp::rif::Digits;
using resp::rif::Read;
using resp::rif::Rec;

// Second of the three 72-character text lines that Store puts into each new control record,
// between the description and the unit.
constexpr const char* kAbscissa = "Angular Frequency (rad/s)";

// The 20 kinds of a hydrodynamic results file and their references, then
// the kinds that a copy of a formatted or unformatted file also needs.
struct KindRefs {
  const char* kind;
  // Handed unchanged to PTAB73 by RIFPTB, together with one set of dimensions shared by all kinds.
  int code;
};
constexpr KindRefs kKinds[] = {
    {"WGLOBDEF", 0}, {"WBODCON", 1},  {"WDRESREF", 1}, {"WFKPOINT", 1}, {"WFLUIDKN", 2}, {"WBODY", 1},
    {"WSECTION", 2}, {"W1SFORCE", 3}, {"W1EXFORC", 2}, {"W1MOTION", 2}, {"W2HDRIFT", 2}, {"W2MDRIFT", 2},
    {"W1MATRIX", 1}, {"WGRESPON", 3}, {"WSCATTER", 2}, {"W2EXFDIF", 2}, {"W2EXFSUM", 2}, {"W1PANPRE", 3},
    {"WPANPRE", 3},  {"IDENT", 0},    {"W2MOTDIF", 2}, {"W2MOTSUM", 2}, {"WSURFACE", 2}, {"TDBODNAM", 41},
};

// One first-order kind: type, components, the words of its records.
struct Kind {
  // KindTransfer compares this pointer, not its text, with the names of the constants below, so a
  // Kind given to it must be one of them. Names alone compares by text.
  const char* name;
  const char* type;
  int flag_word;  // 0: real values, one word each
  // First value word. With a nonzero flag a component takes two words, real then imaginary;
  // otherwise one. For W1EXFORC, whose values start at word 5, component index 2 lies in words 9
  // and 10 when complex, in word 7 when real.
  int first_word;
  int ncomp;
};
constexpr Kind kSForce{"W1SFORCE", "SECTIONAL-FORCE", 5, 6, 6};
constexpr Kind kExForce{"W1EXFORC", "EXCITATION-FORCE", 4, 5, 6};
constexpr Kind kMotion{"W1MOTION", "RIGID-MOTION", 4, 5, 6};
constexpr Kind kHDrift{"W2HDRIFT", "DRIFT-FORCE", 0, 4, 3};
constexpr Kind kMDrift{"W2MDRIFT", "MEAN-DRIFT-FORCE", 0, 4, 6};
constexpr Kind kFluid{"WFLUIDKN", "SEA-SURFACE-ELEV", 4, 5, 4};
// The four words between the flag and the value, 6 to 9, are the arguments from which GRSTXT
// builds the description.
constexpr Kind kGeneral{"WGRESPON", "GENERAL-RESPONSE", 5, 10, 1};
// A complex value fills words 7 and 8; Names takes the panel number from word 9 and the symmetry
// part from word 10.
constexpr Kind kPanel{"W1PANPRE", "PANEL-PRESSURE", 6, 7, 1};

const char* const kForceText[6] = {
    "First order excitation force in x-direction", "First order excitation force in y-direction",
    "First order excitation force in z-direction", "First order excitation moment about x-axis",
    "First order excitation moment about y-axis",  "First order excitation moment about z-axis"};
const char* const kMotionName[6] = {"SURGE", "SWAY", "HEAVE", "ROLL", "PITCH", "YAW"};
const char* const kMotionText[6] = {"Rigid body motion in x-direction", "Rigid body motion in y-direction",
                                    "Rigid body motion in z-direction", "Rigid body motion about x-axis",
                                    "Rigid body motion about y-axis",   "Rigid body motion about z-axis"};
// The suffixes follow the degree of freedom, not the position: the third component is the moment
// about the z-axis and so ends in 6.
const char* const kHDriftName[3] = {"HDRFT1", "HDRFT2", "HDRFT6"};
const char* const kHDriftText[3] = {"Second order horisontal mean drift force in x-direction",
                                    "Second order horisontal mean drift force in y-direction",
                                    "Second order horisontal mean drift moment about z-axis"};
const char* const kMDriftText[6] = {
    "Second order mean drift force in x-direction", "Second order mean drift force in y-direction",
    "Second order mean drift force in z-direction", "Second order mean drift moment about x-axis",
    "Second order mean drift moment about y-axis",  "Second order mean drift moment about z-axis"};
const char* const kForceUnits[6] = {"Force", "Force", "Force", "Moment", "Moment", "Moment"};

// Name and three text lines of one component.
struct Component {
  std::string name;
  std::string desc, unit;
};

// The values of one component for one heading.
struct Series {
  // Parallel lists: Pass appends to all three for every record it finds, with an imaginary part of
  // zero for real data, so index k means the same frequency in each.
  std::vector<float> frq, re, im;
};

// Stores the control record of NAME when it is new and the sorted values
// of the heading and Froude number.
void Store(const Component& c, const char* type, int cpx, float depth, const Series& s, float head, float froude) {
  // The control record is written once per name. Later headings and Froude numbers add values
  // only, so type, texts, complex flag and depth stay as they were first stored.
  if (!EFFEXT("TRC.NAM", " ", c.name)) {
    std::string typ = FPadded(type, 16);
    std::string txt = FPadded(c.desc, 72) + FPadded(kAbscissa, 72) + FPadded(c.unit, 72);
    int flag = cpx, st = 0;
    float dep = depth;
    TRCACC("PUT", c.name, FText(typ), FText(txt), flag, dep, st);
    if (st != 0) return;
  }
  std::vector<int> order(s.frq.size());
  std::iota(order.begin(), order.end(), 0);
  // Indices are sorted instead of values so that one order serves all three lists: frequencies
  // 0.9, 0.3, 0.6 give the order 1, 2, 0. Equal frequencies are kept and stay in file order.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return s.frq[a] < s.frq[b]; });
  std::vector<float> f, r, m;
  for (int k : order) {
    f.push_back(s.frq[static_cast<std::size_t>(k)]);
    r.push_back(s.re[static_cast<std::size_t>(k)]);
    m.push_back(s.im[static_cast<std::size_t>(k)]);
  }
  int n = static_cast<int>(f.size()), st = 0;
  // The status is not handed on. TRABOD notices failed database writes through
  // db::WriteFailedSince after each kind.
  PUTTRF(c.name, head, froude, n, f.data(), r.data(), m.data(), st);
}

// The specific point of field point P in the common directory: created
// when new; one that exists with other coordinates is reported and kept.
void SpecificPoint(int p, const float xyz[3]) {
  int cur = 0, st = 0;
  GETCDR(cur);
  // Points live in directory 1, while the transfer functions belong to the body's directory; the
  // old directory is set again at the end, and an early return here would leave the caller in the
  // wrong one.
  SETCDR(1, st);
  const std::string name = "FKPT" + Digits(p);
  std::string txt(72, ' ');
  float old[3] = {0, 0, 0};
  if (EFFEXT("SPP.NAM", " ", name))
    GETSPP(name, FText(txt), old, st);
  else
    st = -1;
  // Nonzero both for a name not yet stored and for a GETSPP that reports an error; either way the
  // point is written.
  if (st != 0) {
    // The coordinates are compared exactly, so the smallest difference brings the message.
    PUTSPP(1, name, "Fluid kinematics reference point", xyz, st);
  } else if (old[0] != xyz[0] || old[1] != xyz[1] || old[2] != xyz[2]) {
    MSGPUT("Specific point " + name + " exists with other coordinates;");
    MSGPUT("the stored point is kept");
    MSGUSE(1);
  }
  SETCDR(cur, st);
}

// The transfer of one kind for all conditions and headings.
class KindTransfer {
 public:
  // The two limits are references to variables of the caller. One transfer after another widens
  // them, so they end up covering every kind of the body.
  KindTransfer(const Kind& k, int body, float depth, float rho_g, float& lower, float& upper, long write_mark)
      : k_(k), body_(body), depth_(depth), rho_g_(rho_g), lower_(lower), upper_(upper), write_mark_(write_mark) {
    // Sections and field points are counted in their own tables, since these drive the item loop;
    // the other kinds are bounded by their own number of records.
    const char* loop = k.name == kSForce.name ? "WSECTION" : k.name == kFluid.name ? "WFKPOINT" : k.name;
    max_items_ = resp::rif::Count(loop);
    // Panel pressures may be stored under either kind, so the larger count bounds the loop.
    if (k.name == kPanel.name) max_items_ = std::max(max_items_, resp::rif::Count("WPANPRE"));
  }

  // The arrays froude and conds run in parallel over ncond. The headings come sorted from TRABOD,
  // and their ids are the keys of the reference index.
  void Run(int ncond, const float* froude, const int* conds, const std::vector<std::pair<int, float>>& headings) {
    const resp::rif::Index& x = resp::rif::References();
    for (int c = 0; c < ncond; ++c) {
      for (const auto& [id, head] : headings) {
        // A heading that cannot be transferred (FILE READ has said so) is
        // left out; the others are transferred.
        auto refs = x.by_heading.find(id);
        if (!resp::rif::HeadingTransferable(id) || refs == x.by_heading.end()) continue;
        // A write that failed ends the transfer (the writes behind not
        // awaited: the body's end awaits them).
        if (db::WriteFailedSince(db::ModelDatabaseUnit(), write_mark_, false) != 0) return;
        Heading(conds[c], froude[c], Degrees(head), refs->second);
      }
    }
  }

 private:
  // The record of item ITEM for frequency reference REF.
  Rec Record(int cond, int item, int ref) const {
    // The order of the keys differs between kinds: the item stands before the frequency reference
    // here, but after it for panels and fluid points. Fluid records have no condition in their
    // key.
    if (k_.name == kSForce.name) return Read(k_.name, {cond, item, ref});
    if (k_.name == kFluid.name) return Read(k_.name, {ref, item});
    if (k_.name == kGeneral.name) return Read(k_.name, {cond, item, ref});
    if (k_.name == kPanel.name) {
      Rec r = Read(k_.name, {cond, ref, item});
      // The fallback is decided record by record, so a file may hold some panels under one kind
      // and some under the other.
      if (!r.found()) r = Read("WPANPRE", {cond, ref, item});
      return r;
    }
    return Read(k_.name, {cond, ref});
  }

  // Whether item ITEM exists (its loop goes on), and its point coordinates.
  bool ItemExists(int cond, int item, int first_ref, Rec& at) const {
    // Sections and field points have tables of their own to ask. The remaining looped kinds have
    // none, so the result record at the first frequency reference stands in for the item.
    if (k_.name == kSForce.name)
      at = Read("WSECTION", {body_, item});
    else if (k_.name == kFluid.name)
      at = Read("WFKPOINT", {item});
    else
      at = Record(cond, item, first_ref);
    return at.found();
  }

  void Heading(int cond, float froude, float head, const std::vector<resp::rif::FirstRef>& refs) {
    // Four kinds have one record per condition and reference and take a single pass with item 1;
    // the others repeat the pass for items 1, 2, 3 and so on.
    const bool looped =
        k_.name != kExForce.name && k_.name != kMotion.name && k_.name != kHDrift.name && k_.name != kMDrift.name;
    // A damaged table is read no further than its count of records.
    for (int item = 1; !looped || item <= max_items_; ++item) {
      Rec at;
      // The first item that is missing ends the loop, so numbers behind a gap are not reached. The
      // list refs must not be empty, because its front element is used.
      if (looped && !ItemExists(cond, item, refs.front().ref, at)) break;
      Pass(cond, froude, head, item, at, refs);
      if (!looped) break;
    }
  }

  void Pass(int cond, float froude, float head, int item, const Rec& at, const std::vector<resp::rif::FirstRef>& refs) {
    std::vector<Series> s(static_cast<std::size_t>(k_.ncomp));
    int cpx = 0;
    Rec last;
    for (const resp::rif::FirstRef& f : refs) {
      Rec r = Record(cond, item, f.ref);
      // A frequency without a record is left out for all components at once, which keeps their
      // lists equally long.
      if (!r.found()) continue;
      // The flag of the last record found is the one handed to Store, whereas the layout of the
      // values is decided for each record by its own flag.
      cpx = k_.flag_word > 0 ? r.i(k_.flag_word) : 0;
      const bool complex = k_.flag_word > 0 && cpx != 0;
      for (int c = 0; c < k_.ncomp; ++c) {
        auto& x = s[static_cast<std::size_t>(c)];
        x.frq.push_back(f.freq);
        if (complex) {
          x.re.push_back(r.at(k_.first_word + 2 * c));
          x.im.push_back(r.at(k_.first_word + 2 * c + 1));
        } else {
          x.re.push_back(r.at(k_.first_word + c));
          x.im.push_back(0.0f);
        }
      }
      // Widened only by frequencies that have a record, so the stored limits describe transferred
      // data and not the whole frequency list of the file.
      if (f.freq < lower_) lower_ = f.freq;
      if (f.freq > upper_) upper_ = f.freq;
      // Kept for Names, which takes the texts of general responses and panels from the result
      // record itself.
      last = std::move(r);
    }
    // Testing the first component is enough, as all receive the same frequencies. It also keeps
    // Names from reading an empty record.
    if (s[0].frq.empty()) return;
    const std::vector<Component> comps = Names(item, at, last);
    for (int c = 0; c < k_.ncomp; ++c)
      Store(comps[static_cast<std::size_t>(c)], k_.type, cpx, depth_, s[c], head, froude);
    if (k_.name == kFluid.name) {
      const float xyz[3] = {at.at(3), at.at(4), at.at(5)};
      // The same point comes back for every heading and condition; the set limits the database
      // access, and a possible message about other coordinates, to once per transfer.
      if (points_.insert(item).second) SpecificPoint(item, xyz);
      // Points at or above z = 0 also get a surface elevation, the pressure divided by density
      // times gravity. With 1025 and 9.81 the divisor is 10055.25, so a pressure of 20110.5 gives
      // an elevation of 2.
      if (xyz[2] >= 0.0f) {
        Component e{"ELEV" + Digits(item), "Sea surface elevation in point FKPT" + Digits(item), "Elevation"};
        // Component 0 is the pressure; the copy leaves the stored pressure series as it is.
        Series v = s[0];
        for (float& r : v.re) r /= rho_g_;
        for (float& m : v.im) m /= rho_g_;
        Store(e, k_.type, cpx, depth_, v, head, froude);
      }
    }
  }

  // Names and texts of the components of item ITEM (AT its loop record,
  // LAST the last result record read).
  std::vector<Component> Names(int item, const Rec& at, const Rec& last) {
    std::vector<Component> c(static_cast<std::size_t>(k_.ncomp));
    const std::string k = k_.name;
    for (int i = 0; i < k_.ncomp; ++i) {
      Component& x = c[static_cast<std::size_t>(i)];
      const std::string d = Digits(i + 1);
      if (k == kExForce.name) {
        x = {"FORCE" + d, kForceText[i], kForceUnits[i]};
      } else if (k == kMotion.name) {
        x = {kMotionName[i], kMotionText[i], i < 3 ? "Displacement" : "Angle (rad)"};
      } else if (k == kHDrift.name) {
        x = {kHDriftName[i], kHDriftText[i], i < 2 ? "Force" : "Moment"};
      } else if (k == kMDrift.name) {
        x = {"DRIFT" + d, kMDriftText[i], kForceUnits[i]};
      } else if (k == kSForce.name) {
        // Cut to three digits so that the name stays within 8 characters: four letters, the label
        // and one component digit. Label 12 and component 3 give SECL123.
        const std::string label = Digits(at.i(5)).substr(0, 3);
        x = {"SECL" + label + d,
             FPadded(i < 3 ? "Sectional force in section" : "Sectional moment in section", 28) + label, kForceUnits[i]};
      } else if (k == kFluid.name) {
        const std::string p = Digits(item);
        // The first component is the pressure, the next three are velocities numbered 1 to 3:
        // point 2 gives PRES2, PVEL21, PVEL22 and PVEL23.
        x = {i == 0 ? "PRES" + p : "PVEL" + p + Digits(i),
             FPadded(i == 0 ? "Pressure calculated in point" : "Particle velocity in point", 31) + "FKPT" + p,
             i == 0 ? "Pressure" : "Velocity"};
      } else if (k == kGeneral.name) {
        std::string t(72, ' ');
        GRSTXT(last.i(6), last.i(7), last.i(8), last.i(9), FText(t));
        x = {"GRES" + Digits(item).substr(0, 3), t, " "};
      } else {
        const int panel = last.i(9), part = last.i(10);
        const std::string pn = Digits(panel), pt = Digits(part);
        // Two forms keep the name within 8 characters. Panel 12 on part 2 becomes PS2P12; panel
        // 1234 on part 1 drops the S and becomes P1P1234, leaving room for four panel digits but
        // one part digit.
        x.name = panel > 999 ? "P" + pt.substr(0, 1) + "P" + pn.substr(0, 4)
                             : "PS" + pt.substr(0, 2) + "P" + pn.substr(0, 3);
        x.desc = "Pressure on panel " + pn + " on symmetry part " + pt;
        x.unit = "Pressure";
      }
    }
    return c;
  }

  const Kind& k_;
  int body_;
  float depth_, rho_g_;
  float& lower_;
  float& upper_;
  long write_mark_;       // the failed writes before the transfer (db::WriteMark)
  std::set<int> points_;  // field points whose specific point is done
  // Upper bound of the item loop, set in the constructor from the record counts.
  int max_items_ = 0;
};

// The BOD record of the current directory.
void BodyRecord(std::string_view name, std::string_view text, const float par[31]) {
  // The order is that of the array par filled by TRABOD: the body number first, the characteristic
  // length second, and the matrix T column by column at the end.
  static const char* const kParNames[31] = {"BODY NUM", "CLENG", "BMASS", "WSAREA", "WPAREA", "VOL", "XCG", "YCG",
                                            "ZCG",      "XCB",   "YCB",   "ZCB",    "XRB",    "YRB", "ZRB", "T11",
                                            "T21",      "T31",   "T41",   "T12",    "T22",    "T32", "T42", "T13",
                                            "T23",      "T33",   "T43",   "T14",    "T24",    "T34", "T44"};
  auto lines = [](std::string_view kind, int max) {
    std::vector<std::string> out(static_cast<std::size_t>(max), std::string(72, ' '));
    std::vector<FText> t;
    // The FText entries refer to the strings in out, so out must not be resized before GTXT73 has
    // filled them.
    for (std::string& s : out) t.emplace_back(s);
    std::string cname(8, ' ');
    int ref = 1, nname = 0, nline = 0, ierr = 0;
    GTXT73(kind, &ref, 1, FText(cname), nname, max, t, nline, ierr);
    // A text longer than the buffer is accepted and its first lines are used; any other error
    // counts as no text.
    if (ierr != 0 && ierr != kif::kLongerThanBuffer) nline = 0;
    out.resize(static_cast<std::size_t>(std::clamp(nline, 0, max)));
    return out;
  };
  const std::vector<std::string> date = lines("DATE", 4);
  std::vector<std::string> tex = lines("TEXT", 15);
  if (tex.size() > 4) tex.resize(4);
  int t = 0, f = 0, k = 0, st = 0;
  DSNAME(FPadded("BOD", 16), t, f, k, st);
  if (st != 0) return;
  int rec = 0, ierr = 0;
  DSRECN(t, rec, ierr);
  if (ierr != 0) return;
  // Gives the field number, or 0 when the name is not found; the writers below then skip that
  // field and go on with the rest.
  auto field = [](const char* n) {
    int tt = 0, ff = 0, kk = 0, s = 0;
    DSNAME(FPadded(n, 16), tt, ff, kk, s);
    return s == 0 ? ff : 0;
  };
  auto text_field = [&](const char* n, std::string_view v, std::size_t len) {
    std::string s = FPadded(v, len);
    int nchar = static_cast<int>(s.size());
    if (const int fld = field(n)) DSCVA1(JPUT, t, rec, fld, FText(s), nchar);
  };
  auto text_array = [&](const char* n, const std::vector<std::string>& v, int len) {
    if (v.empty()) return;
    // The array is written from one block of equally wide elements, so each line is padded to len
    // before it is appended.
    std::string buf;
    for (const std::string& l : v) buf += FPadded(l, len);
    int nused = static_cast<int>(v.size()), nchar = len;
    if (const int fld = field(n)) DSCAR1(JPUT, t, rec, fld, buf.data(), len, nused, nused, nchar);
  };
  text_field("BOD.NAM", name, 16);
  text_field("BOD.TXT", text, 72);
  text_array("BOD.DAT", date, 72);
  text_array("BOD.TEX", tex, 72);
  text_array("BOD.PNM", std::vector<std::string>(kParNames, kParNames + 31), 8);
  // A copy, because par is const and DSRAR1 is given a writable pointer.
  std::array<float, 31> p;
  std::copy_n(par, 31, p.begin());
  int used = 31;
  if (const int fld = field("BOD.PAR")) DSRAR1(JPUT, t, rec, fld, p.data(), 31, used);
}

}  // namespace

void RIFPTB(int& status) {
  status = 0;
  const int dims[3] = {10, 12, 10};
  for (const KindRefs& k : kKinds) {
    int ierr = 0;
    PTAB73(k.kind, dims, k.code, ierr);
    // Only a negative code stops the loop and is returned; a positive one is passed over and the
    // remaining kinds are still entered.
    if (ierr < 0) {
      status = ierr;
      return;
    }
  }
}

void WDRLST(std::string_view kind, int max, int& n, int* ids, float* values, int& status) {
  status = 0;
  n = 0;
  const resp::rif::Index& x = resp::rif::References();
  if (x.status < 0) {
    status = x.status;
    return;
  }
  // Any kind other than HEAD selects the frequencies.
  const auto& list = FTrim(kind) == "HEAD" ? x.headings : x.frequencies;
  // A list that does not fit gives status 1 with n = 0 and nothing copied, unlike WDRFRQ, which
  // fills the arrays first.
  if (static_cast<int>(list.size()) > max) {
    status = 1;
    return;
  }
  for (const auto& [id, v] : list) {
    ids[n] = id;
    values[n++] = v;
  }
}

void WDRFRQ(std::string_view kind, int id, int max, int& n, int* refs, float* values, int& status) {
  status = 0;
  n = 0;
  const resp::rif::Index& x = resp::rif::References();
  if (x.status < 0) {
    status = x.status;
    return;
  }
  const bool head = FTrim(kind) == "HEAD";
  const auto& by = head ? x.by_heading : x.by_frequency;
  const auto& bad = head ? x.bad_heading : x.bad_frequency;
  // A damaged id gives status -1, while an id without references gives status 0 and n = 0, so
  // callers can tell the two apart.
  if (bad.count(id) != 0) {
    status = -1;
    return;
  }
  auto it = by.find(id);
  if (it == by.end()) return;
  for (const resp::rif::FirstRef& f : it->second) {
    // Tested before writing, so exactly max entries still end with status 0. One more gives status
    // 1, with the first max entries returned.
    if (n == max) {
      status = 1;
      return;
    }
    refs[n] = f.ref;
    // The value is the other coordinate: the frequencies of a given heading, or the headings of a
    // given frequency.
    values[n++] = head ? f.freq : f.head;
  }
}

// Sorts a copy, so values stays unchanged, and returns positions counted from 1: the values 30, 0,
// 10 give the index 2, 3, 1.
void SRTIDX(const float* values, int n, int* index) {
  std::vector<float> v(values, values + std::max(n, 0));
  for (int i = 0; i < n; ++i) index[i] = i + 1;
  for (int i = 0; i < n; ++i) {
    for (int j = i; j < n; ++j) {
      // Equal values are exchanged too, so their order is not kept: 5, 5 gives the index 2, 1.
      if (v[static_cast<std::size_t>(j)] <= v[static_cast<std::size_t>(i)]) {
        std::swap(v[static_cast<std::size_t>(i)], v[static_cast<std::size_t>(j)]);
        std::swap(index[i], index[j]);
      }
    }
  }
}

void GRSTXT(int kind, int component, int number1, int number2, FText text) {
  auto num = [](int v) {
    std::string s = std::to_string(v);
    // A number of more than 8 characters is shown as eight asterisks, which bounds the length of
    // the text.
    return s.size() > 8 ? std::string(8, '*') : s;
  };
  std::string name;
  // CMPNAM is asked only for kinds 1 to 7. If it reports an error the name stays empty and the
  // text takes its general form.
  if (kind >= 1 && kind <= 7) {
    std::string n(8, ' ');
    const FText names[1] = {FText(n)};
    int ierr = 0;
    CMPNAM(kind, 1, &component, names, ierr);
    if (ierr == 0) name = std::string(FTrim(n));
  }
  const std::string a = num(number1), b = num(number2);
  std::string t;
  const bool has = !name.empty();
  switch (kind) {
    case 1: t = has ? "Dis_" + name + "_Node_" + a : "Disp_Node_" + a; break;
    case 2: t = has ? "Vel_" + name + "_Node_" + a : "Disp_Node_" + a; break;
    case 3: t = has ? "Acc_" + name + "_Node_" + a : "Disp_Node_" + a; break;
    // Example without a component name: element 12 and point 3 give Stress_Element_12_StrPt_3.
    case 4: t = (has ? name + "_" : std::string("Stress_")) + "Element_" + a + "_StrPt_" + b; break;
    case 5: t = (has ? name + "_" : std::string("Strain_")) + "Element_" + a + "_StrPt_" + b; break;
    case 6: t = (has ? name + "_" : std::string("Force_")) + "Element_" + a + "_Section_" + b; break;
    case 7: t = (has ? name + "_" : std::string("Force_")) + "Node_" + a; break;
    default: t = "General response variable"; break;
  }
  text.assign(t);
}

void TRABOD(std::string_view name, std::string_view text, int body, int ncond, const float* speeds, const int* conds,
            float gravity, float density, float depth, int& status) {
  status = 0;
  int dir = 0, st = 0;
  // The body's directory. Calls below may change the current one, so it is set again after the
  // headings, after each kind and after each TRASEC.
  GETCDR(dir);
  // A write that fails ends the transfer (FILE READ then takes it back).
  const long mark = db::WriteMark();
  const auto failed = [mark] { return db::WriteFailedSince(db::ModelDatabaseUnit(), mark) != 0; };
  // Body parameters and the per-data-set settings.
  float par[31] = {};
  par[0] = static_cast<float>(body);
  if (ncond > 0) {
    const Rec w = Read("WBODY", {conds[0]});
    if (w.found()) {
      // Word k + 1 of the record goes to par[k - 1]: word 3 becomes the characteristic length in
      // par[1], and word 32 fills par[30].
      for (int k = 2; k <= 31; ++k) par[k - 1] = w.at(k + 1);
    } else {
      // Without a body record the length is 1, so the Froude numbers below can still be formed.
      par[1] = 1.0f;
    }
  }
  DACHRA("CHAR LENGTH", 1, &par[1], dir, st);
  // A single condition at zero speed is stored as -1; otherwise the number of conditions is
  // stored, so one condition at speed 3 gives 1.
  const int nfws = ncond == 1 && speeds[0] == 0.0f ? -1 : ncond;
  DACHIA("FORWARD SPEED", 1, &nfws, dir, st);
  BodyRecord(name, text, par);

  // Headings, ascending.
  std::vector<int> ids(resp::rif::kMaxHeadings);
  std::vector<float> heads(resp::rif::kMaxHeadings);
  int nh = 0;
  WDRLST("HEAD", resp::rif::kMaxHeadings, nh, ids.data(), heads.data(), st);
  // The body record and the settings above are already written at this point; the early return
  // leaves out the headings and everything that depends on them.
  if (st != 0) {
    MSGPUT("The wave headings of body " + std::string(FTrim(name)) + " cannot be read:");
    MSGPUT(st == 1 ? "more than 360 headings" : "the interface file cannot be read");
    MSGPUT("No transfer functions are stored for the body");
    MSGUSE(2);
    status = 1;
    return;
  }
  std::vector<int> idx(static_cast<std::size_t>(nh));
  SRTIDX(heads.data(), nh, idx.data());
  std::vector<std::pair<int, float>> sorted;
  // SRTIDX counts from 1, hence the two subtractions.
  for (int k = 0; k < nh; ++k) sorted.emplace_back(ids[idx[k] - 1], heads[idx[k] - 1]);
  // A heading another body shares keeps the climate assigned to it; one
  // whose transfer functions cannot be stored is not entered.
  for (const auto& [id, h] : sorted)
    if (resp::rif::HeadingTransferable(id)) EnterWaveDirection(Degrees(h), st);
  SETCDR(dir, st);

  // Starts reversed so that the first frequency found replaces both limits. If no record is found,
  // these starting values are what gets stored at the end.
  float lower = 1.0e8f, upper = 0.0f;
  std::vector<float> froude(static_cast<std::size_t>(std::max(ncond, 0)));
  const float clen = par[1];
  for (int c = 0; c < ncond; ++c) {
    const float root = std::sqrt(clen * gravity);
    // Speed over the root of length times gravity: speed 5, length 100 and gravity 9.81 give 5 /
    // 31.32, about 0.16. A root that is not positive gives 0 instead of a division by zero.
    froude[static_cast<std::size_t>(c)] = root > 0.0f ? speeds[c] / root : 0.0f;
  }
  // Divisor for the surface elevations; 1 avoids a division by zero and leaves the pressure values
  // unscaled.
  const float rho_g = density * gravity != 0.0f ? density * gravity : 1.0f;
  for (const Kind* k : {&kSForce, &kExForce, &kMotion, &kHDrift, &kMDrift, &kFluid, &kGeneral, &kPanel}) {
    bool go = false;
    // Decided by the section table, because the item loop of this kind runs over sections and not
    // over force records.
    if (k == &kSForce)
      go = resp::rif::Count("WSECTION") > 0;
    else if (k == &kGeneral)
      go = true;
    else if (k == &kPanel)
      go = resp::rif::Count("W1PANPRE") > 0 || resp::rif::Count("WPANPRE") > 0;
    else
      go = resp::rif::Count(k->name) > 0;
    if (!go) continue;
    KindTransfer t(*k, body, depth, rho_g, lower, upper, mark);
    t.Run(ncond, froude.data(), conds, sorted);
    SETCDR(dir, st);
    // Run returns without a status when it stops at a failed write; this test turns that into
    // status 1 for the caller.
    if (failed()) {
      status = 1;
      return;
    }
  }
  for (int c = 0; c < ncond; ++c) {
    int s2 = 0;
    // Runs after the first-order kinds because it is given the frequency limits, which are
    // complete only then.
    TRASEC(froude[static_cast<std::size_t>(c)], conds[c], depth, lower, upper, s2);
    SETCDR(dir, st);
    if (failed()) {
      status = 1;
      return;
    }
  }
  // Stored last, once every kind has had its chance to widen the range.
  DACHRA("LOWER FREQ", 1, &lower, dir, st);
  DACHRA("UPPER FREQ", 1, &upper, dir, st);
}
