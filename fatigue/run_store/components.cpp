// The long-term stress component records: moments m0 and m2 of each
// component in its own pair of tables, static stresses and worst sea states
// in STA, all keyed by the result key and the component's place in the run.
#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/tables.h"
#include "fatigue/engine/moments.h"
#include "fatigue/engine/run.h"
#include "fatigue/engine/work_arrays.h"
#include "fatigue/run_store/results.h"
#include "fatigue/run_store/results_internal.h"
#include "runtime/messages/messag.h"

namespace sf {
namespace {

std::array<bool, 10>& FirstUse() {
  static std::array<bool, 10> first = [] {
    std::array<bool, 10> a;
    a.fill(true);
    return a;
  }();
  return first;
}

// The capacity baseline shared by the component tables (slot 338).
int& ComponentBaseline(RunParameters& p) { return p.result_table_state[0]; }

std::array<int, 4> ComponentKey(const RunParameters& p, int k) {
  const std::array<int, 3> key = ResultKey(p);
  return {key[0], key[1], key[2], k};
}

// N values of V from offset AT, zero where V ends.
template <typename T>
std::vector<T> Slice(const std::vector<T>& v, std::size_t at, std::size_t n) {
  std::vector<T> out(n, T{});
  for (std::size_t i = 0; i < n && at + i < v.size(); ++i) out[i] = v[at + i];
  return out;
}

struct Sizes {
  int npos;
  std::size_t sea, smx;
};
Sizes Current(const Run& run) {
  const WaveView& v = run.wave;
  const int n = std::max(0, run.par.NPOS);
  return {n, static_cast<std::size_t>(std::max(0, v.NSEA)) * n, static_cast<std::size_t>(std::max(0, v.NDIRP) + 1) * n};
}

// Creates a record of table CODE in directory DIR with the given fields and
// lengths and puts the key of component K, NSZ and FCC in it; the record or
// -1 after the creation report (STATUS the creation's status).
int Create(const Run& run, int dir, const std::string& code, const std::vector<std::string>& names,
           const std::vector<int>& sizes, int k, int& status) {
  std::vector<int> fields;
  for (const std::string& f : names) fields.push_back(F(code + "." + f).fld);
  const Fld idt = F(code + ".IDT");
  int rec = -1, st = idt.ok ? 0 : -1;
  if (idt.ok) DSRECV(idt.tab, static_cast<int>(sizes.size()), sizes.data(), fields.data(), rec, st);
  if (st != 0 || rec < 1) {
    CreationFailed("SFDSLT", dir);
    status = st != 0 ? st : -1;
    return -1;
  }
  SetInts(idt, rec, ComponentKey(run.par, k));
  const int nsz[1] = {run.par.NPOS};
  SetInts(F(code + ".NSZ"), rec, nsz);
  SetText(F(code + ".FCC"), rec, run.par.check_kind.view(), 8);
  status = 0;
  return rec;
}

// The component moments (M0 or M2 of code C) of component K.
bool PutMoment(const Run& run, int dir, const std::string& code, const std::vector<float>& all, int k, int& status) {
  DataSetGuard guard(dir);
  const Sizes s = Current(run);
  const int rec = Create(run, dir, code, {code}, {static_cast<int>(s.sea)}, k, status);
  if (rec < 1) return false;
  SetReals(F(code + "." + code), rec, Slice(all, s.sea * static_cast<std::size_t>(k - 1), s.sea));
  return true;
}

// The STA record of component K from slot K of the arrays.
bool PutStatic(const Run& run, int k, int& status) {
  const RunParameters& p = run.par;
  const WorkArrays& w = run.work;
  DataSetGuard guard(p.dir_sta);
  const Sizes s = Current(run);
  const std::size_t npos = static_cast<std::size_t>(s.npos);
  const int rec = Create(run, p.dir_sta, "STA", {"STR", "SMX"}, {s.npos, static_cast<int>(s.smx)}, k, status);
  if (rec < 1) return false;
  SetInts(F("STA.SMX"), rec, Slice(w.comp_max_sea_state, s.smx * static_cast<std::size_t>(k - 1), s.smx));
  SetReals(F("STA.STR"), rec, Slice(w.comp_static_stress, npos * static_cast<std::size_t>(k - 1), npos));
  return true;
}

// The components a put stores (places in the run's list from 1).
std::vector<int> Chosen(const RunParameters& p) {
  const int count = std::clamp(p.lt_component_count, 0, 10);
  std::vector<int> chosen;
  if (!p.lt_stress_switch) return chosen;
  if (p.vtf_during_run) {
    for (int k = 1; k <= count; ++k)
      if (p.lt_component_names[k - 1].view() == p.vtf_chosen_components[0].view()) return {k};
    return chosen;
  }
  if (p.save_results)
    for (int k = 1; k <= count; ++k) chosen.push_back(k);
  return chosen;
}

void Put(const Run& run, int component, int& status) {
  RunParameters& p = run.par;
  const Sizes s = Current(run);
  for (int k : Chosen(p)) {
    const int c = p.lt_component_index[k - 1];
    // The principal stress keeps its moments in MM0 and MM2.
    if (c == 0) {
      if (!PutStatic(run, k, status)) return;
      continue;
    }
    if (c < 0 || c > 10) {
      MSGPUT("Stress component");
      MSGATX(1, p.lt_component_names[k - 1].trimmed());
      MSGATX(1, "has no result tables: it is not saved.");
      MSGUSE(2);
      continue;
    }
    const int m0 = p.component_dir_base + 2 * c - 1, m2 = p.component_dir_base + 2 * c;
    {
      DataSetGuard guard(m0);
      const Capacity room = {m0,
                             static_cast<int>(s.sea),
                             FirstUse()[static_cast<std::size_t>(c - 1)],
                             ComponentBaseline(p),
                             "(Component stress spectral moment M0):",
                             "assigned parameters below.",
                             true};
      if (!Room(run, room)) {
        status = 1;
        return;
      }
    }
    if (!PutMoment(run, m0, kM0Codes[c - 1], run.work.comp_moment_m0, k, status)) return;
    if (!PutMoment(run, m2, kM2Codes[c - 1], run.work.comp_moment_m2, k, status)) return;
    if (!PutStatic(run, k, status)) return;
  }
  if (p.lt_component_count == 0 && component == 0) PutStatic(run, 1, status);
}

// The component lists of the run: count, codes, names, VTF components
// written.
struct Lists {
  int count = 0;
  std::array<int, 10> codes{};
  std::vector<std::string> names;
  int written = 0;
  std::vector<std::string> written_names;
};

Lists CurrentLists(const RunParameters& p) {
  Lists l;
  l.count = p.lt_component_count;
  l.codes = p.lt_component_index;
  l.written = p.vtf_written_component_count;
  for (int k = 0; k < 10; ++k) {
    l.names.emplace_back(p.lt_component_names[k].view());
    l.written_names.emplace_back(p.vtf_written_components[k].view());
  }
  return l;
}

// The lists as the stored run at RUN holds them; false when its record
// cannot be read.
bool StoredLists(int run, Lists& l) {
  DataSetGuard guard(2);
  const Fld irz = F("RUN.IRZ"), irs = F("RUN.IRS"), trs = F("RUN.TRS");
  if (run <= 0 || !irz.ok || !irs.ok || !trs.ok || !DSADOK(run, irz.tab)) return false;
  const std::vector<int> sizes = Ints(irz, run, 4);
  if (sizes.size() < 4) return false;
  std::vector<int> ints = Ints(irs, run, std::clamp(sizes[0], 0, 650));
  ints.resize(650, 0);
  std::vector<std::string> texts = Texts(trs, run, 72, std::clamp(sizes[3], 0, 90));
  texts.resize(90);
  auto text3 = [&](int slot) { return Pad(texts[static_cast<std::size_t>(slot - 1)], 3); };
  l = Lists();
  l.count = ints[405 - 1];
  for (int k = 0; k < 10; ++k) {
    l.codes[static_cast<std::size_t>(k)] = ints[static_cast<std::size_t>(406 - 1 + k)];
    l.names.push_back(text3(49 + k));
    l.written_names.push_back(text3(69 + k));
  }
  l.written = ints[418 - 1];
  return true;
}

Lists StoredLists(const RunParameters& p) {
  Lists l;
  return StoredLists(p.run_record, l) ? l : CurrentLists(p);
}

void Missing(const Run& run, int dir, int& status) {
  MissingRecord(run, dir, false, Left(run.par.run_name.trimmed()));
  status = -1;
}

// Record of KEY in table CODE of the current directory DIR with its
// position count N; -1 after a report.
int Record(const Run& run, int dir, const std::string& code, std::span<const int> key, int& n, int& status) {
  const int rec = FindRecord(code, key);
  if (rec < 1) {
    Missing(run, dir, status);
    return -1;
  }
  const std::vector<int> nsz = Ints(F(code + ".NSZ"), rec, 1);
  n = nsz.empty() ? -1 : nsz[0];
  return PositionsFit(run, dir, n, status) ? rec : -1;
}

// Reads component K (from 1) of the lists L, named WANTED; K 0 (a name not
// among them) is reported.
void Read(const Run& run, int k, const Lists& l, const std::string& wanted, int& status) {
  RunParameters& p = run.par;
  WorkArrays& w = run.work;
  const WaveView& v = run.wave;
  if (k == 0) {
    MSGPUT("Invalid name of stress component");
    MSGATX(1, wanted);
    MSGATX(0, ". Stress component is skipped.");
    MSGUSE(2);
    status = -1;
    return;
  }
  const int c = l.codes[static_cast<std::size_t>(k - 1)];
  if (c < 0 || c > 10) return;
  const std::array<int, 4> key4 = ComponentKey(p, k);
  const std::array<int, 3> key3 = ResultKey(p);
  int n = 0;
  auto sea = [&] { return static_cast<std::size_t>(std::max(0, v.NSEA)) * n; };
  auto moments = [&](int dir, const std::string& code, std::span<const int> key, std::vector<float>& to) {
    DataSetGuard guard(dir);
    const int rec = Record(run, dir, code, key, n, status);
    if (rec < 1) return false;
    Into(Reals(F(code + "." + code), rec, static_cast<int>(sea())), to, sea());
    return true;
  };
  auto max_sea_states = [&](const std::string& code, int rec) {
    const std::size_t smx = static_cast<std::size_t>(std::max(0, v.NDIRP) + 1) * n;
    Into(Ints(F(code + ".SMX"), rec, static_cast<int>(smx)), w.comp_max_sea_state_read, smx);
  };
  // STA: FCC and the static stresses, with the worst sea states of a
  // component.
  auto statics = [&](bool smx) {
    DataSetGuard guard(p.dir_sta);
    const int rec = Record(run, p.dir_sta, "STA", key4, n, status);
    if (rec < 1) return false;
    if (smx) max_sea_states("STA", rec);
    p.check_kind.set(Pad(Text(F("STA.FCC"), rec, 8), 8));
    Into(Reals(F("STA.STR"), rec, n), w.static_stress_read, static_cast<std::size_t>(n));
    return true;
  };
  if (c > 0) {
    p.vtf_component_taken = 1;
    p.vtf_run_component.set(wanted);
    const int m0 = p.component_dir_base + 2 * c - 1, m2 = p.component_dir_base + 2 * c;
    if (!moments(m0, kM0Codes[c - 1], key4, w.comp_m0_read)) return;
    if (!moments(m2, kM2Codes[c - 1], key4, w.comp_m2_read)) return;
    statics(true);
    return;
  }
  if (!moments(p.dir_mm0, "MM0", key3, w.moment_m0)) return;
  if (!moments(p.dir_mm2, "MM2", key3, w.moment_m2)) return;
  if (!statics(false)) return;
  DataSetGuard guard(p.dir_fs1);
  const int rec = Record(run, p.dir_fs1, "FS1", key3, n, status);
  if (rec > 0) max_sea_states("FS1", rec);
}

// The chosen VTF component J, found through the VTF components written.
void Get(const Run& run, int j, int& status) {
  const RunParameters& p = run.par;
  const bool stored = (p.vtf_print_in_progress || p.dump_in_progress) && p.run_record > 0;
  const Lists l = stored ? StoredLists(p) : CurrentLists(p);
  const std::string wanted = j >= 1 && j <= 10 ? std::string(p.vtf_chosen_components[j - 1].view()) : "   ";
  int k = 0;
  const int count = std::clamp(l.count, 0, 10);
  for (int m = 1; m <= std::clamp(l.written, 0, 10) && k == 0; ++m) {
    if (l.written_names[m - 1] != wanted) continue;
    for (int i = 1; i <= count && k == 0; ++i)
      if (l.names[i - 1] == wanted) k = i;
  }
  Read(run, k, l, wanted, status);
}

}  // namespace

void ResetComponentRecords() { FirstUse().fill(true); }

void PutComponents(const Run& run, int component, int& status) { Put(run, component, status); }
void GetComponent(const Run& run, int component, int& status) { Get(run, component, status); }

void ReadRunComponent(const Run& run, std::string_view name, int& status) {
  Lists l;
  if (!StoredLists(run.par.run_record, l)) l = CurrentLists(run.par);
  const std::string wanted = Pad(std::string(name), 3);
  int k = 0;
  for (int i = 1; i <= std::clamp(l.count, 0, 10) && k == 0; ++i)
    if (l.names[static_cast<std::size_t>(i - 1)] == wanted) k = i;
  Read(run, k, l, wanted, status);
}

bool StoredLongTermComponents(int run_record, LongTermComponents& components) {
  Lists l;
  if (!StoredLists(run_record, l)) return false;
  components = LongTermComponents();
  components.count = std::clamp(l.count, 0, 10);
  components.codes = l.codes;
  for (size_t k = 0; k < 10; ++k) components.names[k] = l.names[k];
  return true;
}

}  // namespace sf

void SFDSLT(std::string_view option, int component, int& status) {
  if (option == "PUT") {
    sf::PutComponents(sf::CurrentRun(), component, status);
  } else if (option == "GET") {
    sf::GetComponent(sf::CurrentRun(), component, status);
  }
}
