// Start of work on a model database, the end of work, the wind-up after a
// fatal error, the result directories of a data set and the read-back of
// the wave directions.
#include "fatigue/core/session.h"

#include <string>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/sets/travem.h"
#include "database/settings/zenfor.h"
#include "dhs/dhs.h"
#include "environment/tables.h"
#include "fatigue/core/core_internal.h"
#include "fatigue/core/parameters.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/standins.h"
#include "fatigue/core/tables.h"
#include "fatigue/core/timing_internal.h"
#include "fatigue/core/transfer.h"
#include "fatigue/core/wave_environment.h"
#include "frame/superelements.h"
#include "frame/tables.h"
#include "graphics/display/display.h"
#include "graphics/kernel/devlst.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "print/page_print.h"
#include "print/table_print.h"
#include "response/store/bodies.h"
#include "response/store/settings.h"
#include "response/store/tables.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/version.h"
#include "runtime/system/failures.h"
#include "runtime/system/run_start.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/text/ftext.h"
#include "ui/appif.h"

namespace sf {
namespace {

constexpr int kScreenUnit = 6, kPlotUnit = 18, kScratchResults = 14;
constexpr int kStoreWords = 8388608, kPageWords = 4096, kMaxWords = 268435456;

// The version record of the application.
struct Version {
  FField name{11}, description{72}, version{11}, text4{11}, text5{72}, date{11};
  Version() { VERSION_0(name, description, version, text4, text5, date); }
};

// The failure report of a step of SFINIT.
void StartFailure(std::string_view step, int status) {
  MSGPUT("An error occured during initialization");
  MSGPUT("S/R SFINIT, Call to $$$$$$, Status = $$$$$");
  MSGTXT(step);
  MSGINT(status);
  MSGPUT("Please contact your KALIX representative");
  MSGUSE(0);
}

// The warning of an old database without wave data.
void NoWaveData() {
  MSGPUT("Reading OLD file. No Wave Data found.");
  MSGATX(1, "You may NOT perform a fatigue analysis");
  MSGUSE(1);
}

// Creates (NEW) or opens directory DIR of the model database with TEXT and
// the maxima; STATUS of the database.
void OpenDirectory(int dir, bool create, std::string_view text, int mxtab, int mxfld, int& status) {
  std::string t = FPadded(text, 72);
  int ms = kMaxWords;
  DSDIRO(kDbUnit, dir, create ? JNEWRW : JOLDRW, 0, JCOMON, FText(t), mxtab, mxfld, ms, status);
}

// Opens or creates one result directory; for a new one defines its name
// index, its table (DEFINE, under LABEL) and completes it. STEP names the
// failing step.
void ResultDirectory(int dir, bool create, std::string_view text, int mxtab, std::string_view label,
                     void (*define)(int&), std::string& step, int& status, int base = 0, std::string_view code = {}) {
  step = "DSDIRO";
  OpenDirectory(dir, create, text, mxtab, 36, status);
  if (status != 0 || !create) return;
  step = "DEDIDT";
  DEDIDT(status);
  if (status != 0) return;
  step = std::string(label);
  if (define) {
    define(status);
  } else {
    SFDCMP(dir, base, code, status);
  }
  if (status != 0) return;
  step = "DSDIRU";
  DSDIRU(kDbUnit, dir, 0, FPadded(text, 6), status);
  if (status != 0) return;
  step = "DEDCID";
  DEDCID(status);
}

// The record of the last run stored in the superelement's directory (0:
// none): its parameters are the session's at the start.
int LastRun() {
  DataSetGuard guard(2);
  const Fld nam = F("RUN.NAM");
  return nam.ok ? Previous(nam, -1) : 0;
}

// Every step of "Initiate+Acc"; the failures are reported by SFINIT.
struct Start {
  std::string step;
  int status = 0;
  bool reported = false;  // the failing step gave its own report
  enum Failure { kNone, kEarly, kLate, kDisplay, kAtOnce } failure = kNone;

  bool Fail(Failure kind) {
    failure = kind;
    return false;
  }
  bool Check(Failure kind) { return status == 0 || Fail(kind); }

  bool Run(Version& v) {
    RunParameters& p = RunPar();
    int screen = 0, dbunit = 0, plot = 0, scratch = 0;
    FField label(6);
    SFINDB(screen, dbunit, plot, scratch, label, status);
    step = label.str();
    if (!Check(kEarly)) return false;
    p.program_name.set(v.name.view());
    p.program_version.set(v.version.view());
    p.program_date.set(v.date.view());
    p.program_description.set(v.description.view());
    p.screen_unit = screen;
    p.plot_unit = plot;
    p.exceedance_unit = 31;
    p.dump_unit = 89;
    p.vtf_unit = 35;
    p.vtf_unit_2 = 36;
    p.ltr_unit = 37;
    p.capacity_values[1] = kStoreWords;
    p.capacity_values[6] = kPageWords;

    FField prefix(32), model(32), state(3), device(15);
    step = "XSGTXT";
    XSGTXT("Prefix", prefix, status);
    if (status < 0) return Fail(kEarly);
    XSGTXT("Model", model, status);
    if (!Check(kEarly)) return false;
    step = "XSGALT";
    XSGALT("Status", state, status);
    if (!Check(kEarly)) return false;
    step = "XSGTXT";
    XSGTXT("Device", device, status);
    if (!Check(kEarly)) return false;
    p.new_database = state.view().substr(0, 3) == "New";
    startup_device = device.str();

    // The layers below report their failures on the print unit from here
    // on (a results file missing at the opening of an old database).
    INIPRT();
    FField file(72);
    BRCONC(prefix.view(), model.view(), ".MOD", file);
    step = "DSDBFO";
    int mxdir = 33;
    DSDBFO(kDbUnit, p.new_database ? JNEW : JOLD, file.trimmed(), mxdir, status);
    if (status == -19) status = 0;
    if (!Check(kEarly)) return false;
    if (p.new_database) {
      if (!NewDatabase(v, prefix.str(), model.str())) return false;
    } else {
      if (!OldDatabase()) return false;
      // The data sets of bodies read by the response statistics; the body
      // that "BODY NAME" names is current again.
      int st = 0;
      RSOPDS(st);
    }
    if (!PrintAndDisplay(v)) return false;
    if (!p.new_database) return true;
    // The initialised model is saved before the first command: a first
    // session that ends in any way leaves a database that opens.
    step = "DSDBFS";
    status = SaveModelDatabase();
    return Check(kDisplay);
  }

  bool NewDatabase(Version& v, const std::string& prefix, const std::string& model) {
    Say(0, {" ", "============================================", "|                                          |",
            "| ............. Please wait .............. |"});
    Say(0, {"| Initializing the VERGOL model file       |", "|                                          |",
            "============================================", " "});
    step = "DSDIRO";
    OpenDirectory(1, true, "Directory 1 for Common Data", 96, 288, status);
    if (status != 0) return Fail(kAtOnce);
    struct {
      const char* label;
      void (*call)(int&);
    } const steps[] = {
        {"DEDIDT", DEDIDT}, {"DEDYDT", DEDYDF}, {"DADADM", DADADM}, {"DADCTB", DADCTB}, {"SFINTB", SFINTB}};
    for (const auto& s : steps) {
      step = s.label;
      s.call(status);
      if (!Check(kEarly)) return false;
    }
    step = "DSDIRU";
    DSDIRU(kDbUnit, 1, 0, std::string(72, ' '), status);
    if (!Check(kEarly)) return false;
    step = "DEDCID";
    DEDCID(status);
    if (!Check(kEarly)) return false;
    step = "DACADM";
    int session = 1;
    FField title(72, "NONE");
    DACADM("INIT", v.name, v.version, session, title, status);
    if (!Check(kEarly)) return false;
    Say(0, {"Initialization completed correctly", " ", "NEW journal file created", " "});
    int one = 1;
    DASDIR("INSTALL", one);
    Say(0, {"Please proceed as follows: ", "--------------------------", " "});
    Say(0, {"Step 1 :........ Read a Results Interface File", "                 First use : FILE OPEN",
            "                 and then  : FILE TRANSFER", " "});
    Say(0, {"Step 2 :........ Proceed with your task", " "});
    step = "DAINCD";
    DAINCD(prefix, model, v.name.view(), v.version.view(), v.date.view(), kScreenUnit, kDbUnit, status);
    if (!Check(kEarly)) return false;
    step = "SFINCO";
    SFINCO(status);
    if (!Check(kEarly)) return false;
    for (const char* key : {"VLD SET CMPNAM ", "VLD SET DISPLAY", "VLD SET DRAWING", "VLD SET GRAPH  ",
                            "VLD SET GRA LIN", "VLD SET GRA X  ", "VLD SET GRA Y  ", "VLD SET GRA Z  ",
                            "VLD SET PLOT   ", "VLD SET PRINT  ", "VLD SET TITLE  "})
      DACHIC(key, -1);
    step = "RSINCD";
    RSDSET(kScratchResults, status);
    if (!Check(kEarly)) return false;
    FField body(16);
    DAGETC("BODY NAME", body);
    int st = 0;
    PUTSUP(body.view(), 0, 0, "Directory 1 for Common Data", 0, 1, v.date.view(), 0, st);
    return true;
  }

  bool OldDatabase() {
    RunParameters& p = RunPar();
    Say(0, {" ", "Accsessing an OLD database..... Please wait", " ", "OLD journal file opened", " "});
    // A file whose first session ended before its model was saved holds no
    // common directory: it holds no wave data either.
    if (db::DirectoryFree(kDbUnit, 1)) {
      NoWaveData();
      status = -1;
      reported = true;
      return Fail(kEarly);
    }
    step = "DSDIRO";
    OpenDirectory(1, false, "Directory 1 for Common Data", 96, 288, status);
    if (!Check(kEarly)) return false;
    step = "DEDIDT";
    DEDIDT(status);
    if (!Check(kEarly)) return false;
    step = "DEDYDT";
    DEDYDF(status);
    if (!Check(kEarly)) return false;
    int session = 1, st = 0;
    FField name(11, p.program_name.view()), version(11, p.program_version.view()), title(72, "NONE");
    DACADM("ENTER", name, version, session, title, st);
    int one = 1;
    DASDIR("INSTALL", one);
    SFDIRM(status);
    if (status != 0) {
      status = -1;
      reported = true;
      return Fail(kEarly);
    }
    FField superelement(16), loadset(16);
    DAGETC("SUPERELEMENT", superelement);
    if (superelement.view() == FPadded("$NONE", 16)) {
      Say(0, {"This database contains no superelements", "Please use the commands: FILE OPEN and FILE TRANSFER", " "});
      FField blank(16);
      FCSELR(blank, status);
      return status == 0 || Fail(kAtOnce);
    }
    DAGETC("LOADSET", loadset);
    FCSELR(loadset, status);
    if (status != 0) return Fail(kAtOnce);
    // A loadset whose results file cannot be used (FCSELR has named the
    // file): without its model's results the database is not opened.
    if (loadset.view() == FPadded("** None **", 16)) {
      step = "FCSELR";
      status = 1;
      return Fail(kEarly);
    }
    step = "SUPDIR";
    int dds = 0;
    SUPDIR("GET", superelement.view(), dds, status);
    if (!Check(kEarly)) return false;
    MSGPUT("Current Superelement is..... $$$$$$$$$$$$$$$$");
    MSGTXT(superelement.view());
    MSGPUT("Current Loadset is ......... $$$$$$$$$$$$$$$$");
    MSGTXT(loadset.view());
    MSGPUT(" ");
    MSGUSE(0);
    step = "DSDIRO";
    OpenDirectory(dds, false, "Superelement directory", 96, 288, status);
    if (!Check(kEarly)) return false;
    DMINIT("RESTART");
    D1BINI("RESTART");
    float window[6] = {};
    SFNNOD(window, st);
    SFDSRS("OLD", dds, status);
    if (status != 0) SFDSRS("NEW", dds, status);
    if (status == 0) {
      SFDMXX("OLD", status);
      if (status != 0) SFDMXX("NEW", status);
    }
    if (status != 0) {
      MSGPUT("An error occured when opening DS database");
      MSGATX(1, "directories for fatigue damage results.");
      MSGATX(1, "S/R SFINIT, Call to SFDSOP, Status = -1.");
      MSGATX(1, "Please contact your KALIX representative");
      MSGATX(1, step);
      MSGAIN(1, status);
      MSGUSE(0);
      status = -1;
      reported = true;
      return Fail(kEarly);
    }
    const int last = LastRun();
    if (last < 1) {
      Say(1, {"No Fatigue Check Results exist."});
      DefinitionRecord("GET", p);
      return true;
    }
    p.run_name.set(Right(Text(F("RUN.NAM"), last, 8), 8));
    // The definitions of the session before, over the last run's own; a
    // damaged record (told) leaves those it would have replaced: the last
    // run's, or a fresh program's (also where the last run's, taken for
    // want of the session's, have a list On without a value).
    RunParameters fresh = p;
    const bool run = RunRecord("GET", last, p);
    if (!DefinitionRecord("GET", p) && run) RunDefinitionsHoldValues(p, fresh, p.run_name.view());
    p.new_database = false;
    // Wave data that a check cannot use (statistics deleted or of another
    // kind since the last run) leave the environment unbuilt: the run
    // command refuses them with its reasons, and the database opens.
    int unfit = 0;
    SFGENV("NON", 0, unfit);
    return true;
  }

  bool PrintAndDisplay(Version& v) {
    RunParameters& p = RunPar();
    INIPRT();
    int printer = p.print_unit, dump = 0;
    DAGEIC("FIL PRT UNIT", printer);
    p.print_unit = printer;
    DAGEIC("FIL DMP UNIT", dump);
    FField system(11);
    DAGETC("SYSTEM NAME ", system);
    PTINIT(dump, status);
    if (!Check(kLate)) return false;
    PTPRID(system.view(), v.name.view(), v.description.view(), v.version.view(), v.text4.view(), v.text5.view(),
           v.date.view(), 0, {}, status);
    if (!Check(kLate)) return false;
    int idev = 0;
    PTDDEV("FILE", p.print_unit, 0, idev, status);
    if (!Check(kLate)) return false;
    PTDDEV("SCREEN", kScreenUnit, 1, idev, status);
    if (!Check(kLate)) return false;
    PTDDEV("CSVFILE", p.print_unit, 2, idev, status);
    if (!Check(kLate)) return false;
    PTADEV("SCREEN", idev, status);
    if (!Check(kLate)) return false;
    DACHIC("PRINT DESTIN", 1);

    step = "GRDVCE";
    constexpr int kName = 15, kRoom = 15;
    char names[kName * kRoom];
    int numbers[kRoom] = {}, n = 0;
    if (p.new_database && !startup_device.empty() && startup_device[0] == 'X') {
      DEVLST("DISPLAY-LIST", names, kName, numbers, kRoom, n, status);
      int pick = 0;
      for (int i = 0; i < n; ++i)
        if (names[i * kName] == 'X') {
          pick = i;
          break;
        }
      numbers[0] = n > 0 ? numbers[pick] : 0;
      DACHIC("DISP DEVICE", numbers[0]);
    } else {
      DAGEIC("DISP DEVICE", numbers[0]);
    }
    DEVLST("DISPLAY-DEFAULT", names, kName, numbers, 1, n, status);
    if (!Check(kLate)) return false;
    startup_device = FTrim(std::string_view(names, kName));
    MSGPUT("Current Graphics Device : $$$$$$$$$$$$$$$");
    MSGTXT(startup_device);
    MSGPUT(" ");
    MSGUSE(0);

    step = "DWINIT";
    DWINIT(v.name.view(), v.version.view(), "KALIX PROG VERS DATE", kPlotUnit, status);
    if (!Check(kLate)) return false;
    DWNDIS("GRAPH", "VERGOL GRAPH", status);
    if (!Check(kDisplay)) return false;
    DWNDIS("GRAPH", "PHASE", status);
    if (!Check(kDisplay)) return false;
    // The graph display of the response statistics' DISPLAY command.
    DWNDIS("GRAPH", "DALMURIN GRAPH", status);
    return Check(kDisplay);
  }

  std::string startup_device;
};

}  // namespace

int SaveModelDatabase() {
  if (!db::DirectoryOpen(kDbUnit, 1)) return 0;
  DefinitionRecord("PUT", RunPar());
  int ierr = 0;
  DSDBFS(kDbUnit, 2, ierr);
  return ierr;
}

void ResetForTests() {
  ResetRunParametersForTests();
  ResetWaveEnvironmentForTests();
  ResetTransferForTests();
  ResetParametersForTests();
  dw::ResetForTests();
  ResetLookupsForTests();
  ResetModelExtentsForTests();
  SetWallClockForTests(nullptr);
}

std::function<bool()> SnapshotForTests() {
  std::vector<std::function<bool()>> kept = {SnapshotRunParametersForTests(), SnapshotWaveEnvironmentForTests(),
                                             SnapshotTransferForTests(),      SnapshotParametersForTests(),
                                             dw::SnapshotForTests(),          SnapshotLookupsForTests(),
                                             SnapshotModelExtentsForTests(),  SnapshotClockForTests()};
  return [kept] {
    bool all = true;
    for (const auto& put : kept) all = put() && all;
    return all;
  };
}

}  // namespace sf

void VERSION_0(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  rt::FillVersion(module, subtitle, version, update, fifth, date,
                  {"VERGOL", "Postprocessor for stochastic fatigue ", "3.4-02", " 8-OCT-2009"});
}

void SFINIT(FText action, int& status) {
  status = 0;
  sf::RunParameters& p = sf::RunPar();
  p.new_database = true;
  if (action.view() == FPadded("Initiate+Upd", action.size())) {
    sf::Version v;
    int st = 0;
    BRSTRT(v.name.trimmed(), v.description.view(), v.version.view(), v.text4.view(), v.text5.view(), v.date.view(),
           "SHORT", st);
    return;
  }
  if (action.view() != FPadded("Initiate+Acc", action.size())) {
    MSGPUT("Illegal action text in S/R SFINIT:");
    MSGPUT("$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$");
    MSGTXT(action.view());
    MSGUSE(0);
    status = 1;
    return;
  }
  sf::Version v;
  sf::Start s;
  if (s.Run(v)) return;
  rt::CountFailure();
  // A step that reported its own failure ends with its status, which keeps
  // the start dialog open; the others end the program.
  status = s.status;
  if (s.failure != sf::Start::kAtOnce) {
    if (!s.reported) sf::StartFailure(s.step, s.status);
    status = -1;
  }
  if (s.failure == sf::Start::kEarly || s.failure == sf::Start::kAtOnce) p.print_unit = 0;
  if (s.failure != sf::Start::kDisplay) p.plot_unit = 0;
  // A start that failed leaves the database as it found it: its directories
  // are closed without saving, and its file is closed, so that the start
  // may be answered again.
  int st = 0;
  if (db::DirectoryOpen(sf::kDbUnit, 1)) DSDBFS(sf::kDbUnit, 3, st);
  SFCLOS();
}

void SFINDB(int& screen, int& dbunit, int& plot, int& scratch, FText step, int& status) {
  screen = 6;
  dbunit = sf::kDbUnit;
  plot = 18;
  scratch = 14;
  step.assign("DSINIT");
  DSINIT(33, 4, 4, 8, 5, 6, 6, 8388608);
  db::SetModelDatabaseUnit(sf::kDbUnit);
  step.assign("KIFTOL");
  int ncda = 10;
  const int cdfiles[2] = {10, 11}, mdfiles[1] = {12};
  KIFTOL(6, -1, ncda, cdfiles, 1, mdfiles, status);
}

void SFINTB(int& status) {
  DEFSUP(status);
  FDFRIF(status);
  FDFLST(status);
  RSDTAB(status);
  FDFRES(status);
  EFDFUN(status);
  EFDFWD(status);
  EFDSNC(status);
  EFDWST(status);
  EFDEQD(status);
  SFDENV(status);
  // DWD holds the deterministic wave directions that the transfer writes.
  SFDDWD(status);
}

void SFEXIT(FText action, int& status) {
  status = 0;
  if (action.view().find("Exit+Acc") == std::string_view::npos) return;
  // The session's definitions go to their own record, which the next start
  // reads; a run's record is written by its run only. A start refused has
  // no database open, and nothing is written.
  sf::DefinitionRecord("PUT", sf::RunPar());
  SFCLOS();
  sf::Say(0, {" ", "Your VERGOL session is terminated", " "});
}

void SFCLOS() {
  sf::RunParameters& p = sf::RunPar();
  int st = 0;
  if (p.print_unit > 0) BRCLPR(p.print_unit, st);
  if (p.vtf_unit > 0) BRCLOS(p.vtf_unit, st);
  if (p.plot_unit > 0) DWEXIT();
  DSDBFS(0, 0, st);
  MACL02(0);
}

void WINDUP() {
  int in = 5, out = 6;
  BRUNIT(2, in, out);
  rt::UnitLine(out, " ***** WINDUP ROUTINE FOR VERGOL CALLED");
  int aborted = 0;
  BRGABF(aborted);
  if (aborted != 0) {
    rt::UnitLine(out, " ***** ERROR WHEN SAVING MODEL FILE");
    rt::UnitLine(out, "       PROGRAM TERMINATED BY \"VERGOL:WINDUP\"");
    WALK();
    BREXIT(1);
  }
  BRSABF();
  int st = 0;
  DSDBFS(0, 0, st);
  CLOS73(0, st);
  rt::UnitLine(out, " VERGOL FILES SAVED BY \"VERGOL:WINDUP\"");
  BRSTOP("VERGOL");
}

void SFDIRM(int& status) {
  status = 0;
  sf::WaveEnvironment& e = sf::WaveEnv();
  {
    sf::DataSetGuard guard(1);
    const sf::Fld dir = sf::F("FWD.DIR"), ang = sf::F("FWD.ANG"), omg = sf::F("FWD.OMG"), res = sf::F("FWD.RES");
    const int n = dir.ok ? sf::Count(dir) : 0;
    if (n == 0) {
      status = 1;
    } else {
      const int first = sf::Next(dir, -1);
      std::vector<float> w = sf::Reals(omg, first, sf::kMaxFrequencies);
      e.NDIR = n;
      e.NOMG = static_cast<int>(w.size());
      e.dir_angle.assign(static_cast<size_t>(n), 0.0f);
      e.omega = w;
      e.result_case_table.assign(static_cast<size_t>(e.NOMG) * static_cast<size_t>(n), 0);
      int i = 1;
      for (int rec = first; rec > 0 && i <= n; rec = sf::Next(dir, rec), ++i) {
        e.dir_angle[static_cast<size_t>(i - 1)] = sf::Real(ang, rec);
        std::vector<int> r = sf::Ints(res, rec, sf::kMaxFrequencies);
        for (int k = 1; k <= std::min<int>(e.NOMG, static_cast<int>(r.size())); ++k)
          e.result_case(k, i) = r[static_cast<size_t>(k - 1)];
      }
    }
    guard.Restore();
    if (sf::CurrentDataSet() != guard.noted() && guard.noted() > 0) status = 1;
  }
  if (status != 0) sf::NoWaveData();
}

void SFDSRS(std::string_view mode, int dataset, int& status) {
  sf::RunParameters& p = sf::RunPar();
  sf::DataSetGuard guard(0);
  const bool create = mode != "OLD";
  p.dir_fs1 = dataset + 1;
  p.dir_fs2 = dataset + 2;
  p.dir_pcs = dataset + 3;
  p.dir_pds = dataset + 4;
  p.dir_mm0 = dataset + 5;
  p.dir_mm1 = dataset + 6;
  p.dir_mm2 = dataset + 7;
  p.dir_mm4 = dataset + 8;
  p.dir_sta = dataset + 9;
  p.component_dir_base = dataset + 9;
  struct {
    int dir;
    const char* text;
    const char* label;
    void (*define)(int&);
  } const dirs[] = {{p.dir_fs1, "Stress results data I", "SFDFS1", SFDFS1},
                    {p.dir_fs2, "Stress results data II", "SFDFS2", SFDFS2},
                    {p.dir_pcs, "Part Cycles of Sea states", "SFDPCS", SFDPCS},
                    {p.dir_pds, "Part Damages of Sea states", "SFDPDS", SFDPDS},
                    {p.dir_mm0, "Spectral moments M0", "SFDMM0", SFDMM0},
                    {p.dir_mm1, "Spectral moments M1", "SFDMM1", SFDMM1},
                    {p.dir_mm2, "Spectral moments M2", "SFDMM2", SFDMM2},
                    {p.dir_mm4, "Spectral moments M4", "SFDMM4", SFDMM4}};
  status = 0;
  std::string step;
  for (const auto& d : dirs) {
    sf::ResultDirectory(d.dir, create, d.text, 12, d.label, d.define, step, status);
    if (status != 0) {
      MSGPUT("An error occured during opening of DS directories");
      MSGATX(1, "for fatigue results data. Call to ");
      MSGATX(1, step);
      MSGATX(1, "from SFDSRS. Status =");
      MSGAIN(1, status);
      MSGUSE(0);
      break;
    }
  }
}

void SFDMXX(std::string_view mode, int& status) {
  sf::RunParameters& p = sf::RunPar();
  sf::DataSetGuard guard(0);
  const bool create = mode != "OLD";
  const int base = p.component_dir_base;
  std::string step;
  auto fail = [&](int dir) {
    MSGPUT("An error occured during opening of DS directory");
    MSGAIN(1, dir);
    MSGATX(1, "for long term fatigue data. Call to ");
    MSGATX(1, step);
    MSGATX(1, "from SFDMXX. Status =");
    MSGAIN(1, status);
    MSGUSE(0);
  };
  status = 0;
  sf::ResultDirectory(p.dir_sta, create, "Components of static stress", 30, "SFDSTA", SFDSTA, step, status);
  if (status != 0) return fail(p.dir_sta);
  for (int k = 1; k <= 10; ++k) {
    const std::string label = sf::kComponentLabels[k - 1];
    const int m0 = base + 2 * k - 1, m2 = base + 2 * k;
    sf::ResultDirectory(m0, create, "Spectral moments M0 of component stress " + label, 30, "SFDMXX", nullptr, step,
                        status, base, sf::kM0Codes[k - 1]);
    if (status != 0) return fail(m0);
    sf::ResultDirectory(m2, create, "Spectral moments M2 of component stress " + label, 30, "SFDMXX", nullptr, step,
                        status, base, sf::kM2Codes[k - 1]);
    if (status != 0) return fail(m2);
  }
}
