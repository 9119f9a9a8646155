/*
 * Measures the used and free space of the database directories during a fatigue run, and either
 * stops the run before it outgrows them or prints how full they are. CapacityCheck picks the path
 * from the mode: "run" goes to RunCheck, which compares each directory with the figures left by
 * the previous check, while "pos" and "del" go to Utilisation. The figures carried between checks
 * live in the run parameters, so RunCheck depends on being called once before each object,
 * starting at object index 0. The space query itself sits in a module state that tests can
 * exchange.
 */
#include "fatigue/hotspots/capacity.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "database/access/ds_access.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/engine/run.h"
#include "fatigue/run_store/results.h"
#include "runtime/messages/messag.h"

namespace sf {
namespace {

// The run parameters' capacity-report slots: the used space of directories
// 1 to 5 at the previous check, then the previous position count.
constexpr int kPreviousPositions = 5;

struct CapacityState {
  SpaceQuery query = SFDBSP;
};

CapacityState& State() {
  static CapacityState s;
  return s;
}

// Five labels of four characters each; the last one is "5-10", so directory 5 is printed as
// standing for 5 to 10.
constexpr const char* kLabels = "   1   2   3   45-10";

// DIR must be 1 to 5: directory 5 starts at character 16 and gives "5-10".
std::string Label(int dir) { return std::string(kLabels + 4 * (dir - 1), 4); }

// A minus sign counts as a character too, so negative values keep the column width.
int Digits(int v) { return static_cast<int>(std::to_string(v).size()); }

// V right-aligned in a field of WIDTH after the line so far.
void Field(int width, int v) { MSGAIN(std::max(0, width - Digits(v)), v); }

struct Space {
  int total = 0, used = 0, free = 0, required = 0;
};

void StopReport(const RunParameters& p, bool element_run, std::string_view run, int n, const std::array<Space, 5>& s) {
  const int len = static_cast<int>(run.size());
  MSGPUT(" ");
  MSGPUT("STOP OF EXECUTION !!!!   Run:");
  MSGATX(1, run);
  MSGPUT(std::string(static_cast<size_t>(30 + len), '='));
  MSGPUT("Capacity of the data base is too");
  MSGATX(1, element_run ? "small for saving results of next" : "small for saving results of all");
  MSGATX(1, element_run ? "element to be analysed. Reduce" : "hotspot to be analysed. Reduce");
  MSGATX(1, "problem size and split the");
  MSGATX(1, "fatigue check into smaller runs.");
  MSGPUT(" ");
  MSGPUT("Utilization of database. Required");
  MSGATX(1, "saving space for Next Element:");
  MSGPUT(std::string(64, '-'));
  MSGPUT("                Space       Space");
  MSGATX(7, "Space       Space");
  MSGPUT("Directory   available        used");
  MSGATX(7, " free    required");
  MSGPUT(std::string(57, '-'));
  MSGUSE(0);
  for (int d = 1; d <= 5; ++d) {
    const Space& x = s[static_cast<size_t>(d - 1)];
    MSGPUT("    " + Label(d) + ":");
    Field(12, x.total);
    Field(12, x.used);
    Field(12, x.free);
    Field(12, x.required);
    MSGUSE(0);
  }
  MSGPUT(" ");
  MSGPUT(element_run ? "Number of elements completed:" : "Number of hotspots completed:");
  Field(7, p.check_object_index);
  MSGPUT(element_run ? "Number of elements in run   :" : "Number of hotspots in run   :");
  Field(7, n);
  MSGUSE(0);
}

// The check before the next object; IERR as SFCAPC.
void RunCheck(RunParameters& p, bool element_run, std::string_view run, int n, int& ierr) {
  // A reference, not a copy: what is written here is what the next check compares with.
  auto& ref = p.capacity_report_state;
  const bool first = p.check_object_index == 0;
  // At object index 0 there is no earlier check, so the baselines are set to the present values;
  // growth is then 0 and the factor 1.
  if (first) ref[kPreviousPositions] = p.NPOS;
  const int previous = ref[kPreviousPositions];
  // The factor of the result directories: the ratio of the position counts
  // (4 after 8 needs half the growth again, never nothing).
  const double factor = previous > 0 ? static_cast<double>(p.NPOS) / previous : 1.0;
  std::array<Space, 5> s{};
  int short_count = 0;
  for (int d = 1; d <= 5; ++d) {
    int st = 0;
    SETCDR(d, st);
    Space& x = s[static_cast<size_t>(d - 1)];
    if (st == 0) State().query(d, x.total, x.used, x.free, st);
    if (st != 0) {
      ierr = st;
      return;
    }
    // Growth is measured from the previous check and the baseline moves on at once, so each call
    // sees only what was added since the last one.
    int& reference = ref[static_cast<size_t>(d - 1)];
    if (first) reference = x.used;
    const int growth = x.used - reference;
    reference = x.used;
    if (d == 1) {
      x.required = growth;
    } else if (d == 2) {
      // Directory 2 is charged for the run records and the objects checked so far on top of its
      // growth.
      x.required = growth + p.run_record_count + p.check_object_index + 543;
    } else {
      // Rounded up: a growth of 100 with 4 positions after 8 needs 50, and a growth of 1 still
      // needs 1.
      x.required = static_cast<int>(std::ceil(growth * factor));
    }
    // An exact fit counts as short, and so does a full directory that needs nothing.
    if (x.required >= x.free) ++short_count;
  }
  // Stored only after the loop, because the factor above needs the count of the previous check.
  ref[kPreviousPositions] = p.NPOS;
  if (short_count > 0) {
    ierr = short_count;
    StopReport(p, element_run, run, n, s);
  }
}

// The utilisation print; WITH_NAME for mode "pos".
void Utilisation(const Run& r, bool element_run, bool with_name, std::string_view run, int n, int& ierr) {
  RunParameters& p = r.par;
  // Without saved results only directories 1 and 2 are printed, and the run summary tied to
  // directory 5 is left out as well.
  const int dirs = p.save_results ? 5 : 2;
  for (int d = 1; d <= dirs; ++d) {
    int st = 0;
    SETCDR(d, st);
    Space x;
    if (st == 0) State().query(d, x.total, x.used, x.free, st);
    if (st != 0) {
      ierr = st;
      return;
    }
    // The heading waits until directory 1 has been read, so a failure there returns its status
    // without a half-printed table.
    if (d == 1) {
      MSGPUT(" ");
      MSGPUT("Utilization of database directories:");
      if (with_name) {
        MSGATX(1, "Run");
        MSGATX(1, run);
        // The heading text is 36 characters, and " Run " adds 5 to the length of the name.
        MSGPUT(std::string(static_cast<size_t>(36 + run.size() + 5), '-'));
      } else {
        MSGPUT(std::string(36, '-'));
      }
      MSGPUT("            Total space       Space");
      MSGATX(7, "Space   Percent");
      MSGPUT("Directory     available        used");
      MSGATX(7, " free     usage");
      MSGPUT(std::string(57, '-'));
      MSGUSE(0);
    }
    // A directory with no space at all shows 0 percent instead of dividing by zero.
    const float percent = x.total != 0 ? static_cast<float>(x.used) * 100.0f / static_cast<float>(x.total) : 0.0f;
    MSGPUT("    " + Label(d) + ":");
    Field(14, x.total);
    Field(12, x.used);
    Field(12, x.free);
    // The limits lie where rounding to two decimals adds a digit: 9.996 prints as 10.00 and so
    // takes 4 blanks, not 5.
    const int blanks = percent < 9.995f ? 5 : percent < 99.995f ? 4 : percent < 999.995f ? 3 : 2;
    MSGARE(blanks, percent, "(F8.2)", 0);
    MSGATX(0, "%");
    if (d == 5) {
      const WaveEnvironment& w = r.env;
      MSGPUT(" ");
      MSGPUT(element_run ? "Number of elements completed:" : "Number of hotspots completed:");
      // For hotspots the index is divided by three before printing, so an index of 12 is shown as
      // 4 hotspots.
      Field(6, element_run ? p.check_object_index : p.check_object_index / 3);
      MSGPUT(element_run ? "Number of elements in run   :" : "Number of hotspots in run   :");
      Field(6, n);
      MSGPUT("Number of wave directions   :");
      Field(6, w.NDIR);
      MSGPUT("Number of wave frequencies  :");
      Field(6, w.NOMG);
      MSGPUT("Number of sea states        :");
      Field(6, w.NSEA);
    }
    MSGUSE(0);
  }
  if (with_name && element_run) p.elements_so_far = p.check_object_index;
}

}  // namespace

// Returns the query in force before, so a test can put it back; a null Q selects SFDBSP again.
SpaceQuery SetSpaceQueryForTests(SpaceQuery q) {
  SpaceQuery old = State().query;
  State().query = q ? q : SFDBSP;
  return old;
}

void CapacityCheck(const Run& r, std::string_view mode, int& ierr) {
  ierr = 0;
  // Only the first three characters of the mode count, and an unknown mode leaves before the data
  // set is touched.
  const std::string m(FCut(mode, 3));
  if (m != "run" && m != "pos" && m != "del") return;
  DataSetGuard guard(0);
  RunParameters& p = r.par;
  // The kind is stored blank-padded to eight characters, so the trailing blank belongs to the
  // comparison.
  const bool element_run = p.check_kind == "ELEMENT ";
  int n = 0;
  if (element_run) {
    DAGEIC("ELEMENTS SO FAR", n);
  } else {
    // The hotspot table is read under a second guard on data set 2; its scope ends before the
    // directories of data set 0 are queried.
    DataSetGuard model(2);
    n = Count(F("HOT.NME"));
  }
  const std::string run = Left(p.run_name.view());
  if (m == "run") {
    RunCheck(p, element_run, run, n, ierr);
  } else {
    Utilisation(r, element_run, m == "pos", run, n, ierr);
  }
}

}  // namespace sf

void SFCAPC(std::string_view mode, int& ierr) { sf::CapacityCheck(sf::CurrentRun(), mode, ierr); }
