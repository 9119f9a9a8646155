/*
 * Keeps the records and lists that describe a run as a whole. ElementTypeSummary walks the current
 * selection once to find the treated types, then once more per type found, so that SFRADR appends
 * the members to the run's list grouped by type; RunMembers reads that list back. The walks share
 * one iteration, run by FSMBEG, FSMNXT and FSMEND, which is why each is ended before the next
 * begins. SFPUSE separately adds one usage record per call and raises the run's largest values.
 */
#include "fatigue/run_store/lists.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/sets/travem.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "frame/selections.h"
#include "frame/state.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"
#include "ui/appif.h"

namespace {

// A type with fewer than 20 nodes has zeros in the rest of ORDER.
struct Treated {
  int type;
  const char* keyword;
  std::array<int, 20> order;
};

// The element types a fatigue check treats, in summary order.
const std::array<Treated, 10> kTreated{{
    {20, "%HEXAHEDRONS_20", {1, 3, 5, 7, 13, 15, 17, 19, 2, 4, 6, 8, 14, 16, 18, 20, 9, 10, 11, 12}},
    {21, "%HEXAHEDRONS", {1, 2, 3, 4, 5, 6, 7, 8}},
    {24, "%QUADS", {1, 2, 3, 4}},
    {25, "%TRIANGLES", {1, 2, 3}},
    {26, "%TRIANGLES_6", {1, 2, 3, 4, 5, 6}},
    {28, "%QUADS_8", {1, 3, 5, 7, 2, 4, 6, 8}},
    {30, "%PENTAHEDRONS_15", {1, 3, 5, 10, 12, 14, 2, 4, 6, 11, 13, 15, 7, 8, 9}},
    {31, "%TETRAHEDRONS_10", {1, 3, 5, 10, 2, 4, 6, 7, 8, 9}},
    {32, "%PENTAHEDRONS", {1, 2, 3, 4, 5, 6}},
    {33, "%TETRAHEDRONS", {1, 2, 3, 4}},
}};

// Integer slot S (33 to 306) of the element-type summary.
int& Slot(sf::RunParameters& p, int s) { return p.element_type_block[static_cast<size_t>(s - 33)]; }

// Reads the stored value first, so the setting can rise here but not fall.
void RaiseSetting(std::string_view key, float value) {
  float stored = 0;
  DAGERC(key, stored);
  if (stored < value) DACHRC(key, value);
}

}  // namespace

namespace sf {

// K counts from 1 and is not checked; it must lie in 1 to 10.
std::string_view VtfKeyword(int k) { return kTreated[static_cast<size_t>(k - 1)].keyword; }
int TreatedType(int k) { return kTreated[static_cast<size_t>(k - 1)].type; }

}  // namespace sf

void SFPUSE(const sf::UseValues& v, float& run_max, float& sea_max) {
  const sf::Fld any = sf::F("USE.REA");
  int rec = -1, ierr = 0;
  DSRECN(any.tab, rec, ierr);
  // Without a new record the maxima and settings stay as they were.
  if (ierr != 0 || rec < 0) return;
  if (std::fabs(v.usage) > run_max) {
    run_max = std::fabs(v.usage);
    RaiseSetting("MAX FACTOR", run_max);
  }
  if (std::fabs(v.sea_usage) > sea_max) {
    sea_max = std::fabs(v.sea_usage);
    RaiseSetting("MAX SEA USAGE FACTOR", sea_max);
  }
  // Used for an array the caller did not give, so those fields are stored as zeros.
  const float none[10] = {};
  if (FEqual(v.kind, "JOINT")) sf::SetText(sf::F("USE.JNT"), rec, v.joint, 8);
  sf::SetText(sf::F("USE.MEM"), rec, v.member, 8);
  sf::SetText(sf::F("USE.RES"), rec, v.result_case, 8);
  sf::SetReal(any, rec, v.usage);
  sf::SetReal(sf::F("USE.CYC"), rec, v.cycles);
  sf::SetInt(sf::F("USE.POS"), rec, v.position);
  sf::SetReals(sf::F("USE.WBU"), rec, std::span<const float>(v.weibull ? v.weibull : none, 3));
  sf::SetInt(sf::F("USE.REC"), rec, v.worst_record);
  // Mid-plane and membrane positions of a solid are its stress points.
  std::string fcp = FPadded(v.points, 8);
  if ((fcp == "MID-PLAN" || fcp == "MEMBRANE") && v.element_class == 5) fcp = "STRS-PNT";
  sf::SetText(sf::F("USE.FCP"), rec, fcp, 8);
  sf::SetInt(sf::F("USE.SRF"), rec, v.surface);
  sf::SetInt(sf::F("USE.RUN"), rec, v.run_record);
  sf::SetInt(sf::F("USE.HOT"), rec, v.hot_record);
  // Index and number share one integer: index 2 and number 37 give 20037. They can be told apart
  // only while the number stays below 10000.
  sf::SetInt(sf::F("USE.HTP"), rec, v.point_index * 10000 + v.point_number);
  sf::SetText(sf::F("USE.SNC"), rec, v.sn_curve, 8);
  sf::SetReals(sf::F("USE.SCF"), rec, std::span<const float>(v.scf ? v.scf : none, 3));
  sf::SetReals(sf::F("USE.THC"), rec, std::span<const float>(v.thick ? v.thick : none, 10));
  sf::SetReal(sf::F("USE.SSU"), rec, v.sea_usage);
  sf::SetReal(sf::F("USE.SSC"), rec, v.sea_cycles);
  sf::SetInt(sf::F("USE.SSM"), rec, v.sea_state);
  sf::SetInt(sf::F("USE.SSP"), rec, v.sea_position);
}

void SFRADR(std::string_view kind, int irun, const int* addresses, int count) {
  const std::string k(FTrim(kind));
  // KIND becomes part of the field name, so only the four known lists pass.
  if (k != "RES" && k != "MEM" && k != "HOT" && k != "LCS") return;
  if (count <= 0) return;
  const sf::Fld f = sf::F("RUN." + k);
  if (!f.ok) return;
  int n = count;
  DEDYIA(JAPP, f.tab, irun, f.fld, 0, n, std::span<int>(const_cast<int*>(addresses), static_cast<size_t>(count)));
}

// Slots 34 to 43 hold the types present by their fixed place, 44 to 53 the same types closed up,
// 54 to 63 their fixed places, 64 to 96 the place of each type number, 97 to 296 the node orders
// in rows of 20, and 297 to 306 the member counts. Slot 33 is the number of types present. Without
// stored members the old summary stays and STATUS is 0.
void sf::ElementTypeSummary(RunParameters& p, int& status) {
  status = 0;
  const sf::Fld typ = sf::F("MEM.TYP");
  if (!typ.ok || sf::Count(typ) == 0) return;
  int index[34] = {};  // slot of each treated type number
  p.shell_present = false;
  for (int k = 1; k <= 10; ++k) {
    p.element_type_present[static_cast<size_t>(k - 1)] = false;
    Slot(p, 33 + k) = 0;
    const Treated& t = kTreated[static_cast<size_t>(k - 1)];
    for (int j = 0; j < 20; ++j) Slot(p, 97 + 20 * (k - 1) + j) = t.order[static_cast<size_t>(j)];
  }
  // The types present.
  const auto slot_of = [](int type) {
    for (int k = 1; k <= 10; ++k)
      if (kTreated[static_cast<size_t>(k - 1)].type == type) return k;
    return 0;
  };
  int st = 0, a = -1;
  FSMEND();
  FSMBEG("", st);
  for (FSMNXT(a); a != -1; FSMNXT(a)) {
    const int type = sf::Int(typ, a);
    const int k = slot_of(type);
    if (k == 0) continue;
    p.element_type_present[static_cast<size_t>(k - 1)] = true;
    Slot(p, 33 + k) = type;
    index[type] = k;
    if (type == 24 || type == 25 || type == 26 || type == 28) p.shell_present = true;
  }
  FSMEND();
  int n = 0;
  for (int k = 1; k <= 10; ++k) {
    Slot(p, 43 + k) = 0;
    Slot(p, 53 + k) = 0;
    Slot(p, 296 + k) = 0;
  }
  for (int t = 1; t <= 33; ++t) Slot(p, 63 + t) = index[t];
  for (int k = 1; k <= 10; ++k) {
    const int type = Slot(p, 33 + k);
    if (type <= 0) continue;
    // Closes the gaps: with only types 21 and 24 present, slots 44 and 45 hold 21 and 24, and
    // slots 54 and 55 hold their table places 2 and 3.
    ++n;
    Slot(p, 43 + n) = type;
    Slot(p, 53 + n) = index[type];
    p.element_block_names[static_cast<size_t>(n - 1)].set(kTreated[static_cast<size_t>(k - 1)].keyword);
  }
  Slot(p, 33) = n;
  // The member list, grouped by type, in batches of 5000.
  std::vector<int> batch;
  batch.reserve(5000);
  p.member_total = 0;
  for (int j = 1; j <= n; ++j) {
    const int type = Slot(p, 43 + j);
    int count = 0;
    FSMEND();
    FSMBEG("", st);
    for (FSMNXT(a); a != -1; FSMNXT(a)) {
      if (sf::Int(typ, a) != type) continue;
      ++count;
      ++p.member_total;
      batch.push_back(a);
      // A batch may span two types, since only the counts mark where a type ends. A list of 12000
      // members goes out as 5000, 5000 and, after the loop, 2000.
      if (batch.size() == 5000) {
        SFRADR("MEM", p.run_record, batch.data(), 5000);
        batch.clear();
      }
    }
    Slot(p, 296 + j) = count;
  }
  if (!batch.empty()) SFRADR("MEM", p.run_record, batch.data(), static_cast<int>(batch.size()));
  FSMEND();
}

void SFFREC(int itab, int irec, int ifld, int& count) {
  int n = 0;
  DEDYNE(itab, irec, ifld, n);
  count = std::max(n, 0);
}

namespace sf {

void RefreshRunLists() {
  for (const char* list : {"ExeRuns", "EleRuns", "HotRuns", "SavedExeRuns", "SavedLtrRuns", "SavedEleRuns",
                           "SavedHotRuns", "LngTrmStrVtfRun", "LngTrmStrPrtRun"}) {
    int st = 0;
    XSPINT(list, 1, st);
  }
}

std::vector<int> RunMembers(int run_record, int count) {
  std::vector<int> members;
  const Fld mem = F("RUN.MEM"), nam = F("MEM.NAM");
  if (!mem.ok || !nam.ok || count <= 0 || !DSADOK(run_record, mem.tab)) return members;
  int stored = 0;
  SFFREC(mem.tab, run_record, mem.fld, stored);
  int n = std::min(count, stored);
  if (n <= 0) return members;
  members.resize(static_cast<size_t>(n));
  DEDYIA(JGET, mem.tab, run_record, mem.fld, 1, n, members);
  // N comes back from the read and may differ from the number asked for, so the list is cut to it.
  members.resize(static_cast<size_t>(std::clamp(n, 0, static_cast<int>(members.size()))));
  int foreign = 0;
  // A bad address becomes 0 and keeps its place, so the entries after it still line up with the
  // member counts per type.
  for (int& a : members)
    if (a > 0 && !DSADOK(a, nam.tab)) a = 0, ++foreign;
  if (foreign > 0) {
    MSGPUT("The element list of the run holds");
    MSGAIN(1, foreign);
    MSGATX(1, "addresses of no element; they are skipped.");
    MSGUSE(1);
  }
  return members;
}

}  // namespace sf

void SFETYP(int& status) { sf::ElementTypeSummary(sf::RunPar(), status); }

void SFGSEL(std::string_view selection, int& result) { sf::ResolveSelection(sf::RunPar(), selection, result); }

void sf::ResolveSelection(const RunParameters& p, std::string_view selection, int& result) {
  result = 0;
  sf::DataSetGuard guard(0);
  frm::Selection& s = frm::MemberSelection();
  const std::string word = FPadded(selection, 8);
  int st = 0;
  if (frm::IsCurrentWord(word)) {
    // With no set current, FSMBEG takes the set DEFAULT when there is one.
    if (s.set < 0) {
      // RESULT stays 0 here with no iteration begun.
      if (p.check_kind == "HOTSPOT ") return;
      MSGPUT("A Selection of Elements is not defined.");
      MSGUSE(1);
      result = -1;
      return;
    }
    FSMBEG(" Current", st);
    return;
  }
  if (frm::IsAllWord(word)) {
    FSMBEG(word, st);
    return;
  }
  const sf::Fld nam = sf::F("MEM.NAM");
  int iset = -1, found = 0;
  // An element name wins over a set of the same name, since sets are looked up only when no
  // element matches.
  if (sf::FindText(nam, word) == -1) DMSETN(word, nam.tab, iset, found);
  if (sf::FindText(nam, word) == -1 && found == 0) {
    MSGPUT("Element $$$$$$$$ does not exist.");
    MSGTXT(word);
    MSGUSE(1);
    result = -1;
    return;
  }
  FSMBEG(word, st);
  // A positive ST is the record of a single element; a set gives 0.
  result = st > 0 ? st : 0;
}

int sf::SelectedElementCount() {
  FSMEND();
  int result = 0;
  SFGSEL("", result);
  const int set = frm::MemberSelection().set;
  // A hotspot run gets 0 even without a selection, so the set number has to be tested as well.
  const bool defined = result >= 0 && set >= 0;
  int count = 0;
  for (int a = -1; defined;) {
    FSMNXT(a);
    if (a == -1) break;
    ++count;
  }
  // The iteration is ended before the count is judged, as there are several returns below.
  FSMEND();
  if (!defined) return -1;
  if (set > 0) return count;
  int stored = 0;
  DAGEIC("ELEMENTS SO FAR", stored);
  return stored == 0 ? 0 : count;
}
