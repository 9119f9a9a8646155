/*
 * Starts a program run: opens its output and input and prints a banner page. BRSTRT takes the two
 * unit numbers from BRUNIT and passes them to BRLOGO, BRINPO and BRBANR in turn; BRSTOP is its
 * counterpart at the end of the run. The file names are looked up in the parameter table behind
 * BRPARM, so OUTNAME and INPNAME have to be put there before BRSTRT is called. The banner is
 * composed on a Page in memory, with large letters from BRBIGL and address lines from BRIDNT, and
 * then written line by line.
 */
#include "runtime/system/run_start.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "runtime/system/dates.h"
#include "runtime/system/msgbox.h"
#include "runtime/system/output.h"
#include "runtime/system/run_start_internal.h"
#include "runtime/system/sysinfo.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/text/wf_chars.h"

namespace rt {
namespace {

constexpr int kParamCount = 100;
constexpr int kParamLength = 90;
constexpr int kIdentLines = 2000;
constexpr int kIdentLength = 70;
constexpr int kIdentKeyLength = 50;

// Entry i of KEYS belongs to entry i of VALUES, and the first PARAM_COUNT entries are in use.
// BRPARM adds entries or overwrites their values but removes none, so an index once given to a key
// stays valid until a reset or a restored snapshot.
struct RunStartState {
  int param_count = 0;
  std::vector<FField> keys = std::vector<FField>(kParamCount, FField(kParamLength));
  std::vector<FField> values = std::vector<FField>(kParamCount, FField(kParamLength));
  std::vector<std::string> ident;  // lines of kIdentLength characters
};

RunStartState& State() {
  static RunStartState s;
  return s;
}

// ---- Banner page ----

constexpr int kPageLines = 70;
constexpr int kPageWidth = 131;

// A grid of 70 lines by 131 characters, blank at first. A later Put overwrites an earlier one, its
// blanks included, so the order of the calls matters where texts overlap.
class Page {
 public:
  Page() { lines_.fill(std::string(kPageWidth, ' ')); }
  // Places TEXT from column COL of line LINE (both from 1); what falls
  // outside the page is dropped.
  void Put(int line, int col, std::string_view text) {
    if (line < 1 || line > kPageLines) return;
    std::string& l = lines_[static_cast<size_t>(line - 1)];
    for (size_t i = 0; i < text.size(); ++i) {
      // COL may be 0 or negative, as it is for centred texts that are too wide, so each character
      // is tested by itself: "ABCD" from column -1 leaves C in column 1 and D in column 2.
      const long c = col + static_cast<long>(i);
      if (c >= 1 && c <= kPageWidth) l[static_cast<size_t>(c - 1)] = text[i];
    }
  }
  // LINE is not checked here and must be 1 to 70; BRBANR limits its loop to that.
  const std::string& Line(int line) const { return lines_[static_cast<size_t>(line - 1)]; }

 private:
  std::array<std::string, kPageLines> lines_;
};

// The family name in block letters, ten rows for the 100-character field
// that begins in column 7 (compact page) or 32 (long page).
constexpr const char* kFamilyRows[10] = {
    "     **     **       **       **           ******   **      **",
    "     **    **       ****      **             **      **    **",
    "     **   **       **  **     **             **       **  **",
    "     **  **       **    **    **             **        ****",
    "     ** **       **      **   **             **         **",
    "     *****       **      **   **             **         **",
    "     **  **      **********   **             **        ****",
    "     **   **     **      **   **             **       **  **",
    "     **    **    **      **   **********     **      **    **",
    "     **     **   **      **   **********   ******   **      **",
};

// The characters FIRST..LAST (from 1) of TEXT, trimmed.
std::string_view Part(std::string_view text, size_t first, size_t last) {
  // substr throws when it starts beyond the end, so a short text is caught first. A text of 100
  // characters has its characters 81 to 100 as the part 81 to 160.
  if (text.size() < first) return {};
  return FTrim(text.substr(first - 1, last - first + 1));
}

void DrawFrame(Page& page, int top, int bottom, int left, int right, int thickness) {
  std::string bar(static_cast<size_t>(std::max(right - left + 1, 0)), '*');
  for (int t = 0; t < thickness; ++t) {
    page.Put(top + t, left, bar);
    page.Put(bottom - t, left, bar);
  }
  std::string side(static_cast<size_t>(thickness), '*');
  for (int l = top; l <= bottom; ++l) {
    page.Put(l, left, side);
    page.Put(l, right - thickness + 1, side);
  }
}

// ---- Block letters of BRBIGL: 7 rows, '#' a mark ----

struct Glyph {
  char c;
  int width;
  // A row may be shorter than WIDTH, as the empty rows of the blank are; BRBIGL fills up the rest.
  const char* rows[7];
};

constexpr Glyph kFont[] = {
    {'A', 7, {"  ###  ", " #   # ", "#     #", "#     #", "#######", "#     #", "#     #"}},
    {'B', 7, {"###### ", "#     #", "#     #", "###### ", "#     #", "#     #", "###### "}},
    {'C', 7, {" ##### ", "#     #", "#      ", "#      ", "#      ", "#     #", " ##### "}},
    {'D', 7, {"###### ", "#     #", "#     #", "#     #", "#     #", "#     #", "###### "}},
    {'E', 7, {"#######", "#      ", "#      ", "#####  ", "#      ", "#      ", "#######"}},
    {'F', 7, {"#######", "#      ", "#      ", "#####  ", "#      ", "#      ", "#      "}},
    {'G', 7, {" ##### ", "#     #", "#      ", "#  ####", "#     #", "#     #", " ##### "}},
    {'H', 7, {"#     #", "#     #", "#     #", "#######", "#     #", "#     #", "#     #"}},
    {'I', 7, {"#######", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "#######"}},
    {'J', 7, {"      #", "      #", "      #", "      #", "#     #", "#     #", " ##### "}},
    {'K', 6, {"#    #", "#   # ", "#  #  ", "###   ", "#  #  ", "#   # ", "#    #"}},
    {'L', 7, {"#      ", "#      ", "#      ", "#      ", "#      ", "#      ", "#######"}},
    {'M', 7, {"#     #", "##   ##", "# # # #", "#  #  #", "#     #", "#     #", "#     #"}},
    {'N', 7, {"#     #", "##    #", "# #   #", "#  #  #", "#   # #", "#    ##", "#     #"}},
    {'O', 7, {" ##### ", "#     #", "#     #", "#     #", "#     #", "#     #", " ##### "}},
    {'P', 7, {"###### ", "#     #", "#     #", "###### ", "#      ", "#      ", "#      "}},
    {'Q', 7, {" ##### ", "#     #", "#     #", "#     #", "#   # #", "#    # ", " #### #"}},
    {'R', 7, {"###### ", "#     #", "#     #", "###### ", "#   #  ", "#    # ", "#     #"}},
    {'S', 7, {" ##### ", "#     #", "#      ", " ##### ", "      #", "#     #", " ##### "}},
    {'T', 7, {"#######", "   #   ", "   #   ", "   #   ", "   #   ", "   #   ", "   #   "}},
    {'U', 7, {"#     #", "#     #", "#     #", "#     #", "#     #", "#     #", " ##### "}},
    {'V', 7, {"#     #", "#     #", "#     #", "#     #", " #   # ", "  # #  ", "   #   "}},
    {'W', 7, {"#     #", "#     #", "#     #", "#  #  #", "# # # #", "##   ##", "#     #"}},
    {'X', 7, {"#     #", " #   # ", "  # #  ", "   #   ", "  # #  ", " #   # ", "#     #"}},
    {'Y', 7, {"#     #", " #   # ", "  # #  ", "   #   ", "   #   ", "   #   ", "   #   "}},
    {'Z', 7, {"#######", "     # ", "    #  ", "   #   ", "  #    ", " #     ", "#######"}},
    {'0', 7, {" ##### ", "#    ##", "#   # #", "#  #  #", "# #   #", "##    #", " ##### "}},
    {'1', 5, {"  #  ", " ##  ", "# #  ", "  #  ", "  #  ", "  #  ", "#####"}},
    {'2', 7, {" ##### ", "#     #", "      #", " ##### ", "#      ", "#      ", "#######"}},
    {'3', 7, {" ##### ", "#     #", "      #", "  #### ", "      #", "#     #", " ##### "}},
    {'4', 7, {"#    # ", "#    # ", "#    # ", "#######", "     # ", "     # ", "     # "}},
    {'5', 7, {"#######", "#      ", "#      ", "###### ", "      #", "#     #", " ##### "}},
    {'6', 7, {" ##### ", "#      ", "#      ", "###### ", "#     #", "#     #", " ##### "}},
    {'7', 7, {"#######", "      #", "     # ", "    #  ", "   #   ", "  #    ", "  #    "}},
    {'8', 7, {" ##### ", "#     #", "#     #", " ##### ", "#     #", "#     #", " ##### "}},
    {'9', 7, {" ##### ", "#     #", "#     #", " ######", "      #", "      #", " ##### "}},
    {'.', 5, {"     ", "     ", "     ", "     ", "     ", " ### ", " ### "}},
    {' ', 7, {"", "", "", "", "", "", ""}},
};

// The match is exact and the table has capitals only, so the caller has to convert small letters
// first.
const Glyph* FindGlyph(char c) {
  for (const Glyph& g : kFont)
    if (g.c == c) return &g;
  return nullptr;
}

// The words of a text.
std::vector<std::string_view> Words(std::string_view s) {
  // The results are views into S, so its text must outlive them. A NUL separates words just as a
  // blank does.
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\0')) ++i;
    size_t b = i;
    while (i < s.size() && s[i] != ' ' && s[i] != '\0') ++i;
    if (i > b) words.push_back(s.substr(b, i - b));
  }
  return words;
}

// Fails the run: an error box with the file name, one with the I/O status
// text unless in batch mode, then exit code 1.
[[noreturn]] void OpenFailure(const std::string& file, int ios) {
  ShowMessageBox(kChanError, "", "Error opening " + file.substr(0, 76));
  if (BRBTCH() == 0) {
    char text[80];
    BRIOER(ios, FText(text));
    ShowMessageBox(kChanError, "", FTrim(std::string_view(text, sizeof text)));
  }
  // The function is declared noreturn, so this call must not come back.
  BREXIT(1);
}

}  // namespace

namespace runstart {

void SetIdentLinesForTests(const std::vector<std::string>& lines) {
  auto& ident = State().ident;
  ident.clear();
  for (const auto& l : lines) {
    // Lines beyond the first 2000 are dropped.
    if (static_cast<int>(ident.size()) == kIdentLines) break;
    std::string line = l.substr(0, kIdentLength);
    // The padding gives even an empty line a first character, which BRIDNT reads without a length
    // check, and puts a blank after a key that stands alone on its line, which the GET search
    // needs.
    line.resize(kIdentLength, ' ');
    ident.push_back(std::move(line));
  }
}

void ResetForTests() {
  RunStartState& s = State();
  s.param_count = 0;
  for (auto& k : s.keys) k.text().fill();
  for (auto& v : s.values) v.text().fill();
  s.ident.clear();
}

std::function<bool()> SnapshotForTests() {
  // The whole state is captured by value, so later changes to the table do not reach the snapshot.
  return [kept = State()] {
    State() = kept;
    return true;
  };
}

}  // namespace runstart
}  // namespace rt

void BRSTRT(std::string_view program, std::string_view text, std::string_view version, std::string_view update,
            std::string_view notes, std::string_view date, std::string_view layout, int& status) {
  int in = 0, out = 0;
  BRUNIT(2, in, out);
  BRLOGO(program, out);
  BRINPO(program, in);
  BRBANR(out, program, text, version, update, notes, date, layout);
  // Reached only if no open failed, since OpenFailure does not return; a caller therefore gets no
  // status for a failed open.
  status = 1;
}

void BRSTOP(std::string_view) {
  int in = 0, out = 0;
  BRUNIT(2, in, out);
  int ios = 0;
  BRCLPR(out, ios);
  FField inpfile(rt::kParamLength);
  BRPARM("GET", "INPFILE", inpfile);
  if (!inpfile.trimmed().empty()) BRCLOS(in, ios);
}

void BRLOGO(std::string_view program, int unit) {
  FField outname(rt::kParamLength);
  // BRPARM gives blanks for an unknown key, so a missing OUTNAME and a blank one both lead to the
  // default name below.
  BRPARM("GET", "OUTNAME", outname);
  // The unit is left as it is, and no file is opened for it here.
  if (outname.trimmed() == "NOOPEN") return;
  int ios = 0;
  std::string file;
  if (outname.trimmed().empty()) {
    BROPRT(unit, "", program, ".MLG", "NEW", ios);
    // The name is put together again for the error box: program TEST gives TEST.MLG.
    file = std::string(FTrim(program)) + ".MLG";
  } else {
    BROPRT(unit, "", outname.view(), "", "NEW", ios);
    file = outname.str();
  }
  if (ios != 0) rt::OpenFailure(file, ios);
}

void BRINPO(std::string_view, int unit) {
  FField inpname(rt::kParamLength);
  BRPARM("GET", "INPNAME", inpname);
  // Without a name nothing is opened, and that is no error.
  if (inpname.trimmed().empty()) return;
  int ios = 0;
  BROPEN(unit, "", inpname.view(), "", "READ", "FORMATTED", ios);
  if (ios != 0) rt::OpenFailure(inpname.str(), ios);
}

void BRPARM(std::string_view operation, std::string_view key, FText value) {
  auto& s = rt::State();
  // The key is cut as it is when stored: one of 95 characters is kept as its first 90, and a
  // comparison with all 95 would not find it again.
  const std::string_view k = FTrim(key.substr(0, std::min<size_t>(key.size(), rt::kParamLength)));
  int found = -1;
  for (int i = 0; i < s.param_count; ++i) {
    if (s.keys[static_cast<size_t>(i)].trimmed() == k) {
      found = i;
      break;
    }
  }
  if (FEqual(operation, "PUT")) {
    if (found < 0) {
      // A full table drops a new key without notice, while keys already in it can still get new
      // values.
      if (s.param_count >= rt::kParamCount) return;
      found = s.param_count++;
      s.keys[static_cast<size_t>(found)].text().assign(k);
    }
    s.values[static_cast<size_t>(found)].text().assign(value.view());
  } else if (FEqual(operation, "GET")) {
    // The field is blanked first, so an unknown key leaves blanks and not the caller's old
    // contents.
    value.fill();
    if (found >= 0) value.assign(s.values[static_cast<size_t>(found)].view());
  }
}

void BRIDNT(std::string_view operation, std::string_view key, std::span<const FText> values, int maxcount, int& count) {
  // ROOM limits the writes to VALUES below: a negative MAXCOUNT gives 0, and one larger than the
  // span is cut to the span's size.
  const int room = std::clamp(maxcount, 0, static_cast<int>(values.size()));
  for (int i = 0; i < room; ++i) values[static_cast<size_t>(i)].fill();
  count = 0;
  std::string search(FTrim(key.substr(0, std::min<size_t>(key.size(), rt::kIdentKeyLength))));
  const auto& ident = rt::State().ident;
  auto starts = [](const std::string& line, std::string_view with) { return line.compare(0, with.size(), with) == 0; };

  if (FEqual(operation, "GET")) {
    if (search.empty()) return;
    // The added blank makes the key match as a whole word: LOCAL does not find a line that begins
    // with LOCAL-ADDRESSES.
    const std::string with = search + ' ';
    for (size_t i = 0; i < ident.size(); ++i) {
      if (!starts(ident[i], with)) continue;
      std::vector<std::string_view> items;
      for (auto w : rt::Words(std::string_view(ident[i]).substr(search.size()))) items.push_back(w);
      // Lines that begin with a blank continue the entry, and the first other line ends it: "KEY A
      // B" followed by " C" gives A, B and C, with COUNT 3.
      for (size_t j = i + 1; j < ident.size() && ident[j][0] == ' '; ++j)
        for (auto w : rt::Words(ident[j])) items.push_back(w);
      for (int n = 0; n < room && n < static_cast<int>(items.size()); ++n) {
        values[static_cast<size_t>(n)].assign(items[static_cast<size_t>(n)]);
        if (values[static_cast<size_t>(n)].used() > 0) count = n + 1;
      }
      return;
    }
  } else if (FEqual(operation, "GET-TAIL")) {
    const std::string with = search + ':';
    for (const auto& line : ident) {
      if (!starts(line, with)) continue;
      std::string_view rest = std::string_view(line).substr(with.size());
      std::string_view value = rest;
      // What follows the colon directly ends at the first blank, while after a blank the rest of
      // the line is taken with that blank: "KEY:AB CD" gives "AB", but "KEY: AB CD" gives " AB
      // CD".
      if (!rest.empty() && rest[0] != ' ') value = rest.substr(0, rest.find(' '));
      if (room > 0) values[0].assign(value);
      // COUNT tells that the key was found, even if there was no room for its value.
      count = 1;
      return;
    }
  } else if (FEqual(operation, "IDENTS")) {
    for (const auto& line : ident) {
      if (count >= room) break;
      // The search text is a plain prefix here, so an empty one lists the first word of each entry
      // until ROOM is used up. Continuation lines are passed over.
      if (line[0] == ' ' || !starts(line, search)) continue;
      values[static_cast<size_t>(count++)].assign(line.substr(0, line.find(' ')));
    }
  }
}

void BRBIGL(std::string_view text, std::string_view mark, std::span<const FText, 7> lines, int& width) {
  const char m = mark.empty() ? ' ' : mark[0];
  for (const FText& l : lines) l.fill();
  const int length = lines[0].size();
  // Starting at -2 cancels the gap of two columns for the first letter. "AK" puts A in columns 0
  // to 6 and K in 9 to 14, which makes the width 15.
  int w = -2;
  for (char ch : FTrim(text)) {
    w += 2;
    const rt::Glyph* g = rt::FindGlyph(rt::wf::Upper(ch));
    if (!g) {
      // A character without a glyph is skipped, and the gap added for it is taken back.
      w -= 2;
      continue;
    }
    // A letter that does not fit as a whole ends the text, so no letter is cut in the middle.
    if (w + g->width > length) break;
    for (int r = 0; r < 7; ++r) {
      const FText& l = lines[static_cast<size_t>(r)];
      std::string_view row = g->rows[r];
      // The length was taken from the first field; the test against l.size() protects a field that
      // is shorter.
      for (int c = 0; c < g->width && w + c < l.size(); ++c)
        l[w + c] = c < static_cast<int>(row.size()) && row[static_cast<size_t>(c)] != ' ' ? m : ' ';
    }
    w += g->width;
  }
  // A text without any known character leaves W at -2, which is returned as 0.
  width = std::max(w, 0);
}

void BRUPCA(FText text) {
  for (int i = 0; i < text.size(); ++i) text[i] = rt::wf::Upper(text[i]);
}

void BRBANR(int unit, std::string_view program, std::string_view text, std::string_view version,
            std::string_view update, std::string_view notes, std::string_view date, std::string_view layout) {
  if (FEqual(layout, "NONE")) return;
  // COMPACT chooses the 79-column page over the 131-column one, SPACED a single spaced-out line
  // over the block letters, and EJECT the sign in column 1 together with wider line gaps.
  bool compact = true;
  bool spaced = false;
  bool eject = false;
  // SHORT keeps the three defaults; the empty branch keeps it away from the batch test at the end
  // of the chain, which decides for layouts not named here.
  if (FEqual(layout, "SHORT")) {
  } else if (FEqual(layout, "SHORT/SMALL")) {
    spaced = true;
  } else if (FEqual(layout, "NARROW")) {
    eject = true;
  } else if (FEqual(layout, "NARROW/SMALL")) {
    spaced = eject = true;
  } else if (FEqual(layout, "LONG") || FEqual(layout, "WIDE")) {
    compact = false;
    eject = true;
  } else if (BRBTCH() == 1) {
    compact = false;
    eject = true;
  }
  const int centre = compact ? 40 : 65;
  const int maxwidth = compact ? 79 : 131;
  rt::Page page;
  // In Fortran carriage control a 1 in the first column starts a new page.
  if (eject) page.Put(1, 1, "1");

  // TEXT carries three parts at fixed places: characters 1 to 80 go into the frame, 81 to 160
  // below it, and 161 to 255 after the notes.
  const std::string_view text1 = rt::Part(text, 1, 80);
  const int t = static_cast<int>(text1.size());
  int next = 0;
  if (compact) {
    int top, name_line, left, right;
    if (!spaced) {
      for (int r = 0; r < 10; ++r) page.Put(4 + r, 7, rt::kFamilyRows[r]);
      top = eject ? 20 : 16;
      name_line = top + 2;
      // A starting value that does not last: l + 44 is more than 40 for any name, so the margins
      // are set from the name below.
      left = right = 40;
    } else {
      top = 3;
      const int family_line = eject ? 6 : 5;
      page.Put(family_line, 33, "K  A  L  I  X");
      name_line = family_line + (eject ? 3 : 2);
      left = 28;
      right = 51;
    }
    const int step = spaced && eject ? 3 : 2;
    std::string_view name = FTrim(program).substr(0, std::min<size_t>(FTrim(program).size(), 30));
    const int l = static_cast<int>(name.size());
    std::string spaced_name;
    for (char c : name) {
      spaced_name += c;
      spaced_name += ' ';
    }
    // Each letter takes two columns, so starting at 40 - l centres the name on column 40: 30
    // letters, the most that are kept, fill columns 10 to 69.
    page.Put(name_line, 40 - l, spaced_name);
    if (l + 44 > right) {
      left = 35 - l;
      right = l + 44;
    }
    const int text_line = name_line + step;
    // An 80-character text begins in column 1, not 0.
    const int text_col = std::max(40 - t / 2, 1);
    page.Put(text_line, text_col, text1);
    // The text takes over the margins if it reaches further right than the name. A name of 10
    // letters gives 25 and 54; a text of 40 characters, in columns 20 to 59, moves them to 15 and
    // 65.
    if (40 - t / 2 + t + 5 > right) {
      left = 40 - t / 2 - 5;
      right = 40 - t / 2 + t + 5;
    }
    const int bottom = text_line + step;
    // A text too wide for a frame goes without one: 80 characters give a left margin of 40 - 40 -
    // 5 = -5.
    if (left >= 1) rt::DrawFrame(page, top, bottom, left, right, 1);
    next = bottom + (eject ? 4 : 2);
  } else {
    for (int r = 0; r < 10; ++r) page.Put(7 + r, 32, rt::kFamilyRows[r]);
    std::array<FField, 7> rows = {FField(100), FField(100), FField(100), FField(100),
                                  FField(100), FField(100), FField(100)};
    // The views write into the fields of ROWS, which are read again after BRBIGL has filled them.
    const std::array<FText, 7> views = {rows[0].text(), rows[1].text(), rows[2].text(), rows[3].text(),
                                        rows[4].text(), rows[5].text(), rows[6].text()};
    int w = 0;
    BRBIGL(program, "*", views, w);
    for (int r = 0; r < 7; ++r) page.Put(24 + r, 65 - w / 2, rows[static_cast<size_t>(r)].trimmed());
    page.Put(33, 65 - t / 2, text1);
    // The frame stands 7 columns clear of the letters. Four letters of width 7 make W 34: they
    // fill columns 48 to 81, and the frame runs from 41 to 89.
    int left = 58 - w / 2;
    int right = 65 - w / 2 + w + 7;
    if (65 - t / 2 + t + 6 > right) {
      left = 65 - t / 2 - 7;
      right = 65 - t / 2 + t + 7;
    }
    if (left >= 1) rt::DrawFrame(page, 20, 37, left, right, 2);
    next = 40;
  }

  const std::string_view text2 = rt::Part(text, 81, 160);
  if (!text2.empty()) {
    page.Put(next, std::max(centre - static_cast<int>(text2.size()) / 2, 1), text2);
    next += compact && eject ? 3 : 2;
  }

  // Identification block.
  const int first = next + (eject ? 4 : 2);
  // The block has two columns of entries, which begin at 3 and 43 on the compact page and at 16
  // and 80 on the long one.
  const int lcol = centre - centre / 2 - 17;
  const int rcol = centre + centre / 2 - 17;
  // These fields are read by their lengths and not as C strings, so they need no room for a
  // closing NUL.
  char datetext[11], timetext[8], user[20];
  BRDATE(FText(datetext));
  BRTIME(FText(timetext));
  BRUSER(FText(user));
  char inst[25], proc[25], opsys[25];
  int cpuid = 0, lcase = 0;
  BRINST(FText(inst), FText(proc), FText(opsys), cpuid, lcase);
  auto sv = [](const char* p, size_t n) { return FTrim(std::string_view(p, n)); };
  page.Put(first, lcol, "Program id   : " + std::string(FTrim(version)));
  page.Put(first + 1, lcol, "Release date : " + std::string(FTrim(date)));
  page.Put(first + 2, lcol, "Access time  : " + std::string(datetext, 11) + " " + std::string(timetext, 8));
  // Without a user the line stays blank, and the entries around it keep their places.
  if (!sv(user, 20).empty()) page.Put(first + 3, lcol, "User id      : " + std::string(sv(user, 20)));
  char cpu[16];
  std::snprintf(cpu, sizeof cpu, "%010d", cpuid);
  page.Put(first, rcol, "Computer         : " + std::string(sv(proc, 25)));
  page.Put(first + 1, rcol, "Impl. update     : " + std::string(FTrim(update)));
  page.Put(first + 2, rcol, "Operating system : " + std::string(sv(opsys, 25)));
  page.Put(first + 3, rcol, "CPU id           : " + std::string(cpu));
  page.Put(first + 4, rcol, "Installation     : " + std::string(sv(inst, 25)));
  int last = first + 4;

  const std::string_view note = FTrim(notes);
  if (!note.empty()) {
    const int title_line = last + (eject ? 3 : 2);
    page.Put(title_line, lcol, "Special notes for this program version :");
    last = title_line;
    // The notes are cut every 50 characters without regard to words: 120 characters give lines of
    // 50, 50 and 20.
    for (size_t p = 0; p < note.size(); p += 50) page.Put(++last, lcol + 3, note.substr(p, 50));
  }

  const int closing = last + (eject ? 3 : 2);
  const std::string_view text3 = rt::Part(text, 161, 255);
  if (!text3.empty()) page.Put(closing, lcol, text3);
  // The line counts as used even without a third text, so the addresses begin at the same distance
  // either way.
  last = closing;
  std::array<FField, 5> addr = {FField(50), FField(50), FField(50), FField(50), FField(50)};
  const std::array<FText, 5> addr_views = {addr[0].text(), addr[1].text(), addr[2].text(), addr[3].text(),
                                           addr[4].text()};
  int naddr = 0;
  // GET splits the entry at blanks, so each word becomes an address line of its own, five at most.
  BRIDNT("GET", "LOCAL-ADDRESSES", addr_views, 5, naddr);
  for (int i = 0; i < naddr; ++i) page.Put(++last, lcol + 3, addr[static_cast<size_t>(i)].trimmed());

  int in = 0, out = 0;
  BRUNIT(2, in, out);
  const int end = std::min(last + 2, rt::kPageLines);
  for (int l = 1; l <= end; ++l) {
    std::string line = page.Line(l).substr(0, static_cast<size_t>(maxwidth));
    // At least one character is kept, so an empty line goes out as a single blank.
    line.resize(static_cast<size_t>(std::max(FUsedLength(line), 1)));
    if (lcase) BRUPCA(FText(line));
    // When UNIT is the output unit that BRUNIT gives, the page goes through the output queue; any
    // other unit is written directly.
    if (unit == out) {
      FiOutLine(0, line);
    } else {
      rt::WriteLine(unit, line);
    }
  }
  // Kind 1 flushes the queued page to channel 100; the blank passed with it is not printed.
  if (unit == out) FiOutLine(1, " ");
}
