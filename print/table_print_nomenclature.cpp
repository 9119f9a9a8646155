// Nomenclature of the activated table and the wrapping text writer.
#include <algorithm>
#include <array>
#include <string>

#include "print/table_print.h"
#include "print/table_print_internal.h"
#include "runtime/text/ftext.h"

namespace prt::tabrix {
namespace {

// Prints the names and explanations of a table's fields as a two-column list, and supplies the
// wrapping writer that does it. PTNOMP writes the heading through PTPLIN, measures the longest
// name to place the second column, then calls PTWTXT once per field. PTWTXT cuts the text into
// lines at embedded break commands, blanks or hyphens and asks PageControl for room before each of
// them. Both need an activated table, and both give up quietly when the pager sets skip or stop.
constexpr std::array<std::string_view, 4> kBreakForms = {".BR.", ".Br.", ".bR.", ".br."};
constexpr std::array<std::string_view, 4> kSpaceForms = {".SP.", ".Sp.", ".sP.", ".sp."};

// Position (0-based in TEXT) of the first form, in the order given, that
// occurs wholly within [from, to]; npos when none does.
size_t FindCommand(std::string_view text, size_t from, size_t to, const std::array<std::string_view, 4>& forms) {
  if (to < from) return std::string_view::npos;
  std::string_view piece = text.substr(from, to - from + 1);
  for (std::string_view f : forms) {
    const size_t at = piece.find(f);
    if (at != std::string_view::npos) return from + at;
  }
  return std::string_view::npos;
}

}  // namespace
}  // namespace prt::tabrix

using namespace prt::tabrix;

// Writes LABEL on the first line and TEXT beside it, wrapped to the device width. INDENT and
// COLUMN are corrected in place, so the caller gets back the values used. Status is 101 without an
// activation, 102 for a label wider than the device, 103 when no break point fits, 104 for an
// indent over half the width, or the code of PageControl.
void PTWTXT(int /*iact*/, std::string_view label, std::string_view text, int& indent, int& column, int mode,
            int& status) {
  status = 0;
  State& s = St();
  if (s.act.table == 0) {
    status = 101;
    return;
  }
  const int w = s.dev[static_cast<size_t>(s.act.device)].width;
  const int l1 = FUsedLength(label);
  const int l2 = FUsedLength(text);
  if (l1 == 0 && l2 == 0) return;
  if (l1 > w) {
    status = 102;
    return;
  }
  if (indent < 0) indent = 0;
  if (indent > w / 2) {
    status = 104;
    return;
  }
  // With width 80, indent 0 and column 15, wp is 80 and c is 66, so text lines fill columns 15 to
  // 80. The cap at half of wp leaves room for text however large COLUMN is.
  const int wp = w - indent;
  column = column <= 0 ? 1 : std::min(column, wp / 2);
  const int p = column;
  const int c = wp - p + 1;
  bool first = true;
  size_t pos = 0;  // 0-based start in TEXT
  const size_t len = static_cast<size_t>(l2);
  while (true) {
    int col = indent + p;
    int cap = c;
    // A label reaching the text column pushes the first piece to the right, with one blank
    // between. For a label of 20 with p at 15 and width 80, the text starts at column 22 and has
    // 59 places, still ending at column 80.
    if (first && l1 >= p) {
      col = indent + l1 + 2;
      cap = wp - l1 - 1;
    }
    // The piece [pos, end]; end may lie before pos when nothing fits.
    const long end_fit = static_cast<long>(pos) + cap - 1;
    long end = std::min(static_cast<long>(len) - 1, end_fit);
    bool by_command = false;
    bool space_after = false;
    size_t resume = 0;
    if (end >= static_cast<long>(pos)) {
      const size_t br = FindCommand(text, pos, static_cast<size_t>(end), kBreakForms);
      const size_t sp = FindCommand(text, pos, static_cast<size_t>(end), kSpaceForms);
      // The command that comes first in the piece wins. In "ab.SP.cd" sp is 2, so the line ends at
      // index 1 and reading resumes at 6, past the four characters of the command.
      if (sp != std::string_view::npos && (br == std::string_view::npos || sp < br)) {
        end = static_cast<long>(sp) - 1;
        by_command = true;
        space_after = true;
        resume = sp + 4;
      } else if (br != std::string_view::npos) {
        end = static_cast<long>(br) - 1;
        by_command = true;
        resume = br + 4;
      }
    }
    const bool reaches_end = !by_command && end >= static_cast<long>(len) - 1;
    if (!by_command && !reaches_end) {
      // Backs up to the last blank or hyphen, which stays on this line. A word longer than the
      // piece has neither, and the routine ends with 103, leaving the lines already written.
      long cut = end;
      while (cut >= static_cast<long>(pos) && text[static_cast<size_t>(cut)] != ' ' &&
             text[static_cast<size_t>(cut)] != '-') {
        --cut;
      }
      if (cut < static_cast<long>(pos)) {
        status = 103;
        return;
      }
      end = cut;
    }
    // This call may run the pager, so the flags are tested before anything is written. Skip and
    // stop leave the status at 0.
    status = PageControl(1, mode);
    if (status != 0 || s.skip || s.stop) return;
    std::string line(kTextLine, ' ');
    auto put = [&](int at, std::string_view t) {
      for (size_t i = 0; i < t.size(); ++i) {
        const long k = at + static_cast<long>(i);
        if (k >= 1 && k <= kTextLine) line[static_cast<size_t>(k - 1)] = t[i];
      }
    };
    if (first) put(indent + 1, FTrim(label));
    // When a command stands right at pos, end lies before pos and the line carries only the label,
    // or nothing.
    if (end >= static_cast<long>(pos)) put(col, text.substr(pos, static_cast<size_t>(end) - pos + 1));
    WriteDeviceLine(line);
    if (space_after) WriteDeviceLine(" ");
    first = false;
    if (reaches_end) return;
    // Blanks at the break are dropped, so a continuation line starts with text, and a text ending
    // in a command adds no empty line.
    pos = by_command ? resume : static_cast<size_t>(end) + 1;
    while (pos < len && text[pos] == ' ') ++pos;
    if (pos >= len) return;
  }
}

void PTNOMP(int table, int& status) {
  status = 0;
  State& s = St();
  if (s.hold) {
    status = -8;
    return;
  }
  status = CheckActive(table);
  if (status != 0) return;
  if (OnScreen()) return;
  if (s.act.first == 0) {
    s.act.first = 1;
    PageControl(0, 0);
  }
  // Five lines are requested together, one more than the four heading lines written next.
  status = PageControl(5, 0);
  if (status != 0 || s.skip || s.stop) return;
  for (std::string_view t : {" ", " ", "NOMENCLATURE:", " "}) {
    PTPLIN(table, t, status);
    if (status != 0 || s.skip || s.stop) return;
  }
  const Table& tb = s.tab[static_cast<size_t>(table)];
  auto name_of = [&](const Field& f) -> std::string_view {
    return f.a[kAName] > 0 ? FTrim(s.names[static_cast<size_t>(f.a[kAName])]) : std::string_view();
  };
  int n = 0;
  for (int l = 0; l < tb.nlines; ++l) {
    for (int j = 0; j < tb.nfld[static_cast<size_t>(l)]; ++j) {
      const Field& f = s.fld[static_cast<size_t>(tb.fld[static_cast<size_t>(l)][static_cast<size_t>(j)])];
      if (f.a[kANomExcl] == 0) n = std::max(n, static_cast<int>(name_of(f).size()));
    }
  }
  // Without a single name to list, nothing follows the heading, even when some fields have
  // explanations.
  if (n == 0) return;
  for (int l = 0; l < tb.nlines; ++l) {
    for (int j = 0; j < tb.nfld[static_cast<size_t>(l)]; ++j) {
      const Field& f = s.fld[static_cast<size_t>(tb.fld[static_cast<size_t>(l)][static_cast<size_t>(j)])];
      if (f.a[kANomExcl] != 0) continue;
      const std::string name(name_of(f));
      std::string expl;
      if (f.a[kAExpl] > 0) {
        ReadText(f.a[kAExpl], expl, kTextLine, status);
        if (status != 0) return;
      }
      const bool has_expl = FUsedLength(expl) > 0;
      // PTWTXT changes both variables, so they are set afresh for each field. With a longest name
      // of 8, explanations start at column 13.
      int indent = 0;
      int column = n + 5;
      if (!name.empty() && has_expl) {
        PTWTXT(1, name, expl, indent, column, 0, status);
      } else if (!name.empty()) {
        // A name without explanation goes in as the text, not the label, so that a long one can
        // wrap.
        column = 1;
        PTWTXT(1, " ", name, indent, column, 0, status);
      } else if (has_expl) {
        PTWTXT(1, " ", expl, indent, column, 0, status);
      }
      if (status != 0 || s.skip || s.stop) return;
    }
  }
}
