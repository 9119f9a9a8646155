// Kernel frame: the routine table, the entry check, the initialisation with
// every default, the argument range check and the small text utilities.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "graphics/kernel/kernel.h"
#include "graphics/kernel/kernel_internal.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"

namespace gk {

namespace {

// Keeps the kernel's single state and provides the frame that numbered routines enter through.
// VXENTR initialises the state on first use, records the routine and decides from its class
// whether it may go on; VRAX forces a fresh start by clearing the flags that VXENTR tests.
// Argument checks run through CheckArg and VXRNGE, which let the error report supply another
// value. The remaining functions look up routine names and write numbers right-justified into
// fixed-width text fields.
struct RoutineEntry {
  std::int16_t number;
  // Six letters and a terminating zero, which RoutineName relies on when it turns the array into a
  // string view.
  char name[7];
};

// Numbers 0-412 are the kernel core, 600-699 the 2-D presentation package and
// 700-790 the 3-D surface package.
constexpr RoutineEntry kRoutines[] = {
    {1, "NITDEV"},   {2, "RLSDEV"},   {3, "SELDEV"},   {4, "CLRDEV"},   {5, "INQDRV"},   {6, "NITBUF"},
    {7, "RLSBUF"},   {8, "SELBUF"},   {9, "ALOBUF"},   {10, "NITLIB"},  {11, "RLSLIB"},  {12, "SELLIB"},
    {13, "CLRLIB"},  {14, "NITOPT"},  {15, "UPDAT"},   {16, "DEFER"},   {17, "VRAX"},    {18, "REDRAW"},
    {19, "DEVOPT"},  {20, "WINDW"},   {21, "WINDW3"},  {22, "CLICTL"},  {23, "MODTRN"},  {24, "TRAN"},
    {25, "COMP"},    {26, "IDEN"},    {27, "XLAT"},    {28, "XLAT3"},   {29, "ROTA"},    {30, "SCAL"},
    {31, "SHEA"},    {32, "VANS"},    {33, "ROTAD"},   {34, "SAVTRN"},  {35, "BGNTRN"},  {36, "ENDTRN"},
    {37, "PERS"},    {38, "AXON"},    {39, "SAVMOD"},  {40, "VPORT"},   {41, "VPORT3"},  {42, "VXLAT"},
    {43, "VXLAT3"},  {44, "VTRAN"},   {45, "VTRAN3"},  {46, "VTYPE"},   {47, "VIDEN"},   {50, "MSGLEV"},
    {51, "ERFILE"},  {52, "SETFNU"},  {53, "INQVRV"},  {54, "ERRMSG"},  {60, "BGNPIC"},  {61, "ENDPIC"},
    {62, "PRIPIC"},  {63, "BLIPIC"},  {64, "DELPIC"},  {65, "VISPIC"},  {66, "LPSPIC"},  {67, "SAVPIC"},
    {68, "RESPIC"},  {69, "HGHPIC"},  {80, "INWAIT"},  {81, "REATOL"},  {82, "WRITOL"},  {90, "SOFCHA"},
    {91, "CESCAP"},  {93, "AUTOX"},   {94, "AUTOX3"},  {96, "SOFCIR"},  {97, "CIRAPR"},  {100, "LINI3"},
    {101, "LINIR3"}, {102, "LINI"},   {103, "LINIR"},  {104, "LINE3"},  {105, "LINER3"}, {106, "LINE"},
    {107, "LINER"},  {108, "CIRC3"},  {109, "CIRCR3"}, {110, "CIRC"},   {111, "CIRCR"},  {112, "CIRD3"},
    {113, "CIRDR3"}, {114, "CIRD"},   {115, "CIRDR"},  {120, "TABI3"},  {121, "TABIR3"}, {122, "TABI"},
    {123, "TABIR"},  {124, "TABL3"},  {125, "TABLR3"}, {126, "TABL"},   {127, "TABLR"},  {128, "CURV3"},
    {129, "CURVR3"}, {130, "CURV"},   {131, "CURVR"},  {132, "POLY3"},  {133, "POLYR3"}, {134, "POLY"},
    {135, "POLYR"},  {140, "CHARS"},  {141, "CHARA"},  {142, "CHARI"},  {143, "CHARE"},  {144, "CHARF"},
    {145, "CHARC"},  {146, "MARKER"}, {160, "REFER"},  {161, "INSERT"}, {162, "INSLIB"}, {163, "INSCOL"},
    {166, "RETAIN"}, {167, "BGNBTC"}, {168, "ENDBTC"}, {170, "BACDEV"}, {171, "BACVPT"}, {172, "BACDRW"},
    {180, "LPSCTL"}, {181, "BLICTL"}, {182, "DEPCTL"}, {183, "INTENS"}, {184, "COLOUR"}, {185, "NAME"},
    {186, "BGNNAM"}, {187, "ENDNAM"}, {188, "LINWID"}, {189, "LPSCAL"}, {190, "CSIZES"}, {191, "CSIZEL"},
    {192, "CSHEA"},  {193, "CROTA"},  {194, "CROTAD"}, {195, "CJUST"},  {196, "CFONT"},  {197, "CLANG"},
    {198, "MSIZE"},  {199, "CFPROP"}, {200, "COTIND"}, {201, "COTRGB"}, {202, "COTHLS"}, {203, "COTHSV"},
    {208, "SOFPOL"}, {209, "PATDEF"}, {210, "HTCDEF"}, {211, "PITYP"},  {212, "PISIZ"},  {213, "PIREF"},
    {214, "SOFPIX"}, {215, "PIXARR"}, {216, "PRCIND"}, {218, "HITPOL"}, {219, "NXTHIT"}, {220, "REQTXC"},
    {221, "REQHIT"}, {222, "REQVAL"}, {223, "REQLOC"}, {224, "REQBUT"}, {225, "SMPTXC"}, {226, "SMPHIT"},
    {227, "SMPVAL"}, {228, "SMPLOC"}, {229, "SMPBUT"}, {230, "GETTXC"}, {231, "GETHIT"}, {232, "GETVAL"},
    {233, "GETLOC"}, {234, "GETBUT"}, {235, "HITPOS"}, {236, "ENABLE"}, {237, "DSABLE"}, {238, "AWAIT"},
    {239, "FLUSHE"}, {240, "INPDEV"}, {241, "ECHCTL"}, {242, "ECHTOL"}, {243, "ECHTXC"}, {244, "ECHVP"},
    {245, "READWI"}, {247, "NDCWIN"}, {248, "WINNDC"}, {249, "WINUSR"}, {250, "USRWIN"}, {260, "NITHID"},
    {261, "HIDCTL"}, {262, "INSHID"}, {263, "BFACEV"}, {270, "LPPATT"}, {271, "LPVRAX"}, {272, "LPPARA"},
    {273, "LPOFFS"}, {274, "LPHOTD"}, {275, "LPSET"},  {280, "ELIP"},   {300, "DATDEV"}, {301, "DATDNO"},
    {302, "DATPNO"}, {303, "DATBUF"}, {304, "DATLIB"}, {305, "DATVP"},  {306, "DATWIN"}, {310, "DATATR"},
    {311, "DATCIR"}, {312, "DATCLI"}, {313, "DATCHR"}, {314, "DATCXA"}, {315, "DATCXS"}, {316, "DATCXC"},
    {317, "DATCBX"}, {318, "DATMAR"}, {319, "DATPOS"}, {320, "DATUSR"}, {321, "DATPIX"}, {322, "DATHID"},
    {323, "DATPAR"}, {324, "DATFNU"}, {400, "NITDWI"}, {401, "RLSDWI"}, {402, "CLRDWI"}, {403, "SELDWI"},
    {404, "VISDWI"}, {405, "RDRDWI"}, {406, "POPDWI"}, {407, "MOVDWI"}, {408, "RSZDWI"}, {409, "RPADWI"},
    {410, "INQDWI"}, {411, "DATDWI"}, {412, "INPDWI"}, {600, "DEFPAG"}, {601, "DEFAX"},  {602, "DEFAXI"},
    {603, "SELAX"},  {605, "AXANOT"}, {606, "AXTPOS"}, {608, "AXREXP"}, {609, "PAGSIZ"}, {610, "AXIS"},
    {611, "AXLAB"},  {612, "AXILAB"}, {613, "AXGLAB"}, {614, "AXTIT"},  {615, "AXTIC"},  {616, "AXGTIC"},
    {617, "AXGRD"},  {618, "AXGGRD"}, {619, "AXDLAB"}, {620, "AXMLAB"}, {621, "PLOTAB"}, {622, "PLOSMO"},
    {623, "PLOCUR"}, {624, "PLOMAR"}, {625, "PLOLIN"}, {626, "PLOBAR"}, {627, "HACBAR"}, {628, "AUTIND"},
    {629, "AUTINC"}, {630, "HEADNG"}, {631, "TABLEG"}, {632, "BARLEG"}, {633, "FRAME"},  {634, "LEGBOX"},
    {635, "FILLEG"}, {636, "PFRAME"}, {637, "PLOCSP"}, {638, "LSQFIT"}, {639, "PLOFX"},  {640, "MIMATB"},
    {641, "MIMACV"}, {642, "NICLAB"}, {643, "NIGLAB"}, {644, "NICFMT"}, {645, "NIGFMT"}, {646, "UNDEF"},
    {647, "FILTAB"}, {648, "HACTAB"}, {649, "FATLIN"}, {650, "PLOPAG"}, {651, "PAGPLO"}, {652, "PLOTRN"},
    {653, "BLNKNG"}, {654, "BLGID"},  {655, "BLONOF"}, {656, "BLAREC"}, {657, "BLAPOL"}, {658, "BLACIR"},
    {659, "BLAARC"}, {660, "DEFPIE"}, {661, "PIESEG"}, {662, "FILREC"}, {663, "BLAFRM"}, {664, "BLDEL"},
    {665, "PIEDEF"}, {666, "PIESET"}, {667, "HACSEG"}, {668, "FILSEG"}, {669, "DATSEG"}, {670, "DEFAXA"},
    {671, "DEFAXX"}, {672, "AXALAB"}, {673, "AXXLAB"}, {674, "PLBAR"},  {675, "PLHIS"},  {676, "PLOREC"},
    {677, "PLOSTP"}, {678, "BARGRP"}, {679, "HACDEN"}, {680, "FLBAR"},  {681, "FLHIS"},  {682, "FILBAR"},
    {683, "BAR3D"},  {684, "BARSET"}, {685, "HIGSET"}, {686, "CLPPLO"}, {687, "HIGDAT"}, {688, "PLOBAK"},
    {689, "HACREP"}, {690, "TABCHA"}, {691, "SMOCHA"}, {692, "HISCHA"}, {693, "PIECHA"}, {694, "PLARRW"},
    {695, "PLTEXT"}, {696, "DATBLA"}, {699, "MMLENG"}, {700, "PLOMA3"}, {701, "M3BOX"},  {702, "M3CON"},
    {703, "M3PTS"},  {704, "PLOMAC"}, {705, "PLOMA4"}, {706, "M3TRN"},  {707, "M3DRW"},  {708, "M3LIN"},
    {709, "M3CON4"}, {710, "AXIS3"},  {711, "AXES3"},  {712, "AXGRD3"}, {713, "M3GRID"}, {714, "M3WALL"},
    {715, "M3MRK"},  {720, "VUFOC"},  {721, "VUAXO"},  {722, "VUPER"},  {723, "VUANG"},  {724, "VUAND"},
    {725, "VUSCA"},  {726, "P3DUSR"}, {727, "USRP3D"}, {728, "PTSVIS"}, {730, "PTSMAT"}, {731, "IRRMAT"},
    {740, "PLOCON"}, {741, "SMOCON"}, {742, "PLOPOL"}, {743, "PLODCN"}, {744, "SMODCN"}, {745, "LEGTXT"},
    {746, "LEGCOL"}, {747, "POLCON"}, {748, "POLDCN"}, {750, "SETOPT"}, {751, "SRFSET"}, {752, "CONSET"},
    {759, "PLOSUP"}, {760, "PLOPOC"}, {761, "PLOPO4"}, {762, "PLOPOD"}, {770, "PLOMAD"}, {771, "M3BOXD"},
    {772, "M3COND"}, {773, "M3DRWD"}, {774, "M3GRDD"}, {775, "M3LIND"}, {776, "M3SPLD"}, {777, "M3WALD"},
    {778, "M3MRKD"}, {790, "P3TEXT"},
};
// Must be changed together with the table, so that an entry dropped or doubled in an edit stops
// the build.
static_assert(std::size(kRoutines) == 380);

// Created on first use. VXINIT assigns over this object rather than replacing it, so references
// obtained from K() stay valid across a restart.
Kernel& State() {
  static Kernel k;
  return k;
}

// Kept apart from Kernel so that the report settings outlive the reset in VXINIT, which copies
// them back in.
ReportSettings& TheSettings() {
  static ReportSettings s;
  return s;
}

// Fill tables of fill indices 3-10.
void InitFills(Kernel& k) {
  constexpr double kPi = 3.14159265358979323846;
  constexpr int kWidth[8] = {2, 2, 2, 4, 4, 4, 4, 4};
  // Radians, in the order of fill indices 3 to 10: index 3 is 135 degrees, index 5 is 45 and index
  // 6 is 0.
  const double angles[8] = {3 * kPi / 4, kPi / 2, kPi / 4, 0, 7 * kPi / 8, 5 * kPi / 8, 3 * kPi / 8, kPi / 8};
  for (int i = 0; i < 8; ++i) {
    k.pat_w[i] = kWidth[i];
    k.pat_h[i] = kWidth[i];
    k.hatch_angle[i] = static_cast<float>(angles[i]);
    // Clears all 16 cells, although the 2 by 2 patterns of indices 3 to 5 use just the first four.
    for (int c = 0; c < 16; ++c) k.cells[i][c] = 0;
  }
  // Index 5 differs from the rest: its four cells hold the values 1, 2, 3 and 4 instead of zeros
  // and ones.
  for (int c = 0; c < 4; ++c) k.cells[5 - 3][c] = c + 1;
  // Pairs of fill index and cell number, both turned to zero-based below. Cells are stored row by
  // row, so {4, 2} and {4, 4} set the second column of both rows of index 4, and {3, 2} with {3,
  // 3} set a diagonal.
  constexpr int kOnes[][2] = {{3, 2},  {3, 3},  {4, 2},  {4, 4},  {6, 1},  {6, 6},   {6, 8},   {6, 11}, {7, 1},
                              {7, 6},  {7, 11}, {7, 14}, {8, 3},  {8, 7},  {8, 9},   {8, 10},  {8, 11}, {8, 12},
                              {8, 15}, {9, 1},  {9, 11}, {10, 6}, {10, 9}, {10, 10}, {10, 11}, {10, 14}};
  for (const auto& [index, cell] : kOnes) k.cells[index - 3][cell - 1] = 1;
}

}  // namespace

Kernel& K() { return State(); }
ReportSettings& Settings() { return TheSettings(); }

// Searches the table in turn, as the numbers have gaps; an unknown number gives an empty view. A
// view that is found points into static storage and stays valid.
std::string_view RoutineName(int number) {
  for (const RoutineEntry& e : kRoutines) {
    if (e.number == number) return e.name;
  }
  return {};
}

void VXINIT() {
  Kernel& k = K();
  int flags[10];
  // The flags must survive the reset below. VXENTR has already set flags[0], and losing it would
  // make the next entry initialise again and wipe the state.
  std::copy(std::begin(k.flags), std::end(k.flags), flags);
  k = Kernel{};
  std::copy(std::begin(flags), std::end(flags), k.flags);
  const ReportSettings& s = Settings();
  // These have to follow the reset, which would otherwise put the defaults back over them.
  k.message_level = s.level;
  k.error_file = s.file;
  k.message_unit = s.unit;
  VXIDNT(k.m);
  VXIDNT(k.t);
  InitFills(k);
  for (int i = 0; i < 128; ++i) k.translate[i] = i;
  ForgetLentStores();
  // The device table comes last.
  for (int p = 1; p <= kTablePositions; ++p) k.table[p - 1] = TableType(p);
  k.table_count = kTablePositions;
}

// Returns 1 if the routine may go on and 0 if it must stop. A negative class is always let
// through, class 0 needs an open picture, and the others need a selected slot except class 3.
// Class 1 alone among the positive classes leaves an open picture open.
int VXENTR(int routine, int cls) {
  Kernel& k = K();
  if (k.flags[0] == 0) {
    k.flags[0] = 1;
    VXINIT();
  }
  // These are renewed on each entry, so an argument number or error left by the previous routine
  // does not carry over.
  k.routine = routine;
  ++k.counter;
  k.argument = 0;
  k.error = 0;
  if (cls < 0) return 1;
  if (cls == 0) {
    if (k.picture != 0) return 1;
    // e008 holds error 82 to a single report for as long as it stays 1; further calls outside a
    // picture are refused silently.
    if (k.e008 != 1) {
      k.e008 = 1;
      VXERR(82, 0);
    }
    return 0;
  }
  if (k.cur_slot <= 0 && cls != 3) {
    // Error 43 is reported only while the slot is 0. Storing -1 then makes later calls fail
    // without another report until a slot is selected.
    if (k.cur_slot == 0) VXERR(43, k.cur_slot);
    k.cur_slot = -1;
    return 0;
  }
  // With a picture still open, the error is reported and the picture closed, but the routine
  // itself is then allowed to run.
  if (k.picture != 0 && cls != 1) {
    VXERR(72, k.picture);
    VXEPIC();
  }
  return 1;
}

// VXERR may hand back a replacement, which is tested again, so several reports can follow one bad
// value. If the value comes back unchanged the loop ends and the clamp decides: 12 in a range of 1
// to 10 becomes 10. low must not exceed high.
int VXRNGE(int value, int low, int high) {
  while (value < low || value > high) {
    const int replaced = VXERR(113, value);
    if (replaced == value) break;  // the report kept the value: nothing better to try
    value = replaced;
  }
  return std::clamp(value, low, high);
}

int CheckArg(int arg, int value, int low, int high) {
  // Stored before the check so that the argument number is in place when VXRNGE reports an error.
  K().argument = arg;
  return VXRNGE(value, low, high);
}

// Gives the length without trailing blanks and zero characters. Blanks inside the text count, so
// "AB C  " gives 4, and a text of blanks gives 0.
int VXLTRM(std::string_view text) {
  int n = static_cast<int>(text.size());
  while (n > 0 && (text[n - 1] == ' ' || text[n - 1] == '\0')) --n;
  return n;
}

// Returns the number of leading blanks, -1 with the field filled with asterisks if the number does
// not fit, or -2 with the text untouched for a base outside 2 to 16. For example, -255 in base 16
// and a field of 6 gives "   -FF" and returns 3.
int VXITOA(int value, int base, char* text, int n) {
  if (base < 2 || base > 16) return -2;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Widened first, because the lowest int has no positive counterpart in its own type.
  std::int64_t v = value;
  const bool negative = v < 0;
  if (negative) v = -v;
  char buf[40];
  int len = 0;
  // Digits come out lowest first and are reversed when copied. Testing at the end lets zero
  // produce one digit, and base 2 needs at most 32 digits and a sign, which buf holds.
  do {
    buf[len++] = kDigits[v % base];
    v /= base;
  } while (v > 0);
  if (negative) buf[len++] = '-';
  if (len > n) {
    std::fill(text, text + std::max(n, 0), '*');
    return -1;
  }
  const int blanks = n - len;
  std::fill(text, text + blanks, ' ');
  for (int i = 0; i < len; ++i) text[blanks + i] = buf[len - 1 - i];
  return blanks;
}

// Writes value in fixed form, or in exponent form if format starts with E or e. It returns the
// leading blanks, or -1 with asterisks for a value that is not finite or does not fit. The number
// is scaled to one leading digit, rounded once, cut into digits and then laid out.
int VXRTOA(float value, std::string_view format, int decimals, char* text, int n) {
  const bool exponent = !format.empty() && (format[0] == 'E' || format[0] == 'e');
  decimals = std::clamp(decimals, 0, 30);
  double v = std::fabs(static_cast<double>(value));
  std::string out;
  if (!std::isfinite(v)) {
    std::fill(text, text + std::max(n, 0), '*');
    return -1;
  }
  int exp = 0;
  if (v > 1.0e-30) {
    // Brings v to at least 1 and below 10 with its power of ten in exp: 1234.5 becomes 1.2345 with
    // exp 3. Magnitudes up to 1.0e-30 count as zero, which bounds the second loop.
    while (v >= 10) {
      v /= 10;
      ++exp;
    }
    while (v < 1) {
      v *= 10;
      --exp;
    }
  } else {
    v = 0;
  }
  // The power of ten of the last digit kept, below the leading digit.
  const int last = exponent ? decimals : exp + decimals;
  // 0.004 with one decimal has exp -3 and last -2, too small to round up to 0.1.
  if (v > 0 && last < -1) v = 0;  // rounds to zero
  if (v > 0) {
    // Adds slightly more than half a unit of the last digit kept, so that a tie goes up despite
    // small scaling errors. The carry can lengthen the number: 0.05 with one decimal is 5 with
    // last -1, becomes just over 10, and is rescaled to 1 with exp -1, giving 0.1.
    v += 0.5000001 * std::pow(10.0, -last);
    if (v >= 10) {
      v /= 10;
      ++exp;
    }
  }
  // Computed after the carry, since exp may have grown. 1234.5 with two decimals keeps 3 + 1 + 2 =
  // 6 digits; zero or fewer leaves the string empty.
  const int kept = v > 0 ? (exponent ? 1 + decimals : exp + 1 + decimals) : 0;
  std::string digits;
  for (int i = 0; i < std::min(kept, 40); ++i) {
    const int d = std::clamp(static_cast<int>(v), 0, 9);
    digits.push_back(static_cast<char>('0' + d));
    v = (v - d) * 10;
  }
  // Positions outside the string read as 0. This supplies the zeros after the point, as 0.005 with
  // three decimals reads positions -2, -1 and 0, and also those beyond the 40 digits generated.
  auto digit = [&](int i) { return i >= 0 && i < static_cast<int>(digits.size()) ? digits[i] : '0'; };
  const bool zero = digits.find_first_not_of('0') == std::string::npos;
  // The sign depends on the rounded digits, so -0.001 with two decimals is written 0.00 without a
  // minus.
  if (value < 0 && !zero) out.push_back('-');
  if (exponent) {
    out.push_back(digit(0));
    if (decimals > 0) out.push_back('.');
    for (int i = 1; i <= decimals; ++i) out.push_back(digit(i));
    const int e = zero ? 0 : exp;
    char buf[16];
    // The exponent has a sign and at least two digits: 12345 with two decimals gives 1.23E+04.
    std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
    out += buf;
  } else {
    if (exp >= 0 && !zero) {
      for (int i = 0; i <= exp; ++i) out.push_back(digit(i));
    } else {
      out.push_back('0');
    }
    if (decimals > 0) out.push_back('.');
    for (int j = 1; j <= decimals; ++j) out.push_back(zero ? '0' : digit(exp + j));
  }
  const int len = static_cast<int>(out.size());
  if (len > n) {
    std::fill(text, text + std::max(n, 0), '*');
    return -1;
  }
  const int blanks = n - len;
  std::fill(text, text + blanks, ' ');
  std::copy(out.begin(), out.end(), text + blanks);
  return blanks;
}

}  // namespace gk

void VXPMSG(std::string_view text, int number) {
  int in = 0, out = 0;
  BRUNIT(2, in, out);
  char buf[16];
  // The number is right-justified in eight columns after the text and widens the line if it needs
  // more.
  std::snprintf(buf, sizeof buf, "%8d", number);
  std::string line(text);
  line += buf;
  rt::WriteLine(out, line);
}

void VRAX() {
  gk::Kernel& k = gk::K();
  // With flags[0] at 0, the VXENTR call below runs VXINIT and puts the whole state back to its
  // defaults. The flags must be cleared first, as VXINIT carries them over, and class -1 lets the
  // call pass without a slot or picture.
  std::fill(std::begin(k.flags), std::end(k.flags), 0);
  gk::VXENTR(17, -1);
}
