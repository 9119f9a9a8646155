// Table definition, the field, name and text buffers and the record layout.
#include <algorithm>
#include <string>

#include "print/page_print.h"
#include "print/table_print.h"
#include "print/table_print_internal.h"
#include "runtime/text/ftext.h"

namespace prt::tabrix {
namespace {

// Slot allocation: the lowest free slot up to the high-water mark, else the
// slot after it; 0 when all MAX slots are taken.
template <class IsFree>
int Allocate(int& used, int max, IsFree is_free) {
  for (int i = 1; i <= used; ++i) {
    if (is_free(i)) return i;
  }
  if (used >= max) return 0;
  return ++used;
}

int AllocField() {
  State& s = St();
  // A name reference of -1 marks a free descriptor, while 0 means a field in use without a name.
  // Clearing the slot removes that mark along with the attributes of its former field.
  const int d = Allocate(s.nfields, kMaxFields, [&](int i) { return s.fld[static_cast<size_t>(i)].a[kAName] == -1; });
  if (d != 0) s.fld[static_cast<size_t>(d)] = Field{};
  return d;
}

int AllocName() {
  State& s = St();
  const int n = Allocate(s.nnames, kMaxNames, [&](int i) { return !s.name_used[static_cast<size_t>(i)]; });
  if (n != 0) s.name_used[static_cast<size_t>(n)] = true;
  return n;
}

int AllocTextLine() {
  State& s = St();
  const int n = Allocate(s.ntext, kMaxTextLines, [&](int i) { return !s.text_used[static_cast<size_t>(i)]; });
  if (n != 0) {
    s.text_used[static_cast<size_t>(n)] = true;
    // A fresh line ends its chain until StoreText links another one behind it.
    s.next[static_cast<size_t>(n)] = 0;
  }
  return n;
}

void FreeName(int n) {
  State& s = St();
  if (n < 1 || n > kMaxNames) return;
  // Blanking matters beyond the flag, since the dump prints every slot up to the high-water mark.
  s.names[static_cast<size_t>(n)].assign(kNameLength, ' ');
  s.name_used[static_cast<size_t>(n)] = false;
}

Table& Tab(int t) { return St().tab[static_cast<size_t>(t)]; }
Field& Fld(int d) { return St().fld[static_cast<size_t>(d)]; }

// Common checks of the definition operations: 8 and 17.
int CheckDefining(int table) {
  // Status 8 means that no definition is open, 17 that the open one belongs to another table.
  if (!St().defopen) return 8;
  if (table != St().defining) return 17;
  return 0;
}

// Releases everything a table owns and leaves its slot blank. An activation of the table is
// dropped and an open definition of it is closed.
void DeleteTable(int t) {
  State& s = St();
  Table& tb = Tab(t);
  tb.name.assign(kNameWidth, ' ');
  if (s.act.table == t) s.act = Activation{};
  if (s.defining == t) {
    s.defopen = false;
    s.recopen = false;
  }
  // Goes through all eight lines rather than nlines, because PTSLIN can lower nlines after fields
  // were added.
  for (int l = 0; l < kMaxRecordLines; ++l) {
    for (int j = 0; j < tb.nfld[static_cast<size_t>(l)]; ++j) {
      const int d = tb.fld[static_cast<size_t>(l)][static_cast<size_t>(j)];
      if (d < 1 || d > kMaxFields) continue;
      Field& f = Fld(d);
      if (f.a[kAName] > 0) FreeName(f.a[kAName]);
      if (f.a[kAExpl] > 0) FreeText(f.a[kAExpl]);
      // The free mark overwrites the name reference, so it must come after FreeName has used it.
      f.a[kAName] = -1;
    }
  }
  for (int d : tb.def) {
    if (d >= 1 && d <= kMaxFields) Fld(d).a[kAName] = -1;
  }
  for (int i = 0; i < tb.nhdr; ++i) FreeText(tb.hdr[static_cast<size_t>(i)]);
  // Resetting comes last because the loops above read the references from this entry. The blank
  // name is how PTDTAB recognises a slot to reuse.
  tb = Table{};
}

// Box width of a field: its width with default (stored when it was 0), or
// its name's length when that is larger.
int BoxWidth(int table, int d) {
  Field& f = Fld(d);
  // The default is stored because Layout later subtracts this attribute from the box width. With 0
  // left here the value column would come out wrong.
  if (f.a[kAWidth] == 0) f.a[kAWidth] = PTGFPR(table, d, kAWidth);
  const int name = f.a[kAName] > 0 ? FUsedLength(St().names[static_cast<size_t>(f.a[kAName])]) : 0;
  return std::max(f.a[kAWidth], name);
}

// Lays the record out: box starts, table width and value columns.
int Layout(int table) {
  // Every line must have at least one field, since last_end looks at the last one; PTEREC checks
  // this before the call. Columns count from 1, and a box is the wider of value and name.
  Table& tb = Tab(table);
  const int nl = tb.nlines;
  int box[kMaxRecordLines][kMaxLineFields] = {};
  int start[kMaxRecordLines][kMaxLineFields] = {};
  for (int l = 0; l < nl; ++l) {
    for (int j = 0; j < tb.nfld[static_cast<size_t>(l)]; ++j) {
      box[l][j] = BoxWidth(table, tb.fld[static_cast<size_t>(l)][static_cast<size_t>(j)]);
    }
  }
  auto nf = [&](int l) { return tb.nfld[static_cast<size_t>(l)]; };
  auto last_end = [&](int l) { return start[l][nf(l) - 1] + box[l][nf(l) - 1] - 1; };
  if (tb.mode == 1) {
    for (int l = 0; l < nl; ++l) {
      int prev_end = -1;  // the first box may start at column 1
      for (int j = 0; j < nf(l); ++j) {
        const int d = tb.fld[static_cast<size_t>(l)][static_cast<size_t>(j)];
        start[l][j] = PTGFPR(table, d, kAColumn);
        // The first box must start at column 1 or later, and the following ones need a free column
        // between. After a box in columns 1 to 8 the next may start at 10; otherwise the status is
        // 65.
        if (start[l][j] < prev_end + 2) return 65;
        prev_end = start[l][j] + box[l][j] - 1;
      }
    }
  } else if (tb.mode == 3) {
    int longest = 0;
    // Lines are matched from the right against the longest one, and each field is centred in its
    // shared column.
    for (int l = 1; l < nl; ++l) {
      if (nf(l) > nf(longest)) longest = l;
    }
    const int m = nf(longest);
    int col_start = 1;
    for (int c = 1; c <= m; ++c) {
      int width = 0;
      for (int l = 0; l < nl; ++l) {
        // With 3 fields on the longest line and 2 on this one, j is c - 1: column 1 has no field
        // here, and columns 2 and 3 take fields 1 and 2.
        const int j = nf(l) - m + c;
        if (j >= 1) width = std::max(width, box[l][j - 1]);
      }
      for (int l = 0; l < nl; ++l) {
        const int j = nf(l) - m + c;
        // A box of 6 in a column of 10 is moved right by 2.
        if (j >= 1) start[l][j - 1] = col_start + (width - box[l][j - 1]) / 2;
      }
      col_start += width + 1;
    }
  } else {
    int far = 0;
    int far_line = 0;
    for (int l = 0; l < nl; ++l) {
      // Modes 2 and 4 pack each line from the left with one blank between boxes. Boxes of 8 and 10
      // start at 1 and 10 and end at 19.
      int col = 1;
      for (int j = 0; j < nf(l); ++j) {
        start[l][j] = col;
        col += box[l][j] + 1;
      }
      if (last_end(l) > far) {
        far = last_end(l);
        far_line = l;
      }
    }
    for (int l = 0; l < nl; ++l) {
      if (l == far_line) continue;
      // Shorter lines move right as a block, so that all lines end in the same column.
      const int shift = far - last_end(l);
      for (int j = 0; j < nf(l); ++j) start[l][j] += shift;
    }
  }
  int left = start[0][0];
  for (int l = 0; l < nl; ++l) {
    for (int j = 0; j < nf(l); ++j) left = std::min(left, start[l][j]);
  }
  int width = 0;
  for (int l = 0; l < nl; ++l) {
    // Moves the record so that its leftmost box starts at column 1. With left at 5, every start
    // drops by 4.
    for (int j = 0; j < nf(l); ++j) start[l][j] -= left - 1;
    width = std::max(width, last_end(l));
  }
  tb.width = width;
  for (int l = 0; l < nl; ++l) {
    for (int j = 0; j < nf(l); ++j) {
      Field& f = Fld(tb.fld[static_cast<size_t>(l)][static_cast<size_t>(j)]);
      // A name wider than its value leaves room in the box. Relation 2 centres the value under the
      // name, others set it to the right: width 8 under a name of 12 moves by 2 or by 4. The
      // result replaces the column given for mode 1.
      const int diff = box[l][j] - f.a[kAWidth];
      int col = start[l][j];
      if (diff > 0) col += f.a[kARelation] == 2 ? diff / 2 : diff;
      f.a[kAColumn] = col;
    }
  }
  return 0;
}

}  // namespace

int StoreText(std::string_view text, int& status) {
  State& s = St();
  const int len = FUsedLength(text);
  int first = 0;
  int prev = 0;
  // A text of 300 characters takes three lines holding 131, 131 and 38. STATUS is written only on
  // failure, so callers must clear it first.
  for (int pos = 0; pos < len; pos += kPiece) {
    const int line = AllocTextLine();
    if (line == 0) {
      status = 16;
      // The pieces stored so far stay chained and their first line is returned, so the caller can
      // keep the reference and free them later.
      return first;
    }
    std::string& t = s.text[static_cast<size_t>(line)];
    t.assign(kTextLine, ' ');
    t.replace(0, static_cast<size_t>(std::min(kPiece, len - pos)),
              text.substr(static_cast<size_t>(pos), static_cast<size_t>(std::min(kPiece, len - pos))));
    if (prev != 0) {
      s.next[static_cast<size_t>(prev)] = line;
    } else {
      first = line;
    }
    prev = line;
  }
  return first;
}

void FreeText(int first) {
  State& s = St();
  int line = first;
  // The counter ends the walk even if the links form a loop. A first line of 0 frees nothing.
  for (int guard = 0; line >= 1 && line <= kMaxTextLines && guard < kMaxTextLines; ++guard) {
    // The link is read before the slot is cleared, otherwise the rest of the chain would be lost.
    const int next = s.next[static_cast<size_t>(line)];
    s.text[static_cast<size_t>(line)].assign(kTextLine, ' ');
    s.text_used[static_cast<size_t>(line)] = false;
    s.next[static_cast<size_t>(line)] = 0;
    line = next;
  }
}

int ReadText(int first, std::string& out, int maxlen, int& status) {
  State& s = St();
  // OUT has MAXLEN characters on every return, all blank on failure.
  out.assign(static_cast<size_t>(maxlen), ' ');
  if (first < 1 || first > s.ntext) {
    status = 96;
    return 0;
  }
  std::string joined;
  int line = first;
  for (int guard = 0; line >= 1 && line <= s.ntext && guard < kMaxTextLines; ++guard) {
    const std::string& t = s.text[static_cast<size_t>(line)];
    const int next = s.next[static_cast<size_t>(line)];
    // A piece with a successor is taken in full, so blanks at its end remain between the words.
    // Only the last piece is trimmed.
    if (next != 0) {
      joined.append(t, 0, kPiece);
    } else {
      joined.append(FTrim(std::string_view(t).substr(0, kPiece)));
    }
    line = next;
  }
  const int len = FUsedLength(joined);
  // A text that is too long is refused as a whole, not cut.
  if (len > maxlen) {
    status = 97;
    return 0;
  }
  out.replace(0, static_cast<size_t>(len), joined, 0, static_cast<size_t>(len));
  return len;
}

int FindTable(std::string_view name) {
  if (FUsedLength(name) > kNameWidth) return 0;
  // Table names are stored padded to 10 characters, so the key is padded alike. A blank name would
  // match an emptied slot, which is why PTDTAB and PTDELT test for one themselves.
  const std::string key = FPadded(FTrim(name), kNameWidth);
  for (int i = 1; i <= St().ntables; ++i) {
    if (Tab(i).name == key) return i;
  }
  return 0;
}

}  // namespace prt::tabrix

using namespace prt::tabrix;

// Opens the definition of a table, or returns the number of an existing one with EXISTS at 1 and
// opens nothing. Only one definition can be open at a time; a second call gets status 7 until
// PTETAB.
void PTDTAB(std::string_view name, int mode, int& table, int& exists, int& status) {
  status = 0;
  State& s = St();
  if (s.defopen) {
    status = 7;
    return;
  }
  if (name.empty() || name.size() > static_cast<size_t>(kNameWidth)) {
    status = 4;
    return;
  }
  if (mode < 1 || mode > 4) {
    status = 5;
    return;
  }
  if (FUsedLength(name) == 0) {
    status = 6;
    return;
  }
  if (int t = FindTable(name); t != 0) {
    table = t;
    exists = 1;
    return;
  }
  int slot = 0;
  if (s.ntables == 0) {
    slot = 1;
    s.ntables = 1;
    s.lastused = 1;
  } else {
    for (int i = 1; i <= s.ntables && slot == 0; ++i) {
      if (FUsedLength(Tab(i).name) == 0) slot = i;
    }
    if (slot != 0) {
      s.lastused = s.ntables;
    } else if (s.ntables < kMaxTables) {
      slot = ++s.ntables;
      s.lastused = slot;
    } else {
      // With all slots taken, the one after the last used is replaced, in a ring: after 2 comes 3,
      // after 5 comes 1. The old table is deleted first to give back its descriptors, names and
      // texts.
      slot = s.lastused % kMaxTables + 1;
      s.lastused = slot;
      DeleteTable(slot);
    }
  }
  Table& tb = Tab(slot);
  tb = Table{};
  tb.name = FPadded(name, kNameWidth);
  tb.mode = mode;
  tb.align = 2;
  table = slot;
  exists = 0;
  s.defopen = true;
  s.recopen = false;
  s.defining = slot;
  // Default descriptors: width, real format, decimals, exponent digits, scale.
  static constexpr int kDefaults[4][5] = {{8, 0, 0, 2, 0}, {10, 2, 3, 2, 1}, {8, 0, 0, 2, 0}, {10, 2, 3, 2, 1}};
  // The rows follow the field types integer, real, character and double, because PTGFPR picks def
  // by type minus 1.
  for (int k = 0; k < 4; ++k) {
    const int d = AllocField();
    if (d == 0) {
      status = 44;
      return;
    }
    Field& f = Fld(d);
    f.a[kAWidth] = kDefaults[k][0];
    f.a[kAFormat] = kDefaults[k][1];
    f.a[kADecimals] = kDefaults[k][2];
    f.a[kAExpDigits] = kDefaults[k][3];
    f.a[kAScale] = kDefaults[k][4];
    tb.def[static_cast<size_t>(k)] = d;
  }
}

void PTDELT(std::string_view name, int& status) {
  status = 0;
  const int t = St().ntables == 0 ? 0 : FindTable(name);
  if (t == 0 || FUsedLength(name) == 0) {
    status = 121;
    return;
  }
  // Output is ended while the activation still stands, since DeleteTable clears it.
  if (St().act.table == t) prt::EndOutput(name);
  DeleteTable(t);
}

void PTTHDR(int table, std::string_view text, int& status) {
  status = CheckDefining(table);
  if (status != 0) return;
  Table& tb = Tab(table);
  if (tb.nhdr >= kMaxHeaderLines) {
    status = 9;
    return;
  }
  const int len = FUsedLength(text);
  if (len == 0) {
    status = 6;
    return;
  }
  if (len > kTextLine) {
    status = 10;
    return;
  }
  const int first = StoreText(text, status);
  // A header cut short by a full buffer is still entered, together with status 16, so that
  // DeleteTable can free its lines.
  if (first != 0) tb.hdr[static_cast<size_t>(tb.nhdr++)] = first;
}

void PTBREC(int table, int& status) {
  status = CheckDefining(table);
  if (status != 0) return;
  Table& tb = Tab(table);
  if (St().recopen) {
    status = 28;
    return;
  }
  // A table has one record, so a second begin is refused with 29 even after the first was closed.
  if (tb.nlines > 0) {
    status = 29;
    return;
  }
  tb.nlines = 1;
  tb.wrap[0] = 2;
  St().recopen = true;
}

void PTSLIN(int table, int nlines, int& status) {
  status = CheckDefining(table);
  if (status != 0) return;
  if (!St().recopen) {
    status = 35;
    return;
  }
  if (nlines < 1 || nlines > kMaxRecordLines) {
    status = 30;
    return;
  }
  Table& tb = Tab(table);
  tb.nlines = nlines;
  tb.wrap.fill(2);
}

namespace {

// Checks 8, 17, 35, 38 and 39 of the field operations.
int CheckRecordLine(int table, int line) {
  int status = CheckDefining(table);
  if (status != 0) return status;
  if (!St().recopen) return 35;
  const Table& tb = St().tab[static_cast<size_t>(table)];
  if (tb.nlines == 0) return 38;
  if (line < 1 || line > tb.nlines) return 39;
  return 0;
}

}  // namespace

void PTDFLD(int table, int line, int field, std::string_view name, std::string_view expl, std::string_view type,
            int& status) {
  status = CheckRecordLine(table, line);
  if (status != 0) return;
  Table& tb = St().tab[static_cast<size_t>(table)];
  // A reference into the table, so the increment below counts the new field. Fields must arrive in
  // order: with 3 defined only 4 is accepted, 2 gives status 42, and 3 or 5 gives 43.
  int& n = tb.nfld[static_cast<size_t>(line - 1)];
  if (field > kMaxLineFields) {
    status = 40;
  } else if (field <= 0) {
    status = 41;
  } else if (field < n) {
    status = 42;
  } else if (field != n + 1) {
    status = 43;
  }
  if (status != 0) return;
  int ftype = 0;
  int format = 0;
  if (FEqual(type, "I")) {
    ftype = kInteger;
  } else if (FEqual(type, "F")) {
    ftype = kReal;
    format = 1;
  } else if (FEqual(type, "E")) {
    ftype = kReal;
    format = 2;
  } else if (FEqual(type, "A")) {
    ftype = kCharacter;
  } else if (FEqual(type, "DF")) {
    ftype = kDouble;
    format = 1;
  } else if (FEqual(type, "DE")) {
    ftype = kDouble;
    format = 2;
  } else {
    status = 26;
    return;
  }
  const int d = AllocField();
  if (d == 0) {
    status = 44;
    return;
  }
  // The descriptor is linked before the name and explanation are checked. After status 47, 49 or
  // 53 the field exists without the rejected part, and DeleteTable can still find it.
  tb.fld[static_cast<size_t>(line - 1)][static_cast<size_t>(n)] = d;
  ++n;
  Field& f = St().fld[static_cast<size_t>(d)];
  f.a[kAType] = ftype;
  f.a[kAFormat] = format;
  const int nlen = FUsedLength(name);
  if (nlen > kNameLength) {
    status = 47;
    return;
  }
  if (nlen > 0) {
    const int ref = AllocName();
    if (ref == 0) {
      status = 49;
      return;
    }
    St().names[static_cast<size_t>(ref)] = FPadded(name, kNameLength);
    f.a[kAName] = ref;
  }
  const int elen = FUsedLength(expl);
  if (elen > kTextLine) {
    status = 53;
    return;
  }
  if (elen > 0) f.a[kAExpl] = StoreText(expl, status);
}

void PTFWID(int table, int line, int field, int width, int decimals, int& status) {
  status = CheckRecordLine(table, line);
  if (status != 0) return;
  const Table& tb = St().tab[static_cast<size_t>(table)];
  if (field < 1 || field > tb.nfld[static_cast<size_t>(line - 1)]) {
    status = 45;
    return;
  }
  Field& f = St().fld[static_cast<size_t>(tb.fld[static_cast<size_t>(line - 1)][static_cast<size_t>(field - 1)])];
  switch (f.a[kAType]) {
    case kInteger:
      if (width < 1 || width > 20) {
        status = 31;
        return;
      }
      f.a[kAWidth] = width;
      return;
    case kCharacter:
      if (width < 1 || width > 72) {
        status = 34;
        return;
      }
      f.a[kAWidth] = width;
      return;
    default: break;
  }
  if (f.a[kAFormat] == 1) {
    if (width < 3 || width > 20) {
      status = 33;
      return;
    }
    // One place is kept for the point and one for a digit before it: width 8 allows 6 decimals,
    // while 7 gives status 67.
    if (width <= decimals + 1) {
      status = 67;
      return;
    }
  } else {
    if (width < 7 || width > 20) {
      status = 33;
      return;
    }
    // Setting the width of an E field also fixes its exponent at two digits.
    f.a[kAExpDigits] = 2;
  }
  f.a[kAWidth] = width;
  f.a[kADecimals] = decimals;
}

// Closes the record: checks that every line has fields, sets the field relations and computes the
// layout. On failure the record stays open.
void PTEREC(int table, int& status) {
  status = CheckDefining(table);
  if (status != 0) return;
  if (!St().recopen) {
    status = 35;
    return;
  }
  Table& tb = St().tab[static_cast<size_t>(table)];
  if (tb.nlines == 0) {
    status = 38;
    return;
  }
  int longest = 0;
  for (int l = 0; l < tb.nlines; ++l) {
    if (tb.nfld[static_cast<size_t>(l)] == 0) {
      status = 55;
      return;
    }
    // Among lines of equal length the first one counts as the longest, the same choice as in
    // Layout.
    if (tb.nfld[static_cast<size_t>(l)] > tb.nfld[static_cast<size_t>(longest)]) longest = l;
  }
  const int m = tb.nfld[static_cast<size_t>(longest)];
  for (int l = 0; l < tb.nlines; ++l) {
    const int n = tb.nfld[static_cast<size_t>(l)];
    for (int j = 0; j < n; ++j) {
      const int d = tb.fld[static_cast<size_t>(l)][static_cast<size_t>(j)];
      Field& f = St().fld[static_cast<size_t>(d)];
      if (tb.mode == 1) {
        // Mode 1 takes its positions from the fields, so a field without a column ends here with
        // status 64.
        if (PTGFPR(table, d, kAColumn) == 0) {
          status = 64;
          return;
        }
      } else if (tb.mode == 3) {
        f.a[kARelation] = 2;
        f.a[kARefLine] = longest + 1;
        // Names the matching field of the longest line, counted from the right. With 3 fields
        // there and 2 here, the first refers to 2 and the second to 3.
        f.a[kARefField] = m - n + j + 1;
      } else if (j == 0) {
        f.a[kARelation] = 0;
        f.a[kARefLine] = 0;
        f.a[kARefField] = 0;
      } else {
        f.a[kARelation] = 5;
        f.a[kARefLine] = l + 1;
        // Refers to the field before it on the same line; the 0-based j is that field's number
        // counted from 1.
        f.a[kARefField] = j;
      }
    }
  }
  // Must follow the loop, because Layout reads the relation to place each value in its box.
  status = Layout(table);
  if (status == 0) St().recopen = false;
}

void PTETAB(int table, int& status) {
  status = CheckDefining(table);
  if (status != 0) return;
  // The definition can be closed only once its record has been begun and ended.
  if (St().recopen || St().tab[static_cast<size_t>(table)].nlines == 0) {
    status = 74;
    return;
  }
  St().defopen = false;
}
