/*
 * Stores the detailed results of the checked element or hotspot as one record in each of eight
 * tables, and reads them back into the work arrays. Put and Get use the same key for all tables
 * and work in each table's own directory in turn. Put saves the number of positions with every
 * record, and Get needs that number first, because the array lengths follow from it and the sizes
 * of the wave view. Totals and sums per direction are not stored: Get adds them up again from the
 * sea states. SFDSPG and SFDSPD apply this to the program's current run.
 */
#include "fatigue/run_store/results.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/engine/moments.h"
#include "fatigue/engine/run.h"
#include "fatigue/engine/spectral.h"
#include "fatigue/engine/work_arrays.h"
#include "fatigue/run_store/results_internal.h"
#include "runtime/messages/messag.h"
#include "runtime/system/assert.h"
#include "runtime/text/ftext.h"

namespace sf {
namespace {

// Lives as long as the program: the two flags mark the first capacity check of FS1 and PCS, and
// the position is the one the last display get found.
struct ResultState {
  bool fs1_first = true, pcs_first = true;
  int largest_position = 1;
};
ResultState& State() {
  static ResultState s;
  return s;
}

// The table of one result directory and the arrays it holds.
struct Table {
  const char* code;
  int dir;
};

}  // namespace

// The record of KEY in the current directory's table CODE.
int FindRecord(std::string_view code, std::span<const int> key) {
  const Fld idt = F(std::string(code) + ".IDT");
  if (!idt.ok) return -1;
  int ipos = 0, rec = -1;
  DSKIA1(idt.tab, idt.fld, JNONE, key.data(), static_cast<int>(key.size()), ipos, rec);
  return rec;
}

namespace {

// Sums the sea states' values PART (NSEA x n) per used direction and in
// total; the position of the largest total as it first grows to it.
int SumSeaStates(const WaveView& v, const std::vector<float>& part, std::vector<float>& by_dir,
                 std::vector<float>& total, int n) {
  std::fill(by_dir.begin(), by_dir.end(), 0.0f);
  std::fill(total.begin(), total.end(), 0.0f);
  int largest_at = 1;
  float largest = 0;
  for (int s = 1; s <= v.NSEA; ++s) {
    // D stays 0 when the sea state's direction has no used number; its value then counts in the
    // totals only.
    int d = 0;
    if (v.sea_dir != nullptr && v.dir_used_number != nullptr) {
      const int dir = v.sea_dir[s - 1];
      if (dir >= 1 && dir <= v.NDIR) d = v.dir_used_number[dir - 1];
    }
    for (int p = 1; p <= n; ++p) {
      // The sea state runs fastest: with 10 sea states, state 3 at position 2 is element 12,
      // counted from 0.
      const std::size_t i = static_cast<std::size_t>((s - 1) + v.NSEA * (p - 1));
      const std::size_t j = static_cast<std::size_t>((d - 1) + v.NDIRP * (p - 1));
      const std::size_t t = static_cast<std::size_t>(p - 1);
      if (i >= part.size() || t >= total.size()) continue;
      if (d >= 1 && d <= v.NDIRP && j < by_dir.size()) AddDamage(by_dir[j], part[i]);
      AddDamage(total[t], part[i]);
      // The test is strict, so on equal totals the position that got there first stays, and with
      // all values zero the answer is 1.
      if (total[t] > largest) {
        largest = total[t];
        largest_at = p;
      }
    }
  }
  return largest_at;
}

}  // namespace

// Judges the next record by how much the directory grew since the last call, so it expects one
// call before each new record. The first call has no earlier figure and takes the computed size:
// 5000 used and a size of 300 set the baseline to 4700, which gives a growth of 300. If the next
// call finds 5320 used, it asks for 320 free.
bool Room(const Run& run, const Capacity& c) {
  const RunParameters& p = run.par;
  // Elements up to the secured count pass without a look at the directory, and the baseline is not
  // moved.
  if (p.check_object_index <= p.secured_element_count && p.check_kind == "ELEMENT ") return true;
  int capacity = 0, used = 0, free = 0, st = 0;
  SFDBSP(c.dir, capacity, used, free, st);
  if (c.first) {
    c.baseline = used - c.size;
    c.first = false;
  }
  const int growth = std::max(0, used - c.baseline);
  c.baseline = used;
  if (free >= growth) return true;
  const WaveView& v = run.wave;
  MSGPUT(" ");
  MSGPUT("Exceeding capasity of database directory");
  MSGAIN(1, c.dir);
  MSGATX(1, c.table);
  if (p.check_kind == "ELEMENT ") {
    MSGPUT("Processing element");
    MSGAIN(1, p.check_object_index);
    MSGATX(1, "of total");
    MSGAIN(1, p.elements_so_far);
    MSGATX(1, "elements.");
  } else if (p.check_kind == "HOTSPOT ") {
    MSGPUT("Processing hotspot");
    MSGATX(1, std::string(p.check_object_name.trimmed()) + ".");
  }
  MSGPUT("Required record size");
  MSGAIN(1, growth);
  MSGATX(1, "exceeds free space");
  MSGAIN(1, free);
  MSGATX(1, "on directory");
  MSGPUT("Too big problem to save all data. Reduce");
  MSGATX(1, c.reduce);
  MSGPUT("Elements =");
  MSGAIN(1, p.elements_so_far);
  MSGATX(0, ". Wave directions =");
  MSGAIN(1, v.NDIRP);
  if (c.scatter) {
    MSGATX(0, ". Scatter points =");
    // Sea states divided by directions: 120 over 12 gives 10 scatter points. The test avoids a
    // division by zero.
    MSGAIN(1, v.NDIRP > 0 ? v.NSEA / v.NDIRP : 0);
  }
  MSGUSE(0);
  return false;
}

void CreationFailed(std::string_view routine, int dir) {
  MSGPUT(std::string(routine) + ": DS database error in creating new record");
  MSGATX(1, "on directory");
  MSGAIN(1, dir);
  MSGUSE(2);
}

void MissingRecord(const Run& run, int dir, bool display, std::string_view run_name) {
  MSGPUT("Could not get fatigue results data from database.");
  MSGATX(1, "directory");
  MSGAIN(1, dir);
  MSGATX(0, ".");
  if (display) {
    MSGPUT("Data not saved or error in address");
    MSGATX(1, "parameters.");
    MSGPUT("Run name =");
    MSGATX(1, run_name);
  } else {
    MSGPUT("Data not saved or error in input address");
    MSGATX(1, "parameters.");
    MSGPUT("Address parameters: Run name =");
    MSGATX(1, run_name);
    MSGATX(0, ". Element/hotspot record =");
    MSGAIN(1, run.par.check_object_record);
  }
  MSGUSE(2);
}

// The lengths of later reads are derived from N, so a stored count outside 0 to the room of the
// work arrays stops the get here. Status -2 sets this apart from a missing record, which gives -1.
bool PositionsFit(const Run& run, int dir, int n, int& status) {
  if (n >= 0 && n <= run.work.NPOS) return true;
  MSGPUT("Fatigue results record of directory");
  MSGAIN(1, dir);
  MSGATX(1, "is damaged: it holds");
  MSGAIN(1, n);
  MSGATX(1, "positions.");
  MSGUSE(2);
  status = -2;
  return false;
}

namespace {

// VALUES is a view into the work arrays, not a copy, so they must not be resized until the record
// is written.
struct PutField {
  const char* name;
  std::span<const float> values;
};

void Put(const Run& run, int& status) {
  RunParameters& p = run.par;
  const WorkArrays& w = run.work;
  const WaveView& v = run.wave;
  const int n = p.NPOS;
  const std::size_t tf = static_cast<std::size_t>(v.NOMG) * v.NDIR * n;
  const std::size_t sea = static_cast<std::size_t>(v.NSEA) * n;
  const std::size_t smx = static_cast<std::size_t>(v.NDIRP + 1) * n;
  // Cuts the view to what the array holds, so an array shorter than K gives a shorter field.
  auto first = [](const std::vector<float>& a, std::size_t k) {
    return std::span<const float>(a.data(), std::min(k, a.size()));
  };
  struct Spec {
    const char* code;
    int dir;
    std::vector<PutField> reals;
    int sta = 0;  // room of STA (FS2)
  };
  const std::vector<Spec> tables = {
      {"FS1", p.dir_fs1, {{"SP1", first(w.stress_tf_sp1, tf)}, {"SP2", first(w.stress_tf_sp2, tf)}}},
      {"FS2",
       p.dir_fs2,
       {{"SP3", first(w.stress_tf_sp3, tf)},
        {"SPM", first(w.stress_tf_spm, tf)},
        {"WBP", first(w.weibull_parameters, 3 * static_cast<std::size_t>(n))}},
       6 * n},
      {"PCS", p.dir_pcs, {{"PCS", first(w.sea_state_cycles, sea)}}},
      {"PDS", p.dir_pds, {{"PDS", first(w.sea_state_damage, sea)}}},
      {"MM0", p.dir_mm0, {{"MM0", first(w.moment_m0, sea)}}},
      {"MM1", p.dir_mm1, {{"MM1", first(w.moment_m1, sea)}}},
      {"MM2", p.dir_mm2, {{"MM2", first(w.moment_m2, sea)}}},
      {"MM4", p.dir_mm4, {{"MM4", first(w.moment_m4, sea)}}}};
  const std::array<int, 3> key = ResultKey(p);
  // A failure returns at once, and tables written before it keep their records.
  for (const Spec& t : tables) {
    DataSetGuard guard(t.dir);
    const std::string code = t.code;
    const bool fs1 = code == "FS1";
    if (fs1 || code == "PCS") {
      // With NOMG 30, NDIR 12, NDIRP 12 and 4 positions, TF is 1440 and SMX is 52, so FS1 counts
      // 2932 values.
      const Capacity room = {t.dir,
                             static_cast<int>(fs1 ? 2 * tf + smx : sea),
                             fs1 ? State().fs1_first : State().pcs_first,
                             fs1 ? p.fs1_growth_baseline : p.pcs_growth_baseline,
                             fs1 ? "(Stress results data I):" : "(Part Cycles of Sea States):",
                             fs1 ? "assiged parameters below." : "assigned parameters below.",
                             !fs1};
      if (!Room(run, room)) {
        status = 1;
        return;
      }
    }
    // SIZES and FIELDS go to DSRECV as pairs, so each entry added to one needs its partner in the
    // other.
    std::vector<int> sizes, fields;
    for (const PutField& f : t.reals) {
      sizes.push_back(static_cast<int>(f.values.size()));
      fields.push_back(F(code + "." + f.name).fld);
    }
    if (fs1) {
      sizes.push_back(static_cast<int>(smx));
      fields.push_back(F("FS1.SMX").fld);
    }
    if (t.sta > 0) {
      sizes.push_back(t.sta);
      fields.push_back(F("FS2.STA").fld);
    }
    const Fld idt = F(code + ".IDT");
    int rec = -1, st = idt.ok ? 0 : -1;
    if (idt.ok) DSRECV(idt.tab, static_cast<int>(sizes.size()), sizes.data(), fields.data(), rec, st);
    if (st != 0 || rec < 1) {
      CreationFailed("SFDSPG", t.dir);
      status = st != 0 ? st : -1;
      return;
    }
    SetInts(idt, rec, key);
    const int nsz[1] = {n};
    SetInts(F(code + ".NSZ"), rec, nsz);
    if (fs1) {
      // The record has room for all SMX values, so a shorter array is filled up with zeros.
      std::vector<int> s(smx, 0);
      std::copy_n(w.max_stress_sea_state.begin(), std::min(smx, w.max_stress_sea_state.size()), s.begin());
      SetInts(F("FS1.SMX"), rec, s);
    }
    SetText(F(code + ".FCC"), rec, p.check_kind.view(), 8);
    for (const PutField& f : t.reals) SetReals(F(code + "." + f.name), rec, f.values);
  }
  status = 0;
}

// The get of both routines: the tables up to PDS (DISPLAY) or all eight.
void Get(const Run& run, bool display, int& status) {
  // STATUS is written on failure only, so the caller has to pass it in as 0.
  const RunParameters& p = run.par;
  WorkArrays& w = run.work;
  const WaveView& v = run.wave;
  const std::vector<Table> tables = {{"FS1", p.dir_fs1}, {"FS2", p.dir_fs2}, {"PCS", p.dir_pcs}, {"PDS", p.dir_pds},
                                     {"MM0", p.dir_mm0}, {"MM1", p.dir_mm1}, {"MM2", p.dir_mm2}, {"MM4", p.dir_mm4}};
  const std::size_t last = display ? 4 : tables.size();
  int n = 0;
  for (std::size_t k = 0; k < last; ++k) {
    const Table& t = tables[k];
    DataSetGuard guard(t.dir);
    const std::string code = t.code;
    const int rec = FindRecord(code, ResultKey(p));
    if (rec < 1) {
      FField name(8);
      if (!display) DAGETC("RUN NAME", name);
      MissingRecord(run, t.dir, display, display ? p.run_name.view() : name.view());
      status = -1;
      return;
    }
    // The full get takes the position count from FS1 and uses it for all eight tables; the display
    // get reads and checks it anew for each table.
    if (k == 0 || display) {
      const std::vector<int> nsz = Ints(F(code + ".NSZ"), rec, 1);
      n = nsz.empty() ? -1 : nsz[0];
      if (!PositionsFit(run, t.dir, n, status)) return;
    }
    const std::size_t tf = static_cast<std::size_t>(v.NOMG) * v.NDIR * n;
    const std::size_t sea = static_cast<std::size_t>(v.NSEA) * n;
    const std::size_t smx = static_cast<std::size_t>(v.NDIRP + 1) * n;
    // The work arrays are made for the run's views and N fits their
    // positions, so each derived length fits its array.
    auto reals = [&](const char* f, std::vector<float>& to, std::size_t len) {
      VERGOL_ASSERT(len <= to.size());
      Into(Reals(F(code + "." + f), rec, static_cast<int>(len)), to, len);
    };
    // Of FS1 only SMX is read back; the SP1, SP2 and SP3 fields that Put stores are not loaded
    // here.
    if (code == "FS1") {
      VERGOL_ASSERT(smx <= w.max_stress_sea_state.size());
      Into(Ints(F("FS1.SMX"), rec, static_cast<int>(smx)), w.max_stress_sea_state, smx);
    } else if (code == "FS2") {
      reals("SPM", w.stress_tf_spm, tf);
      reals("WBP", w.weibull_parameters, 3 * static_cast<std::size_t>(n));
    } else if (code == "PCS") {
      reals("PCS", w.sea_state_cycles, sea);
      SumSeaStates(v, w.sea_state_cycles, w.cycles_by_dir, w.total_cycles, n);
    } else if (code == "PDS") {
      reals("PDS", w.sea_state_damage, sea);
      const int at = SumSeaStates(v, w.sea_state_damage, w.damage_by_dir, w.total_damage, n);
      // A full get leaves the position of the last display get in place.
      if (display) State().largest_position = at;
    } else if (code == "MM0") {
      reals("MM0", w.moment_m0, sea);
    } else if (code == "MM1") {
      reals("MM1", w.moment_m1, sea);
    } else if (code == "MM2") {
      reals("MM2", w.moment_m2, sea);
    } else {
      reals("MM4", w.moment_m4, sea);
    }
  }
}

}  // namespace

void PutResults(const Run& run, int& status) { Put(run, status); }
void GetResults(const Run& run, int& status) { Get(run, false, status); }
void GetDisplayResults(const Run& run, int& status) { Get(run, true, status); }

int LargestDamagePosition() { return State().largest_position; }

void ResetResultRecordsForTests() {
  State() = ResultState{};
  ResetComponentRecords();
}

}  // namespace sf

// When the switch to DATASET fails, the three numbers keep the caller's values, so they need a
// start value, as Room gives them with 0.
void SFDBSP(int dataset, int& capacity, int& used, int& free, int& status) {
  sf::DataSetGuard guard(0);
  status = 0;
  SETCDR(dataset, status);
  if (status != 0) return;
  FField text(72), itime(20), ctime(20), wtime(20), rtime(20);
  int mxtab = 0, mxfld = 0, msdir = 0, szdir = 0, sddir = 0, nddir = 0;
  DSDIRQ(text, itime, ctime, wtime, rtime, mxtab, mxfld, msdir, szdir, sddir, nddir);
  capacity = msdir;
  used = szdir;
  free = msdir - szdir;
}

// Only the exact words PUT and GET act; with another option STATUS keeps its value.
void SFDSPG(std::string_view option, int& status) {
  if (option == "PUT") {
    sf::PutResults(sf::CurrentRun(), status);
  } else if (option == "GET") {
    sf::GetResults(sf::CurrentRun(), status);
  }
}

// There is no separate put for the display: it reads the records that SFDSPG stored.
void SFDSPD(std::string_view option, int& status) {
  if (option == "GET") sf::GetDisplayResults(sf::CurrentRun(), status);
}
