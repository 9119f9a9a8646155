/*
 * Wraps the PT table routines in a Table that does no further output once a step has failed or a
 * stop was asked for, and holds the lookup and text helpers the reports share. Define comes first,
 * since it creates the table and makes it active. A row is then built field by field with Int,
 * Real, Text or FreeText and printed by End. Check latches the first failure and Stop a stop
 * request, so callers can chain calls with && and read the status once at the end. The database
 * helpers work in the current directory, which InDirectory switches for one scope.
 */
#include <algorithm>
#include <array>

#include "database/access/ds_access.h"
#include "database/settings/zenfor.h"
#include "print/page_print.h"
#include "print/table_print.h"
#include "response/app/print_table.h"
#include "runtime/text/ftext.h"

namespace resp::prn {

bool Table::Check(int st, const char* routine) {
  // -8: the pager holds the output after a skipped page; not a failure.
  if (st == 0 || st == -8 || failed_) return !failed_;
  // Later errors return above, so one failure gives one report.
  failed_ = true;
  prt::ReportFailure(name_, routine, st);
  return false;
}

bool Table::Stop() {
  if (PTSTOP()) stopped_ = true;
  return ok();
}

bool Table::Define(std::string_view name, const std::vector<std::string>& headings, const std::vector<Field>& fields,
                   int heading_mode) {
  // Set before the first Check, which puts name_ in its report; Delete needs it too.
  name_ = Trim(name);
  PTSTRT();
  int st = 0, exists = 0;
  PTDTAB(name, 3, id_, exists, st);
  // A table of that name left by an earlier print is deleted first.
  for (int tries = 0; exists == 1 && st == 0 && tries < 2; ++tries) {
    // The delete's own status is dropped: what counts is whether the next PTDTAB finds the name
    // free.
    int s = 0;
    PTDELT(name, s);
    exists = 0;
    PTDTAB(name, 3, id_, exists, st);
  }
  // A name still taken after two deletes counts as a failure even when st is 0, hence the 7 put in
  // its place.
  if (!Check(exists == 1 ? 7 : st, "PTDTAB")) return false;
  // Set before headings and fields, so that Delete also removes a table whose definition failed
  // halfway.
  defined_ = true;
  for (const std::string& h : headings) {
    PTTHDR(id_, FPadded(h, 72), st);
    if (!Check(st, "PTTHDR")) return false;
  }
  PTBREC(id_, st);
  if (!Check(st, "PTBREC")) return false;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const Field& f = fields[i];
    // Fields are numbered from 1 in vector order: fields[1] is filled later as field 2.
    const int k = static_cast<int>(i) + 1;
    PTDFLD(id_, 1, k, f.name, FPadded(f.explanation, 72), f.type, st);
    if (!Check(st, "PTDFLD")) return false;
    PTFWID(id_, 1, k, f.width, f.decimals, st);
    if (!Check(st, "PTFWID")) return false;
  }
  PTEREC(id_, st);
  if (!Check(st, "PTEREC")) return false;
  PTETAB(id_, st);
  if (!Check(st, "PTETAB")) return false;
  if (heading_mode >= 0) {
    PTHMOD(heading_mode, st);
    if (!Check(st, "PTHMOD")) return false;
  }
  PTATAB(name, id_, st);
  return Check(st, "PTATAB") && Stop();
}

bool Table::Line(std::string_view text) {
  if (!ok()) return false;
  int st = 0;
  PTPLIN(id_, FPadded(text, 72), st);
  return Check(st, "PTPLIN") && Stop();
}

bool Table::Blank(int n) {
  for (int i = 0; i < n; ++i)
    if (!Line(" ")) return false;
  return ok();
}

bool Table::NewPage() {
  if (!ok()) return false;
  int st = 0;
  PTNPAG(id_, 2, st);
  return Check(st, "PTNPAG") && Stop();
}

bool Table::Reserve(int lines, int option) {
  if (!ok()) return false;
  int st = 0;
  PTRESV(id_, lines, option, st);
  return Check(st, "PTRESV") && Stop();
}

bool Table::Nomenclature() {
  if (!ok()) return false;
  int st = 0;
  PTNOMP(id_, st);
  return Check(st, "PTNOMP") && Stop();
}

bool Table::Option(int value) {
  if (!ok()) return false;
  int st = 0;
  PTSMOD(id_, value, st);
  return Check(st, "PTSMOD");
}

// Fills a field of the pending row. A failure is latched, so the caller learns of it from End.
void Table::Int(int field, int value) {
  if (!ok()) return;
  int st = 0;
  PTPIVA(id_, 1, field, value, st);
  Check(st, "PTPIVA");
}

void Table::Real(int field, float value) {
  if (!ok()) return;
  int st = 0;
  PTPRVA(id_, 1, field, value, st);
  Check(st, "PTPRVA");
}

void Table::Text(int field, std::string_view value) {
  if (!ok()) return;
  int st = 0;
  PTPCVA(id_, 1, field, value, st);
  Check(st, "PTPCVA");
}

void Table::FreeText(int field, std::string_view value, int mode) {
  if (!ok()) return;
  int st = 0;
  PTPFTX(id_, 1, field, value, mode, st);
  Check(st, "PTPFTX");
}

bool Table::End() {
  if (!ok()) return false;
  int st = 0;
  PTPEND(id_, st);
  return Check(st, "PTPEND") && Stop();
}

void Table::ClearHeadings() {
  const std::array<std::string_view, 1> none = {""};
  MAIHDG(none, 0, 0);
  SUBHDG(none, 0, 0);
  TABHDG(none, 0);
}

// Runs after a failure or stop too, and a second call does nothing. The status is dropped so that
// the outcome of the printing stands.
void Table::Delete() {
  if (!defined_) return;
  defined_ = false;
  int st = 0;
  PTDELT(name_, st);
}

std::string Trim(std::string_view text) { return std::string(FTrimBoth(text)); }

int CurrentDirectory() {
  int dir = 0;
  GETCDR(dir);
  return dir;
}

// A dir of 0 or less switches nothing, but the directory is still put back at the end of the
// scope.
InDirectory::InDirectory(int dir) : saved_(CurrentDirectory()) {
  int st = 0;
  if (dir > 0) SETCDR(dir, st);
}

InDirectory::~InDirectory() {
  int st = 0;
  if (saved_ > 0) SETCDR(saved_, st);
}

FieldId Lookup(std::string_view name) {
  FieldId f;
  int kind = 0, st = 0;
  DSNAME(FPadded(name, 16), f.tab, f.fld, kind, st);
  // Clears what a failed lookup may have filled in, so callers can rely on ok().
  if (st != 0) f = FieldId{};
  return f;
}

std::string ReadText(const FieldId& field, int rec, int length) {
  int lamax = 0, laused = 0, lsmax = 0, lsused = 0;
  DSFLDL(field.tab, rec, field.fld, lamax, laused, lsmax, lsused);
  // A field with an array length is read as lines and its first one returned; otherwise it is a
  // single text.
  if (lamax != JNONE) {
    const std::vector<std::string> lines = ReadLines(field, rec, 1, length);
    return lines.empty() ? std::string(static_cast<std::size_t>(length), ' ') : lines.front();
  }
  std::string s(static_cast<std::size_t>(length), ' ');
  int nchar = 0;
  DSCVA1(JGET, field.tab, rec, field.fld, FText(s), nchar);
  return s;
}

std::vector<std::string> ReadLines(const FieldId& field, int rec, int lines, int length) {
  int lamax = 0, laused = 0, lsmax = 0, lsused = 0;
  DSFLDL(field.tab, rec, field.fld, lamax, laused, lsmax, lsused);
  // At least one line of one character, so the buffer is not empty even for an empty field.
  lsmax = std::max(lsmax, 1);
  const int count = std::max({lamax, laused, 1});
  std::string buf(static_cast<std::size_t>(count) * static_cast<std::size_t>(lsmax), ' ');
  int nused = 0, nchar = 0;
  DSCAR1(JGET, field.tab, rec, field.fld, buf.data(), lsmax, count, nused, nchar);
  std::vector<std::string> out;
  // Lines lie back to back, lsmax characters each: with lsmax 20, line k = 2 starts at character
  // 40. With 10 asked for and 3 used, 3 come back.
  for (int k = 0; k < std::min({lines, nused, count}); ++k)
    out.push_back(FPadded(std::string_view(buf).substr(static_cast<std::size_t>(k) * static_cast<std::size_t>(lsmax),
                                                       static_cast<std::size_t>(lsmax)),
                          length));
  return out;
}

}  // namespace resp::prn
