// The dump and exceedance files of a stored run.
#include "fatigue/output/dump.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/check.h"
#include "fatigue/engine/layouts.h"
#include "fatigue/engine/work_arrays.h"
#include "fatigue/output/output_internal.h"
#include "fatigue/run_store/cases.h"
#include "fatigue/run_store/lists.h"
#include "fatigue/run_store/results.h"
#include "fatigue/run_store/stored_run.h"
#include "fatigue/run_store/work.h"
#include "frame/selections.h"
#include "runtime/messages/messag.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "ui/appif.h"

namespace sf::dump {
namespace {

// Opens the dump file of KIND ("DMP" or "PEX") on UNIT as its settings name
// it: NEW (keeping an old file as .bak) or appended. The open status.
int OpenFile(const RunParameters& par, std::string_view kind, int unit, Chars<72>& stored) {
  const std::string k(kind);
  FField prefix(72), name(72), ext(11);
  DAGETC(k + " FIL PRFX", prefix);
  DAGETC(k + " FIL NAME", name);
  DAGETC(k + " FIL EXT ", ext);
  const std::string e = "." + std::string(FTrim(FCut(ext.view(), 10)));
  const std::string joined = prefix.str() + name.str() + e;
  if (!out::FileNameOk(joined, 72, "The dump file name")) return rt::kIoBadName;
  stored.set(joined);
  int ios = 0;
  if (par.new_dump_file) {
    ios = rt::CloseUnit(unit);
    if (ios != 0) return ios;
    BROPEN(unit, prefix.str(), name.str(), e, "NEW", "FORMATTED", ios);
  } else {
    BROPEN(unit, prefix.str(), name.str(), e, "APPEND", "FORMATTED", ios);
    // Only a missing file is started anew; an existing one is never replaced.
    if (ios == rt::kIoFileNotFound) BROPEN(unit, prefix.str(), name.str(), e, "NEW", "FORMATTED", ios);
  }
  if (ios != 0) {
    MSGPUT("Error return from OPENSQ when opening");
    MSGATX(0, " file");
    MSGATX(1, joined);
    MSGPUT("IOSTAT =");
    MSGAIN(1, ios);
    MSGUSE(2);
  }
  return ios;
}

std::string RunName(const RunParameters& par) { return std::string(FTrimBoth(par.run_name.view())); }

void NotAnalysed(const RunParameters& par, bool hot, std::string_view name, bool dmp, bool pex) {
  MSGPUT(" ");
  MSGUSE(0);
  MSGPUT("Dump Print of Fatigue Results for run");
  MSGATX(1, RunName(par));
  MSGATX(0, ":");
  MSGATX(1, hot ? "Input hotspot" : "Input element");
  MSGATX(1, FTrimBoth(name));
  MSGATX(1, hot ? "is not among hotspots analysed in" : "is not among elements analysed in");
  MSGATX(1, "requested run. No dump print for this");
  MSGATX(1, hot ? "hotspot." : "element.");
  MSGUSE(0);
  const std::string line = FPadded(std::string(hot ? " Hotspot " : " Element ") + std::string(FTrimBoth(name)) +
                                       " is not analysed in " + "run " + RunName(par),
                                   72);
  if (pex) out::Raw(kPexUnit, line);
  if (dmp) out::Raw(kDmpUnit, line);
}

// The frequencies of the run and the kept encounter frequencies.
struct Frequencies {
  std::vector<float> omega, encounter;
  bool moving = false;
};
Frequencies ReadFrequencies(const WaveEnvironment& e) {
  Frequencies f;
  f.omega.assign(e.omega.begin(), e.omega.begin() + std::min<size_t>(e.omega.size(), static_cast<size_t>(e.NOMG)));
  const int nfrq = static_cast<int>(f.omega.size());
  f.encounter.assign(static_cast<size_t>(nfrq) * static_cast<size_t>(std::max(e.NDIR, 0)), 0.0f);
  int k = 0;
  for (int d = 1; d <= e.NDIR; ++d) {
    if (!(e.dir_probability[static_cast<size_t>(d - 1)] >= 1e-12f)) continue;
    ++k;
    for (int q = 1; q <= nfrq; ++q) {
      const size_t at = static_cast<size_t>(q - 1) + static_cast<size_t>(nfrq) * static_cast<size_t>(d - 1);
      const int irec = at < e.result_case_table.size() ? e.result_case_table[at] : -1;
      int kind = 0, cmplx = 0, result = 0, st = 0;
      FField name(8);
      float dir = 0, omega = f.omega[static_cast<size_t>(q - 1)], enc = omega;
      CaseWaveGiven given;
      SFGRES(irec, kind, cmplx, result, name, dir, omega, enc, st, &given);
      if (st != 0) continue;
      f.encounter[static_cast<size_t>(q - 1) + static_cast<size_t>(nfrq) * static_cast<size_t>(k - 1)] = std::fabs(enc);
      if (given.frequency) f.omega[static_cast<size_t>(q - 1)] = omega;
      if (given.encounter && enc != omega) f.moving = true;
    }
  }
  return f;
}

// One entry of the run: POSITIONS check positions of the stored results.
struct Entry {
  Point pt;
  int record = 0, number = 0, npos = 1;
};

// Writes the dump of one run entry whose results are in the work arrays.
void DumpEntry(const Run& run, const Entry& en, const Frequencies& f, float life, int nlev, bool least_squares,
               bool dmp, bool pex, Exceedance& table) {
  const auto& o = run.par.dump_options;
  const WaveEnvironment& e = run.env;
  for (int p = 1; p <= en.npos; ++p) {
    if (dmp && o[1]) {
      if (f.moving && (p == 1 || en.pt.hotspot)) ExcitationTable(run, kDmpUnit, f.omega, f.encounter);
      TransferTable(run, kDmpUnit, en.pt, p, p == 1, f.omega);
    }
    const bool levels = pex && (o[0] || o[10]);
    if (levels) table.SetUp(run, nlev, p, life);
    if (dmp && o[2]) MomentHeader(kDmpUnit, en.pt, p);
    for (int s = 1; s <= e.NSEA; ++s) {
      const int d = e.sea_dir[static_cast<size_t>(s - 1)];
      if (d < 1 || d > e.NDIR || !(e.dir_probability[static_cast<size_t>(d - 1)] >= en.pt.tiny())) continue;
      if (dmp && o[2]) MomentRow(run, kDmpUnit, en.pt, s, p);
      if (levels) table.Add(s, p);
    }
    if (dmp && o[3]) SeaStateDamage(run, kDmpUnit, en.pt, p);
    if (dmp && o[5]) DirectionDamage(run, kDmpUnit, en.pt, p);
    if (pex && o[10]) table.RangeSections(kPexUnit, en.pt, p);
    if (pex && o[0]) table.ProbabilitySections(kPexUnit, en.pt, p);
    if (pex && o[9]) table.WeibullSection(kPexUnit, least_squares, p);
    if (dmp && o[4]) PositionDamage(run, kDmpUnit, en.pt, p);
  }
}

// The message of a dump without print options; true when it was given.
bool NoOptions(const RunParameters& par) {
  const auto& o = par.dump_options;
  if (o[0] || o[11] || o[10]) return false;
  MSGPUT(" ");
  MSGUSE(0);
  MSGPUT("Dump Print of Fatigue Results for run");
  MSGATX(1, RunName(par));
  MSGATX(0, ":");
  MSGPUT("No print options turned on. Use command");
  MSGATX(1, "DEFINE FATIGUE-RESULTS-DUMP");
  MSGUSE(1);
  return true;
}

// Opens the DMP file (PEX false) or the PEX file and writes its header:
// the open status.
int Start(const Run& run, bool pex, std::string_view points, std::string_view when) {
  RunParameters& p = run.par;
  const int unit = pex ? kPexUnit : kDmpUnit;
  const int ios = OpenFile(p, pex ? "PEX" : "DMP", unit, pex ? p.exceedance_file_name : p.dump_file_name);
  if (ios == 0) FileHeader(run, unit, pex, RunName(p), points, when);
  return ios;
}

}  // namespace

void ReportWriteFailure(const RunParameters& par, int ios) {
  MSGPUT(" ");
  MSGPUT("Dump print of fatigue results for run");
  MSGATX(1, RunName(par));
  MSGATX(1, "could not be written:");
  MSGOPR(ios);
  MSGUSE(2);
}

namespace {

int Number(std::string_view name) {
  const std::string_view t = FTrimBoth(name);
  int v = 0;
  for (char c : t) {
    if (c < '0' || c > '9' || v > 100000000) return 0;
    v = 10 * v + (c - '0');
  }
  return v;
}

// What the dump of a run's points shares.
struct DumpRun {
  std::vector<int> checked;  // the run's element or hotspot records
  std::string points;        // the run's check points
  int nlev = 0;
  float life = 0;
  bool dmp = false, pex = false, dmp_open = false, pex_open = false, least_squares = false;
  Frequencies freq;
  Exceedance table;
};

// Fetches the stored results of EN into the work arrays; false when they
// cannot be (STATUS the status of a failed allocation).
bool Fetch(const Run& run, const Entry& en, int nlev, int& status) {
  RunParameters& p = run.par;
  p.check_object_record = en.record;
  p.check_object_number = en.number;
  p.NPOS = p.position_count = en.npos;
  int s = 0;
  AllocateWork(run, 1, nlev, s);
  if (s == 0) AllocateWork(run, 2, 0, s);
  if (s == 0) AllocateWork(run, 4, 0, s);
  if (s != 0) {
    status = s;
    return false;
  }
  GetResults(run, s);
  return s == 0;
}

// The elements of the dialog's text (a blank text, a run's own dump, is
// the current selection); empty after the message when there are none.
std::vector<int> ChosenElements(const RunParameters& p) {
  FField sel(8);
  int xs = 0;
  XSGTXT("MemNam", sel, xs);
  std::string selection(FTrimBoth(sel.view()));
  int bs = 0;
  if (selection.empty())
    ResolveSelection(p, "", bs);
  else
    FSMBEG(std::string(8 - std::min<size_t>(8, selection.size()), ' ') + selection, bs);
  std::vector<int> chosen;
  if (bs >= 0)
    for (int a = -1;;) {
      FSMNXT(a);
      if (a == -1) break;
      chosen.push_back(a);
    }
  FSMEND();
  if (chosen.empty()) {
    MSGPUT(" ");
    MSGUSE(0);
    if (selection.empty()) {
      MSGPUT("Element selected does not exists.");
    } else if (frm::IsDefaultSet(selection)) {
      MSGPUT("Current element selection is empty.");
    } else {
      MSGPUT("Element");
      MSGATX(1, selection);
      MSGATX(1, "does not exists.");
    }
    MSGUSE(1);
  }
  return chosen;
}

// The dump of the CHOSEN elements of the run.
void DumpElements(const Run& run, DumpRun& d, const std::vector<int>& chosen, int& status) {
  RunParameters& p = run.par;
  for (const int a : chosen) {
    const std::string ename = Text(F("MEM.NAM"), a, 8);
    if (std::find(d.checked.begin(), d.checked.end(), a) == d.checked.end()) {
      NotAnalysed(p, false, ename, d.dmp_open, d.pex_open);
      continue;
    }
    Entry en;
    en.pt.name = std::string(FTrimBoth(ename));
    en.pt.element = Number(ename);
    en.record = a;
    const std::vector<int> con = Ints(F("MEM.CON"), a, 1);
    en.number = out::ResultNumber(ename, con.empty() ? a : con[0]);
    const int type = Int(F("MEM.TYP"), a);
    int isurf = 0, npt = Int(F("MEM.NSP"), a), npos = 0, plist[10] = {};
    SFEPOS(FCut(d.points, 8), type, isurf, p.element_side.view(), npt, npos, plist);
    en.npos = std::clamp(npos, 1, 10);
    p.check_object_name.set(FPadded(en.pt.name, 12));
    if (d.pex) PexPointHeader(kPexUnit, en.pt, en.npos, d.nlev, d.life);
    if (!Fetch(run, en, d.nlev, status)) continue;
    DumpEntry(run, en, d.freq, d.life, d.nlev, d.least_squares, d.dmp, d.pex, d.table);
  }
}

// The hotspots to dump: those chosen in the dialog during a dump, else
// all; empty after the message when there are none.
std::vector<std::string> ChosenHotspots(const RunParameters& par, const std::string& run) {
  const Fld nme = F("HOT.NME");
  std::vector<std::string> names;
  if (!nme.ok || Count(nme) == 0) {
    MSGPUT("Dump print of fatigue results for run");
    MSGATX(1, run);
    MSGATX(0, ": No hotspots in hotspot tables,");
    MSGATX(1, "results can not be printed");
    MSGUSE(1);
    return names;
  }
  if (!par.dump_in_progress) {
    for (int r = Next(nme, -1); r > 0; r = Next(nme, r)) names.push_back(Text(nme, r, 12));
    return names;
  }
  const int room = Count(nme);
  std::vector<char> buf(static_cast<size_t>(12 * room), ' ');
  int count = 0, xs = 0;
  XSGTVC("PriDmpHotNam", buf.data(), 12, room, count, xs);
  for (int i = 0; i < std::min(count, room); ++i) names.emplace_back(buf.data() + 12 * i, 12);
  if (names.empty()) {
    MSGPUT(" ");
    MSGUSE(0);
    MSGPUT("No hotspots have been selected.");
    MSGATX(1, "Input ignored.");
    MSGUSE(1);
  }
  return names;
}

// The dump of the run's hotspots NAMES, each point in the order the run
// checked them.
void DumpHotspots(const Run& r, DumpRun& d, const std::vector<std::string>& names, int& status) {
  const Fld nme = F("HOT.NME");
  // The run checks the points of a hotspot in the order t/2, 3t/2, hotspot.
  static const int kPoint[3] = {2, 3, 1};
  static const char* const kText[4] = {"", "Hot ", "t/2 ", "3t/2"};
  static const char* const kElement[4] = {"", "HOT.ELH", "HOT.ELI", "HOT.ELJ"};
  for (const std::string& hn : names) {
    const int rec = FindText(nme, FPadded(FTrimBoth(hn), 12));
    if (rec == -1) break;
    int k = 0;
    bool found = false;
    for (size_t i = 0; i < d.checked.size(); ++i) {
      if (d.checked[i] != rec) {
        k = 0;
        continue;
      }
      found = true;
      const int point = kPoint[k % 3];
      ++k;
      Entry en;
      en.pt.hotspot = true;
      en.pt.name = std::string(FTrimBoth(hn));
      en.pt.position = kText[point];
      en.pt.element = Number(Text(F(kElement[point]), rec, 12));
      en.record = rec;
      en.number = point;
      en.npos = 1;
      if (d.pex) PexPointHeader(kPexUnit, en.pt, 3, d.nlev, d.life);
      if (!Fetch(r, en, d.nlev, status)) continue;
      DumpEntry(r, en, d.freq, d.life, d.nlev, d.least_squares, d.dmp, d.pex, d.table);
    }
    if (!found) NotAnalysed(r.par, true, hn, d.dmp_open, d.pex_open);
  }
}

}  // namespace
}  // namespace sf::dump

void sf::dump::DumpNamedRun(RunParameters& p, int& status) {
  if (NoOptions(p)) return;
  int rec = -1;
  {
    DataSetGuard guard(2);
    rec = FindText(F("RUN.NAM"), Right(p.run_name.view(), 8));
  }
  if (rec <= 0) {
    status = 1;
    return;
  }
  int st = 0;
  const std::unique_ptr<StoredRun> stored = StoredRun::Open(p.run_name.view(), p, st);
  if (!stored) {
    status = st;
    return;
  }
  DumpStoredRun(stored->run(), stored->description(), status);
  p = stored->par();
}

void sf::dump::DumpStoredRun(const Run& r, const RunDescription& d, int& status) {
  RunParameters& p = r.par;
  DataSetGuard guard(2);
  const auto& o = p.dump_options;
  const std::string run = RunName(p);
  if (NoOptions(p)) return;
  const FField points(12, d.check_points.view());
  const float life = d.design_life;
  int nlev = p.exceedence_levels;
  if (nlev == 0) DAGEIC("EXCEEDENCE LEVELS", nlev);
  nlev = std::clamp(nlev, 2, 201);
  FSMEND();
  const bool hot_run = FEqual(FCut(points.view(), 8), "HOTSPOTS");
  const std::string when = DumpTime();
  const Fld runmem = F(hot_run ? "RUN.HOT" : "RUN.MEM");
  int entries = 0;
  if (runmem.ok) SFFREC(runmem.tab, p.run_record, runmem.fld, entries);
  if (entries <= 0) {
    MSGPUT(" ");
    MSGUSE(0);
    MSGPUT("Dump print of fatigue results for run");
    MSGATX(1, run);
    MSGATX(0, ": The run has no hotspots, results can not be");
    MSGATX(1, "printed");
    MSGUSE(1);
    status = -1;
    return;
  }
  DumpRun job;
  job.checked.resize(static_cast<size_t>(entries));
  DEDYIA(JGET, runmem.tab, p.run_record, runmem.fld, 1, entries, job.checked);
  job.points = std::string(points.view());
  job.nlev = nlev;
  job.life = life;
  job.dmp = o[11];
  job.pex = o[0] || o[10];
  // The points are chosen before the files are opened: a dump refused
  // leaves a file it would have replaced as it was.
  const std::vector<int> elements = hot_run ? std::vector<int>{} : ChosenElements(p);
  const std::vector<std::string> hotspots = hot_run ? ChosenHotspots(p, run) : std::vector<std::string>{};
  if (elements.empty() && hotspots.empty()) {
    if (!hot_run) status = 1;  // no element chosen fails the command
    return;
  }
  // The first failed write or close of the files; also the status.
  const auto close = [&] {
    int cs = 0;
    if (job.pex_open) cs = rt::CloseUnit(kPexUnit);
    if (job.dmp_open) {
      const int c2 = rt::CloseUnit(kDmpUnit);
      if (cs == 0) cs = c2;
    }
    const int we = out::TakeWriteError();
    const int io = we != 0 ? we : cs;
    if (io != 0 && status == 0) status = io;
    return io;
  };
  out::TakeWriteError();
  if (job.dmp) {
    const int ios = Start(r, false, points.view(), when);
    if (ios != 0) {
      status = ios;
      return;
    }
    job.dmp_open = true;
  }
  if (job.pex) {
    const int ios = Start(r, true, points.view(), when);
    if (ios != 0) {
      status = ios;
      close();
      return;
    }
    job.pex_open = true;
  }
  job.least_squares = p.weibull_parameters_switch >= 1;
  if (o[1]) job.freq = ReadFrequencies(r.env);
  if (hot_run)
    DumpHotspots(r, job, hotspots, status);
  else
    DumpElements(r, job, elements, status);
  const int io = close();
  if (io != 0) {
    ReportWriteFailure(p, io);
    return;
  }
  MSGPUT(" ");
  MSGPUT("Dump print of fatigue results for run");
  MSGATX(1, run);
  MSGATX(1, "completed");
  MSGUSE(0);
}

namespace sf::dump {
namespace {
// The run whose point dump files were opened last.
std::string& LastDumped() {
  static std::string run;
  return run;
}
bool Open(int unit) { return rt::InquireUnit(unit).open; }
}  // namespace
void ResetPointDumpForTests() { LastDumped().clear(); }
}  // namespace sf::dump

void sf::dump::DumpPoint(const Run& r, std::string_view points, int& status) {
  RunParameters& p = r.par;
  DataSetGuard guard(2);
  float life = 0;
  DAGERC("FATIGUE LIFE", life);
  if (NoOptions(p)) return;
  const auto& o = p.dump_options;
  int nlev = p.exceedence_levels;
  if (nlev == 0) DAGEIC("EXCEEDENCE LEVELS", nlev);
  nlev = std::clamp(nlev, 2, 201);
  const std::string run = RunName(p), when = DumpTime();
  const bool dmp = o[11], pex = o[0] || o[10];
  // A new run opens the files; so does a point whose files the run driver
  // has closed since (a later run under the name of the last one).
  const bool new_run = run != LastDumped();
  out::TakeWriteError();
  for (const bool x : {false, true}) {
    if (!(x ? pex : dmp) || (!new_run && Open(x ? kPexUnit : kDmpUnit))) continue;
    const int ios = Start(r, x, points, when);
    if (ios != 0) {
      status = ios;
      return;
    }
  }
  LastDumped() = run;
  Entry en;
  en.pt.check = true;
  en.pt.name = std::string(FTrimBoth(p.check_object_name.view()));
  if (FEqual(FCut(points, 8), "HOTSPOTS")) {
    static const char* const kText[4] = {"", "Hot ", "t/2 ", "3t/2"};
    static const char* const kElement[4] = {"", "HOT.ELH", "HOT.ELI", "HOT.ELJ"};
    const CheckOptions& c = Check();
    const int point = std::clamp(c.hot_kind, 1, 3);
    en.pt.hotspot = true;
    en.pt.name = std::string(FTrimBoth(c.hot_name));
    en.pt.position = kText[point];
    en.pt.element = c.hot_record > 0 ? Number(Text(F(kElement[point]), c.hot_record, 12)) : 0;
    en.record = c.hot_record;
    en.number = point;
  } else {
    en.pt.element = p.check_object_number;
    en.record = p.check_object_record;
    en.number = p.check_object_number;
    en.npos = std::clamp(p.NPOS, 1, 10);
  }
  if (pex) PexPointHeader(kPexUnit, en.pt, en.pt.hotspot ? 3 : en.npos, nlev, life);
  // The frequencies of the check: the run's wave frequencies and the
  // encounter frequencies the engine kept.
  Frequencies f;
  if (o[1]) {
    const WaveEnvironment& e = r.env;
    const WorkArrays& w = r.work;
    f.omega.assign(e.omega.begin(), e.omega.begin() + std::min<size_t>(e.omega.size(), static_cast<size_t>(e.NOMG)));
    f.encounter.assign(w.encounter_frequency.begin(), w.encounter_frequency.end());
    f.moving = Check().forward_speed;
  }
  Exceedance table;
  DumpEntry(r, en, f, life, nlev, p.weibull_parameters_switch >= 1, dmp, pex, table);
  const int we = out::TakeWriteError();
  if (we != 0) {
    ReportWriteFailure(p, we);
    status = we;
  }
}

void SFPDMP(int& status) { sf::dump::DumpNamedRun(sf::CurrentRun().par, status); }

// The run has laid out the element's check positions: ITYPE is not needed.
void SFDMPP(std::string_view points, int /*itype*/, int& status) {
  sf::dump::DumpPoint(sf::CurrentRun(), points, status);
}
