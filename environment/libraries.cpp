/*
 * Holds tables of SN-curves and two scatter diagrams and writes them to the database as records.
 * EFLSNA and EFLSNB build a list of curves in memory and pass it to Establish, which writes in
 * list order and stops at the first failure; records written before that stay. EFLWST turns the
 * nonzero cells of a diagram into parallel lists of height, period and probability, which
 * StoreScatter writes. The stored cells refer by name to the function PDPM1, so a complete run
 * ends by adding that record if the name is not there yet.
 */
#include "environment/libraries.h"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "environment/env_internal.h"
#include "runtime/messages/messag.h"

namespace {

// These words are stored as they stand in the two 20-character option fields of a curve, so a
// change of spelling changes the data, not just a label.
constexpr const char* kArbitrary = "Arbitrary tail";
constexpr const char* kAlignedFirst = "Aligned with first";
constexpr const char* kAlignedSecond = "Aligned with second";
constexpr const char* kHorizontal = "Horisontal tail";

// One curve as written: name, description, options, parameters.
struct Curve {
  std::string name, text;
  // Plain pointers are enough, because the options are the string constants above, which outlive
  // the curve.
  const char* opt1;
  const char* opt2;
  // PAR holds, from index 0, the first slope, its stress, log10 of its cycles and its log10
  // intercept; from index 4 the same four for the second segment; at index 8 a third slope. Index
  // 9 stays 0. The order is that of the stored field, so Standard and FamilyCurves must both keep
  // to it.
  std::array<float, 10> par{};
  std::array<float, 3> thi{};
  float slk = 0;
};

// Writes the curves in order; stops at the first name that exists or
// record that cannot be made (LONG selects the message forms of the
// larger library).
void Establish(const std::vector<Curve>& curves, bool long_forms, int& ierr) {
  // Names are checked one at a time just before their record is made, not all in advance. A second
  // run over a library already stored therefore stops at its first curve with IERR -1.
  ierr = 0;
  const env::SncFields f;
  const env::Field &nam = f.nam, &txt = f.txt, &typ = f.typ, &par = f.par, &opt = f.opt, &thi = f.thi, &slk = f.slk;
  const int tab = nam.tab;
  for (const Curve& c : curves) {
    int a = env::FindByName(tab, nam.fld, c.name);
    // FindByName gives -1 for a free name; any other value is the record that holds it, used here
    // to read its type for the message.
    if (a != -1) {
      const std::string type = std::string(FTrim(env::GetText(tab, a, typ.fld, 72)));
      if (long_forms) {
        MSGPUT("SN-curve $$$$$$$$$$$$ already exists");
        MSGTXT(c.name);
        MSGPUT("of type: $$$$$$$$$$$$$$$$");
        MSGTXT(type);
      } else {
        MSGPUT("SN-curve $$$$$$$$ already exists");
        MSGTXT(c.name);
        MSGPUT("of type:");
        MSGATX(1, type);
      }
      MSGUSE(2);
      ierr = -1;
      return;
    }
    int st = 0;
    DSRECN(tab, a, st);
    if (st != 0) {
      if (long_forms) {
        MSGPUT("Cannot establish SN-curve $$$$$$$$$$$$$$$ status $$$$$$$$");
        MSGTXT(c.name);
        MSGINT(st);
      } else {
        MSGPUT("Cannot establish SN-curve $$$$$$$$");
        MSGTXT(c.name);
        MSGATX(1, "status");
        MSGAIN(1, st);
      }
      MSGUSE(2);
      ierr = -1;
      return;
    }
    // Names go into 8 characters, which is why longer combinations in the tables drop a hyphen or
    // a letter, as in "HSE-F2CP" and "NS-F2-SE".
    env::PutText(tab, a, nam.fld, c.name, 8);
    env::PutText(tab, a, txt.fld, c.text, 72);
    env::PutText(tab, a, typ.fld, "LIBRARY", 20);
    // Both options are written in one call as two texts of 20 characters laid end to end; the
    // padding puts the second at its right place.
    std::string options = FPadded(c.opt1, 20) + FPadded(c.opt2, 20);
    int two = 2, nchar = 20;
    DSCAR1(JPUT, tab, a, opt.fld, options.data(), 20, 2, two, nchar);
    env::PutReals(tab, a, par.fld, c.par.data(), 10);
    env::PutReals(tab, a, thi.fld, c.thi.data(), 3);
    // SLK is written only when the lookup found that field; a database without it still takes the
    // rest of the curve.
    if (slk.found) {
      float v = c.slk;
      DSRVA1(JPUT, tab, a, slk.fld, v);
    }
  }
}

// The program's own curves, intercepts given for MPa: option code 1 one
// slope, 2 a second segment.
std::vector<Curve> FamilyCurves() {
  struct Row {
    const char* name;
    const char* text;
    int option;
    float m0, logn0, loga0, m1, loga1;
  };
  static const Row kRows[] = {
      {"ZQBC-I", "ZQBC I-curve (Units: N/m**2)", 2, 3, 7, 12.65f, 5, 16.42f},
      {"ZQBC-Ib", "ZQBC Ib-curve (Units: N/m**2)", 1, 3, 7, 12.76f, 3, 12.76f},
      {"ZQBC-II", "ZQBC II-curve (Units: N/m**2)", 1, 3, 7, 12.38f, 3, 12.38f},
      {"ZQBC-III", "ZQBC III-curve (Units: N/m**2)", 2, 3, 7, 12.89f, 5, 16.81f},
      {"ZQBCIIIb", "ZQBC IIIb-curve (Units: N/m**2)", 1, 3, 7, 13.0f, 3, 13.0f},
      {"ZQBC-IV", "ZQBC IV-curve (Units: N/m**2)", 1, 3, 7, 12.62f, 3, 12.62f},
  };
  std::vector<Curve> v;
  for (const Row& r : kRows) {
    Curve c{r.name, r.text, r.option == 1 ? kAlignedFirst : kArbitrary, kAlignedSecond};
    // Stresses are stored in N/m**2 while the rows hold intercepts for MPa. A factor of 10^6 in
    // stress adds 6 times the slope to the log10 intercept: "ZQBC-I" goes from 12.65 to 12.65 + 18
    // = 30.65, and its second segment from 16.42 to 46.42.
    c.par[0] = r.m0;
    c.par[2] = r.logn0;
    c.par[3] = r.loga0 + 6 * r.m0;
    // The stress at the end of the first segment follows from its line, so PAR(3) and PAR(4) must
    // be set first; 2.3025851 is the natural logarithm of 10. For "ZQBC-I" it is 10^((30.65 - 7) /
    // 3), about 7.64e7 N/m**2, and the second segment gives about 10^7 cycles there too.
    c.par[1] = std::exp((c.par[3] - c.par[2]) * 2.3025851f / c.par[0]);
    c.par[4] = r.m1;
    c.par[7] = r.loga1 + 6 * r.m1;
    v.push_back(c);
  }
  return v;
}

// A curve of the standards from its stresses at 10^logN0 and 10^logN1.
Curve Standard(std::string name, std::string text, float m0, float s0, float logn0, float m1, float s1, float logn1,
               float m2, std::array<float, 3> thi, float slk) {
  // Without a second slope (M1 = 0) the curve is one line with a horizontal tail, and these first
  // settings stand.
  Curve c{std::move(name), std::move(text), kHorizontal, kAlignedSecond};
  // The intercept is the slope times log10 of the stress plus log10 of the cycles. Slope 3 through
  // 8.341e7 at 10^6 cycles gives 3 * 7.921 + 6 = 29.76.
  c.par = {m0, s0, logn0, m0 * std::log10(s0) + logn0, 0, 0, 0, 0, 0, 0};
  if (m1 > 0) {
    c.opt1 = kArbitrary;
    c.opt2 = kHorizontal;
    c.par[4] = m1;
    c.par[5] = s1;
    c.par[6] = logn1;
    c.par[8] = m2;
    // The free corrosion rows pass a second slope but 0 for its stress and cycles. This branch
    // catches them, as 0 is below LOGN0: the second segment takes over the first intercept, and
    // log10 of a zero stress is not formed.
    if (logn1 < logn0) {
      c.opt1 = kAlignedFirst;
      c.opt2 = kAlignedSecond;
      c.par[7] = c.par[3];
    } else {
      c.par[7] = m1 * std::log10(s1) + logn1;
    }
    // Equal second and third slopes mean one line after the first knee. The second point and third
    // slope are cleared, but the intercept in PAR(8), found from that point above, stays and fixes
    // the line.
    if (std::fabs(m1 - m2) < 0.001f) {
      c.opt2 = kAlignedSecond;
      c.par[5] = c.par[6] = c.par[8] = c.par[9] = 0;
    }
  }
  c.par[9] = 0;
  c.thi = thi;
  c.slk = slk;
  return c;
}

std::vector<Curve> StandardCurves() {
  // The order of the calls below is the order in which Establish writes the records, and so
  // decides which curves are already stored when a name clash stops it.
  std::vector<Curve> v;
  const std::array<float, 3> none = {0, 0, 0};
  // 8.30103 is log10 of 2e8 cycles. The four zeros after it mean no second segment.
  v.push_back(
      Standard("ZQB-X", "Qvermark Institute X-curve (Units: N/m**2)", 4.1f, 3.4e7f, 8.30103f, 0, 0, 0, 0, none, 0.4f));
  // NS 3472, sea with cathodic protection: single slope to 2e8 cycles.
  struct Ns {
    const char* cls;
    const char* name;
    float m, s0, sd;
  };
  for (const Ns& n : {Ns{"B", "NS-B-SEA", 4, 4.7437e7f, 0.1821f}, Ns{"C", "NS-C-SEA", 3.5f, 3.322e7f, 0.2041f},
                      Ns{"D", "NS-D-SEA", 3, 1.966e7f, 0.2095f}, Ns{"E", "NS-E-SEA", 3, 1.730e7f, 0.2509f},
                      Ns{"F", "NS-F-SEA", 3, 1.467e7f, 0.2183f}, Ns{"F2", "NS-F2-SE", 3, 1.291e7f, 0.2279f},
                      Ns{"G", "NS-G-SEA", 3, 1.074e7f, 0.1793f}, Ns{"T", "NS-T-SEA", 3, 1.939e7f, 0.2484f},
                      Ns{"W", "NS-W-SEA", 3, 9.233e6f, 0.1846f}}) {
    // A string object makes the comparison below one of text; two character pointers would be
    // compared by address.
    const std::string cls = n.cls;
    // The two-letter class gives up the blank before the bracket, so both forms come to 43
    // characters.
    const std::string text = cls == "F2" ? "NS 3472 F2-curve sea cathodic(Units:N/m**2)"
                                         : "NS 3472 " + cls + "-curve sea cathodic (Units:N/m**2)";
    v.push_back(Standard(n.name, text, n.m, n.s0, 8.30103f, 0, 0, 0, 0, none, n.sd));
  }
  v.push_back(Standard("API-X", "API X-curve                 (Units: N/m**2)", 4.38f, 3.5e7f, 8.30103f, 0, 0, 0, 0,
                       none, 0.2838f));
  v.push_back(
      Standard("API-XP", "API X`-curve                (Units: N/m**2)", 3.74f, 2.3e7f, 8.30103f, 0, 0, 0, 0, none, 0));
  // NORSOK, sea with cathodic protection: knee at 1e6 cycles, S1 at 1e8
  // (T at 1e9).
  struct No {
    const char* cls;
    float s0, s1;
    std::array<float, 3> thi;
  };
  const std::array<float, 3> c_thi = {0.025f, 0.025f, 0.15f}, d_thi = {0.025f, 0.025f, 0.2f},
                             f_thi = {0.025f, 0.0249f, 0.25f}, t_thi = {0.032f, 0.032f, 0.25f};
  for (const No& n :
       {No{"B1", 1.483e8f, 5.904e7f, none}, No{"B2", 1.297e8f, 5.167e7f, none}, No{"C", 1.1586e8f, 4.612e7f, c_thi},
        No{"C1", 1.038e8f, 4.132e7f, c_thi}, No{"C2", 9.268e7f, 3.690e7f, c_thi}, No{"D", 8.341e7f, 3.320e7f, d_thi},
        No{"E", 7.413e7f, 2.951e7f, d_thi}, No{"F", 6.582e7f, 2.619e7f, f_thi}, No{"F1", 5.839e7f, 2.325e7f, f_thi},
        No{"F3", 5.192e7f, 2.066e7f, f_thi}, No{"G", 4.634e7f, 1.845e7f, f_thi}, No{"W1", 4.172e7f, 1.660e7f, f_thi},
        No{"W2", 3.707e7f, 1.476e7f, f_thi}, No{"W3", 3.337e7f, 1.329e7f, f_thi}, No{"T", 8.341e7f, 2.095e7f, t_thi}}) {
    const std::string cls = n.cls;
    // The blank after "Units:" is dropped for two-letter classes, which keeps these texts equally
    // long as well.
    const std::string text = cls.size() == 2 ? "NORSOK curve " + cls + " sea cathodic (Units:N/m**2)"
                                             : "NORSOK curve " + cls + " sea cathodic (Units: N/m**2)";
    // Slope 3 runs to 10^6 cycles and slope 5 follows. For class D the second line has the
    // intercept 5 * 7.521 + 8 = 45.61 and gives 10^6 cycles at the first stress, so S0 and S1 of a
    // row belong together and must be changed together.
    v.push_back(Standard("NO-" + cls + "-S", text, 3, n.s0, 6, 5, n.s1, cls == "T" ? 9.0f : 8.0f, 5, n.thi, 0));
  }
  // HSE: the tubular curve T, then the weld classes as factors of P.
  const std::array<float, 3> hse = {0.016f, 0.016f, 0.3f};
  v.push_back(Standard("HSE-T-IA", "HSE curve T in Air (Units: N/m**2)", 3, 6.7e7f, 7, 5, 4.221e7f, 8, 5, hse, 0));
  v.push_back(Standard("HSE-T-FC", "HSE curve T sea FC (Units: N/m**2)", 3, 2.154e7f, 8, 3, 0, 0, 0, hse, 0));
  // The second segment is the same as in air, through 4.221e7 at 10^8 cycles. Only the first line
  // differs, which moves the knee from 10^7 to 10^6.242 cycles.
  v.push_back(Standard("HSE-T-CP", "HSE curve T sea CP (Units: N/m**2)", 3, 9.5e7f, 6.242f, 5, 4.221e7f, 8, 5, hse, 0));
  struct Hse {
    const char* cls;
    const char* suffix;  // name part before the environment
    // FACTOR follows the class without a separator and so brings its own blank: "P(D)" but "E
    // (1.14P)".
    const char* factor;  // of the description: "(D)" or " (1.14P)"
    // IA is the stress at 10^7 cycles, CP at 10^6.011 and FC at 10^8; S1, at 10^8, serves both air
    // and CP. The other classes are P divided by the factor in the text: 5.3e7 / 1.34 gives
    // 3.955e7 for F.
    float ia, s1, cp, fc;
  };
  static const Hse kHse[] = {{"P", "P-", "(D)", 5.3e7f, 3.368e7f, 8.4e7f, 1.718e7f},
                             {"E", "E-", " (1.14P)", 4.649e7f, 2.954e7f, 7.368e7f, 1.507e7f},
                             {"F", "F-", " (1.34P)", 3.955e7f, 2.513e7f, 6.269e7f, 1.282e7f},
                             {"F2", "F2", " (1.52P)", 3.487e7f, 2.216e7f, 5.526e7f, 1.130e7f},
                             {"G", "G-", " (1.83P)", 2.896e7f, 1.840e7f, 4.590e7f, 9.388e6f},
                             {"W", "W-", " (2.54P)", 2.087e7f, 1.326e7f, 3.307e7f, 6.764e6f},
                             {"C", "C-", " (0.76P)", 6.974e7f, 4.432e7f, 1.105e8f, 2.261e7f}};
  auto hse_text = [](const Hse& h, const char* env) {
    return std::string("HSE curve ") + h.cls + h.factor + " " + env + " (Units: N/m**2)";
  };
  // One loop for each environment keeps the records grouped by environment, not by class.
  for (const Hse& h : kHse)
    v.push_back(
        Standard(std::string("HSE-") + h.suffix + "CP", hse_text(h, "sea CP"), 3, h.cp, 6.011f, 5, h.s1, 8, 5, hse, 0));
  // The zeros for the second point lead Standard into its branch for a second segment that
  // continues the first, so the curve is one slope of 3 throughout.
  for (const Hse& h : kHse)
    v.push_back(Standard(std::string("HSE-") + h.suffix + "FC", hse_text(h, "sea FC"), 3, h.fc, 8, 3, 0, 0, 0, hse, 0));
  for (const Hse& h : kHse)
    v.push_back(
        Standard(std::string("HSE-") + h.suffix + "IA", hse_text(h, "in Air"), 3, h.ia, 7, 5, h.s1, 8, 5, hse, 0));
  // DOE, in air.
  const std::array<float, 3> doe = {0.022f, 0.022f, 0.25f}, doe_t = {0.032f, 0.032f, 0.25f};
  struct Doe {
    const char* cls;
    float s0, s1;
  };
  for (const Doe& d : {Doe{"E", 4.696e7f, 2.963e7f}, Doe{"F", 3.982e7f, 2.513e7f}, Doe{"F2", 3.505e7f, 2.212e7f},
                       Doe{"T", 5.263e7f, 3.321e7f}}) {
    const std::string cls = d.cls;
    v.push_back(Standard("DOE-" + cls, "DOE curve " + cls + " in Air (Units: N/m**2)", 3, d.s0, 7, 5, d.s1, 8, 5,
                         cls == "T" ? doe_t : doe, 0));
  }
  // ABS: the tubular curve T, then the classes in air, with cathodic
  // protection and in free corrosion.
  const std::array<float, 3> abs_t = {0.032f, 0.022f, 0.25f}, abs = {0.022f, 0.0219f, 0.25f};
  v.push_back(Standard("ABS-T-A", "ABS curve T in Air (Units: N/m**2)", 3, 5.27e7f, 7, 5, 3.323e7f, 8, 5, abs_t, 0));
  v.push_back(Standard("ABS-T-FC", "ABS curve T sea FC (Units: N/m**2)", 3, 1.696e7f, 8, 3, 0, 0, 0, abs_t, 0));
  v.push_back(
      Standard("ABS-T-CP", "ABS curve T sea CP (Units: N/m**2)", 3, 7.446e7f, 6.248f, 5, 3.323e7f, 8, 5, abs_t, 0));
  struct Abs {
    const char* cls;
    const char* air;   // name of the curve in air
    const char* part;  // name part before "CP" and "FC"
    // A is the stress at 10^7 cycles in air, S1 at 10^8 for air and CP, and FC at 10^8. The CP
    // knee has its own column LOGN_CP because it varies with the class, from 5.806 for B to 6.004
    // for D and the later rows.
    float m, a, s1, cp, logn_cp, fc;
  };
  static const Abs kAbs[] = {{"B", "ABS-B-A", "ABS-B-", 4, 1.002e8f, 6.835e7f, 1.585e8f, 5.806f, 4.285e7f},
                             {"C", "ABS-C-A", "ABS-C-", 3.5f, 7.819e7f, 5.144e7f, 1.234e8f, 5.908f, 2.959e7f},
                             {"D", "ABS-D-A", "ABS-D-", 3, 5.336e7f, 3.367e7f, 8.445e7f, 6.004f, 1.717e7f},
                             {"E", "ABS-E-A", "ABS-E-", 3, 4.703e7f, 2.967e7f, 7.442e7f, 6.004f, 1.513e7f},
                             {"F", "ABS-F-A", "ABS-F-", 3, 3.982e7f, 2.513e7f, 6.302e7f, 6.004f, 1.282e7f},
                             {"F2", "ABS-F2A", "ABS-F2", 3, 3.505e7f, 2.212e7f, 5.547e7f, 6.004f, 1.128e7f},
                             {"G", "ABS-G-A", "ABS-G-", 3, 2.915e7f, 1.839e7f, 4.613e7f, 6.004f, 9.381e6f},
                             {"W", "ABS-W-A", "ABS-W-", 3, 2.506e7f, 1.581e7f, 3.966e7f, 6.004f, 8.065e6f}};
  // The second slope is the first plus 2: 6 for B, 5.5 for C and 5 for the others. It is passed as
  // the third slope too, so Standard makes one line after the knee.
  for (const Abs& b : kAbs)
    v.push_back(Standard(b.air, std::string("ABS curve ") + b.cls + " in Air (Units: N/m**2)", b.m, b.a, 7, b.m + 2,
                         b.s1, 8, b.m + 2, abs, 0));
  for (const Abs& b : kAbs)
    v.push_back(Standard(std::string(b.part) + "CP",
                         std::string("ABS curve ") + b.cls + ", sea Cathodic Protection (Units: N/m**2)", b.m, b.cp,
                         b.logn_cp, b.m + 2, b.s1, 8, b.m + 2, abs, 0));
  for (const Abs& b : kAbs)
    v.push_back(Standard(std::string(b.part) + "FC",
                         std::string("ABS curve ") + b.cls + ", sea Free Corrosion (Units: N/m**2)", b.m, b.fc, 8, b.m,
                         0, 0, 0, abs, 0));
  return v;
}

}  // namespace

void EFLSNA(int& ierr) { Establish(FamilyCurves(), false, ierr); }

// The larger library takes the long message forms, whose fields have room for more characters.
void EFLSNB(int& ierr) { Establish(StandardCurves(), true, ierr); }

namespace {

// A scatter diagram: probabilities times 100000 by Hs class (rows, 1 m
// apart from 1 m) and Tz class (columns, 1 s apart from TZ0); 0 is no cell.
struct Diagram {
  const char* name;
  const char* text;
  float tz0;
  // Only the first ROWS rows are read; a table with fewer than 16 has the remaining ones set to
  // zero by the initialization.
  int rows;
  int cells[16][14];
};

// The fifth cell of the second row, 8022, stands for Hs 2 m, Tz 4.5 + 4 = 8.5 s and a probability
// of 0.08022.
const Diagram kNorthAtlantic = {"ZQB-NA",
                                "ZQB North Atlantic",
                                4.5f,
                                16,
                                {{72, 1416, 4594, 4937, 2590, 839, 195, 36, 5, 1, 0, 0, 0, 0},
                                 {5, 365, 3299, 8001, 8022, 4393, 1571, 414, 87, 16, 3, 0, 0, 0},
                                 {0, 62, 1084, 4428, 6920, 5567, 2791, 993, 274, 63, 12, 2, 0, 0},
                                 {0, 12, 318, 1898, 4126, 4440, 2889, 1301, 445, 124, 30, 6, 1, 0},
                                 {0, 2, 89, 721, 2039, 2772, 2225, 1212, 494, 162, 45, 11, 2, 1},
                                 {0, 1, 25, 254, 896, 1482, 1418, 907, 428, 160, 50, 14, 3, 1},
                                 {0, 0, 7, 85, 363, 709, 791, 580, 311, 131, 46, 14, 4, 1},
                                 {0, 0, 2, 27, 138, 312, 398, 330, 197, 92, 35, 12, 3, 1},
                                 {0, 0, 1, 8, 50, 128, 184, 171, 113, 58, 24, 9, 3, 1},
                                 {0, 0, 0, 3, 17, 50, 80, 82, 59, 33, 15, 6, 2, 1},
                                 {0, 0, 0, 1, 6, 18, 33, 37, 29, 17, 8, 3, 1, 0},
                                 {0, 0, 0, 0, 2, 7, 13, 15, 13, 8, 4, 2, 1, 0},
                                 {0, 0, 0, 0, 1, 2, 5, 6, 6, 4, 2, 1, 0, 0},
                                 {0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 1, 1, 0, 0},
                                 {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0},
                                 {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}}};

const Diagram kWorldWide = {"ZQB-WW",
                            "ZQB World Wide trade",
                            3.5f,
                            14,
                            {{311, 2734, 6402, 7132, 5071, 2711, 1202, 470, 169, 57, 19, 6, 2, 1},
                             {20, 764, 4453, 8841, 9045, 6020, 3000, 1225, 435, 140, 42, 12, 3, 1},
                             {0, 57, 902, 3474, 5549, 4973, 3004, 1377, 518, 169, 50, 14, 4, 1},
                             {0, 4, 150, 1007, 2401, 2881, 2156, 1154, 485, 171, 53, 15, 4, 1},
                             {0, 0, 25, 258, 859, 1338, 1230, 776, 372, 146, 49, 15, 4, 1},
                             {0, 0, 4, 63, 277, 540, 597, 440, 240, 105, 39, 13, 4, 1},
                             {0, 0, 1, 15, 84, 198, 258, 219, 136, 66, 27, 10, 3, 1},
                             {0, 0, 0, 4, 25, 69, 103, 99, 69, 37, 17, 6, 2, 1},
                             {0, 0, 0, 1, 7, 23, 39, 42, 32, 19, 9, 4, 1, 1},
                             {0, 0, 0, 0, 2, 7, 14, 16, 14, 9, 5, 2, 1, 0},
                             {0, 0, 0, 0, 1, 2, 5, 6, 6, 4, 2, 1, 1, 0},
                             {0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 1, 1, 0, 0},
                             {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0},
                             {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}}};

// Number of distinct values: a value is new when it differs from every
// one counted by more than 0.001.
int Classes(const std::vector<float>& v) {
  // A value is compared with the first member of each class, so 1.0, 1.0005 and 2.0 count as two
  // classes.
  std::vector<float> seen;
  for (float x : v) {
    bool known = false;
    for (float s : seen) known = known || std::fabs(x - s) <= 0.001f;
    if (!known) seen.push_back(x);
  }
  return static_cast<int>(seen.size());
}

}  // namespace

void env::StoreScatter(std::string_view name, std::string_view text, const float* hs, const float* tz, const float* p,
                       int n, float total) {
  const env::Field nam = env::Lookup("WST.NAM"), txt = env::Lookup("WST.TXT"), typ = env::Lookup("WST.TYP"),
                   par = env::Lookup("WST.PAR"), hsi = env::Lookup("WST.HSI"), tzi = env::Lookup("WST.TZI"),
                   prb = env::Lookup("WST.PRB"), spc = env::Lookup("WST.SPC"), spr = env::Lookup("WST.SPR");
  const int tab = nam.tab;
  int room = 3, a = -1, ierr = 0;
  DERECV(tab, 1, &room, &par.fld, a, ierr);
  if (ierr != 0) return;
  env::PutText(tab, a, nam.fld, name, 8);
  env::PutText(tab, a, txt.fld, text, 72);
  env::PutText(tab, a, typ.fld, "SCATTER", 16);
  const std::vector<float> vh(hs, hs + n), vt(tz, tz + n);
  // PAR receives the number of distinct heights, the number of distinct periods and the total
  // probability: 16 and 14 classes for the North Atlantic table.
  const float values[3] = {static_cast<float>(Classes(vh)), static_cast<float>(Classes(vt)), total};
  env::PutReals(tab, a, par.fld, values, 3);
  for (auto [fld, v] : {std::pair{hsi.fld, hs}, std::pair{tzi.fld, tz}, std::pair{prb.fld, p}}) {
    int m = n;
    // The span has a writable element type, so the constant is cast away; the call is made with
    // JPUT, the mode used here for storing.
    DEDYAR(JPUT, tab, a, fld, 1, m, std::span<float>(const_cast<float*>(v), static_cast<std::size_t>(n)));
  }
  for (auto [fld, word] : {std::pair{spc.fld, "PDPM1"}, std::pair{spr.fld, "NONE"}}) {
    // One text of N slots of 8 characters is built, the same word in each, as the array call takes
    // the slots without separators.
    std::string texts;
    for (int i = 0; i < n; ++i) texts += FPadded(word, 8);
    int m = n;
    DEDYAC(JPUT, tab, a, fld, 1, m, db::TextArray{texts.data(), n, 8});
  }
}

void env::EnsurePiersonMoskowitzShape() {
  const env::Field nam = env::Lookup("FUN.NAM"), par = env::Lookup("FUN.PAR"), typ = env::Lookup("FUN.TYP");
  // An existing record of that name is left as it is, whatever its type, so repeated calls add
  // nothing.
  if (env::FindByName(nam.tab, nam.fld, "PDPM1") != -1) return;
  int room = 4, a = -1, ierr = 0;
  DERECV(nam.tab, 1, &room, &par.fld, a, ierr);
  if (ierr != 0) return;
  env::PutText(nam.tab, a, nam.fld, "PDPM1", 8);
  env::PutText(nam.tab, a, typ.fld, "WAV-SHA-PM", 16);
}

void EFLWST(int& ierr) {
  ierr = 0;
  const env::Field nam = env::Lookup("WST.NAM");
  // The name is checked before each diagram is built. If the second name is taken, the first
  // diagram has already been stored when IERR becomes 1.
  for (const Diagram* d : {&kNorthAtlantic, &kWorldWide}) {
    if (env::FindByName(nam.tab, nam.fld, d->name) != -1) {
      MSGPUT("Wave statistics $$$$$$$$$$$$ already exists");
      MSGTXT(d->name);
      MSGUSE(2);
      ierr = 1;
      return;
    }
    std::vector<float> hs, tz, p;
    // Cells are gathered period by period, with the height running fastest: the North Atlantic
    // list starts with (1, 4.5), (2, 4.5), (1, 5.5). Empty cells are left out, so N is the number
    // of nonzero cells.
    for (int j = 0; j < 14; ++j)
      for (int i = 0; i < d->rows; ++i)
        if (d->cells[i][j] != 0) {
          hs.push_back(static_cast<float>(i + 1));
          tz.push_back(d->tz0 + static_cast<float>(j));
          p.push_back(static_cast<float>(d->cells[i][j]) / 100000.0f);
        }
    // The sum is reported and stored as it comes; the probabilities are not scaled to make it
    // exactly 1.
    float total = 0;
    for (float v : p) total += v;
    MSGPUT("Total probability of the scatter diagram is: $$$$$$G$$$");
    MSGREA(total);
    MSGUSE(0);
    if (p.empty()) {
      MSGPUT("No cells in the diagram specified. The");
      MSGPUT("scatter diagram is not stored");
      MSGUSE(2);
      ierr = 1;
      return;
    }
    env::StoreScatter(d->name, d->text, hs.data(), tz.data(), p.data(), static_cast<int>(p.size()), total);
    // The hook is called with the name after the store, so that what it runs can look the record
    // up.
    env::CallHook("WSSNEW", d->name);
  }
  env::EnsurePiersonMoskowitzShape();
}
