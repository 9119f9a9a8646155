/*
 * Prints the table of highest usage factors of one run, and stores its records worst first in
 * RUN.RWS and its number of failures in RUN.NFL. SFHUSE turns the factors of every USE record,
 * whatever its run, into integer keys with UsageKey, because the sorted order it ranks by spans
 * the whole table. In the same walk it copies the given run's records to memory, then goes down
 * the sorted positions to print failures and gather addresses. The keys must be complete and the
 * sort switched on before that descent.
 */
#include "fatigue/reports/usage_summary.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/ds.h"
#include "database/settings/readers.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/reports/run_record.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"

namespace sf {
namespace {

constexpr int kBlock = 5000;
constexpr char kPass[] = "  Pass  ";
constexpr char kFail[] = "**Fail**";

// row is a template whose $ fields PrintRow fills in order; the hotspot one has a field more, for
// the point label. width is the length of the rules and has to match the heading lines.
struct Box {
  bool hotspots;
  std::vector<std::string> head;
  const char* row;
  int width;
};

Box MakeBox(bool hotspots) {
  if (hotspots) {
    return {true,
            {"|       H I G H E S T  U S A G E  F A C T O R S       |",
             "|-----------------------------------------------------|",
             "|  **FAIL** = Usage Factor > $$.$$$                   |",
             "|.....................................................|",
             "|  Hotspot       Point         Usage     Conclusion   |",
             "|  Name                        Factor                 |",
             "|-----------------------------------------------------|"},
            "|  $$$$$$$$   |  $$$$$$$$  |$$$$.$$$$$ |  $$$$$$$$$$  |",
            55};
  }
  return {false,
          {"|  H I G H E S T  U S A G E  F A C T O R S  |", "|-------------------------------------------|",
           "|  **FAIL** = Usage Factor > $$.$$$         |", "|...........................................|",
           "|  Member          Usage       Conclusion   |", "|                  Factor                   |",
           "|-------------------------------------------|"},
          "|  $$$$$$$$   | $$$$$.$$$$$ |  $$$$$$$$$$   |",
          45};
}

// Each label is 8 characters, the width of its field in the row. For example 20001 / 10000 is 2,
// which gives Intp1t/2; an unknown kind gives blanks.
const char* PointLabel(int htp) {
  switch (htp / 10000) {
    case 1: return "Hotspot ";
    case 2: return "Intp1t/2";
    case 3: return "Intp3t/2";
    default: return "        ";
  }
}

struct Row {
  std::string name;   // member name as stored, or hotspot name
  std::string label;  // point label of a hotspot run
  float factor = 0;
};

void PrintRow(const Box& box, const Row& r, const char* conclusion) {
  MSGPUT(box.row);
  MSGTXT(r.name);
  if (box.hotspots) MSGTXT(r.label);
  MSGREA(r.factor);
  MSGTXT(conclusion);
  MSGUSE(0);
}

// Appends the gathered record addresses to RUN.RWS and empties the buffer.
void Flush(Fld rws, int run, std::vector<int>& buffer) {
  if (buffer.empty() || !rws.ok) return;
  int n = static_cast<int>(buffer.size());
  DEDYIA(JAPP, rws.tab, run, rws.fld, 0, n, std::span<int>(buffer));
  buffer.clear();
}

// The note on a check without any usage factor.
void ZeroDamageNote(bool hotspots) {
  MSGPUT(" ");
  MSGPUT(hotspots ? "Each hotspot checked has zero damage and fatigue lifes are"
                  : "Each element checked has zero damage and fatigue lifes are");
  MSGPUT("infinite. Are you sure your Wave/SN/Scf data are correct?");
  MSGUSE(0);
}

}  // namespace

// Turns a factor into an integer that ranks it by its size relative to scale: 0.5 on scale 1 gives
// 500000000, and a factor equal to the scale gives 1000000000. The sign is dropped, and a zero
// scale gives 0 without dividing.
int UsageKey(float value, float scale) {
  if (scale == 0.0f) return 0;
  float q = value / scale;
  q = q * 1.0e9f;
  // This test and the next must come before the cast, since converting NaN or a value outside the
  // int range is undefined. 2147483520 is the largest float below 2^31, so ratios from about 2.147
  // up, and infinity, end at INT_MAX.
  if (std::isnan(q)) return 0;
  if (std::fabs(q) >= 2147483520.0f) return INT_MAX;
  return std::abs(static_cast<int>(q));
}

}  // namespace sf

// Both scales are in and out: each is raised to its stored maximum, and the caller gets back the
// value the keys were made with. Returns 1 with scales and records untouched when run is no run
// record, otherwise 0.
int SFHUSE(std::string_view kind, int run, float& scale, float& sea_scale) {
  using namespace sf;
  const bool hotspots = FEqual(kind, "HOTSPOTS");
  const Fld use = F("USE.RUN"), nam = F("RUN.NAM");
  if (!use.ok || !nam.ok || !DSADOK(run, nam.tab)) {
    MSGPUT("SFHUSE: no run record $$$$$$$$$$ in this data set; no usage factors are summarised.");
    MSGINT(run);
    MSGUSE(2);
    return 1;
  }
  scale = std::max(scale, RealSetting("MAX FACTOR", 0.0f));
  if (scale == 0.0f) scale = 100.0f;
  sea_scale = std::max(sea_scale, RealSetting("MAX SEA USAGE FACTOR", 0.0f));
  // The failure level the run took, which its prints read too.
  const float criterion = Real(F("RUN.FLV"), run);

  const Box box = MakeBox(hotspots);
  MSGPUT(" ");
  MSGPUT(std::string(static_cast<size_t>(box.width), '-'));
  for (const std::string& line : box.head) MSGPUT(line);
  MSGREA(criterion);
  MSGUSE(0);

  const Fld key = F("USE.INT"), rea = F("USE.REA"), ssu = F("USE.SSU"), ssi = F("USE.SSI");
  const int count = Count(use);
  if (count == 0) {
    ZeroDamageNote(hotspots);
    if (key.ok) DSSORT(key.tab, key.fld, JNONE, JSTON);
  } else {
    // Keys of every record, whatever its run, then the sorted order. The
    // run's records are read in this walk in storage order: read again in
    // key order, each would bring its page in anew once the table outgrows
    // the database's pages in memory.
    const Fld mem = F("USE.MEM"), recf = F("USE.REC"), htp = F("USE.HTP"), hot = F("USE.HOT"), hnm = F("HOT.NME");
    struct Stored {
      std::string member;
      float factor = 0;
      int htp = 0, hot = 0, rec = 0;
    };
    std::unordered_map<int, Stored> of_run;
    // The sort by key stays off while the keys are rewritten and goes on again after the walk, as
    // the descent below reads positions in it.
    if (key.ok) DSSORT(key.tab, key.fld, JNONE, JSTOFF);
    for (int rec = Next(use, -1); rec > 0; rec = Next(use, rec)) {
      const float factor = Real(rea, rec);
      SetInt(key, rec, UsageKey(factor, scale));
      SetInt(ssi, rec, UsageKey(Real(ssu, rec), sea_scale));
      if (Int(use, rec) == run)
        of_run.emplace(rec, Stored{Text(mem, rec, 8), factor, hotspots ? Int(htp, rec) : 0,
                                   hotspots ? Int(hot, rec) : 0, Int(recf, rec)});
    }
    DSSORT(key.tab, key.fld, JNONE, JSTON);

    const Fld rws = F("RUN.RWS");
    std::vector<int> buffer;
    buffer.reserve(kBlock);
    std::unordered_map<int, std::string> hotspot_names;
    int failed = 0;
    bool have_summary = false;
    Row summary;
    // Keys ascend, so position count holds the worst record. Positions cover the other runs too,
    // which are passed over; each hit is erased from of_run, so the loop ends once the run's last
    // record is found.
    for (int pos = count; pos >= 1 && !of_run.empty(); --pos) {
      const auto it = of_run.find(db::KeyRecordAt(key.tab, key.fld, JNONE, pos));
      if (it == of_run.end()) continue;
      const Stored& u = it->second;
      Row r;
      r.name = u.member;
      r.factor = u.factor;
      int point = 1;
      if (hotspots) {
        point = u.htp / 10000;
        r.label = PointLabel(u.htp);
        auto [name, added] = hotspot_names.try_emplace(u.hot);
        // A hotspot's name is read once and reused for its other points; an address that is no
        // hotspot record gets 8 blanks.
        if (added) name->second = hnm.ok && DSADOK(u.hot, hnm.tab) ? Text(hnm, u.hot, 8) : std::string(8, ' ');
        r.name = name->second;
      }
      // The factor itself is tested, not its key, and one equal to the criterion passes.
      if (r.factor > criterion) {
        ++failed;
        Row shown = r;
        if (!hotspots) shown.name = std::string(FTrimBoth(r.name));
        PrintRow(box, shown, kFail);
      }
      // Going downwards, the first record of kind 1 is the highest of that kind. Member records
      // count as kind 1, so there it is the run's top record.
      if (!have_summary && point == 1) {
        have_summary = true;
        summary = r;
        summary.label = "Hotspot ";
      }
      buffer.push_back(u.rec);
      of_run.erase(it);
      if (static_cast<int>(buffer.size()) == kBlock) Flush(rws, run, buffer);
    }
    // Appends the last, part-filled block; without it a run of fewer than 5000 records would get
    // no list.
    Flush(rws, run, buffer);
    if (!have_summary && failed == 0) {
      // Nothing of this run was stored (or no hotspot point proper).
      ZeroDamageNote(hotspots);
    } else {
      // Failing rows were printed during the descent, so the single passing row is added just when
      // there were none.
      if (failed == 0) PrintRow(box, summary, kPass);
      MSGPUT(std::string(static_cast<size_t>(box.width), '-'));
      MSGUSE(0);
    }
    if (failed == 0 && have_summary) {
      MSGPUT(" ");
      MSGPUT(hotspots ? "All hotspots in the check have passed" : "All elements in the check have passed");
      MSGATX(1, "without fatigue failure");
      MSGUSE(0);
    }
    // Written even when 0, so a count left by an earlier summary is replaced; with an empty USE
    // table this is not reached and the old count stays.
    SetInt(F("RUN.NFL"), run, failed);
  }
  SayRunNote(run);

  // The name comes from the RUN NAME setting, not from the record of run, so the setting has to
  // name the same run for the hint to fit.
  const std::string name(FTrimBoth(TextSetting("RUN NAME", 80)));
  MSGPUT(" ");
  MSGPUT("To print the results from the run");
  MSGATX(1, name + ", use command:");
  MSGUSE(0);
  MSGPUT("PRINT FATIGUE-CHECK-RESULTS <run name> and");
  MSGATX(1, "select sorting method.");
  MSGUSE(0);
  return 0;
}
