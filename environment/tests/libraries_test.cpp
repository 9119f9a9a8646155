// The built-in S-N curves against the values of the standards, the built-in
// scatter diagrams, and what a second call leaves alone.
#include "environment/libraries.h"

#include <cmath>
#include <string>
#include <vector>

#include "environment/sn_curves.h"
#include "environment/tests/env_fixture.h"
#include "runtime/registry/jumvel.h"

namespace env::test {
namespace {

// One row of the library as the standards give it: form 'H' one slope with
// no damage below S0, 'T' two slopes (the third aligned with the second),
// 'A' one slope throughout (free corrosion).
struct Row {
  // Eight characters at most, the width at which Names() reads the name field. The same text is
  // the key for Get and EFSNLC.
  const char* name;
  char form;
  // Slope, stress in N/m**2 and log10 of the cycles at that stress, for each branch. 8.30103 is
  // the log of 2e8 cycles. Form 'H' leaves the second branch at zero. Form 'A' repeats the slope
  // in m1, but the test compares with m0 and reads neither s1 nor logn1.
  double m0, s0, logn0, m1, s1, logn1;
  // Compared for exact equality with the stored floats, so the values need the f suffix and the
  // very digits the library holds, such as 0.0249f beside 0.025f.
  float thi[3];
  // Kept in a field of its own, SNC.SLK, and also compared exactly. Zero from the API-XP row
  // onwards.
  float slk;
};

constexpr float kNone[3] = {0, 0, 0};
#define THI(a, b, c) \
  { a, b, c }

// The order is part of the test: row i must be record 6 + i of the database, behind the six ZQBC
// curves, and the first 12 rows are those for which EFSNLC gives code 0. A row added in the middle
// shifts both, and the total of 88 (6 + 82) changes with it.
const Row kRows[] = {
    {"ZQB-X", 'H', 4.1, 3.4e7, 8.30103, 0, 0, 0, THI(0, 0, 0), 0.4f},
    {"NS-B-SEA", 'H', 4, 4.7437e7, 8.30103, 0, 0, 0, THI(0, 0, 0), 0.1821f},
    {"NS-C-SEA", 'H', 3.5, 3.322e7, 8.30103, 0, 0, 0, THI(0, 0, 0), 0.2041f},
    {"NS-D-SEA", 'H', 3, 1.966e7, 8.30103, 0, 0, 0, THI(0, 0, 0), 0.2095f},
    {"NS-E-SEA", 'H', 3, 1.730e7, 8.30103, 0, 0, 0, THI(0, 0, 0), 0.2509f},
    {"NS-F-SEA", 'H', 3, 1.467e7, 8.30103, 0, 0, 0, THI(0, 0, 0), 0.2183f},
    {"NS-F2-SE", 'H', 3, 1.291e7, 8.30103, 0, 0, 0, THI(0, 0, 0), 0.2279f},
    {"NS-G-SEA", 'H', 3, 1.074e7, 8.30103, 0, 0, 0, THI(0, 0, 0), 0.1793f},
    {"NS-T-SEA", 'H', 3, 1.939e7, 8.30103, 0, 0, 0, THI(0, 0, 0), 0.2484f},
    {"NS-W-SEA", 'H', 3, 9.233e6, 8.30103, 0, 0, 0, THI(0, 0, 0), 0.1846f},
    {"API-X", 'H', 4.38, 3.5e7, 8.30103, 0, 0, 0, THI(0, 0, 0), 0.2838f},
    {"API-XP", 'H', 3.74, 2.3e7, 8.30103, 0, 0, 0, THI(0, 0, 0), 0},
    {"NO-B1-S", 'T', 3, 1.483e8, 6, 5, 5.904e7, 8, THI(0, 0, 0), 0},
    {"NO-B2-S", 'T', 3, 1.297e8, 6, 5, 5.167e7, 8, THI(0, 0, 0), 0},
    {"NO-C-S", 'T', 3, 1.1586e8, 6, 5, 4.612e7, 8, THI(0.025f, 0.025f, 0.15f), 0},
    {"NO-C1-S", 'T', 3, 1.038e8, 6, 5, 4.132e7, 8, THI(0.025f, 0.025f, 0.15f), 0},
    {"NO-C2-S", 'T', 3, 9.268e7, 6, 5, 3.690e7, 8, THI(0.025f, 0.025f, 0.15f), 0},
    {"NO-D-S", 'T', 3, 8.341e7, 6, 5, 3.320e7, 8, THI(0.025f, 0.025f, 0.2f), 0},
    {"NO-E-S", 'T', 3, 7.413e7, 6, 5, 2.951e7, 8, THI(0.025f, 0.025f, 0.2f), 0},
    {"NO-F-S", 'T', 3, 6.582e7, 6, 5, 2.619e7, 8, THI(0.025f, 0.0249f, 0.25f), 0},
    {"NO-F1-S", 'T', 3, 5.839e7, 6, 5, 2.325e7, 8, THI(0.025f, 0.0249f, 0.25f), 0},
    {"NO-F3-S", 'T', 3, 5.192e7, 6, 5, 2.066e7, 8, THI(0.025f, 0.0249f, 0.25f), 0},
    {"NO-G-S", 'T', 3, 4.634e7, 6, 5, 1.845e7, 8, THI(0.025f, 0.0249f, 0.25f), 0},
    {"NO-W1-S", 'T', 3, 4.172e7, 6, 5, 1.660e7, 8, THI(0.025f, 0.0249f, 0.25f), 0},
    {"NO-W2-S", 'T', 3, 3.707e7, 6, 5, 1.476e7, 8, THI(0.025f, 0.0249f, 0.25f), 0},
    {"NO-W3-S", 'T', 3, 3.337e7, 6, 5, 1.329e7, 8, THI(0.025f, 0.0249f, 0.25f), 0},
    {"NO-T-S", 'T', 3, 8.341e7, 6, 5, 2.095e7, 9, THI(0.032f, 0.032f, 0.25f), 0},
    {"HSE-T-IA", 'T', 3, 6.7e7, 7, 5, 4.221e7, 8, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-T-FC", 'A', 3, 2.154e7, 8, 3, 0, 0, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-T-CP", 'T', 3, 9.5e7, 6.242, 5, 4.221e7, 8, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-P-CP", 'T', 3, 8.4e7, 6.011, 5, 3.368e7, 8, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-E-CP", 'T', 3, 7.368e7, 6.011, 5, 2.954e7, 8, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-F-CP", 'T', 3, 6.269e7, 6.011, 5, 2.513e7, 8, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-F2CP", 'T', 3, 5.526e7, 6.011, 5, 2.216e7, 8, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-G-CP", 'T', 3, 4.590e7, 6.011, 5, 1.840e7, 8, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-W-CP", 'T', 3, 3.307e7, 6.011, 5, 1.326e7, 8, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-C-CP", 'T', 3, 1.105e8, 6.011, 5, 4.432e7, 8, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-P-FC", 'A', 3, 1.718e7, 8, 3, 0, 0, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-E-FC", 'A', 3, 1.507e7, 8, 3, 0, 0, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-F-FC", 'A', 3, 1.282e7, 8, 3, 0, 0, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-F2FC", 'A', 3, 1.130e7, 8, 3, 0, 0, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-G-FC", 'A', 3, 9.388e6, 8, 3, 0, 0, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-W-FC", 'A', 3, 6.764e6, 8, 3, 0, 0, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-C-FC", 'A', 3, 2.261e7, 8, 3, 0, 0, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-P-IA", 'T', 3, 5.3e7, 7, 5, 3.368e7, 8, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-E-IA", 'T', 3, 4.649e7, 7, 5, 2.954e7, 8, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-F-IA", 'T', 3, 3.955e7, 7, 5, 2.513e7, 8, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-F2IA", 'T', 3, 3.487e7, 7, 5, 2.216e7, 8, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-G-IA", 'T', 3, 2.896e7, 7, 5, 1.840e7, 8, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-W-IA", 'T', 3, 2.087e7, 7, 5, 1.326e7, 8, THI(0.016f, 0.016f, 0.3f), 0},
    {"HSE-C-IA", 'T', 3, 6.974e7, 7, 5, 4.432e7, 8, THI(0.016f, 0.016f, 0.3f), 0},
    {"DOE-E", 'T', 3, 4.696e7, 7, 5, 2.963e7, 8, THI(0.022f, 0.022f, 0.25f), 0},
    {"DOE-F", 'T', 3, 3.982e7, 7, 5, 2.513e7, 8, THI(0.022f, 0.022f, 0.25f), 0},
    {"DOE-F2", 'T', 3, 3.505e7, 7, 5, 2.212e7, 8, THI(0.022f, 0.022f, 0.25f), 0},
    {"DOE-T", 'T', 3, 5.263e7, 7, 5, 3.321e7, 8, THI(0.032f, 0.032f, 0.25f), 0},
    {"ABS-T-A", 'T', 3, 5.27e7, 7, 5, 3.323e7, 8, THI(0.032f, 0.022f, 0.25f), 0},
    {"ABS-T-FC", 'A', 3, 1.696e7, 8, 3, 0, 0, THI(0.032f, 0.022f, 0.25f), 0},
    {"ABS-T-CP", 'T', 3, 7.446e7, 6.248, 5, 3.323e7, 8, THI(0.032f, 0.022f, 0.25f), 0},
    {"ABS-B-A", 'T', 4, 1.002e8, 7, 6, 6.835e7, 8, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-C-A", 'T', 3.5, 7.819e7, 7, 5.5, 5.144e7, 8, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-D-A", 'T', 3, 5.336e7, 7, 5, 3.367e7, 8, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-E-A", 'T', 3, 4.703e7, 7, 5, 2.967e7, 8, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-F-A", 'T', 3, 3.982e7, 7, 5, 2.513e7, 8, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-F2A", 'T', 3, 3.505e7, 7, 5, 2.212e7, 8, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-G-A", 'T', 3, 2.915e7, 7, 5, 1.839e7, 8, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-W-A", 'T', 3, 2.506e7, 7, 5, 1.581e7, 8, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-B-CP", 'T', 4, 1.585e8, 5.806, 6, 6.835e7, 8, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-C-CP", 'T', 3.5, 1.234e8, 5.908, 5.5, 5.144e7, 8, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-D-CP", 'T', 3, 8.445e7, 6.004, 5, 3.367e7, 8, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-E-CP", 'T', 3, 7.442e7, 6.004, 5, 2.967e7, 8, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-F-CP", 'T', 3, 6.302e7, 6.004, 5, 2.513e7, 8, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-F2CP", 'T', 3, 5.547e7, 6.004, 5, 2.212e7, 8, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-G-CP", 'T', 3, 4.613e7, 6.004, 5, 1.839e7, 8, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-W-CP", 'T', 3, 3.966e7, 6.004, 5, 1.581e7, 8, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-B-FC", 'A', 4, 4.285e7, 8, 4, 0, 0, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-C-FC", 'A', 3.5, 2.959e7, 8, 3.5, 0, 0, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-D-FC", 'A', 3, 1.717e7, 8, 3, 0, 0, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-E-FC", 'A', 3, 1.513e7, 8, 3, 0, 0, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-F-FC", 'A', 3, 1.282e7, 8, 3, 0, 0, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-F2FC", 'A', 3, 1.128e7, 8, 3, 0, 0, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-G-FC", 'A', 3, 9.381e6, 8, 3, 0, 0, THI(0.022f, 0.0219f, 0.25f), 0},
    {"ABS-W-FC", 'A', 3, 8.065e6, 8, 3, 0, 0, THI(0.022f, 0.0219f, 0.25f), 0},
};
#undef THI

// Fixture that reads the curves back through the database after the library routines have written
// them. The tests rely on each starting without curves: one counts exactly 88 records after a
// single installation, and another expects EFLSNA to succeed as its first call.
class Library : public EnvDatabase {
 protected:
  // One curve as read back. In par, places 0 to 3 hold slope, stress, log N and log a of the first
  // branch. Place 4 is the slope and place 7 the log a of the second, with log a for stresses in
  // N/m**2.
  struct Stored {
    std::string typ, txt, opt1, opt2;
    float par[10] = {}, thi[3] = {}, slk = 0;
    int status = 0;
  };
  // Reads a curve by name through EFGSNC and then takes SLK directly from the record, as that call
  // has no argument for it. Nothing is asserted here, so a caller that needs the curve to exist
  // must look at status itself.
  static Stored Get(const std::string& name) {
    Stored s;
    // The texts come back through FText into storage of the caller, so the strings must have their
    // full width before the call. opt is twice 72 characters because it takes both tail options,
    // one behind the other.
    std::string typ(72, ' '), txt(72, ' '), opt(144, ' ');
    int npar = 10;
    EFGSNC(name, FText(typ), FText(txt), FText(opt), s.par, npar, s.thi, s.status);
    s.typ = std::string(FTrim(typ));
    s.txt = std::string(FTrim(txt));
    // Characters 0 to 71 are the first option and 72 to 143 the second. Each half is trimmed
    // alone, otherwise the blanks between them would stay in the first.
    s.opt1 = std::string(FTrim(opt.substr(0, 72)));
    s.opt2 = std::string(FTrim(opt.substr(72)));
    const Field nam = Lookup("SNC.NAM"), slk = Lookup("SNC.SLK");
    const int a = FindByName(nam.tab, nam.fld, name);
    // Without a record there is no row to read, and slk keeps its initial 0.
    if (a != -1) DSRVA1(JGET, nam.tab, a, slk.fld, s.slk);
    return s;
  }
  // The names of the SNC records in the order they were made.
  static std::vector<std::string> Names() {
    const Field nam = Lookup("SNC.NAM");
    std::vector<std::string> v;
    int a = -1;
    // The walk begins with a = -1 and ends when DSADAD hands back -1. The record just found is the
    // starting point of the next step, so a must not be changed inside the loop.
    for (DSADAD(nam.tab, JALLNX, a); a != -1; DSADAD(nam.tab, JALLNX, a))
      v.emplace_back(FTrim(GetText(nam.tab, a, nam.fld, 8)));
    return v;
  }
  // Makes the six ZQBC curves first and the rows of kRows second, the order the index 6 + i
  // depends on. A failed ASSERT leaves only this function, not the test that called it, so the
  // tests go on to check their own preconditions.
  static void Install() {
    int ierr = 9;
    // ierr starts at 9, so the 0 asserted below must have been set by the routine.
    EFLSNA(ierr);
    ASSERT_EQ(ierr, 0);
    EFLSNB(ierr);
    ASSERT_EQ(ierr, 0);
  }
};

TEST_F(Library, EveryStandardRowAsTheStandardsGiveIt) {
  Install();
  EXPECT_TRUE(Lines().empty());
  const std::vector<std::string> names = Names();
  // This must be an ASSERT, as the loop reads names up to index 6 + 81 = 87 and a shorter list
  // would be read past its end.
  ASSERT_EQ(names.size(), 88u);
  EXPECT_EQ(names[0], "ZQBC-I");
  EXPECT_EQ(names[5], "ZQBC-IV");
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const Row& r = kRows[i];
    // Adds the curve name to every failure in the loop, since most of the checks below do not name
    // it.
    SCOPED_TRACE(r.name);
    EXPECT_EQ(names[6 + i], r.name);
    const Stored s = Get(r.name);
    ASSERT_EQ(s.status, 0);
    EXPECT_EQ(s.typ, "LIBRARY");
    // The line log N = log a - m log S solved at the table's point. For ZQB-X that is 4.1 *
    // log10(3.4e7) + 8.30103 = 30.87906 + 8.30103 = 39.18009, the figure checked again after the
    // loop.
    const double loga0 = r.m0 * std::log10(r.s0) + r.logn0;
    // The stored values are single precision and the wanted ones double, so the tolerance is
    // relative: about 300 for a stress of 1.483e8. The fixed 1e-6 keeps it from shrinking to
    // nothing for a small wanted value.
    auto near = [](float got, double want) { EXPECT_NEAR(got, want, 2e-6 * std::fabs(want) + 1e-6); };
    near(s.par[0], r.m0);
    near(s.par[1], r.s0);
    near(s.par[2], r.logn0);
    near(s.par[3], loga0);
    switch (r.form) {
      case 'H':
        // The option texts are compared letter by letter, so the spelling must stay as the library
        // writes it.
        EXPECT_EQ(s.opt1, "Horisontal tail");
        EXPECT_EQ(s.opt2, "Aligned with second");
        // With no damage below S0 there is no second or third branch, and everything behind the
        // first four values must be exactly zero.
        for (int k = 4; k < 10; ++k) EXPECT_EQ(s.par[k], 0.0f) << k;
        break;
      case 'T':
        EXPECT_EQ(s.opt1, "Arbitrary tail");
        EXPECT_EQ(s.opt2, "Aligned with second");
        near(s.par[4], r.m1);
        // The second branch is stored by its slope and log a alone. The table's s1 and logn1 serve
        // only to work out log a, and their own places 5 and 6 stay zero.
        near(s.par[7], r.m1 * std::log10(r.s1) + r.logn1);
        for (int k : {5, 6, 8, 9}) EXPECT_EQ(s.par[k], 0.0f) << k;
        break;
      // Form 'A': the second branch repeats slope and log a of the first, so both lie on one
      // straight line and the curve has no knee.
      default:
        EXPECT_EQ(s.opt1, "Aligned with first");
        EXPECT_EQ(s.opt2, "Aligned with second");
        near(s.par[4], r.m0);
        near(s.par[7], loga0);
        for (int k : {5, 6, 8, 9}) EXPECT_EQ(s.par[k], 0.0f) << k;
    }
    for (int k = 0; k < 3; ++k) EXPECT_EQ(s.thi[k], r.thi[k]) << k;
    EXPECT_EQ(s.slk, r.slk);
    int code = 0;
    EFSNLC(r.name, code);
    // Rows 0 to 11 are the ZQB-X, NS and API curves with code 0. From row 12 on the code is 1.
    EXPECT_EQ(code, i >= 12 ? 1 : 0);  // the codes begin with NO-B1-S
  }
  // The values the fatigue results are checked by.
  const Stored b1 = Get("NO-B1-S"), x = Get("ZQB-X");
  // Worked from the table: 3 * log10(1.483e8) + 6 = 30.51342, and below it 5 * log10(5.904e7) + 8
  // = 46.85573.
  EXPECT_NEAR(b1.par[3], 30.51342, 2e-5);
  EXPECT_NEAR(b1.par[7], 46.85573, 2e-5);
  EXPECT_NEAR(x.par[3], 39.18009, 2e-5);
  // The descriptions are compared with their inner blanks and odd spacing, as Get trims no blanks
  // inside a text.
  EXPECT_EQ(x.txt, "Qvermark Institute X-curve (Units: N/m**2)");
  EXPECT_EQ(Get("NS-F2-SE").txt, "NS 3472 F2-curve sea cathodic(Units:N/m**2)");
  EXPECT_EQ(Get("NS-G-SEA").txt, "NS 3472 G-curve sea cathodic (Units:N/m**2)");
  EXPECT_EQ(Get("API-XP").txt, "API X`-curve                (Units: N/m**2)");
  EXPECT_EQ(Get("NO-W2-S").txt, "NORSOK curve W2 sea cathodic (Units:N/m**2)");
  EXPECT_EQ(Get("NO-T-S").txt, "NORSOK curve T sea cathodic (Units: N/m**2)");
  EXPECT_EQ(Get("HSE-P-IA").txt, "HSE curve P(D) in Air (Units: N/m**2)");
  EXPECT_EQ(Get("HSE-F2FC").txt, "HSE curve F2 (1.52P) sea FC (Units: N/m**2)");
  EXPECT_EQ(Get("HSE-W-CP").txt, "HSE curve W (2.54P) sea CP (Units: N/m**2)");
  EXPECT_EQ(Get("DOE-F2").txt, "DOE curve F2 in Air (Units: N/m**2)");
  EXPECT_EQ(Get("ABS-F2CP").txt, "ABS curve F2, sea Cathodic Protection (Units: N/m**2)");
  EXPECT_EQ(Get("ABS-G-FC").txt, "ABS curve G, sea Free Corrosion (Units: N/m**2)");
  EXPECT_EQ(Get("ABS-T-FC").txt, "ABS curve T sea FC (Units: N/m**2)");
}

// Recomputes the table's stresses from a second source, the mean and standard deviation of the
// basic curves, so that a mistyped digit shared by kRows and the library would still show.
TEST_F(Library, StressesFollowFromTheDesignCurvesOfTheStandards) {
  // Design log K (MPa) = mean - 2 SD of the basic curves; each stress of
  // the table is that curve's at its number of cycles, within the four
  // digits the table keeps.
  struct Basic {
    const char* cls;
    // Mean and standard deviation of log K with stresses in MPa, and the slope of the first
    // branch.
    double mean, sd, m;
  };
  const Basic kBasic[] = {{"C", 14.0342, 0.2041, 3.5}, {"D", 12.6007, 0.2095, 3},  {"E", 12.5169, 0.2509, 3},
                          {"F", 12.2370, 0.2183, 3},   {"F2", 12.0900, 0.2279, 3}, {"G", 11.7525, 0.1793, 3},
                          {"T", 12.6606, 0.2484, 3},   {"W", 11.5662, 0.1846, 3}};
  Install();
  // Solves log N = log K - m log S for S and turns MPa into N/m**2. NS-D: log K = 12.6007 - 2 *
  // 0.2095 = 12.1817, (12.1817 - 8.30103) / 3 = 1.29356, and 10 to that power is 19.66 MPa, the
  // 1.966e7 of the table.
  auto stress = [](double logk, double m, double logn) { return std::pow(10.0, (logk - logn) / m) * 1e6; };
  // Compares one place of par with a relative tolerance of 6e-4. Rounding to four digits can move
  // a value such as 1.074e7 by nearly 5e-4 of itself, so a much tighter limit would fail on
  // correct entries.
  auto check = [&](const std::string& name, int k, double want) {
    const Stored s = Get(name);
    EXPECT_NEAR(s.par[k], want, 6e-4 * want) << name;
  };
  for (const Basic& b : kBasic) {
    const std::string c = b.cls;
    double logk = b.mean - 2 * b.sd;
    // The F2 name drops its last letter, since NS-F2-SEA would have nine characters and the name
    // field holds eight.
    check(c == "F2" ? "NS-F2-SE" : "NS-" + c + "-SEA", 1, stress(logk, b.m, 8.30103));
    // In air the knee is at 1e7 cycles. beyond is the stress one decade later on the slope m + 2,
    // hence the factor 10^(-1 / (m + 2)). Class D: 53.36 MPa at the knee, times 10^-0.2 = 33.67
    // MPa at 1e8.
    double air = stress(logk, b.m, 7), beyond = air * std::pow(10.0, -1 / (b.m + 2));
    // Only these three classes are compared here with the DOE curves. They all have m = 3, so the
    // second slope is written as 5 and the step to 1e8 cycles as 10^-0.2.
    if (c == "F" || c == "F2" || c == "T") {
      check("DOE-" + c, 1, air);
      const Stored s = Get("DOE-" + c);
      EXPECT_NEAR(s.par[7], 5 * std::log10(air * std::pow(10.0, -0.2)) + 8, 1e-3) << c;
    }
    if (c == "T") continue;  // the tubular ABS curve has its own row
    // ABS gives class E itself: A = 1.04e12.
    if (c == "E") logk = std::log10(1.04e12), air = stress(logk, b.m, 7), beyond = air * std::pow(10.0, -0.2);
    // The prefix is six characters either way, so that A, CP or FC can follow: ABS-D-CP, but
    // ABS-F2CP without the second hyphen.
    const std::string a = c == "F2" ? "ABS-F2" : "ABS-" + c + "-";
    check(a + "A", 1, air);
    EXPECT_NEAR(Get(a + "A").par[7], (b.m + 2) * std::log10(beyond) + 8, 1e-3) << c;
    // Cathodic protection: A / 2.5 to the knee, the slope m + 2 of the curve
    // in air beyond it; free corrosion A / 3 throughout.
    const Stored cp = Get(a + "CP");
    // The cycles at the knee are taken from the stored curve, not from kBasic. Class D: 12.1817 -
    // 0.39794 - 6.004 = 5.77976, a third of it is 1.92659, and the stress is 84.45 MPa.
    const double knee = std::pow(10.0, (logk - std::log10(2.5) - cp.par[2]) / b.m) * 1e6;
    check(a + "CP", 1, knee);
    // Draws the line of slope m + 2 through the protected curve's knee and asks for the log a of
    // the second branch in air. For class D both sides are about 45.636, so the knee lies where
    // the two lines meet.
    EXPECT_NEAR((b.m + 2) * std::log10(knee) + cp.par[2], (b.m + 2) * std::log10(beyond) + 8, 2e-3) << c;
    // Dividing A by 3 lowers log K by 0.47712. Class D at 1e8 cycles: (12.1817 - 0.47712 - 8) / 3
    // = 1.23486, or 17.17 MPa.
    check(a + "FC", 1, stress(logk - std::log10(3.0), b.m, 8));
  }
  // NORSOK D: log a1 11.764 to 1e6 cycles, log a2 15.606 beyond.
  check("NO-D-S", 1, stress(11.764, 3, 6));
  // Changing the unit from MPa to N/m**2 adds 6 to log S and so 6 times the slope to log a: 15.606
  // + 30 = 45.606.
  EXPECT_NEAR(Get("NO-D-S").par[7], 15.606 + 5 * 6, 1e-3);
  // HSE: each class is the P curve divided by the factor of its description.
  const std::pair<const char*, double> kFactors[] = {{"E-", 1.14}, {"F-", 1.34}, {"F2", 1.52},
                                                     {"G-", 1.83}, {"W-", 2.54}, {"C-", 0.76}};
  for (const auto& [cls, f] : kFactors)
    for (const char* env : {"IA", "CP", "FC"}) {
      const std::string p = std::string("HSE-P-") + env, name = std::string("HSE-") + cls + env;
      // Takes the P stress from the library itself, so this tests the ratio between curves: 5.3e7
      // / 1.14 = 4.649e7 for class E in air.
      check(name, 1, Get(p).par[1] / f);
    }
}

// Runs EFLSNA alone, which shows that the six curves do not depend on EFLSNB.
TEST_F(Library, TheProgramsOwnCurves) {
  int ierr = 9;
  EFLSNA(ierr);
  ASSERT_EQ(ierr, 0);
  struct Own {
    const char* name;
    const char* text;
    // Both log a values are for stresses in MPa, and the checks convert them. An m1 of 3 repeats
    // the first slope and a 5 gives a second one.
    double loga0, m1, loga1;
  };
  const Own kOwn[] = {{"ZQBC-I", "ZQBC I-curve (Units: N/m**2)", 12.65, 5, 16.42},
                      {"ZQBC-Ib", "ZQBC Ib-curve (Units: N/m**2)", 12.76, 3, 12.76},
                      {"ZQBC-II", "ZQBC II-curve (Units: N/m**2)", 12.38, 3, 12.38},
                      {"ZQBC-III", "ZQBC III-curve (Units: N/m**2)", 12.89, 5, 16.81},
                      {"ZQBCIIIb", "ZQBC IIIb-curve (Units: N/m**2)", 13.0, 3, 13.0},
                      {"ZQBC-IV", "ZQBC IV-curve (Units: N/m**2)", 12.62, 3, 12.62}};
  for (const Own& o : kOwn) {
    SCOPED_TRACE(o.name);
    const Stored s = Get(o.name);
    EXPECT_EQ(s.txt, o.text);
    EXPECT_EQ(s.par[0], 3.0f);
    EXPECT_EQ(s.par[2], 7.0f);
    // The slope is 3, so the change to N/m**2 adds 3 * 6 = 18. ZQBC-I becomes 30.65.
    EXPECT_NEAR(s.par[3], o.loga0 + 18, 2e-5);
    // S0: the stress at 10^7 cycles in N/m**2.
    EXPECT_NEAR(s.par[1], std::pow(10.0, (o.loga0 + 18 - 7) / 3), 2e-6 * s.par[1]);
    EXPECT_NEAR(s.par[4], o.m1, 0);
    // The shift follows the second slope: 16.42 + 6 * 5 = 46.42 for ZQBC-I, but 12.76 + 18 for
    // ZQBC-Ib.
    EXPECT_NEAR(s.par[7], o.loga1 + 6 * o.m1, 2e-5);
    EXPECT_EQ(s.par[6], 0.0f);  // logN1 is no intercept
    // Curves with slope 3 throughout have equal log a in both branches, which is the case the
    // library describes as aligned with the first.
    EXPECT_EQ(s.opt1, o.m1 == 5 ? "Arbitrary tail" : "Aligned with first");
    EXPECT_EQ(s.opt2, "Aligned with second");
  }
  EXPECT_NEAR(Get("ZQBC-I").par[1], 7.644e7, 1e4);
}

// Installing twice must neither duplicate nor extend anything. Each routine reports the first name
// it meets and gives up, so there is one message from each and not one for every curve.
TEST_F(Library, ASecondCallStopsAtTheFirstExistingName) {
  Install();
  test_stub::ClearCaptured();
  int ierr = 0;
  EFLSNA(ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"SN-curve ZQBC-I   already exists", "of type: LIBRARY"}));
  // Cleared between the calls so that each comparison sees the lines of one routine only.
  test_stub::ClearCaptured();
  EFLSNB(ierr);
  EXPECT_EQ(ierr, -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"SN-curve ZQB-X        already exists", "of type: LIBRARY"}));
  // Two lines but one severity: both belong to a single message.
  EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{2});
  EXPECT_EQ(Names().size(), 88u);
}

// The clash comes at the second name EFLSNB writes. This shows that curves written before the
// clash remain, that nothing follows it, and that the user's record is kept.
TEST_F(Library, AUserCurveOfALibraryNameStopsTheLibrary) {
  const Field nam = Lookup("SNC.NAM"), typ = Lookup("SNC.TYP");
  int a = -1, st = 0;
  DSRECN(nam.tab, a, st);
  PutText(nam.tab, a, nam.fld, "NS-B-SEA", 8);
  // A type other than LIBRARY, so the message can only have taken it from the record already
  // there.
  PutText(nam.tab, a, typ.fld, "USER", 20);
  int ierr = 0;
  EFLSNB(ierr);
  EXPECT_EQ(ierr, -1);
  // In order of creation: the user's record first, then ZQB-X, which was stored before the clash.
  // No further name follows.
  EXPECT_EQ(Names(), (std::vector<std::string>{"NS-B-SEA", "ZQB-X"}));
  EXPECT_TRUE(Said("of type: USER"));
}

// A routine registered at run time under the hook's name.
int hook_calls = 0;
// Does nothing but count, so that a single call by EFLWST would show in hook_calls.
void CountingHook(FText, int&) { ++hook_calls; }

TEST_F(Library, TheTwoScatterDiagrams) {
  // Outside registrations are no hooks.
  hook_calls = 0;
  // Registered before EFLWST runs, because a later registration could not show whether the name is
  // looked up.
  AIRGCB(1, rt::AsRoutine(&CountingHook), "WSSNEW");
  int ierr = 9;
  EFLWST(ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(hook_calls, 0);
  // The field shows three significant digits.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Total probability of the scatter diagram is:   1.00",
                                               "Total probability of the scatter diagram is:   1.00"}));
  EXPECT_EQ(test_stub::CapturedSeverities(), (std::vector<int>{0, 0}));
  const Field nam = Lookup("WST.NAM"), typ = Lookup("WST.TYP"), txt = Lookup("WST.TXT"), par = Lookup("WST.PAR"),
              hsi = Lookup("WST.HSI"), tzi = Lookup("WST.TZI"), prb = Lookup("WST.PRB"), spc = Lookup("WST.SPC"),
              spr = Lookup("WST.SPR");
  struct Want {
    const char* name;
    const char* text;
    int cells;
    float par[3];
    // Kept as an integer so that the sum can be compared exactly, without the rounding error of
    // adding some 150 floats.
    int total;  // of the probabilities times 100000
  };
  for (const Want& w : {Want{"ZQB-NA", "ZQB North Atlantic", 156, {16, 14, 1.00009f}, 100009},
                        Want{"ZQB-WW", "ZQB World Wide trade", 142, {14, 14, 1.00000f}, 100000}}) {
    SCOPED_TRACE(w.name);
    const int a = FindByName(nam.tab, nam.fld, w.name);
    // The reads below use a as a record number and must not run with -1.
    ASSERT_NE(a, -1);
    EXPECT_EQ(FTrim(GetText(nam.tab, a, typ.fld, 72)), "SCATTER");
    EXPECT_EQ(FTrim(GetText(nam.tab, a, txt.fld, 72)), w.text);
    float p[3];
    ASSERT_EQ(GetReals(nam.tab, a, par.fld, p, 3), 3);
    EXPECT_EQ(p[0], w.par[0]);
    EXPECT_EQ(p[1], w.par[1]);
    // The third value is the total probability. Unlike the two whole numbers before it, it gets a
    // tolerance.
    EXPECT_NEAR(p[2], w.par[2], 1e-6);
    // Room for 700 values, well above the 156 cells of the larger diagram. The real lengths come
    // back in nh, nt and nq.
    std::vector<float> h(700), t(700), q(700);
    int nh = 0, nt = 0, nq = 0;
    DEDYAR(JGET, nam.tab, a, hsi.fld, 0, nh, h);
    DEDYAR(JGET, nam.tab, a, tzi.fld, 0, nt, t);
    DEDYAR(JGET, nam.tab, a, prb.fld, 0, nq, q);
    // All three arrays need the same length, because cell i is made up of h[i], t[i] and q[i].
    ASSERT_EQ(nh, w.cells);
    ASSERT_EQ(nt, w.cells);
    ASSERT_EQ(nq, w.cells);
    long sum = 0;
    for (int i = 0; i < w.cells; ++i) {
      // Five decimals; Tz ascending, Hs ascending within one Tz.
      const long units = std::lround(q[static_cast<size_t>(i)] * 100000.0);
      EXPECT_EQ(q[static_cast<size_t>(i)], static_cast<float>(units) / 100000.0f);
      // Empty cells of the diagram are not stored at all.
      EXPECT_GT(units, 0);
      sum += units;
      if (i > 0) {
        const float tp = t[static_cast<size_t>(i) - 1], hp = h[static_cast<size_t>(i) - 1];
        // The strict comparisons also rule out two cells with the same Hs and Tz.
        EXPECT_TRUE(t[static_cast<size_t>(i)] > tp ||
                    (t[static_cast<size_t>(i)] == tp && h[static_cast<size_t>(i)] > hp))
            << i;
      }
    }
    EXPECT_EQ(sum, w.total);
    for (auto [fld, word] : {std::pair{spc.fld, "PDPM1"}, std::pair{spr.fld, "NONE"}}) {
      // Filled with question marks so that a place the read leaves unwritten differs from the
      // blanks expected there.
      std::string texts(static_cast<size_t>(w.cells) * 8, '?');
      int n = 0;
      DEDYAC(JGET, nam.tab, a, fld, 0, n, db::TextArray{texts.data(), w.cells, 8});
      EXPECT_EQ(n, w.cells);
      EXPECT_EQ(texts, [&] {
        std::string all;
        // Every cell carries its own eight-character entry, so the word is repeated once for each
        // cell: PDPM1 for the spectrum, NONE for the spreading.
        for (int i = 0; i < w.cells; ++i) all += Pad(word, 8);
        return all;
      }());
    }
    if (std::string(w.name) == "ZQB-NA") {
      // Hs, Tz and probability of the first five cells. They fix which array is which and that Hs
      // runs fastest.
      const float first[][3] = {
          {1, 4.5f, 0.00072f}, {2, 4.5f, 0.00005f}, {1, 5.5f, 0.01416f}, {2, 5.5f, 0.00365f}, {3, 5.5f, 0.00062f}};
      for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(h[static_cast<size_t>(i)], first[i][0]);
        EXPECT_EQ(t[static_cast<size_t>(i)], first[i][1]);
        EXPECT_FLOAT_EQ(q[static_cast<size_t>(i)], first[i][2]);
      }
      EXPECT_EQ(h[155], 10.0f);  // the highest class of the longest period
      EXPECT_EQ(t[155], 17.5f);
    }
  }
  const Field fun = Lookup("FUN.NAM"), ftyp = Lookup("FUN.TYP");
  // EFLWST must also create the shape function that the cells of both diagrams refer to.
  const int pm = FindByName(fun.tab, fun.fld, "PDPM1");
  ASSERT_NE(pm, -1);
  EXPECT_EQ(FTrim(GetText(fun.tab, pm, ftyp.fld, 16)), "WAV-SHA-PM");
  // Again: the first name exists; nothing is written.
  test_stub::ClearCaptured();
  EFLWST(ierr);
  // Here an existing name gives 1, where the curve routines give -1.
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Wave statistics ZQB-NA       already exists"}));
  EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{2});
  int n = 0;
  DSNREC(nam.tab, n);
  EXPECT_EQ(n, 2);
  // Both diagrams share one PDPM1 record, and the repeated call has added none.
  DSNREC(fun.tab, n);
  EXPECT_EQ(n, 1);
}

// A shape function that is already there must be used as it is, and its presence is no error,
// unlike an existing diagram name.
TEST_F(Library, AnExistingShapeRecordStaysAsItIs) {
  const Field fun = Lookup("FUN.NAM"), ftyp = Lookup("FUN.TYP"), fpar = Lookup("FUN.PAR");
  int room = 2, a = -1, st = 0;
  DERECV(fun.tab, 1, &room, &fpar.fld, a, st);
  PutText(fun.tab, a, fun.fld, "PDPM1", 8);
  // Deliberately one letter longer than the type EFLWST would write, so that overwriting the
  // record would be seen.
  PutText(fun.tab, a, ftyp.fld, "WAV-SHA-PMX", 16);
  int ierr = 9;
  EFLWST(ierr);
  EXPECT_EQ(ierr, 0);
  int n = 0;
  DSNREC(fun.tab, n);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(FTrim(GetText(fun.tab, a, ftyp.fld, 16)), "WAV-SHA-PMX");
}

}  // namespace
}  // namespace env::test
