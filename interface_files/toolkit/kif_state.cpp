/*
 * Keeps the toolkit's module state and the routines that work directly on it: scratch-array slots,
 * message texts, packed texts, data group lookup and the table of results files. STAT73 runs
 * Select once for the input side and once for the output side, which leaves entry numbers in
 * infile and outfile; LOOK73 and LOUT73 then accept a pointer table only if its unit belongs to
 * one of those entries, and fall back on a compiled-in list of groups. CLOS73 ends the use of the
 * files. Tables, slots and file entries are numbered from 1, and 0 stands for none.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "interface_files/toolkit/kif_internal.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/system/run_start.h"
#include "runtime/system/units.h"
#include "runtime/text/format.h"

namespace kif {

State g_state;

namespace {
// Never reset: a cache keyed by it stays stale-proof across resets.
std::uint64_t& Generation() {
  // The count lives outside State, so that assigning a whole State, as the reset and the snapshot
  // do, cannot bring back a number that a cache has already used.
  static std::uint64_t g = 0;
  return g;
}
}  // namespace

void NoteInputChange() { ++Generation(); }
std::uint64_t InputGeneration() { return Generation(); }

bool InputHoldsResults() {
  const State& s = S();
  if (s.infile < 1 || s.infile > kFiles) return false;
  const FileEntry& f = s.file[static_cast<size_t>(s.infile)];
  // walk is the status that Select got from WalkDirectory, 0 when the directory was found.
  // Sequential forms have no directory to walk, so for them a taken entry is enough.
  return !f.free() && (!FEqual(f.form, kFormDirect) || f.walk == 0);
}

void ResetForTests() {
  NoteInputChange();
  S() = State();
}

std::function<bool()> SnapshotForTests() {
  // The capture is a full copy of the state, so later changes do not reach it and the returned
  // function can be called more than once. Each call counts as an input change, because the file
  // that comes back need not be the one that caches were last filled from.
  return [kept = S()] {
    NoteInputChange();
    S() = kept;
    return true;
  };
}

void PrintLine(std::string_view line) { rt::UnitLine(S().print_unit, line); }

void NumberLine(int why) {
  PrintLine(why == kBeyondSingle ? "     A number is beyond single precision."
                                 : "     A number field or a record length does not read.");
}

// Nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3. Values outside the range
// are held at the limits, so 3e9 gives 2147483647. The lower limit is the negative of the upper
// one, not the smallest int, so a result can always be negated.
int Nint(double v) {
  // Only a NaN differs from itself. It would pass both range tests below and reach the cast, whose
  // result is undefined for it.
  if (!(v == v)) return 0;
  double r = std::round(v);
  if (r > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (r < -std::numeric_limits<int>::max()) return -std::numeric_limits<int>::max();
  return static_cast<int>(r);
}

void ErrorReturn(std::string_view routine, int ierr) {
  PrintLine(" *** ERROR RETURN FROM " + std::string(routine) + ", ERROR FLAG =" + rt::EditI(ierr, 6));
}

namespace {

struct Predef {
  const char* name;
  // Two digits that Decode takes apart: the units are NREF, the tens IREC. 52 stands for NREF 2
  // and IREC 5.
  int code;
};

// The compiled-in data groups (searched by name; each name occurs once).
constexpr Predef kPredefined[] = {
    {"CPDATA", 0},    {"GGELDES", 0},   {"CADATA", 0},    {"ASTR", 0},     {"RSUMMASS", 0}, {"AMATRIX", 1},
    {"HIERARCH", 1},  {"HSUPTRAN", 1},  {"HSUPSTAT", 1},  {"AMDFREQ", 1},  {"SCONCEPT", 1}, {"SCONMESH", 1},
    {"SCONPLIS", 1},  {"SPROSELE", 1},  {"SPROSECT", 1},  {"SPROMATR", 1}, {"SPROSEGM", 1}, {"SPROHYDR", 1},
    {"SPROCODE", 1},  {"SPROORIE", 1},  {"SPROECCE", 1},  {"SPROPILE", 1}, {"SPROSOIL", 1}, {"RSUMLOAD", 1},
    {"RSUMREAC", 1},  {"WDRESREF", 1},  {"AMDSTIFF", 3},  {"AMDMASS", 3},  {"AMDDAMP", 3},  {"AMDLOAD", 3},
    {"GSETMEMB", 3},  {"AMDDISP", 3},   {"AMDACCL", 3},   {"AMDVELO", 3},  {"IDENT", 20},   {"GBEAMG", 20},
    {"GIORH", 20},    {"GUSYI", 20},    {"GCHAN", 20},    {"GBOX", 20},    {"GPIPE", 20},   {"GBARM", 20},
    {"GTONP", 20},    {"MISOSEL", 20},  {"MISOPL", 20},   {"MISOHL", 20},  {"MISOHNL", 20}, {"MISOEML", 20},
    {"MISOAL", 20},   {"MORSMEL", 20},  {"MORSSEL", 20},  {"MAXSPR", 20},  {"MAXDMP", 20},  {"MGSPRNG", 20},
    {"MGDAMP", 20},   {"BLDEP", 20},    {"GLMASS", 20},   {"BROT", 20},    {"MORSSOL", 20}, {"ACFD", 20},
    {"GDOBO", 20},    {"GLSEC", 20},    {"GIORHR", 20},   {"GCHANR", 20},  {"GLSECR", 20},  {"MSHGLSP", 20},
    {"MGLMASS", 20},  {"MGLDAMP", 20},  {"MGMASS", 20},   {"MCNT", 20},    {"GCOORD", 21},  {"GELREF1", 21},
    {"GELTH", 21},    {"ADDATA", 21},   {"BNBCD", 21},    {"BQDP", 21},    {"BNDOF", 21},   {"BNTRCOS", 21},
    {"GELMNT2", 21},  {"GELINT", 21},   {"GCROINT", 21},  {"GECCEN", 21},  {"GUNIVEC", 21}, {"GELSTRP", 21},
    {"BELFIX", 21},   {"MTRSOL", 21},   {"MTRMEL", 21},   {"MTRSEL", 21},  {"GSLAYER", 21}, {"GSLPLATE", 21},
    {"GSLSTIFF", 21}, {"GSEPSPEC", 21}, {"GECC", 21},     {"BRIGDI", 21},  {"BRIGVE", 21},  {"AME", 22},
    {"BSELL", 22},    {"BNWALO", 22},   {"BEWALO1", 22},  {"GNODE", 31},   {"GELMNT1", 31}, {"BEMASS1", 31},
    {"BEDRAG1", 31},  {"DATE", 40},     {"TEXT", 40},     {"TDNODE", 41},  {"TDELEM", 41},  {"TDRESREF", 41},
    {"TDSERIES", 41}, {"TDSUPNAM", 41}, {"TDSETNAM", 41}, {"TDLOAD", 41},  {"TDSECT", 41},  {"TDMATER", 41},
    {"TSLAYER", 41},  {"TDSCONC", 41},  {"BNMASS", 51},   {"BGRAV", 51},   {"BRIGAC", 51},  {"BNIEQ", 51},
    {"BNDISPL", 52},  {"BNLOAD", 52},   {"BEUSLO", 52},   {"BEUVLO", 52},  {"BELLO2", 52},  {"BELOAD1", 52},
    {"BEISTE", 52},   {"BNTEMP", 52},   {"BNINCO", 52},   {"BNACCLO", 52}, {"BELLAX", 52},  {"BNLOAX", 52},
};
// Stops the build when an entry is added or lost without this count being changed too.
static_assert(sizeof(kPredefined) / sizeof(kPredefined[0]) == 132);

}  // namespace

// Cuts a name to eight characters and brings the two spellings TDELEMNT and TDELEM to one key, so
// that either finds the same table or predefined group.
std::string_view GroupKey(std::string_view name) {
  const std::string_view n = FCut(name, 8);
  return n == "TDELEMNT" ? std::string_view("TDELEM") : n;
}

std::string GroupName(std::string_view name) { return FPadded(GroupKey(name), 8); }

// Returns the two-digit code, or -1 for a name that is not predefined. 0 is a valid code (CPDATA
// has it), so callers must test for code >= 0 and not for a nonzero value.
int PredefinedCode(std::string_view name) {
  // Built once, at the first call, and only read afterwards.
  static const std::unordered_map<std::string, int> map = [] {
    std::unordered_map<std::string, int> m;
    for (const Predef& p : kPredefined) m.emplace(p.name, p.code);
    return m;
  }();
  // Tested before GroupName cuts the name: GSLPLATEX would otherwise pass for GSLPLATE.
  if (FUsedLength(name) > 8) return -1;
  std::string key(FTrim(GroupName(name)));
  if (key.empty() || key.size() > 8) return -1;
  auto it = map.find(key);
  return it == map.end() ? -1 : it->second;
}

}  // namespace kif

using kif::S;

// ---- Version and slots ----

void VERS73(FText name, FText text, FText vers, FText txt1, FText txt2, FText date) {
  name.assign("KIFTOOLD");
  text.assign("Kalix Interface File Toolkit");
  vers.assign("8.3-06");
  txt1.assign(" ");
  txt2.assign(" ");
  date.assign("10-MAR-2009");
}

// A status of 0 is a free slot, 1 one held by a caller and 2 an internal one. When no slot is
// free, IND keeps the value it came with.
void SLAL73(std::string_view owner, std::string_view desc, int& ind, int& ierr) {
  for (int k = 1; k <= kif::kSlots; ++k) {
    kif::Slot& s = S().slot[static_cast<size_t>(k)];
    if (s.status == 0) {
      s.status = 1;
      s.owner = FPadded(owner, 6);
      s.desc = FPadded(desc, 50);
      ind = k;
      ierr = 0;
      return;
    }
  }
  ierr = -1;
}

void SLRL73(int ind, int& ierr) {
  auto release = [](kif::Slot& s) {
    s.status = 0;
    s.owner = "<NONE>";
    s.desc = "FREE";
  };
  if (ind == -1) {
    // Internal slots (status 2) are passed over, and IERR is 0 even if no slot was held.
    for (int k = 1; k <= kif::kSlots; ++k)
      if (S().slot[static_cast<size_t>(k)].status == 1) release(S().slot[static_cast<size_t>(k)]);
    ierr = 0;
    return;
  }
  if (ind < 1 || ind > kif::kSlots) {
    ierr = -1;
    return;
  }
  kif::Slot& s = S().slot[static_cast<size_t>(ind)];
  if (s.status == 2) {
    ierr = -2;
  } else {
    ierr = s.status == 1 ? 0 : 1;
    release(s);
  }
}

// DESC goes in as the beginning to look for and comes back as the full description of the slot
// found. IND is both the place to start and the result; it and DESC stay as they were when nothing
// matches.
void SLFN73(std::string_view owner, FText desc, int& ind, int& ierr) {
  ierr = 1;
  // A blank DESC leaves an empty beginning, which fits every allocated slot of the owner.
  std::string want(desc.trimmed());
  // The search includes slot IND itself, so passing back the last result finds the same slot
  // again. A value outside the range, such as 0, goes on after the last find.
  int start = ind >= 1 && ind <= kif::kSlots ? ind : S().lastslot + 1;
  for (int n = 0; n < kif::kSlots; ++n) {
    // Wraps round so that each slot is looked at once. With 99 slots and a start of 98 the order
    // is 98, 99, 1, 2 and so on; a start of 100, after a last find in slot 99, becomes 1.
    int k = (start - 1 + n) % kif::kSlots + 1;
    const kif::Slot& s = S().slot[static_cast<size_t>(k)];
    if (s.status == 1 && FEqual(s.owner, owner) && s.desc.compare(0, want.size(), want) == 0) {
      desc.assign(s.desc);
      ind = S().lastslot = k;
      ierr = 0;
      return;
    }
  }
}

// ---- Messages ----

namespace {
// Indexed by flag - 7300 - 1, so 7304 takes element 3, "Data group longer than buffer." A nullptr
// holds the place of a number without a text; removing one would shift the texts of all later
// flags.
constexpr const char* kMessages[56] = {
    "End of result file.",
    "End of superelement.",
    "End of data group type.",
    "Data group longer than buffer.",
    "Reference outside pointer table.",
    "Record is empty or not established.",
    "Record is already established with same reference.",
    "Impossible file type for operation.",
    "Pointer table is not established.",
    "Pointer table already exists.",
    "Scratch array not located.",
    "Failure to create pointer table.",
    "Error in allocation of pointer table.",
    "Error writing to pointer table.",
    "Error writing to addressable results file.",
    "Error writing to formatted results file.",
    "Error writing to unformatted results file.",
    "Error in allocation of result file record.",
    "Writing is not allowed on this file.",
    nullptr,
    "Pointer table is temporary and not completed.",
    "Failure to release pointer table.",
    nullptr,
    "Error reading pointer table.",
    "Error reading addressable result file.",
    "Error reading from formatted results file.",
    "Error reading from unformatted results file.",
    "Failure to release record.",
    nullptr,
    nullptr,
    "Unknown data group type.",
    "Pointer is outside record size.",
    "Attempt to reduce pointer table size is ignored.",
    "Maximum number of pointer table headers exceeded.",
    "Maximum reference value exceeded.",
    "Reference value is zero or negative.",
    "Pointer table is empty or corrupted.",
    "Wrong number of Reference values.",
    "Unsupported data group type.",
    nullptr,
    "File does not contain result data base.",
    "Result data with same reference already exists.",
    nullptr,
    "Impossible to update file key table.",
    "Specified Reference not found.",
    "Result data not found.",
    "Result data with same reference already exists.",
    nullptr,
    "Error closing direct access results file.",
    nullptr,
    "More records with same identification.",
    "Last record with this identification.",
    "Record type 5 cannot be extended by PREM73.",
    "Data precision has changed.",
    nullptr,
    "Record is empty or destroyed.",
};
}  // namespace

void MSGT73(int iflag, FText text) {
  // Widened before the absolute value is taken, since the smallest int has no positive counterpart
  // in int.
  long long m = std::llabs(static_cast<long long>(iflag)) - kif::kFlagBase;
  const char* t = m >= 1 && m <= 56 ? kMessages[m - 1] : nullptr;
  text.assign(t ? t : "ERROR MESSAGE NOT DEFINED, $$$$$$$$$");
  // No message in the table has a dollar sign, so finding one means that the undefined-flag text
  // was taken. Its nine signs fill columns 28 to 36, just the width of the edited flag. 7399 ends
  // here, as it lies beyond the 56 texts.
  if (text.view().find('$') != std::string_view::npos) text.sub(28, 36).assign(rt::EditI(iflag, 9));
}

void ZERO73(std::int64_t* ia, int n1, int n2) {
  if (n1 <= 0 || n2 <= 0) return;
  // The product is formed in ptrdiff_t, because 50000 by 50000 elements would overflow an int.
  std::fill(ia, ia + static_cast<std::ptrdiff_t>(n1) * n2, 0);
}

// ---- Packed texts ----

void IADR73(FText text, std::int64_t& nchar, std::int32_t* iw, std::int64_t& nw, std::int64_t mode) {
  // IW needs room for 21 words, the header and 80 characters. Any mode other than 1 and 2 changes
  // nothing.
  if (mode == 1) {
    nchar = std::min(text.size(), 80);
    // One header word plus the characters rounded up to whole words. Ten characters give 9 / 4 + 2
    // = 4 words, the header 256 x 10 + 4 = 2564 and a text padded to 12 characters.
    nw = (nchar - 1) / 4 + 2;
    iw[0] = static_cast<std::int32_t>(256 * nchar + nw);
    std::string t = FPadded(text.view(), static_cast<int>(4 * (nw - 1)));
    std::memcpy(iw + 1, t.data(), t.size());
  } else if (mode == 2) {
    // Undoes the header of mode 1: 2564 gives NW 4 and NCHAR 10.
    nw = iw[0] % 256;
    nchar = iw[0] / 256;
    // The header comes from a record and may hold anything, so it is tested before its count sizes
    // the copy. There must be 1 to 20 character words, with at least one and at most four
    // characters to a word: NW 4 goes with NCHAR 3 to 12. A negative header fails too. NW keeps
    // the decoded value even when the item is refused.
    if (nw < 2 || nchar < 1 || nchar < nw - 1 || nchar > 4 * (nw - 1) || nw - 1 > 20) {
      text.fill();
      nchar = 0;
      return;
    }
    std::string t(static_cast<size_t>(4 * (nw - 1)), ' ');
    std::memcpy(t.data(), iw + 1, t.size());
    // The whole character words are handed over, with the blanks that padded the last one; NCHAR
    // does not shorten the text.
    text.assign(t);
  }
}

// ---- Lookup ----

namespace {

void Decode(int code, int& nref, int& irec) {
  // 31 gives NREF 1 and IREC 3. A hundreds digit, if there is one, is dropped.
  nref = code % 10;
  irec = code % 100 / 10;
}

// Table headers are 18 apart and start at 18k - 17, that is at 1, 19, 37 and so on. This is also
// the IND that the lookups return.
int TableCode(int k) { return static_cast<std::int32_t>(kif::D(18 * k - 17, kif::kNRTAB)); }

// A table k of the direct-access file of entry E.
bool OnFile(int k, int e) {
  const kif::FileEntry& f = S().file[static_cast<size_t>(e)];
  // Entry 0 means that no file is selected. The form is tested along with the unit because a
  // sequential file may have the same unit number as an MD-file.
  return e > 0 && kif::D(18 * k - 17, kif::kIFTAB) == f.unit && kif::SameText(f.form, kif::kFormDirect);
}

}  // namespace

void LOOK73(std::string_view idgr, int& ind, int& nref, int& irec, int& ierr) {
  kif::State& s = S();
  ind = nref = irec = ierr = 0;
  const std::string_view name = kif::GroupKey(idgr);  // compared blank-padded
  int found = 0;
  int k = s.lastpt;
  // The table found last is tried first, since calls often repeat a group. The shortcut holds only
  // for a table of the input file; one found on the output file must go through the search, where
  // the input file comes first.
  if (k >= 1 && k <= s.nptab && kif::SameText(s.ptname[static_cast<size_t>(k)], name) && OnFile(k, s.infile)) found = k;
  for (int e : {s.infile, s.outfile}) {
    if (found || e == 0) continue;
    for (k = 1; k <= s.nptab && !found; ++k)
      if (FEqual(s.ptname[static_cast<size_t>(k)], name) && OnFile(k, e)) found = k;
  }
  if (found) {
    s.lastpt = found;
    ind = 18 * found - 17;
    Decode(TableCode(found), nref, irec);
    if (s.iprsw > 3)
      kif::PrintLine("     Pointer table, IDGR: " + FPadded(name, 8) + "  IND:" + rt::EditI(ind, 4) +
                     "  NREF:" + rt::EditI(nref, 2) + "  IREC:" + rt::EditI(irec, 2));
    return;
  }
  // Takes the full name and not the cut one, so that a name of more than eight characters is
  // refused as a predefined group.
  int code = kif::PredefinedCode(idgr);
  if (code >= 0) {
    Decode(code, nref, irec);
    ierr = kif::kNoPointerTable;
    if (s.iprsw > 3)
      kif::PrintLine("     Predefined data group, IDGR: " + FPadded(name, 8) + "  NREF:" + rt::EditI(nref, 2) +
                     "  IREC:" + rt::EditI(irec, 2));
    return;
  }
  // IND, NREF and IREC are still 0 from the start of the routine.
  ierr = kif::kUnknownGroupType;
  if (s.iprsw > 3) kif::PrintLine("     Unknown data group type, IDGR: " + FPadded(name, 8));
}

void LOUT73(std::string_view name8, int& ind, int& nref, int& irec, int& ierr) {
  kif::State& s = S();
  ind = 0;
  ierr = 0;
  std::string name = kif::GroupName(name8);
  if (FUsedLength(name) == 0) {
    kif::PrintLine("     Data group name is blank, IDGR: " + name);
    nref = irec = 0;
    ierr = kif::kUnknownGroupType;
    if (s.iprsw >= 4) kif::PrintLine("     Unknown data group type, IDGR: " + name);
    return;
  }
  // other is the first table of this name that is not on the output file; it can tell the layout
  // of the group but is never returned as IND.
  int found = 0, other = 0;
  // Kept apart from lastpt of LOOK73, so that alternating reads and writes do not spoil each
  // other's shortcut.
  int k = s.lastout;
  if (k >= 1 && k <= s.nptab && FEqual(s.ptname[static_cast<size_t>(k)], name) && OnFile(k, s.outfile)) found = k;
  for (k = 1; k <= s.nptab && !found; ++k) {
    if (!FEqual(s.ptname[static_cast<size_t>(k)], name)) continue;
    if (OnFile(k, s.outfile)) {
      found = k;
    } else if (!other) {
      other = k;
    }
  }
  if (found) {
    s.lastout = found;
    ind = 18 * found - 17;
    Decode(TableCode(found), nref, irec);
    if (s.iprsw >= 4)
      kif::PrintLine("     Pointer table, IDGR: " + name + "  IND:" + rt::EditI(ind, 4) +
                     "  NREF:" + rt::EditI(nref, 2) + "  IREC:" + rt::EditI(irec, 2));
    return;
  }
  int code = kif::PredefinedCode(name);
  // A group that is not predefined but has a table on another file takes NREF and IREC from there,
  // so the caller can set up the same kind of table on the output file.
  if (code < 0 && other) code = TableCode(other);
  if (code >= 0) {
    Decode(code, nref, irec);
    ierr = kif::kNoPointerTable;
    if (s.iprsw >= 4)
      kif::PrintLine("     Predefined data group, IDGR: " + name + "  NREF:" + rt::EditI(nref, 2) +
                     "  IREC:" + rt::EditI(irec, 2));
    return;
  }
  nref = irec = 0;
  ierr = kif::kUnknownGroupType;
  if (s.iprsw >= 4) kif::PrintLine("     Unknown data group type, IDGR: " + name);
}

// ---- File table ----

namespace {

bool IsForm(std::string_view f) { return FEqual(f, "TIRPEL") || FEqual(f, "FORMATTED") || FEqual(f, "UNFORMATTED"); }

// Resets only the fields that mark the entry as free and its position; Store sets the rest afresh
// when the entry is taken again.
void FreeEntry(kif::FileEntry& f) {
  f.unit = 0;
  f.form = std::string(11, ' ');
  f.next = std::string(8, ' ');
  f.supel = -1;
}

// Takes entry F for UNIT in FORM: the per-file reading and writing state
// starts afresh (a reused entry keeps nothing of the file before).
void Store(kif::FileEntry& f, std::int64_t unit, std::string_view form, bool output) {
  f.unit = unit;
  f.form = FPadded(form, 11);
  f.next = std::string(8, ' ');
  f.width = 0;
  f.told_wide = false;
  f.recsz = output && FEqual(form, "UNFORMATTED") ? 1024 : 0;
  f.written = 0;
  f.supel = -1;
  std::fill(f.rnext, f.rnext + 4, 0.0f);
  std::fill(f.dnext, f.dnext + 4, 0.0);
}

std::string UnitLine(std::string_view what, std::string_view form, std::int64_t unit) {
  return std::string(what) + std::string(FTrim(form)) + " unit" + rt::EditI(unit, 4);
}

// Selection of one side (input or output). Returns false when the call
// must end (IERR set).
bool Select(bool output, int& unit, std::string_view form, int& cur, int& ierr) {
  kif::State& s = S();
  std::string_view what = output ? "     Output result file is " : "     Input  result file is ";
  // The file is selected already, so its entry, with its place in the file, is left alone.
  if (cur && FEqual(form, s.file[static_cast<size_t>(cur)].form) && unit == s.file[static_cast<size_t>(cur)].unit)
    return true;
  if (FEqual(form, "DEFAULT")) return true;
  if (FEqual(form, "CURRENT")) {
    // UNIT is written back, which tells the caller the unit in use, or 0 when there is none.
    unit = cur ? static_cast<int>(s.file[static_cast<size_t>(cur)].unit) : 0;
    return true;
  }
  if (!IsForm(form)) {
    // Only the entry is freed; cur keeps its number. Whoever uses infile or outfile must therefore
    // look at the entry's form and not just at a nonzero number, as the entry may later be taken
    // for another file.
    if (cur) FreeEntry(s.file[static_cast<size_t>(cur)]);
    return true;
  }
  std::int64_t au = std::llabs(static_cast<long long>(unit));
  int found = 0, freef = 0;
  // Runs through the whole table even after a free entry is seen, because the file may sit in a
  // later one, and taking the free entry would list it twice.
  for (int e = 1; e <= kif::kFiles; ++e) {
    kif::FileEntry& f = s.file[static_cast<size_t>(e)];
    if (f.free()) {
      if (!freef) freef = e;
      continue;
    }
    if (!found && FEqual(f.form, form) && f.unit == au) found = e;
  }
  if (found) {
    if (unit < 0) {
      FreeEntry(s.file[static_cast<size_t>(found)]);
      if (cur == found) cur = 0;
      // Input and output may share one entry. The other side must let go of it too, or it would
      // follow the entry to whatever file takes it next.
      if (!output && s.outfile == found) s.outfile = 0;
      if (output && s.infile == found) s.infile = 0;
    } else {
      // The entry is used as it stands, without Store or a new directory walk. Selecting a file
      // that the other side already holds thus makes both share its state.
      cur = found;
    }
    return true;
  }
  if (unit < 0) return true;  // nothing to release
  if (!freef) {
    if (s.iprsw > 0) kif::PrintLine("     File table is full; file on unit" + rt::EditI(unit, 5) + " not selected.");
    // The current selection stays as it was, and the flag is returned even when the print switch
    // holds back the line.
    ierr = kif::kInconsistent;
    return false;
  }
  cur = freef;
  int walk = 0;
  if (FEqual(form, "TIRPEL")) {
    walk = kif::WalkDirectory(unit, !output);
    // Only the input side reports the walk to the caller. For an output file the status is just
    // kept in the entry, where InputHoldsResults finds it if the file becomes the input later.
    if (!output) ierr = walk;
    if (s.iprsw > 0) kif::PrintLine(std::string(what) + "TIRPEL      MD-file" + rt::EditI(unit, 4));
  } else if (s.iprsw > 0) {
    kif::PrintLine(UnitLine(what, form, unit));
  }
  Store(s.file[static_cast<size_t>(freef)], unit, form, output);
  // Set after Store, which does not touch this field; a sequential file gets 0 here instead of the
  // status of the entry's earlier file.
  s.file[static_cast<size_t>(freef)].walk = walk;
  return true;
}

}  // namespace

void STAT73(int& inunit, std::string_view inform, int& outunit, std::string_view outform, int iprint, int& ierr) {
  // Counted on entry, so a call that ends early with an error also makes caches stale.
  kif::NoteInputChange();
  kif::State& s = S();
  ierr = 0;
  s.iprsw = iprint;
  if (s.iprsw > 2) {
    kif::PrintLine("     Maintenance file is unit" + rt::EditI(s.print_unit, 4) + " Printswitch" +
                   rt::EditI(s.iprsw, 4));
    kif::PrintLine(UnitLine("     Input  result file is ", inform, inunit));
    kif::PrintLine(UnitLine("     Output result file is ", outform, outunit));
  }
  // Must come before Select, which searches the entries for free ones. The mark is part of State,
  // so a reset brings the clearing back.
  if (!s.files_cleared) {
    for (int e = 1; e <= kif::kFiles; ++e) FreeEntry(s.file[static_cast<size_t>(e)]);
    s.files_cleared = true;
  }
  // False comes only from a full file table. A status of the directory walk lets the call go on to
  // the output side.
  if (!Select(false, inunit, inform, s.infile, ierr)) return;
  // The output file is the input file too: its temporary tables are
  // completed so that they can be read (whatever entry the input held
  // before, which may be a freed one that the output has taken since).
  if (s.outfile && s.infile && FEqual(inform, s.file[static_cast<size_t>(s.outfile)].form) &&
      inunit == s.file[static_cast<size_t>(s.outfile)].unit) {
    for (int k = 1; k <= s.nptab; ++k) {
      int ind = 18 * k - 17;
      std::int64_t f = kif::D(ind, kif::kIFTAB);
      // A negative kNWALL marks a temporary table.
      if ((f == inunit || f == outunit) && kif::D(ind, kif::kNWALL) < 0) {
        int e = 0;
        PTCL73(s.ptname[static_cast<size_t>(k)], e);
        ierr = e;
      }
    }
  }
  // Comes last because it may replace outfile. With unit 7 as the output so far and a call for
  // input 7 and output 8, the tables of unit 7 are completed above while it is still the output
  // file, and only then does the output move to unit 8.
  Select(true, outunit, outform, s.outfile, ierr);
}

void CLOS73(int iopt, int& ierr) {
  kif::NoteInputChange();
  kif::State& s = S();
  ierr = 0;
  kif::CloseDirect(ierr);
  // A negative flag ends the call before any sequential file is closed and before IOPT is looked
  // at; a positive one is kept and returned at the end.
  if (ierr < 0) return;
  // When both sides share an entry, the first pass frees it and blanks its form, so the second
  // pass does not close the unit again.
  for (int* e : {&s.outfile, &s.infile}) {
    if (*e == 0) continue;
    kif::FileEntry& f = s.file[static_cast<size_t>(*e)];
    if (FEqual(f.form, kif::kFormFormatted)) {
      rt::CloseUnit(static_cast<int>(f.unit));
      FreeEntry(f);
    }
  }
  if (iopt < 0) {
    // The length of each string is the declared length that VERS73 fills, so each is as long as
    // the text it receives. Only the name is used, for BRSTOP.
    std::string n(8, ' '), t(28, ' '), v(6, ' '), a(1, ' '), b(1, ' '), d(11, ' ');
    VERS73(n, t, v, a, b, d);
    BRSTOP(n);
  }
}
