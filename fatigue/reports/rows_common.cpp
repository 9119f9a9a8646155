/*
 * Prints the rows of a result table and holds the pieces the row printers share. PrintRows asks a
 * column policy for the list of entries, reads the values of each usage record, lets the policy
 * put them and closes the table record with EndRecord. Outside orientation 3 the values travel
 * through numbered slots, which the layout assigns to lines and fields; in orientation 3 EndRecord
 * does not read the slots, and helpers such as WideUsage write straight to the table. Output can
 * be stopped at any time, so the helpers that return bool give false once PTSTOP reports it, and
 * the callers then leave.
 */
#include "fatigue/reports/rows_common.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/records.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/wave_environment.h"
#include "fatigue/reports/overflow.h"
#include "fatigue/reports/run_record.h"
#include "print/table_print.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"

namespace sf::rows {

Slots::Slots() {
  for (int i = 0; i < kSlots; ++i) {
    // In a character slot the number is the index of the text to print, so slot 5 starts out
    // pointing at text 5. EndRecord follows that index.
    num[static_cast<size_t>(i)] = static_cast<float>(i + 1);
    text[static_cast<size_t>(i)] = std::string(13, ' ');
  }
}

// Without a value the slot is marked and its number stays as it was; EndRecord then prints the
// overflow mark. A later value clears the mark.
void Slots::Derived(int k, std::optional<float> v) {
  mark[static_cast<size_t>(k - 1)] = !v;
  if (v) N(k, *v);
}

void Slots::T(int k, std::string_view t) { text[static_cast<size_t>(k - 1)] = FPadded(t, 13); }

// Lists the usage records in print order. Records of all runs are included, so the user of the
// list has to pick those of its own run.
std::vector<int> VisitingOrder(std::string_view priority) {
  std::vector<int> order;
  const Fld use = F("USE.RUN");
  const std::string_view pr = FTrim(priority).substr(0, std::min<size_t>(3, FTrim(priority).size()));
  const int n = Count(use);
  if (pr == "FEL") {
    const Fld key = F("USE.INT");
    // An earlier call for another priority leaves USE.INT sorted, so the sort must be off before
    // the records are taken in their own order.
    if (key.ok) DSSORT(key.tab, key.fld, JNONE, JSTOFF);
    for (int rec = Next(use, -1); rec > 0; rec = Next(use, rec)) order.push_back(rec);
    return order;
  }
  const Fld key = F(pr == "WSS" ? "USE.SSI" : "USE.INT");
  // Without the key field there is no order to follow, and the list stays empty.
  if (!key.ok) return order;
  DSSORT(key.tab, key.fld, JNONE, JSTON);
  order.reserve(static_cast<size_t>(n));
  // Positions run from the last to the first, as in the scan of PrintResultTable. The key stays
  // sorted on return.
  for (int pos = n; pos >= 1; --pos) order.push_back(db::KeyRecordAt(key.tab, key.fld, JNONE, pos));
  return order;
}

std::array<std::string, 3> KFactorTexts(std::array<float, 3> scf, int orient) {
  // The defaults step in only when none of the three factors is positive; one positive factor
  // keeps all three as stored.
  if (scf[0] <= 0 && scf[1] <= 0 && scf[2] <= 0) {
    std::vector<float> shell(24, 0.0f);
    int n = 0, st = 0;
    DAGERA("SHELL SCF", 24, 1, n, shell.data(), st);
    scf = {shell[6], shell[12], shell[18]};
  }
  std::array<std::string, 3> out;
  for (size_t i = 0; i < 3; ++i) {
    // A factor of 1.5 is edited to "1.50000" and trimmed to "1.5"; outside orientation 3 a blank
    // is put in front.
    std::string t = TrimmedNumber(EditedReal(scf[i], "(F9.5)"));
    out[i] = orient == 3 ? t.substr(0, std::min<size_t>(8, t.size()))
                         : (" " + t).substr(0, std::min<size_t>(9, t.size() + 1));
  }
  return out;
}

// Follows the sea state to its direction, class and spreading pair, and turns their data into
// texts cut to the column widths.
SeaWave WaveOfSeaState(const WaveEnvironment& e, int sea, int orient) {
  SeaWave w;
  auto at = [](const auto& v, int i) -> decltype(v[0]) {
    // The lambda returns a reference, so the value for an index out of range must outlive the
    // call. Numbers count from 1; a sea state of 0 thus yields blank names and zeros instead of a
    // read outside the vector.
    static typename std::decay_t<decltype(v)>::value_type none{};
    return i >= 1 && i <= static_cast<int>(v.size()) ? v[static_cast<size_t>(i - 1)] : none;
  };
  auto name9 = [](std::string_view n) { return FPadded(FCut(n, 8), 8) + " "; };
  const int dir = at(e.sea_dir, sea), cls = at(e.sea_class, sea), pair = at(e.sea_pair, sea);
  w.statistics = name9(at(e.dir_statistics_name, dir));
  std::string shape = at(e.class_shape_name, cls);
  static const std::pair<const char*, const char*> kShapes[] = {{"PDPM", "PM       "},
                                                                {"PDJO", "Jonswap  "},
                                                                {"PDGM", "GenGamma "},
                                                                {"PDIS", "ISSC     "},
                                                                {"PDOH", "OchiHubb "}};
  // The stored name stands unless its first four characters match a code in the list: a name
  // starting with "PDJO" becomes "Jonswap".
  w.shape = name9(shape);
  for (const auto& [code, name] : kShapes)
    if (shape.substr(0, 4) == code) w.shape = name;
  w.spreading = name9(at(e.pair_spreading_name, pair));
  if (orient != 3) {
    // The texts move one column to the right and keep their nine characters, at the cost of the
    // last one.
    w.statistics = " " + w.statistics.substr(0, 8);
    w.shape = " " + w.shape.substr(0, 8);
    w.spreading = " " + w.spreading.substr(0, 8);
  }
  auto cut = [](std::string s, size_t n) { return s.substr(0, std::min(n, s.size())); };
  w.height = cut(TrimmedNumber(EditedReal(at(e.sea_hs, sea), "(F10.3)")), 6);
  w.period = cut(TrimmedNumber(EditedReal(at(e.class_period, cls), "(F10.3)")), 6);
  // With the same statistics for all directions, no single angle would describe the row.
  if (e.same_statistics == 1) {
    w.direction = "ALL";
  } else {
    // The angle is stored in radians and shown in degrees: 1.5707964 gives "90.0".
    w.direction = cut(TrimmedNumber(EditedReal(at(e.dir_angle, dir) * 57.2957764f, "(F10.4)")), orient == 1 ? 5 : 6);
  }
  return w;
}

std::string ShortType(int type) {
  switch (type) {
    case 24: return "FQUS24";
    case 25: return "FTRS25";
    case 26: return "SCTS26";
    case 28: return "SCQS28";
    case 21: return "LHEX21";
    case 20: return "IHEX20";
    case 30: return "IPRI30";
    case 31: return "ITET31";
    case 32: return "TPRI32";
    case 33: return "TETR33";
    // Six blanks keep the width of the other names.
    default: return "      ";
  }
}

// The usage factor is held at 0.001 or more in the division, which avoids dividing by zero and
// limits the life to 1000 times the design life. With 20 years, a factor of 0.5 gives 40 and a
// factor of 0 gives 20000. An overflowed factor has no life, and the callers print a mark.
std::optional<float> FatigueLife(float design_life, float factor) {
  if (Overflowed(factor)) return std::nullopt;
  return std::fabs(factor) > 0.001f ? design_life / factor : design_life / 0.001f;
}

// The limits themselves are in range. Any other range word lets every value pass; "BETWEEN" needs
// the lower limit first, or nothing passes.
bool InRange(const ResultPrint& job, float value) {
  if (job.range == "ABOVE") return value >= job.thresholds[0];
  if (job.range == "BELOW") return value <= job.thresholds[0];
  if (job.range == "BETWEEN") return value >= job.thresholds[0] && value <= job.thresholds[1];
  return true;
}

bool EndRecord(int table, const ResultLayout& layout, const Slots& slots, int orient) {
  int st = 0;
  if (orient != 3) {
    for (int s = 0; s < layout.count && s < kSlots; ++s) {
      const auto [line, field] = layout.place[static_cast<size_t>(s)];
      // Field 0 means that the layout has no place for this slot.
      if (field == 0) continue;
      const float v = slots.num[static_cast<size_t>(s)];
      // The mark is tested before the type, since the number of a marked slot is not a result.
      if (slots.mark[static_cast<size_t>(s)]) {
        PutMark(table, line, field);
      } else if (layout.types[static_cast<size_t>(s)] == 'C') {
        // The number is rounded and held within 1 to kSlots, so that a stray value cannot index
        // outside the texts.
        const int t = std::clamp(static_cast<int>(std::lround(v)), 1, kSlots);
        PTPCVA(table, line, field, slots.text[static_cast<size_t>(t - 1)], st);
      } else if (layout.types[static_cast<size_t>(s)] == 'I') {
        PTPIVA(table, line, field, static_cast<int>(std::lround(v)), st);
      } else {
        PTPRVA(table, line, field, v, st);
      }
      if (PTSTOP()) return false;
    }
    PTRESV(table, 1, 1, st);
    if (PTSTOP()) return false;
  }
  PTPEND(table, st);
  return !PTSTOP();
}

void PutText(int table, int line, int field, std::string_view text, int width) {
  int st = 0;
  PTPCVA(table, line, field, FCut(text, width), st);
}

void PutReal(int table, int line, int field, float value) {
  int st = 0;
  PTPRVA(table, line, field, value, st);
}

void PutUsage(int table, int line, int field, float value) {
  if (Overflowed(value)) return PutMark(table, line, field);
  PutReal(table, line, field, value);
}

void PutMark(int table, int line, int field) {
  // Wider than any field of the results table: the print module cuts it
  // to the field's width.
  constexpr int kWiderThanAField = 40;
  int st = 0;
  PTPFTX(table, line, field, OverflowMark(kWiderThanAField), 1, st);
}

std::string SnCurveName(int rec) {
  const Fld snc = F("USE.SNC");
  // The default curve is used only when the table has no USE.SNC field; a blank entry in an
  // existing field is returned as it is.
  if (snc.ok) return Text(snc, rec, 8);
  FField d(8);
  DAGETC("DEFAULT SN CURVE", d);
  return std::string(d.view());
}

bool Line(int table, std::string_view text) {
  int st = 0;
  PTPLIN(table, FPadded(text, 79), st);
  return !PTSTOP();
}

void Stars(int table, int orient) {
  int st = 0;
  // At least one star is printed; the lower bound also keeps a negative width from turning into a
  // huge unsigned count.
  PTPLIN(table, std::string(static_cast<size_t>(std::max(RecordPrintWidth(orient), 1)), '*'), st);
}

// Writes the lines above the rows: failure limit, design life and, where it applies, the
// calculation method with its wave spectra. The job's environment must be set, as it is read
// without a test for null.
bool CommonHeader(int table, const ResultPrint& job, int pad) {
  char buf[10];
  int len = 0;
  WFRTOC(job.failure_level, "Left", "Pretty", 0, FText(buf, 6), 6, len);
  const std::string failure(buf, static_cast<size_t>(std::clamp(len, 0, 6)));
  char lbuf[10];
  WFRTOC(job.design_life, "Left", "Pretty", 0, FText(lbuf, 10), 10, len);
  const std::string life(lbuf, static_cast<size_t>(std::clamp(len, 0, 10)));
  auto label = [&](std::string_view l) { return FPadded(l, pad) + ": "; };
  bool ok = Line(table, label("Status on failure") + "*FAIL* when UsageFactor > " + failure) &&
            Line(table, label("Design fatigue life") + life.substr(0, 48) + " years");
  const WaveEnvironment& e = *job.environment;
  // The method is named only if all directions share one statistics name, since a single line
  // could not describe differing ones. An empty list counts as the same.
  bool same = true;
  for (const std::string& s : e.dir_statistics_name)
    if (!e.dir_statistics_name.empty() && !FEqual(s, e.dir_statistics_name[0])) same = false;
  if (ok && same) {
    // A method that fills its field is kept apart from the words after it.
    std::string method = FPadded(job.calculation.view(), 17);
    if (method.back() != ' ') method += ' ';
    ok = Line(table, label("Fatigue calculation based on") + method + "of maximum principal stresses");
    if (ok && FEqual(job.calculation.view(), "Spectral moments")) {
      bool first = true;
      for (const auto& s : job.spectra) {
        // Blank spectra are passed over. The first one printed carries the label, later ones get
        // blanks of the label's length (PAD plus 2), so the names stand below each other.
        if (FTrim(s.view()).empty()) continue;
        ok = ok && Line(table, (first ? label("Wave spectrum") : std::string(static_cast<size_t>(pad + 2), ' ')) +
                                   std::string(FTrim(s.view())));
        first = false;
      }
    }
  }
  int st = 0;
  ok = ok && Line(table, "");
  if (ok) PTNPAG(table, 1, st);
  return ok && !PTSTOP();
}

float UsageFactor(int rec, bool wss) { return wss ? Real(F("USE.SSU"), rec) : Real(F("USE.REA"), rec); }

RowValues ReadRowValues(int rec, const ResultPrint& job, const RowFormat& format) {
  RowValues v;
  v.factor = UsageFactor(rec, format.wss);
  v.cycles = format.wss ? Real(F("USE.SSC"), rec) : Real(F("USE.CYC"), rec);
  v.life = FatigueLife(job.design_life, v.factor);
  // A factor equal to the failure level still passes: 1.0 against 1.0 gives " PASS ".
  v.fail = v.factor > job.failure_level;
  v.status = v.fail ? "*FAIL*" : " PASS ";
  // The wave values are filled for the "WSS" priority alone and keep their initial state
  // otherwise.
  if (format.wss) {
    const int ssm = Int(F("USE.SSM"), rec);
    v.wave = WaveOfSeaState(*job.environment, ssm, format.orient);
    v.sea = std::to_string(ssm);
  }
  v.sn = SnCurveName(rec);
  std::vector<float> wbu = Reals(F("USE.WBU"), rec, 3), scf = Reals(F("USE.SCF"), rec, 3);
  // A record may give fewer than three values; the missing ones become 0. If all the factors are
  // 0, KFactorTexts takes the defaults.
  wbu.resize(3, 0.0f);
  scf.resize(3, 0.0f);
  v.k = KFactorTexts({scf[0], scf[1], scf[2]}, format.orient);
  v.weibull = {wbu[0], wbu[1], wbu[2]};
  return v;
}

// F is the last field used and is raised before each put, so the caller can go on from it. Without
// WSS four fields are filled: entering with 2 writes fields 3 to 6 and returns 6. With WSS there
// are ten, and the pass or fail status is left out.
void WideUsage(int table, int& f, bool wss, const RowValues& v) {
  if (wss) {
    PutText(table, 1, ++f, v.sea, 5);
    PutText(table, 1, ++f, v.wave.direction, 6);
    PutText(table, 1, ++f, v.wave.height, 6);
    PutText(table, 1, ++f, v.wave.period, 6);
  } else {
    PutText(table, 1, ++f, v.status, 6);
  }
  PutUsage(table, 1, ++f, v.factor);
  if (v.life) {
    PutReal(table, 1, ++f, *v.life);
  } else {
    // The mark takes up a field as well, so the later columns stay in place.
    PutMark(table, 1, ++f);
  }
  PutReal(table, 1, ++f, v.cycles);
  if (wss) {
    PutText(table, 1, ++f, v.wave.statistics, 9);
    PutText(table, 1, ++f, v.wave.shape, 9);
    PutText(table, 1, ++f, v.wave.spreading, 9);
  }
}

bool CountLine(int table, std::string_view label, int width, int n) {
  return Line(table, FPadded(label, width) + std::to_string(n).substr(0, 6));
}

void PrintRows(int table, const ResultPrint& job, const ResultLayout& layout, ColumnPolicy& columns, int& status) {
  status = 0;
  RowFormat format;
  DAGEIC("PRINT ORIENT", format.orient);
  int st = 0;
  if (Count(F("USE.RUN")) == 0) {
    PTRESV(table, 1, 1, st);
    Line(table, "The USE table contains no records");
    return;
  }
  format.wss = FTrim(job.priority.view()).substr(0, 3) == "WSS";
  format.full = FEqual(job.format.view(), "FULL");
  format.weibull = job.weibull;
  std::vector<RowEntry> entries;
  // The policy fills the entries and can end the print here by returning false.
  if (!columns.Begin(table, job, format, entries)) return;
  int printed = 0, failed = 0, failed_points = 0;
  for (const RowEntry& e : entries) {
    // An entry with a note is a line of text; it has no values and is not counted.
    if (!e.note.empty()) {
      if (!Line(table, e.note)) return;
      continue;
    }
    const RowValues values = ReadRowValues(e.rec, job, format);
    // Point 0 stands for the item itself and the other points belong to it, so only point 0 raises
    // the printed count, and failures are counted apart.
    if (e.point == 0) ++printed;
    if (values.fail) ++(e.point == 0 ? failed : failed_points);
    if (e.blank_before && !Line(table, "")) return;
    // Each entry starts with fresh slots, so that no value or mark of the previous row shows up in
    // this one.
    Slots slots;
    columns.Put(table, job, format, e, values, slots);
    if (PTSTOP()) return;
    if (!EndRecord(table, layout, slots, format.orient)) return;
  }
  // When no row was counted, one line says so, and the summary, the run's note and the closing
  // stars are left out.
  if (printed == 0) {
    PTRESV(table, 1, 1, st);
    Line(table, "No " + std::string(columns.Noun()) + " have usage factor within defined range for print-out");
    return;
  }
  if (!columns.Summary(table, printed, failed, failed_points)) return;
  for (const std::string& line : NoteLines(RunNote(job.run_record)))
    if (!Line(table, line)) return;
  Stars(table, format.orient);
}

}  // namespace sf::rows
