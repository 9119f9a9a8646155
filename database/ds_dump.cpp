// Database dump: a text picture of the DS block.
#include <cstdlib>
#include <string>

#include "database/ds.h"
#include "database/ds_internal.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/text/format.h"
#include "runtime/text/ftext.h"

using namespace db;

namespace {

// Appends the parts in order through std::string_view, so a part must convert to that. Numbers are
// therefore turned into text with rt::EditI before they get here.
template <class... T>
std::string Cat(const T&... parts) {
  std::string s;
  (s.append(std::string_view(parts)), ...);
  return s;
}

// Line writer with a sticky failure: after the first failed write, line() returns at once and
// status keeps that first error code for WriteSection to report. The section functions can
// therefore print on without testing each line.
struct Out {
  int unit;
  bool failed = false;
  int status = 0;
  void line(const std::string& text) {
    if (failed) return;
    // A line of nothing but its first blank is an empty line.
    const bool empty = text.find_first_not_of(' ') == std::string::npos;
    status = rt::WriteLine(unit, empty ? std::string_view() : std::string_view(text));
    if (status != 0) failed = true;
  }
};

// Lines of up to three NAME= I12 values.
void Values(Out& o, std::initializer_list<std::pair<const char*, long long>> vals) {
  // A label of five letters plus "=" and twelve digits takes 18 columns, and five blanks part the
  // values, so the second label starts 23 columns after the first.
  std::string l = " ";
  bool first = true;
  for (const auto& [name, v] : vals) {
    if (!first) l += "     ";
    l += std::string(name) + "=" + rt::EditI(v, 12);
    first = false;
  }
  o.line(l);
}

// The rule under the title is as long as the title: "DIRECTORY" gets nine characters of under.
void Frame(Out& o, const char* title, char under) {
  o.line("");
  o.line("");
  o.line(Cat(std::string(" "), title));
  o.line(Cat(" ", std::string(std::string(title).size(), under)));
  o.line("");
}

// The range test comes first because callers pass table numbers read straight from area heads, and
// TAB must not be indexed with a number outside 1..MXTAB. Such a number prints as "######".
std::string TabName(int t, int w) {
  if (t < 1 || t > DCT(kMXTAB)) return FPadded("######", w);
  return FPadded(UnpackText(&TAB(t, kNMTAB), 16), w);
}

// Works from the control table and the per-page and per-directory arrays, not from the current
// directory, which is why DSIDMS lets it run when none is selected.
void Section1(Out& o) {
  o.line("");
  o.line("");
  o.line(Cat(" DATA STRUCTURE SYSTEM (DS)   ", TimeText()));
  o.line(Cat(" ", std::string(47, '#')));
  o.line("");
  o.line("");
  o.line(" FORTRAN PARAMETERS");
  o.line(Cat(" ", std::string(18, '*')));
  o.line("");
  // The width of 34 puts the last digit under the second column of the rows below: 7 + 34 = 41,
  // which equals 18 + 5 + 18.
  o.line(Cat(" JMXINT=", rt::EditI(JMXINT, 34)));
  // Like Values, but the labels bring their own "=". Seven characters and an 11-wide number again
  // make 18, so both kinds of row line up; "MTDIR =" carries a blank to reach seven.
  auto three = [&](std::initializer_list<std::pair<const char*, long long>> v) {
    std::string l = " ";
    bool first = true;
    for (const auto& [n, x] : v) {
      if (!first) l += "     ";
      l += std::string(n) + rt::EditI(x, 11);
      first = false;
    }
    o.line(l);
  };
  three({{"JNBYIN=", JNBYIN}, {"JNBYRE=", JNBYRE}, {"JNBYDP=", JNBYDP}});
  three({{"JNALLO=", JNALLO}, {"JNGBTS=", JNGBTS}, {"JMXCKY=", JMXCKY}});
  three({{"JCODEW=", JCODEW}, {"JDSVNO=", JDSVNO}});
  three({{"JMXPAG=", JMXPAG}, {"JLNPAG=", JLNPAG}, {"JLNFRC=", JLNFRC}});
  three({{"JSIZIA=", JSIZIA}, {"JSIZRA=", JSIZRA}, {"JSIZDA=", JSIZDA}});
  // The numbers from here to WWTAL are literals in this code, so a change of the layouts they
  // describe does not show up here by itself.
  three({{"MTDIR =", 80}, {"WDBCT =", 28}, {"WDBDR =", 23}});
  three({{"WCBCT =", 48}, {"WDDCT =", 30}});
  three({{"WWTAB =", 29}, {"WWFLD =", 31}, {"WWRCA =", 10}});
  three({{"WWHED =", 5}, {"WWTAL =", 1}});
  o.line("");
  o.line("");
  o.line(" COMMON BLOCK CONTROL TABLE");
  o.line(Cat(" ", std::string(26, '*')));
  o.line("");
  Values(o, {{"SIZIA", C(kSIZIA)}});
  Values(o, {{"MXPAG", C(kMXPAG)}, {"NOPAG", C(kNOPAG)}, {"RBPAG", C(kRBPAG)}});
  Values(o, {{"ACPAG", C(kACPAG)}, {"FLPAG", C(kFLPAG)}, {"TIMEC", C(kTIMEC)}});
  Values(o, {{"ICHCK", C(kICHCK)}, {"IEUNI", C(kIEUNI)}, {"IDUNI", C(kIDUNI)}});
  Values(o, {{"MCDIR", C(kMCDIR)}, {"NODIR", C(kNODIR)}, {"CCDIR", C(kCCDIR)}});
  Values(o, {{"OFDCT", C(kOFDCT)}, {"OFTAB", C(kOFTAB)}, {"OFFLD", C(kOFFLD)}});
  Values(o, {{"OFRCA", C(kOFRCA)}, {"OFDBA", C(kOFDBA)}, {"OFCMA", C(kOFCMA)}});
  o.line("");
  o.line(" PAGES IN COMMON BLOCK");
  o.line(Cat(" ", std::string(21, '=')));
  o.line("");
  o.line(" IDPAG  ALPAG                   CDPAG        FXPAG  TMPAG      ");
  o.line(" -----  ----------------------  -----------  -----  ------------");
  const int mcdir = C(kMCDIR);
  for (int p = 0; p < C(kMXPAG); ++p) {
    const int own = ALPAG(p);
    // The owner code is read by range. With mcdir = 10, a positive code is a data page of that
    // directory, 0 is free, -1 to -10 are administrative pages of a directory, -11 belongs to the
    // common block, and -12 or lower is scratch.
    const bool scratch = own < -mcdir - 1 || own == -(mcdir + 2);
    // Free and scratch pages are left out to keep the list short, except the last page, which is
    // printed whatever its owner.
    if ((own == 0 || scratch) && p != C(kMXPAG) - 1) continue;
    std::string text;
    int shown = own;
    if (own > 0) {
      text = "DATA ICDIR=";
    } else if (own == 0) {
      text = "FREE       ";
    } else if (own >= -mcdir) {
      text = "ADM. ICDIR=";
    } else if (own == -(mcdir + 1)) {
      text = "ADM. COMMON";
    } else {
      text = "SCRATCH    ";
      // A scratch code names no directory, so both number columns show 0 in place of the raw code.
      shown = 0;
    }
    // The sign carries the state: zero is free, positive is clean and negative is dirty.
    const int st = CDPAG(p);
    o.line(Cat(" ", rt::EditI(p, 5), rt::EditI(shown, 7), " ", FPadded(text, 11), rt::EditI(std::abs(shown), 5),
               rt::EditI(st, 7), " ",
               (st == 0  ? "FREE "
                : st > 0 ? "CLEAN"
                         : "DIRTY"),
               rt::EditI(FXPAG(p), 7), rt::EditI(TMPAG(p), 14)));
  }
  o.line("");
  o.line(" DIRECTORIES IN COMMON BLOCK");
  o.line(Cat(" ", std::string(27, '=')));
  o.line("");
  o.line(" ICDIR UNDIR IDDIR   CMDIR  DBDIR SZDDT SZPAV   MSDIR  TXDIR");
  o.line(" ----- ----- ----- -------- ----- ----- ----- -------- ------------------------");
  for (int k = 1; k <= mcdir; ++k) {
    // A slot whose IDDIR is 0 is not in use; slots can be empty between used ones, so the loop
    // goes on.
    if (IDDIR(k) == 0) continue;
    // SZPAV is not stored but worked out from MSDIR as pages rounded up: kPage words give 1, kPage
    // + 1 words give 2.
    o.line(Cat(" ", rt::EditI(k, 5), rt::EditI(UNDIR(k), 6), rt::EditI(IDDIR(k), 6), rt::EditI(CMDIR(k), 9),
               rt::EditI(DBDIR(k), 6), rt::EditI(SZDDT(k), 6), rt::EditI((MSDIR(k) - 1) / kPage + 1, 6),
               rt::EditI(MSDIR(k), 9), " ", FPadded(UnpackText(TXDIR(k), 80), 24)));
  }
}

// Mixes two sources: values indexed by k come from the slot arrays, those read through DCT from
// the current directory's own control table. Cur() must be at least 1, which DSIDMS has checked.
void Section2(Out& o) {
  const int k = Cur();
  Frame(o, "DIRECTORY", '*');
  Values(o, {{"ICDIR", k}, {"UNDIR", UNDIR(k)}, {"IDDIR", IDDIR(k)}});
  Values(o, {{"DOSTA", DOSTA(k)}, {"XXUNI", XXUNI(k)}, {"PMDIR", PMDIR(k)}});
  Values(o, {{"NEDIR", NEDIR(k)}, {"CMDIR", CMDIR(k)}, {"DBDIR", DBDIR(k)}});
  Values(o, {{"SZDDT", SZDDT(k)}, {"MSDIR", MSDIR(k)}, {"LSTRC", LSTRC(k)}});
  o.line(Cat(" TXDIR= ", UnpackText(TXDIR(k), 80)));
  o.line(Cat(" ITIME= ", UnpackText(&DCT(kITIME), 18)));
  o.line(Cat(" CTIME= ", UnpackText(&DCT(kCTIME), 18)));
  o.line(Cat(" WTIME= ", UnpackText(&DCT(kWTIME), 18)));
  o.line(Cat(" RTIME= ", UnpackText(&DCT(kRTIME), 18)));
  Values(o, {{"MXTAB", DCT(kMXTAB)}, {"MXFLD", DCT(kMXFLD)}});
  Values(o, {{"IDTBC", DCT(kIDTBC)}, {"IDFLC", DCT(kIDFLC)}});
  Values(o, {{"SZDIR", DCT(kSZDIR)}, {"SDDIR", DCT(kSDDIR)}, {"NDDIR", DCT(kNDDIR)}});
  Values(o, {{"SZMIN", DCT(kSZMIN)}, {"MXDEL", DCT(kMXDEL)}, {"IADEL", DCT(kIADEL)}});
}

void Section3(Out& o) {
  Frame(o, "TABLES TABLE", '=');
  o.line(" IDTAB NMTAB        INIST ICODE ILTAB IFFLD IVFLD NOKEY IFKEY");
  o.line(" ----- ------------ ----- ----- ----- ----- ----- ----- -----");
  for (int t = 1; t <= DCT(kMXTAB); ++t) {
    if (TAB(t, kINIST) == 0) continue;
    std::string l = Cat(" ", rt::EditI(t, 5), " ", TabName(t, 12));
    // The seven words are printed in storage order, so the heading from INIST to IFKEY has to
    // follow the layout of TAB. Section4 does the same with nine words of FLD.
    for (int j = 0; j <= 6; ++j) l += rt::EditI(TAB(t, j), 6);
    o.line(l);
  }
}

void Section4(Out& o) {
  Frame(o, "FIELDS TABLE", '=');
  o.line(" IDFLD NMFLD        KDFLD IOFLD IPFLD INFLD IDTBF LAFLD LSFLD IKTAB LBLCK");
  o.line(" ----- ------------ ----- ----- ----- ----- ----- ----- ----- ----- -----");
  for (int f = 1; f <= DCT(kMXFLD); ++f) {
    if (FLD(f, kKDFLD) == 0) continue;
    std::string l = Cat(" ", rt::EditI(f, 5), " ", FPadded(UnpackText(&FLD(f, kNMFLD), 16), 12));
    for (int j = 0; j <= 8; ++j) l += rt::EditI(FLD(f, j), 6);
    o.line(l);
  }
}

void Section5(Out& o) {
  Frame(o, "RECORD ACCESS TABLE", '=');
  o.line(" IDTAB   NMTAB         NOREC    IAFST     IALST     SZREC     NDREC     NAREC");
  o.line(" -----  ------------  ------  --------  --------  --------  --------  --------");
  for (int t = 1; t <= DCT(kMXTAB); ++t) {
    if (TAB(t, kINIST) == 0) continue;
    // The first access word is 8 wide and the next five are 10 wide, to match the ruled heading; a
    // change of one needs a change of the other.
    std::string l = Cat(" ", rt::EditI(t, 5), "  ", TabName(t, 12), rt::EditI(RCA(t, 0), 8));
    for (int j = 1; j <= 5; ++j) l += rt::EditI(RCA(t, j), 10);
    o.line(l);
  }
  Frame(o, "RECORD ACCESS TABLE  -  KEY INFORMATION", '=');
  o.line(" IDTAB   NMTAB         ISKEY   NLEVL    IATBL     IATB2 ");
  o.line(" -----  ------------  ------  ------  --------  --------");
  for (int t = 1; t <= DCT(kMXTAB); ++t) {
    // Tables whose ISKEY is -1 have no row in the key part, though they do appear in the part
    // above.
    if (TAB(t, kINIST) == 0 || RCA(t, kISKEY) == -1) continue;
    o.line(Cat(" ", rt::EditI(t, 5), "  ", TabName(t, 12), rt::EditI(RCA(t, kISKEY), 8), rt::EditI(RCA(t, kNLEVL), 8),
               rt::EditI(RCA(t, kIATBL), 10), rt::EditI(RCA(t, kIATB2), 10)));
  }
}

// Returns the first fault found, or an empty text. The order matters: the length is checked before
// it is used to find the tail, and the tail word is read only if its index is within SIZIA. With b
// = 101 and L = 6 the word at 106 must equal the head h. The sum is taken in 64 bits because a
// damaged length could overflow an int.
std::string AreaError(int a, int b, int L, int h) {
  if (TranslateNoFault(a) != b) return "HEAD-ADR";
  if (L < 6) return "ALLO-LEN";
  if (static_cast<std::int64_t>(b) + L - 1 > C(kSIZIA) || W(b + L - 1) != h) return "TAIL-ADR";
  return "";
}

void Section6(Out& o) {
  Frame(o, "VIRTUAL DATA ARRAY", '=');
  o.line(" VIRTUAL   IARR                  ALLOC.            PREV.     NEXT      ERROR");
  o.line(" INDEX     INDEX     ADDRESS  G  LENGTH    TABLE   ADDRESS   ADDRESS   TEXT");
  o.line(" --------  --------  -------- -  --------  ------  --------  --------  --------");
  const int sz = DCT(kSZDIR);
  // Walks the virtual array from area to area, each step being the length found in the area's
  // head.
  for (int v = 0; v < sz - 1;) {
    const int p = v / kPage;
    const int cm = CMA(p);
    if (cm == kUnset || cm <= 0) {
      // A page with no place in memory cannot be read here, so the walk resumes at the first word
      // of the next page.
      v = (p + 1) * kPage;
      continue;
    }
    // CMA gives the index of the page's first word in the common array; the offset within the page
    // is added to it.
    const int b = cm + (v - kPage * p);
    const int h = W(b);
    const int a = std::abs(h);
    const int L = W(b + 4);
    const std::string table = h < 0 ? "######" : TabName(W(b + 3), 6);
    // Head words 0 to 4 hold address, previous address, next address, table and length. Column G
    // is the address modulo 8, and Section7 takes the virtual index from the rest: address 805 is
    // index 100 with G = 5.
    o.line(Cat(" ", rt::EditI(v, 8), rt::EditI(b, 10), rt::EditI(a, 10), rt::EditI(a % 8, 2), rt::EditI(L, 10), "  ",
               FPadded(table, 6), rt::EditI(W(b + 1), 10), rt::EditI(W(b + 2), 10), "  ",
               FPadded(AreaError(a, b, L, h), 8)));
    // Six words are the least an area can have, five of head and one of tail. A shorter length
    // cannot be trusted as a step, and zero would loop for good, so the faulty row is the last one
    // printed.
    if (L < 6) break;
    v += L;
  }
}

void Section7(Out& o) {
  Frame(o, "DELETED AREA LIST", '=');
  Values(o, {{"IADEL", DCT(kIADEL)}, {"SDDIR", DCT(kSDDIR)}, {"NDDIR", DCT(kNDDIR)}});
  Values(o, {{"MXDEL", DCT(kMXDEL)}});
  o.line("");
  o.line(" HEAD      PREC.     SUCC.     TABLE         ALLOC.    TAIL      ERROR");
  o.line(" ADDRESS   ADDRESS   ADDRESS   IDENT.        LENGTH    ADDRESS   TEXT ");
  o.line(" --------  --------  --------  ------------  --------  --------  --------");
  // An IADEL of -1 means an empty list; the counts and headings have been printed by then.
  if (DCT(kIADEL) == -1) return;
  int a = DCT(kIADEL);
  // NDDIR bounds the walk, so a list that circles without coming back to its head still ends.
  for (int i = 0; i < DCT(kNDDIR); ++i) {
    // The list of a damaged directory may lead anywhere: only areas that
    // can be read are shown.
    const int v = a >> 3;
    if (a <= 0 || v >= DCT(kSZDIR) || v / kPage >= NPV(MSDIR(Cur())) ||
        (CMA(v / kPage) == kUnset && DBA(v / kPage) == kUnset)) {
      break;
    }
    // DSIADR gets a copy, so that a still holds the address which AreaError compares with the
    // area.
    int x = a;
    const int b = DSIADR(x);
    const int L = W(b + 4);
    // The tail is read only when it falls inside the common array; otherwise the column shows 0.
    const int tail = L >= 1 && static_cast<std::int64_t>(b) + L - 1 <= C(kSIZIA) ? W(b + L - 1) : 0;
    o.line(Cat(" ", rt::EditI(W(b), 8), rt::EditI(W(b + 1), 10), rt::EditI(W(b + 2), 10), "  ", TabName(W(b + 3), 12),
               rt::EditI(L, 10), rt::EditI(tail, 10), "  ", FPadded(AreaError(a, b, L, W(b)), 8)));
    a = std::abs(W(b + 2));
    // The list is circular, so meeting the first address again is its normal end.
    if (a == DCT(kIADEL)) break;
  }
}

void Section8(Out& o) {
  o.line("");
  o.line("");
  o.line(" NAME and DESCRIPTION ");
  o.line(Cat(" ", std::string(12, '=')));
  o.line("");
  o.line(" NMTAB            TXTAB ");
  o.line("     NMFLD        TXFLD ");
  o.line(Cat(" --- ------------ ", std::string(53, '-')));
  int prev = 0;
  for (int f = 1; f <= DCT(kMXFLD); ++f) {
    if (FLD(f, kKDFLD) == 0) continue;
    const int t = FLD(f, kIDTBF);
    // A heading is printed whenever the table differs from that of the field before. Fields owned
    // by tables 1, 1, 2, 1 thus give three headings, the first table appearing twice.
    if (t != prev) {
      o.line("");
      if (t >= 1 && t <= DCT(kMXTAB)) {
        o.line(Cat(" ", FPadded(UnpackText(&TAB(t, kNMTAB), 16), 17), UnpackText(&TAB(t, kTXTAB), 72)));
      }
      prev = t;
    }
    o.line(Cat(" ", FPadded(UnpackText(&FLD(f, kNMFLD), 16), 17), UnpackText(&FLD(f, kTXFLD), 72)));
  }
}

void WriteSection(Out& o, int section) {
  // Clears an earlier failure so that this section gets its own attempt.
  o.failed = false;
  switch (section) {
    case 1: Section1(o); break;
    case 2: Section2(o); break;
    case 3: Section3(o); break;
    case 4: Section4(o); break;
    case 5: Section5(o); break;
    case 6: Section6(o); break;
    case 7: Section7(o); break;
    case 8: Section8(o); break;
    default: return;
  }
  if (o.failed) {
    // The message goes to the error unit and straight through rt::WriteLine, since o would drop
    // any further line and its unit is the one that failed.
    const int eu = C(kIEUNI);
    char io[70];
    BRIOER(o.status, FText(io, 70));
    rt::WriteLine(eu, " %DS--------INFORMATION");
    rt::WriteLine(eu, "            Failed to write to DSDUMP file");
    rt::WriteLine(eu, Cat(std::string(" "), std::string(11, ' '), std::string(FTrim(std::string_view(io, 70)))));
  }
}

// A unit of the dump's own: never a console unit and never one in use.
int DumpUnit(int want) {
  // The wanted number is taken if it is free; otherwise the search runs from 99 down to 10, and -1
  // reports that none is left.
  if (want != rt::kStdInUnit && want != rt::kStdOutUnit && !rt::InquireUnit(want).open) return want;
  for (int u = 99; u >= 10; --u) {
    if (!rt::InquireUnit(u).open) return u;
  }
  return -1;
}

}  // namespace

// Writes one section to a unit that is already open. It does nothing before initialisation, or
// when a section from 2 up is asked for without a current directory.
void DSIDMS(int unit, int section) {
  if (!St().initialised) return;
  if (section >= 2 && Cur() < 1) return;
  Out o{unit};
  WriteSection(o, section);
}

void DSIDMP(int iduni, int section) {
  if (!St().initialised) return;
  int unit = std::abs(iduni);
  bool opened = false;
  // A positive iduni asks for a new dump file, opened and closed here. Zero or a negative number
  // names a unit the caller manages: -6 writes to unit 6 and leaves it open.
  if (iduni >= 1) {
    unit = DumpUnit(iduni);
    if (unit < 0) return;
    int ios = 0;
    BROPEN(unit, " ", "dsdump", ".dmp", "NEW", "FORMATTED", ios);
    if (ios != 0) {
      rt::CloseUnit(unit, true);
      return;
    }
    opened = true;
  }
  if (section >= 1) {
    DSIDMS(unit, section);
  } else {
    DSIDMS(unit, 1);
    // DSISDC below changes the current directory, so the caller's choice is kept and put back
    // after the loop; a value of 0 means there was none to restore.
    const int was = Cur();
    int seen = 0;
    // Ends early once NODIR used slots have been met, as the remaining ones must be empty.
    for (int k = 1; k <= C(kMCDIR) && seen < C(kNODIR); ++k) {
      if (IDDIR(k) == 0) continue;
      ++seen;
      DSISDC(k);
      // Section 7, the deleted areas, is not part of the full dump and has to be asked for by
      // number.
      for (int s : {2, 3, 4, 5, 6, 8}) DSIDMS(unit, s);
    }
    if (was > 0) DSISDC(was);
  }
  if (opened) {
    int ios = 0;
    BRCLOS(unit, ios);
  }
}
