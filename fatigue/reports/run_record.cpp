/*
 * Stores a run as a new record of table RUN, or finds one by name and loads it, and keeps the
 * run's note in the list field RUN.MSG. Storing and fetching both right-adjust the name first,
 * since the lookup compares it with the text as stored. A note is cut into fixed-width lines on
 * its way in and joined with single blanks on its way out.
 */
#include "fatigue/reports/run_record.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "fatigue/core/records.h"
#include "fatigue/run_store/lists.h"
#include "frame/state.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"

namespace sf {
namespace {

template <int N>
void Put(Fld f, int rec, Chars<N>& t) {
  if (f.ok) SetText(f, rec, t.view(), N);
}
// P stays unchanged until DERECN has given a record, so a failure there leaves the current run as
// it was.
void Store(RunParameters& p, RunDescription& run) {
  const Fld nam = F("RUN.NAM");
  if (!nam.ok) return;
  int rec = -1, ierr = 0;
  DERECN(nam.tab, rec, ierr);
  if (ierr != 0 || rec < 1) return;
  p.run_record = rec;
  p.run_count = Count(nam);
  WFEDIT(run.name.text(), "R");

  Put(nam, rec, run.name);
  Put(F("RUN.TXT"), rec, run.text);
  Put(F("RUN.COD"), rec, run.method);
  Put(F("RUN.TYP"), rec, run.check_type);
  Put(F("RUN.LSN"), rec, run.load_set);
  SetReal(F("RUN.STR"), rec, run.store_threshold);
  SetInt(F("RUN.KEY"), rec, frm::SessionIndex());
  Put(F("RUN.FCM"), rec, run.calculation);
  std::vector<std::string> spectra;
  for (Chars<20>& s : run.spectra) spectra.emplace_back(s.view());
  SetTexts(F("RUN.WSP"), rec, spectra, 20);
  SetInt(F("RUN.WBL"), rec, p.weibull_parameters_switch);
  SetReal(F("RUN.DFL"), rec, run.design_life);
  Put(F("RUN.CRS"), rec, run.reference_system);
  SetReal(F("RUN.FLV"), rec, run.failure_level);
  Put(F("RUN.CHK"), rec, p.check_kind);
  Put(F("RUN.FCP"), rec, run.check_points);
  Put(F("RUN.FCS"), rec, p.element_side);
  if (p.lt_exponent_count > 0) SetInts(F("RUN.SPE"), rec, p.lt_exponents);
  int st = 0;
  // The summary goes into P, so it has to be filled before RunRecord saves P.
  ElementTypeSummary(p, st);
  RunRecord("PUT", rec, p);
}

// FetchRun is reached only for a name that was found; on either failure the session index keeps
// its value.
void Fetch(RunParameters& p, RunDescription& run) {
  WFEDIT(run.name.text(), "R");
  const int rec = FindText(F("RUN.NAM"), run.name.view());
  if (rec < 1 || !FetchRun(rec, p, run)) {
    p.run_record = -1;
    return;
  }
  frm::SetSessionIndex(Int(F("RUN.KEY"), rec));
}

}  // namespace
}  // namespace sf

void sf::RunDescriptionRecord(RunParameters& p, std::string_view action, RunDescription& run) {
  if (FEqual(action, "PUT")) {
    Store(p, run);
  } else {
    Fetch(p, run);
  }
}

std::vector<std::string> sf::NoteLines(std::string_view note) {
  const std::size_t width = kNoteWidth;
  std::vector<std::string> lines;
  std::string line;
  for (size_t at = 0; at < note.size();) {
    // Without a further blank, find gives npos and min turns it into the end of the note; AT then
    // lies past the end and the loop stops. Two blanks in a row give an empty word, which is
    // skipped.
    const size_t end = std::min(note.find(' ', at), note.size());
    const std::string_view word = note.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    // The 1 counts the joining blank: a line of 66 characters takes a word of 5 (72 in all) but
    // not one of 6 (73).
    if (!line.empty() && line.size() + 1 + word.size() > width) lines.push_back(std::exchange(line, ""));
    if (!line.empty()) line += ' ';
    line += word.substr(0, width);
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::string sf::RunNote(int run) {
  const Fld msg = F("RUN.MSG");
  int n = 0;
  if (msg.ok && DSADOK(run, msg.tab)) DEDYNE(msg.tab, run, msg.fld, n);
  if (n <= 0) return "";
  std::string texts(static_cast<size_t>(n) * kNoteWidth, ' ');
  int got = n;
  DEDYAC(JGET, msg.tab, run, msg.fld, 0, got, db::TextArray{texts.data(), n, kNoteWidth});
  std::string note;
  // The clamp keeps the loop inside TEXTS, which has room for N lines, whatever count comes back
  // in GOT.
  for (int i = 0; i < std::clamp(got, 0, n); ++i) {
    const std::string_view line =
        FTrimBoth(std::string_view(texts).substr(static_cast<size_t>(i) * kNoteWidth, kNoteWidth));
    if (line.empty()) continue;
    if (!note.empty()) note += ' ';
    note += line;
  }
  return note;
}

void sf::KeepRunNote(int run, std::string_view note) {
  const Fld msg = F("RUN.MSG");
  std::string texts;
  // Padding makes each line exactly kNoteWidth characters, so 144 characters count as 2 lines. A
  // note of blanks gives no lines and nothing is written.
  for (const std::string& line : NoteLines(note)) texts += FPadded(line, kNoteWidth);
  int n = static_cast<int>(texts.size() / kNoteWidth);
  if (!msg.ok || n == 0) return;
  DEDYAC(JAPP, msg.tab, run, msg.fld, 0, n, db::TextArray{texts.data(), n, kNoteWidth});
}

void sf::SayRunNote(int run) {
  const std::string note = RunNote(run);
  if (note.empty()) return;
  MSGPUT(" ");
  // Broken into lines by the message module.
  MSGPLN(note, 0);
  MSGUSE(0);
}

void SFRUNR(std::string_view action, sf::RunDescription& run) { sf::RunDescriptionRecord(sf::RunPar(), action, run); }
