/*
 * Counts the runs of the run table and deletes a fatigue run with everything stored under it.
 * SFDRUN removes the usage factors, saved results, element set and wave environment before the run
 * record itself, because those steps still need the record or its number. SFDRES clears the result
 * tables and can also be called alone. Directories are switched on the way, so the routines note
 * the current one and return to it.
 */
#include "fatigue/hotspots/runs.h"

#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/sets/travem.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/tables.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/hotspots/hotspots_internal.h"
#include "frame/helpers.h"
#include "frame/state.h"

namespace sf {
namespace {

// Entry 10 of RUN.LRS: 1 when the run did not save its results.
bool SavedResults(int rec) {
  const std::vector<int> lrs = Ints(F("RUN.LRS"), rec, 100);
  // A list too short to have entry 10 counts as saved, so its results are still looked for on
  // deletion.
  return lrs.size() < 10 || lrs[9] != 1;
}

// Deletes the records of table TAB (key field IDT) of directory DIR whose
// first key value is IRUN.
void DeleteResults(int dir, std::string_view tab, int irun) {
  if (!DataSetOpen(dir)) return;
  int st = 0;
  // Leaves DIR as the current directory; SFDRES returns to the earlier one after the last table.
  SETCDR(dir, st);
  if (st != 0) return;
  const Fld idt = F(std::string(tab) + ".IDT");
  if (!idt.ok) return;
  // Numbers are collected first and deleted afterwards, so the walk never has to continue from a
  // record that is gone.
  std::vector<int> gone;
  for (int rec = Next(idt, -1); rec != -1; rec = Next(idt, rec)) {
    const std::vector<int> key = Ints(idt, rec, 4);
    if (!key.empty() && key[0] == irun) gone.push_back(rec);
  }
  for (int rec : gone) DEDELR(idt.tab, rec);
}

// Deletes the element set NAME (the first of that name in table order).
void DeleteSet(std::string_view name) {
  const Fld setnam = F("SET.NAM");
  const Fld memnam = F("MEM.NAM");
  if (!setnam.ok) return;
  const std::string key = Pad(name, 8);
  for (int rec = Next(setnam, -1); rec != -1; rec = Next(setnam, rec)) {
    if (Text(setnam, rec, 8) != key) continue;
    // The members are taken out while the set record still exists.
    if (memnam.ok) DMREMO(rec, -1, 0, memnam.tab);
    DEDELR(setnam.tab, rec);
    RefreshSetLists();
    frm::Selection& s = frm::MemberSelection();
    // The selection and the working set hold record numbers, so they are reset when they point at
    // the deleted set.
    if (s.set == rec) s = frm::Selection{-1, -1, 1, -1};
    if (hs::WorkingSet() == rec) hs::WorkingSet() = 0;
    return;
  }
}

}  // namespace
}  // namespace sf

void SFNRUN(std::string_view kind, int& count, int& status) {
  status = 0;
  int noted = sf::CurrentDataSet();
  {
    int st = 0;
    SETCDR(2, st);
    const sf::Fld nam = sf::F("RUN.NAM"), chk = sf::F("RUN.CHK"), lrs = sf::F("RUN.LRS");
    if (st == 0 && nam.ok && chk.ok && lrs.ok) {
      const std::string k(FCut(kind, 3));
      // Set only once the fields are found; otherwise the caller's COUNT is unchanged.
      count = 0;
      for (int rec = sf::Next(nam, -1); rec != -1; rec = sf::Next(nam, rec)) {
        const std::string c = sf::Text(chk, rec, 8);
        const bool element = c == "ELEMENT ", hotspot = c == "HOTSPOT ";
        const bool saved = sf::SavedResults(rec);
        // "Exe" counts every run, "Ele" and "Hot" those of one check type, and the forms with S
        // only runs with saved results.
        if (k == "Exe" || (k == "SEx" && saved) || (k == "Ele" && element) || (k == "SEl" && element && saved) ||
            (k == "Hot" && hotspot) || (k == "SHo" && hotspot && saved))
          ++count;
      }
    }
  }
  if (noted > 0) SETCDR(noted, status);
}

void SFDRUN(std::string_view name, int& status) {
  status = 1;
  sf::DataSetGuard guard(2);
  int st = 0;
  FCHSUP(st);
  if (st != 0) return;
  const sf::Fld nam = sf::F("RUN.NAM");
  if (!nam.ok) return;
  const int irun = sf::FindText(nam, sf::Right(name, 8));
  // A run of another type is left alone, with status 1.
  if (irun == -1 || !FEqual(sf::Text(sf::F("RUN.TYP"), irun, 16), "FATIGUE")) return;
  const bool element_run = sf::Text(sf::F("RUN.CHK"), irun, 8) == "ELEMENT ";
  // Usage factors of the run.
  const sf::Fld userun = sf::F("USE.RUN"), useint = sf::F("USE.INT");
  if (userun.ok && sf::Count(userun) > 0) {
    if (useint.ok) DSSORT(useint.tab, useint.fld, JNONE, JSTON);
    std::vector<int> gone;
    for (int rec = sf::Next(userun, -1); rec != -1; rec = sf::Next(userun, rec))
      if (sf::Int(userun, rec) == irun) gone.push_back(rec);
    for (int rec : gone) DEDELR(userun.tab, rec);
  }
  // Has to precede the deletion of the run, since the flag is read from its record.
  if (sf::SavedResults(irun)) {
    int rs = 0;
    SFDRES(irun, rs);
  }
  if (element_run) sf::DeleteSet(name);
  sf::DeleteEnvironment(name);
  DEDELR(nam.tab, irun);
  status = 0;
  sf::RunParameters& p = sf::RunPar();
  const int left = sf::Count(nam);
  if (left == 0) {
    p.run_name.set("");
    p.run_record = -1;
  } else if (FEqual(sf::Right(name, 8), p.run_name.view()) || p.run_record == irun) {
    // The deleted run is no longer the current one, by name or by the
    // record a dialog chose: the last run left is.
    const int last = sf::Previous(nam, -1);
    p.run_name.set(sf::Text(nam, last, 8));
    p.run_record = last;
  }
}

void SFDRES(int irun, int& status) {
  status = 0;
  const int noted = sf::CurrentDataSet();
  const sf::RunParameters& p = sf::RunPar();
  const struct {
    int dir;
    const char* tab;
  } tables[] = {{p.dir_fs1, "FS1"}, {p.dir_fs2, "FS2"}, {p.dir_pcs, "PCS"}, {p.dir_pds, "PDS"}, {p.dir_mm0, "MM0"},
                {p.dir_mm1, "MM1"}, {p.dir_mm2, "MM2"}, {p.dir_mm4, "MM4"}, {p.dir_sta, "STA"}};
  for (const auto& t : tables) sf::DeleteResults(t.dir, t.tab, irun);
  // The component moments of the long-term statistics, when their
  // directories are open.
  if (p.component_dir_base > 0)
    for (int n = 1; n <= 20; ++n) {
      // Odd N is the M0 table and even N the M2 table of the same component: N = 1 and 2 give
      // component 0, N = 19 and 20 give component 9.
      const int comp = (n - 1) / 2;
      sf::DeleteResults(p.component_dir_base + n, n % 2 == 1 ? sf::kM0Codes[comp] : sf::kM2Codes[comp], irun);
    }
  if (noted > 0) SETCDR(noted, status);
}
