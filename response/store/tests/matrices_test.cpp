// Hydrodynamic matrices of bodies and body pairs, and specific points.
#include "response/store/matrices.h"

#include <numeric>
#include <string>
#include <vector>

#include "response/store/tests/store_fixture.h"

namespace resp::test {
namespace {

// Stores matrices for a ship, a tug and pairs of bodies, reads them back, and checks statuses,
// counts and captured messages. Create must come before Put, since a store under a name without a
// control record returns -1. The ship is added last, so its directory is current when a test
// starts. Tests that look into the tables directly depend on that or switch directories first.
// Many outputs start at 9 or -1, so a call that writes nothing shows up.
class Matrices : public StoreDatabase {
 protected:
  void SetUp() override {
    StoreDatabase::SetUp();
    tug_ = AddBody("TUG");
    ship_ = AddCurrentBody("SHIP");
  }
  static void Create(const char* body, const char* kind) {
    // Two texts of 72 characters and eight parameters fill MAC.TXT and MAC.PAR exactly.
    FField txt(2 * 72, "Matrix text");
    float par[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    int npar = 0, st = 9;
    MACACC("PUT", body, kind, txt, npar, par, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(npar, 8);
  }
  // A ROWS x COLS matrix whose values start at FIRST.
  static std::vector<float> Values(int rows, int cols, float first) {
    std::vector<float> v(static_cast<std::size_t>(rows * cols));
    std::iota(v.begin(), v.end(), first);
    return v;
  }
  // Hands back the status unchecked, so a test can use it for stores that should be refused as
  // well as for those that should work.
  static int Put(const char* body, const char* kind, float freq, int rows, int cols, float first) {
    const std::vector<float> v = Values(rows, cols, first);
    int st = 9;
    PUTMAT(body, kind, freq, rows, cols, v.data(), st);
    return st;
  }
  static int Frequencies(const char* body, const char* kind) {
    float frq[400];
    // On entry n is the room in frq, on return the number found. The status is dropped, so 0
    // stands both for a matrix without a record and for one that has no frequency yet.
    int n = 400, st = 0;
    MATFRQ(body, kind, n, frq, st);
    return n;
  }
  int ship_ = 0, tug_ = 0;
};

// A pair's key is the first three letters of the kind followed by the five-character pair text:
// "ADD" and " 1. 2" give "ADD 1. 2", which fills the eight characters of MAC.NAM.
TEST_F(Matrices, CouplingMatricesLiveInTheCommonDirectory) {
  Create(" 1. 2", "ADDMASS");
  EXPECT_EQ(Put(" 1. 2", "ADDMASS", 0.5f, 6, 6, 1.0f), 0);
  // The pair is stored in directory 1, yet the caller's directory must be current again after the
  // store and after the read.
  EXPECT_EQ(CurrentDirectory(), ship_);
  int rows = 6, cols = 6, st = 9;
  std::vector<float> mat(36, -1.0f);
  GETMAT(" 1. 2", "ADDMASS", 0.5f, rows, cols, mat.data(), st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(mat, Values(6, 6, 1.0f));
  EXPECT_EQ(CurrentDirectory(), ship_);
  // Stored under "ADD 1. 2" in the common directory, not in the body's.
  EXPECT_EQ(Frequencies("SHIP", "ADDMASS"), 0);
  // Field and FindByKey work in the current directory, so the common one must be current before
  // they can find the pair's record.
  SETCDR(1, st);
  const auto [tab, nam] = Field("MAC.NAM");
  EXPECT_NE(FindByKey(tab, nam, "ADD 1. 2", 8), -1);
}

TEST_F(Matrices, FrequenciesMatchWithinTolerance) {
  struct Case {
    float second;
    int frequencies;
  };
  // Against the stored 0.5, a distance of 0.0005 or 0.001 counts as the same frequency, while
  // 0.002 adds a second one.
  for (const Case c : {Case{0.5005f, 1}, Case{0.502f, 2}, Case{0.499f, 1}}) {
    SCOPED_TRACE(c.second);
    // Each case needs an empty database. The framework has already made one, and SetUp resets it
    // and opens a file under the next number, so no case sees another's frequencies.
    SetUp();
    Create("SHIP", "DAMPING");
    Put("SHIP", "DAMPING", 0.5f, 6, 6, 1.0f);
    Put("SHIP", "DAMPING", c.second, 6, 6, 100.0f);
    EXPECT_EQ(Frequencies("SHIP", "DAMPING"), c.frequencies);
    int rows = 6, cols = 6, st = 0;
    std::vector<float> mat(36);
    GETMAT("SHIP", "DAMPING", c.second, rows, cols, mat.data(), st);
    // On a match the new values replace the old ones; a kept first store would give 1 here.
    EXPECT_EQ(mat[0], 100.0f);
    TearDown();
  }
}

TEST_F(Matrices, DimensionsMustAgree) {
  Create("SHIP", "ADDMASS");
  Put("SHIP", "ADDMASS", 0.5f, 6, 3, 1.0f);
  int rows = 6, cols = 6, st = 0;
  std::vector<float> mat(36, -1.0f);
  GETMAT("SHIP", "ADDMASS", 0.5f, rows, cols, mat.data(), st);
  EXPECT_EQ(st, -3);
  // A refused read leaves the caller's array as it was.
  EXPECT_EQ(mat, std::vector<float>(36, -1.0f));
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Matrix ADDMASS , for frequency .500     has the dimension",
                                               "MATRIX( 6, 3) stored. This does not match requested",
                                               "dimension MATRIX( 6, 6). No matrix data returned"}));
  // A store at that frequency with other dimensions is refused as well.
  test_stub::ClearCaptured();
  // 0.5001 matches the stored 0.5, so this would be a replacement, and a replacement must keep the
  // stored 6 x 3.
  EXPECT_EQ(Put("SHIP", "ADDMASS", 0.5001f, 6, 6, 50.0f), -3);
  EXPECT_TRUE(Said("MATRIX( 6, 3) stored."));
  rows = 6;
  cols = 3;
  GETMAT("SHIP", "ADDMASS", 0.5f, rows, cols, mat.data(), st);
  EXPECT_EQ(st, 0);
  // The 18 values are still 1 to 18, so the refused store changed nothing.
  EXPECT_EQ(std::vector<float>(mat.begin(), mat.begin() + 18), Values(6, 3, 1.0f));
}

TEST_F(Matrices, FrequencyListFillsTheRoom) {
  Create("SHIP", "POTENTIA");
  // Steps of 0.1 are far wider than the matching tolerance, so twenty separate frequencies are
  // stored.
  for (int k = 1; k <= 20; ++k) Put("SHIP", "POTENTIA", 0.1f * static_cast<float>(k), 6, 6, 0.0f);
  float frq[10];
  int n = 10, st = 9;
  MATFRQ("SHIP", "POTENTIA", n, frq, st);
  EXPECT_EQ(st, 0);
  // With room for ten of twenty, the list is cut without an error status, and the tenth entry is
  // 1.0.
  EXPECT_EQ(n, 10);
  EXPECT_FLOAT_EQ(frq[9], 1.0f);
}

TEST_F(Matrices, MissingMatricesAndFrequencies) {
  struct Case {
    const char* kind;
    std::vector<std::string> matrix;     // lines for a missing matrix (MATFRQ)
    std::vector<std::string> frequency;  // lines for a missing frequency (GETMAT)
  };
  const Case cases[] = {
      {"ADDMASS", {"Added mass matrix does not exist"}, {"Added mass matrix for frequency .700     does not exist."}},
      {"POTENTIA",
       {"Potential damping matrix does not exist"},
       {"Potential damping for frequency .700     does not exist."}},
      {"DAMPING",
       {"Total damping matrix does not exist"},
       {"Total damping matrix for frequency .700     does not exist."}},
      {"VISCOUS", {"Viscous damping matrix does not exist"}, {}},
      {"BODYMASS", {"Body mass matrix does not exist"}, {}},
      {"RESTORIN", {"Restoring matrix does not exist"}, {}},
      {"ANCHORIN", {"Anchoring matrix does not exist"}, {}},
      {"OTHER", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    test_stub::ClearCaptured();
    float frq[4];
    int n = 4, st = 0;
    // Must run before Create, while the kind has no record yet. Kinds with an empty list still
    // return the status but write no message.
    MATFRQ("SHIP", c.kind, n, frq, st);
    EXPECT_EQ(st, -1);
    EXPECT_EQ(Lines(), c.matrix);
    Create("SHIP", c.kind);
    Put("SHIP", c.kind, 0.5f, 6, 6, 0.0f);
    // Drops whatever the setup calls wrote, so that only the lines of GETMAT are compared.
    test_stub::ClearCaptured();
    int rows = 6, cols = 6;
    std::vector<float> mat(36);
    GETMAT("SHIP", c.kind, 0.7f, rows, cols, mat.data(), st);
    EXPECT_EQ(st, -2);
    EXPECT_EQ(Lines(), c.frequency);
    if (!c.frequency.empty()) {
      EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{1});
    }
  }
  test_stub::ClearCaptured();
  FField txt(2 * 72);
  float par[8];
  int npar = 0, st = 0;
  // The loop gave the ship a RESTORIN matrix, so the tug is used as the body without one. MACACC
  // words its message differently from MATFRQ.
  SETCDR(tug_, st);
  MACACC("GET", "TUG", "RESTORIN", txt, npar, par, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Hydrostatic restoring matrix does not exist"});
  test_stub::ClearCaptured();
  MACACC("GET", " 2. 1", "WAVEMASS", txt, npar, par, st);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Matrix named WAV 2. 1 does not exist"});
  test_stub::ClearCaptured();
  EXPECT_EQ(Put("SHIP", "NOKIND", 0.5f, 6, 6, 0.0f), -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Matrix named NOKIND   does not exist", "No matrix data stored"}));
}

TEST_F(Matrices, ControlRecordRoundTrip) {
  Create("SHIP", "BODYMASS");
  FField txt(2 * 72);
  float par[8] = {};
  int npar = 0, st = 9;
  MACACC("GET", "SHIP", "BODYMASS", txt, npar, par, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(npar, 8);
  EXPECT_EQ(par[7], 8.0f);
  EXPECT_EQ(std::string(txt.view().substr(0, 11)), "Matrix text");
}

TEST_F(Matrices, LimitsAndDamagedRecords) {
  Create("SHIP", "ADDMASS");
  // 101 x 100 gives 10100 values and is refused, while 10000 is accepted below. The refused store
  // must not leave a frequency behind.
  EXPECT_EQ(Put("SHIP", "ADDMASS", 0.5f, 101, 100, 0.0f), kLimitStatus);
  EXPECT_TRUE(Said("Matrix ADDMASS would hold 10100 values;"));
  EXPECT_EQ(Frequencies("SHIP", "ADDMASS"), 0);
  EXPECT_EQ(Put("SHIP", "ADDMASS", 0.5f, 100, 100, 0.0f), 0);
  // Dimensions that do not give the stored count.
  const auto [ctab, nam] = Field("MAC.NAM");
  const int rec = FindByKey(ctab, nam, "ADDMASS", 8);
  // The first entry of MAC.MAD is the address of the data record in the MAD table, where the
  // dimensions are kept.
  const int adr = Ints(ctab, rec, Field("MAC.MAD").second)[0];
  const auto [dtab, dim] = Field("MAD.DIM");
  int d[2] = {6, 6}, two = 2;
  // Writes 6 x 6 straight into the record, past the checks of PUTMAT. The later request is also 6
  // x 6, so the dimensions agree and only the comparison of 36 with the 10000 stored values can
  // reveal the damage.
  DSIAR1(JPUT, dtab, adr, dim, d, 2, two);
  int rows = 6, cols = 6, st = 0;
  std::vector<float> mat(36, -1.0f);
  GETMAT("SHIP", "ADDMASS", 0.5f, rows, cols, mat.data(), st);
  EXPECT_EQ(st, kDamagedStatus);
  EXPECT_TRUE(Said("its dimensions 6 x 6 do not give the 10000 values stored"));
  EXPECT_EQ(mat, std::vector<float>(36, -1.0f));
}

TEST_F(Matrices, SpecificPoints) {
  int st = 0;
  SETCDR(1, st);
  const float xyz[3] = {1, 2, 3};
  PUTSPP(1, "P1", "First point", xyz, st);
  EXPECT_EQ(st, 0);
  struct Case {
    int mode;
    const char* name;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {1, "P1", {"Specific point named P1       already exist", "Creation of specific point terminated"}},
      {2, "P9", {"Specific point named P9       does not exist", "Changing the specific point is terminated"}},
      {3, "P1", {"Specific point P1      : mode    3 is neither 1 (create) nor 2 (change)"}},
  };
  const float other[3] = {7, 8, 9};
  for (const Case& c : cases) {
    test_stub::ClearCaptured();
    PUTSPP(c.mode, c.name, "Changed", other, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(Lines(), c.lines);
  }
  FField txt(80);
  float par[3] = {};
  // Reads the point after the three refused calls to show that neither its text nor its
  // coordinates changed.
  GETSPP("P1", txt, par, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(txt.str(), "First point");
  EXPECT_EQ(std::vector<float>(par, par + 3), std::vector<float>(xyz, xyz + 3));
  PUTSPP(2, "P1", "Changed", other, st);
  GETSPP("P1", txt, par, st);
  EXPECT_EQ(txt.str(), "Changed");
  EXPECT_EQ(par[2], 9.0f);
  test_stub::ClearCaptured();
  GETSPP("P9", txt, par, st);
  // A missing point gives -1 when read, but 1 when a change is refused.
  EXPECT_EQ(st, -1);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Specific point: P9       does not exist"});
}

}  // namespace
}  // namespace resp::test
