#include "fatigue/run/command.h"

#include <string>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/sets/travem.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/session.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/hotspots/capacity.h"
#include "fatigue/hotspots/selection.h"
#include "fatigue/run/check_steps_internal.h"
#include "fatigue/run/driver.h"
#include "fatigue/run_store/lists.h"
#include "frame/selections.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace {

struct CommandState {
  std::string last_check_kind = "        ";
};

CommandState& State() {
  static CommandState s;
  return s;
}

constexpr int kMaxDirections = 72;

// The command's dialog text under KEY into TEXT; false after the report
// (status 1 or a negative status of the data buffer).
bool GetDialogText(std::string_view key, FText text, std::string_view run, std::string_view description) {
  int st = 0;
  XSGTXT(key, text, st);
  if (st == 1 && key == "Run") {
    MSGPUT("Run Name must be specified");
    MSGUSE(1);
    return false;
  }
  if (st == -3) {
    MSGPUT("Specified text is too long.");
    MSGPUT("Run Name..............:");
    MSGATX(1, FTrimBoth(run));
    MSGPUT("Description...........:");
    MSGATX(1, FTrimBoth(description));
    MSGPUT("Element specification.:");
    MSGPUT("Loadcase specification:");
    MSGPUT("SFRUNC Glimro STATUS..:");
    MSGAIN(1, st);
    MSGUSE(2);
    return false;
  }
  if (st < 0) {
    MSGPUT("SFRUNC Error from Glimro, STATUS:");
    MSGAIN(1, st);
    MSGUSE(3);
    return false;
  }
  return true;
}

void Refuse(std::string_view first, std::string_view second) {
  MSGPUT(first);
  MSGATX(1, second);
  MSGUSE(1);
}

// The number of HOT records, -1 when the table is not defined, and the
// number of active ones.
void CountHotspots(int& all, int& active) {
  const sf::Fld nme = sf::F("HOT.NME"), sta = sf::F("HOT.STA");
  all = nme.ok ? sf::Count(nme) : -1;
  active = 0;
  if (all <= 0) return;
  for (int r = sf::Next(nme, -1); r > 0; r = sf::Next(nme, r))
    if (sf::Text(sta, r, 12) == "ACTIVE      ") ++active;
}

// Whether NAME may name a run: an element run keeps its elements in a set
// of its name, so the name of a set that belongs to no run (one a user
// made, or one an older killed run left) and the selection's own words are
// refused (told).
bool RunNameFree(std::string_view name) {
  const bool selection_word = frm::IsSelectionWord(name);
  const bool set = !selection_word && (frm::IsDefaultSet(Upper(name)) || sf::FindElementSet(name) > 0);
  if (!set && !selection_word) return true;
  MSGPUT(FTrimBoth(name));
  MSGATX(1, set ? "is the name of an element set; choose another run name"
                : "is a word of the element selection; choose another run name");
  MSGUSE(1);
  return false;
}

// Steps of the accepted dialog; false when the command failed (STATUS
// then says whether it was refused).
bool Accept(char (&name)[8], int& status) {
  sf::RunParameters& p = sf::RunPar();
  sf::drive::MarkTime(p);
  char text[72];
  FText(text).fill();
  if (!GetDialogText("Run", FText(name), FText(name), FText(text))) {
    status = 1;
    return false;
  }
  WFEDIT(FText(name), "Right");
  p.run_record = sf::FindText(sf::F("RUN.NAM"), std::string_view(name, 8));
  if (p.run_record != -1) {
    MSGPUT(" ");
    MSGUSE(0);
    MSGPUT("The run name");
    MSGATX(1, FTrimBoth(std::string_view(name, 8)));
    MSGATX(1, "already exists and cannot be used!");
    MSGATX(1, "To see names of executed runs, use command:");
    MSGATX(1, "PRINT RUN or PRINT RUN-OVERVIEW RUNS");
    MSGUSE(1);
    status = 1;
    return false;
  }
  if (!RunNameFree(std::string_view(name, 8))) {
    status = 1;
    return false;
  }
  if (!GetDialogText("Txt", FText(text), FText(name), FText(text))) {
    status = 1;
    return false;
  }
  // A design life not above 0 would pass every element.
  if (!sf::SavedDesignLife()) {
    status = 1;
    return false;
  }
  // Weights of 0 on both parts of the stress ranges would pass every
  // element.
  if (!sf::StaticStressUsable(p)) {
    status = 1;
    return false;
  }
  char points[12], kind[24];
  DAGETC("ELEMENT CHECK POSITION", FText(points));
  int st = 0;
  FText(kind).fill();
  XSGALT("FatChckTyp", FText(kind), st);
  const auto yes = [](std::string_view key) {
    char v[24];
    FText(v).fill();
    int s2 = 0;
    XSGALT(key, FText(v), s2);
    return std::string_view(v, 24) == FPadded("Yes", 24);
  };
  if (std::string_view(kind, 24) == FPadded("Hotspot Fatigue Check", 24)) {
    FText(points).assign("HOTSPOTS");
    p.check_kind.set("HOTSPOT ");
    int all = 0, active = 0;
    CountHotspots(all, active);
    if (all <= 0 || active == 0) {
      Refuse("Cannot Execute Hotspot Fatigue Check.",
             all <= 0 ? "No Hotpots are present!!!" : "No Hotpots are active!!!");
      status = 1;
      return false;
    }
    p.save_results = yes("SavResHot");
  } else {
    p.check_kind.set("ELEMENT ");
    // The process's own selection, not the count another process stored;
    // refused before the run's record and its element set are made.
    p.elements_so_far = sf::SelectedElementCount();
    if (p.elements_so_far <= 0) {
      Refuse("Cannot Execute Element Fatigue Check.", "No Elements have been selected !!!");
      status = 1;
      return false;
    }
    p.save_results = yes("SavResEle");
  }
  // A damage the check cannot form would read as none.
  if (!sf::drive::CurvesEvaluated(p.check_kind == "HOTSPOT ", p.wide_band_correction)) {
    status = 1;
    return false;
  }
  DACHTC("FATIGUE CHECK POINTS", std::string_view(points, 12));
  SFCHKW(1, st);
  if (st != 0) {
    status = 1;
    return false;
  }
  sf::WaveEnvironment& e = sf::WaveEnv();
  e.used_dir_angle.resize(static_cast<size_t>(e.NDIRP));
  e.used_dir_probability.resize(static_cast<size_t>(e.NDIRP));
  e.used_dir_room = e.NDIRP;
  DACHTC("CHECK TYPE", FPadded("FATIGUE", 16));
  DACHTC("RUN NAME", std::string_view(name, 8));
  p.run_name.set(std::string_view(name, 8));
  DACHTC("RUN TEXT", std::string_view(text, 72));
  DACHRC("THRESHOLD", 0.0f);
  status = 0;
  sf::RunDriver(status);
  if (status != 0) return false;
  int flag = 0;
  SFCAPC("pos", flag);
  return true;
}

}  // namespace

namespace sf {
void ResetRunCommandForTests() { State() = CommandState(); }
}  // namespace sf

void SFRUNC(FText action, int& status) {
  status = 0;
  if (!sf::ModelOpen(status)) return;
  sf::WaveEnvironment& e = sf::WaveEnv();
  e.used_dir_angle.assign(kMaxDirections, 0.0f);
  e.used_dir_probability.assign(kMaxDirections, 0.0f);
  e.used_dir_room = kMaxDirections;
  sf::RunParameters& p = sf::RunPar();
  sf::DataSetGuard guard(2);
  DAGEIC("ELEMENTS SO FAR", p.elements_so_far);
  char name[8];
  DAGETC("RUN NAME", FText(name));
  const int last = sf::FindText(sf::F("RUN.NAM"), std::string_view(name, 8));
  if (last != -1) State().last_check_kind = sf::Text(sf::F("RUN.CHK"), last, 8);
  const std::string act(FTrim(action.view()));
  if (act == "Run+Fat+Upd") {
    char text[72];
    DAGETC("RUN TEXT", FText(text));
    int st = 0;
    XSPTXT("Run", std::string_view(name, 8), st);
    XSPTXT("Txt", std::string_view(text, 72), st);
    XSPALT("FatChckTyp", State().last_check_kind == "HOTSPOT " ? "Hotspot Fatigue Check" : "Element Fatigue Check", st);
    XSPALT("SavRes", p.save_results ? "Yes" : "No", st);
    return;
  }
  if (act == "Run+Acc") return;
  if (act != "Run+Fat+Acc") {
    MSGPUT("SFRUNC Action not implemented:");
    MSGATX(1, act);
    MSGUSE(1);
    return;
  }
  FText(name).fill();
  const bool done = Accept(name, status);
  const std::string_view shown = FTrimBoth(std::string_view(name, 8));
  if (!done) {
    rt::CountFailure();
    MSGPUT("Run attempt");
    MSGATX(1, shown);
    MSGATX(1, "failed!!.");
    MSGPUT(" ");
    MSGUSE(2);
    return;
  }
  sf::RefreshRunLists();
  if (p.check_kind == "ELEMENT ") sf::RefreshSetLists();
  MSGPUT(" ");
  MSGPUT("Run");
  MSGATX(1, shown);
  MSGATX(1, "completed.");
  MSGPUT(" ");
  MSGUSE(0);
}
