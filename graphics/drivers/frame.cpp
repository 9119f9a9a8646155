// The driver library's frame: placeholders of drivers this system does not
// have, the binding of every entry to its device-table positions, the
// version routine, the option fetch, the creator text and the colour-model
// conversion.
#include <algorithm>
#include <cstdint>
#include <initializer_list>

#include "graphics/drivers/driver_util.h"
#include "graphics/drivers/drivers.h"
#include "graphics/drivers/system_interface.h"
#include "graphics/kernel/driver_protocol.h"

void DRVNIL(int kind, std::string_view code) { gk::DriverNotLoaded(kind, code); }

// One placeholder entry per driver that is not present, with its code.
#define VERGOL_PLACEHOLDER(code) \
  void DRV##code(int kind) { DRVNIL(kind, #code); }
// Each expansion defines one function with the signature of a driver entry, so that it can stand
// in the binding table: SNAP gives DRVSNAP, which passes "SNAP" on to DRVNIL.
VERGOL_PLACEHOLDER(SNAP)
VERGOL_PLACEHOLDER(META)
VERGOL_PLACEHOLDER(HP20)
VERGOL_PLACEHOLDER(NA68)
VERGOL_PLACEHOLDER(TX63)
VERGOL_PLACEHOLDER(HP21)
VERGOL_PLACEHOLDER(TX62)
VERGOL_PLACEHOLDER(KING)
VERGOL_PLACEHOLDER(VERS)
VERGOL_PLACEHOLDER(PRIN)
VERGOL_PLACEHOLDER(CC81)
VERGOL_PLACEHOLDER(TX14)
VERGOL_PLACEHOLDER(TX44)
VERGOL_PLACEHOLDER(IWS1)
VERGOL_PLACEHOLDER(APOL)
VERGOL_PLACEHOLDER(C600)
VERGOL_PLACEHOLDER(ALTK)
VERGOL_PLACEHOLDER(HP48)
VERGOL_PLACEHOLDER(RAMT)
VERGOL_PLACEHOLDER(TX27)
VERGOL_PLACEHOLDER(TX25)
VERGOL_PLACEHOLDER(TD22)
VERGOL_PLACEHOLDER(REGI)
VERGOL_PLACEHOLDER(TX42)
VERGOL_PLACEHOLDER(TX43)
VERGOL_PLACEHOLDER(IRGW)
VERGOL_PLACEHOLDER(TX05)
VERGOL_PLACEHOLDER(TDGO)
VERGOL_PLACEHOLDER(WW32)
VERGOL_PLACEHOLDER(TX29)
VERGOL_PLACEHOLDER(TPAZ)
VERGOL_PLACEHOLDER(WWGM)
VERGOL_PLACEHOLDER(CPCI)
VERGOL_PLACEHOLDER(CNA2)
VERGOL_PLACEHOLDER(TA10)
VERGOL_PLACEHOLDER(VCOL)
VERGOL_PLACEHOLDER(LASR)
VERGOL_PLACEHOLDER(CCOL)
VERGOL_PLACEHOLDER(RUBY)
VERGOL_PLACEHOLDER(TX45)
VERGOL_PLACEHOLDER(GTEC)
VERGOL_PLACEHOLDER(NDLA)
VERGOL_PLACEHOLDER(UISD)
VERGOL_PLACEHOLDER(IBGD)
#undef VERGOL_PLACEHOLDER

namespace {

// The list only refers to its numbers. They live as long as the namespace-scope table below, but a
// Binding returned from a function would be left with a dangling list.
struct Binding {
  gk::DriverEntry entry;
  std::initializer_list<int> positions;
};

// A position is not simply the device type: type 4 sits at 5, but type 18 at 18 and type 80 at 44.
// One entry may hold several positions, as DRVREGI does, while no position may be listed twice; 2,
// 7 and 57 have no entry here.
const Binding kBindings[] = {
    {DRVCAPT, {1}},   {DRVHGL04, {5}},     {DRVCMDF, {9}},      {DRVHGL09, {10}},        {DRVNEUT, {14}},
    {DRVHGL18, {18}}, {DRVHGL80, {44}},    {DRVHGL83, {47}},    {DRVCGMF, {56}},         {DRVEPSF, {58}},
    {DRVHGL2, {63}},  {DRVSNAP, {3}},      {DRVMETA, {4}},      {DRVHP20, {6}},          {DRVNA68, {8}},
    {DRVTX63, {11}},  {DRVHP21, {12}},     {DRVTX62, {13}},     {DRVKING, {15}},         {DRVVERS, {16}},
    {DRVPRIN, {17}},  {DRVCC81, {19, 50}}, {DRVTX14, {20, 21}}, {DRVTX44, {22}},         {DRVIWS1, {23}},
    {DRVAPOL, {24}},  {DRVC600, {25}},     {DRVALTK, {26}},     {DRVHP48, {27}},         {DRVRAMT, {28}},
    {DRVTX27, {29}},  {DRVTX25, {30}},     {DRVTD22, {31}},     {DRVREGI, {32, 38, 59}}, {DRVTX42, {33}},
    {DRVTX43, {34}},  {DRVIRGW, {35}},     {DRVTX05, {36}},     {DRVTDGO, {37}},         {DRVWW32, {39, 40}},
    {DRVTX29, {41}},  {DRVTPAZ, {42, 52}}, {DRVWWGM, {43}},     {DRVCPCI, {45}},         {DRVCNA2, {46}},
    {DRVTA10, {48}},  {DRVVCOL, {49}},     {DRVLASR, {51}},     {DRVCCOL, {53}},         {DRVRUBY, {54}},
    {DRVTX45, {55}},  {DRVGTEC, {60}},     {DRVNDLA, {61}},     {DRVUISD, {62}},         {DRVIBGD, {64}},
};

void CopyOut(FText out, std::string_view text) { out.assign(text); }

}  // namespace

void dv::BindDrivers() {
  for (const Binding& b : kBindings) {
    for (int position : b.positions) gk::BindDriver(position, b.entry);
  }
  gk::SetFileOpener(VXSOPN);
}

// A driver that gains static state needs its reset called here, or one test's state leaks into the
// next.
void dv::ResetForTests() {
  ResetPostScript();
  ResetCgm();
  ResetNeutral();
  ResetHpgl2();
  ResetHpgl();
  ResetCommandFile();
  ResetCapture();
  ResetPlotOpener();
  sys::ResetForTests();
}

void VXDVER(FText name, FText text, FText version, FText spare1, FText spare2, FText date) {
  CopyOut(name, "VRAXDRV");
  CopyOut(text, "VRAX driver library");
  CopyOut(version, "1.3-01");
  CopyOut(spare1, " ");
  CopyOut(spare2, " ");
  CopyOut(date, "10-FEB-2004");
}

void VXDOPT(int* iopt, int ni, float* ropt, int nr, int* lens, char* texts, int ltext, int nt) {
  gk::VXDOPT(iopt, ni, ropt, nr, lens, texts, ltext, nt);
}

void VXCRTX(int kind, FText text, int& n) {
  // One character per word, in the low byte; the longest text has 24.
  std::int32_t words[25] = {};
  VXSDAT(kind, words, n);
  std::string s;
  for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(words[i] & 0xff));
  if (kind == 1 && n == 0) s = "KALIX(VRAX-F)";
  if (s.empty()) s = "?";
  text.assign(s);
  // The length is that of the whole text, whatever the size of TEXT.
  n = static_cast<int>(s.size());
}

// Takes lightness as the mean of the largest and smallest part, and hue from which part is
// largest, in sixths of a turn. For (1, 0.5, 0) lightness is 0.5, saturation 1 and hue 0.5 / 6,
// about 0.083.
void VXRHLS(float& r, float& g, float& b) {
  const float mx = std::max({r, g, b});
  const float mn = std::min({r, g, b});
  const float l = (mx + mn) / 2;
  float h = 0, s = 0;
  // For a grey both extremes are equal; hue and saturation stay 0 and the divisions by their
  // difference are avoided.
  if (mx != mn) {
    const float d = mx - mn;
    s = l <= 0.5f ? d / (mx + mn) : d / (2 - mx - mn);
    const float rc = (mx - r) / d, gc = (mx - g) / d, bc = (mx - b) / d;
    if (r == mx) {
      h = bc - gc;
    } else if (g == mx) {
      h = 2 + rc - bc;
    } else {
      h = 4 + gc - rc;
    }
    h /= 6;
    // Hues between magenta and red come out negative: (1, 0, 0.5) gives -0.083, which becomes
    // 0.917.
    if (h < 0) h += 1;
  }
  r = h;
  g = l;
  b = s;
}
