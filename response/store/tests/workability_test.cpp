// Workability analyses, speed-reduction curves and their wave directions.
#include "response/store/workability.h"

#include <string>
#include <vector>

#include "response/store/tests/store_fixture.h"

namespace resp::test {
namespace {

// Stores workability analyses, speed-reduction curves and their directions with SHIP as the
// current body, and reads them back with other widths and room than they were stored with. WACACC
// has to create an analysis before PUTWAC can add response variables to it. Counts are passed by
// reference and changed by the calls, so they are set again before a call that depends on them.
// Curves are created before directions are assigned to them.
class Workability : public StoreDatabase {
 protected:
  void SetUp() override {
    StoreDatabase::SetUp();
    body_ = AddCurrentBody("SHIP");
  }
  int body_ = 0;
};

TEST_F(Workability, ControlRecordRoundTrip) {
  FField txt(72, "Workability");
  float dir[3] = {0.0f, 45.0f, 180.0f}, occ[3] = {10, 20, 30};
  char sca[3 * 12];
  // Names lie side by side in slots of 12 characters without a terminator; the slot width is
  // passed along with the array.
  FText(sca, 12).assign("SCAT1");
  FText(sca + 12, 12).assign("SCAT2");
  FText(sca + 24, 12).assign("SCAT3");
  int n = 3, st = 9;
  WACACC("PUT", "WA1", txt, n, dir, sca, 12, occ, st);
  EXPECT_EQ(st, 0);
  // The caller's directions come back in degrees.
  EXPECT_NEAR(dir[1], 45.0f, 1e-4f);
  EXPECT_NEAR(dir[2], 180.0f, 1e-4f);
  FField txt2(72);
  float dir2[2], occ2[2];
  char sca2[2 * 8];
  n = 2;
  // Room for two of the three stored directions, so the first two come back and n stays 2. The
  // names are laid out again in slots of 8, whatever width they were stored with.
  WACACC("GET", "WA1", txt2, n, dir2, sca2, 8, occ2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(txt2.str(), "Workability");
  EXPECT_NEAR(dir2[1], 45.0f, 1e-4f);
  EXPECT_EQ(std::string(sca2, 16), "SCAT1   SCAT2   ");
  EXPECT_EQ(occ2[1], 20.0f);
  test_stub::ClearCaptured();
  WACACC("GET", "WA9", txt2, n, dir2, sca2, 8, occ2, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Workability analysis named WA9      does not exist",
                                               "No workability analysis control data returned"}));
}

TEST_F(Workability, ResponseVariables) {
  FField txt(72, "Workability");
  float dir[1] = {0}, occ[1] = {1};
  char sca[8] = {'S', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  int n = 1, st = 0;
  WACACC("PUT", "WA1", txt, n, dir, sca, 8, occ, st);
  const float a[] = {1, 2, 3}, b[] = {7, 8};
  n = 3;
  PUTWAC("WA1", "HEAVE", 0.5f, n, a, st);
  n = 3;
  PUTWAC("WA1", "PITCH", 0.7f, n, a, st);
  // Again: new values, the level stays.
  n = 2;
  // The second store replaces the three values by two and ignores the new level 9.0, so 0.5 is
  // read back below.
  PUTWAC("WA1", "HEAVE", 9.0f, n, b, st);
  EXPECT_EQ(st, 0);
  float rms = 0, wam[10];
  // On input n is the room in wam, on return the number of values delivered.
  n = 10;
  GETWAD("WA1", "HEAVE", rms, n, wam, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(rms, 0.5f);
  EXPECT_EQ(std::vector<float>(wam, wam + n), (std::vector<float>{7, 8}));
  char names[3 * 10];
  n = 3;
  WACRVL("WA1", n, names, 10, st);
  // HEAVE was stored twice but is listed once, so two names fill 20 of the 30 characters.
  EXPECT_EQ(n, 2);
  EXPECT_EQ(std::string(names, 20), "HEAVE     PITCH     ");
  test_stub::ClearCaptured();
  n = 10;
  GETWAD("WA1", "ROLL", rms, n, wam, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{"Workability analysis named WA1      for response",
                                      "variable ROLL     does not exist", "No workability analysis data returned"}));
  test_stub::ClearCaptured();
  n = 3;
  // PUTWAC creates no analysis of its own: without the control record it stores nothing and sets n
  // to 0.
  PUTWAC("WA9", "ROLL", 1.0f, n, a, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Workability analysis named WA9      does not exist",
                                               "No workability analysis data stored"}));
}

TEST_F(Workability, SpeedReductionCurveGivesEveryPoint) {
  FField txt(3 * 72, "Curve");
  float hs[5] = {1, 2, 3, 4, 5}, fro[5] = {0.3f, 0.25f, 0.2f, 0.1f, 0.0f};
  int n = 5, st = 9;
  SPDACC("PUT", "C1", txt, n, hs, fro, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(CurrentDirectory(), body_);
  float hs2[20], fro2[20];
  FField txt2(3 * 72);
  // For GET the room comes from the length of the arrays, 20, and not from n, so all five points
  // are returned although n goes in as 1.
  n = 1;
  SPDACC("GET", "C1", txt2, n, hs2, fro2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 5);
  EXPECT_EQ(fro2[3], 0.1f);
  EXPECT_EQ(txt2.view(), txt.view());
  EXPECT_EQ(CurrentDirectory(), body_);
  test_stub::ClearCaptured();
  SPDACC("GET", "C9", txt2, n, hs2, fro2, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Speed-reduction curve named C9       does not exist",
                                               "No speed reduction data returned"}));
  // The body stays the current directory after a failed search as well.
  EXPECT_EQ(CurrentDirectory(), body_);
}

TEST_F(Workability, CurvesAssignedToDirections) {
  int st = 0;
  SETCDR(1, st);
  FField txt(3 * 72, "Curve");
  float hs[1] = {1}, fro[1] = {0.2f};
  for (const char* c : {"C1", "C2", "C3"}) {
    int n = 1;
    SPDACC("PUT", c, txt, n, hs, fro, st);
  }
  // dirs is the lambda's own copy, so the call works on storage that no caller shares.
  auto assign = [](const char* curve, std::vector<float> dirs) {
    int n = static_cast<int>(dirs.size()), s = 9;
    SPCACC("ASSIGN", curve, n, dirs.data(), s);
    EXPECT_EQ(s, 0);
  };
  auto directions = [](const char* curve) {
    float d[10];
    int n = 10, s = 0;
    SPCACC("GET", curve, n, d, s);
    // A failed GET becomes the single value -1, which is no direction used here, so an unassigned
    // curve can be compared like any other.
    return s == 0 ? std::vector<float>(d, d + n) : std::vector<float>{-1};
  };
  assign("C2", {90.0f});
  assign("C2", {180.0f});
  assign("C3", {270.0f});
  // A second ASSIGN adds to the directions of a curve and does not replace them.
  EXPECT_EQ(directions("C2"), (std::vector<float>{90, 180}));
  // C1 takes 90 degrees: C2 loses its whole assignment, 180 included.
  assign("C1", {90.003f});
  // 90.003 counts as the 90 that C2 held, within the tolerance, and is stored as given.
  EXPECT_EQ(directions("C1"), std::vector<float>{90.003f});
  EXPECT_EQ(directions("C2"), std::vector<float>{-1});
  EXPECT_EQ(directions("C3"), std::vector<float>{270});
  // A direction the curve holds already changes nothing.
  assign("C1", {90.0f});
  // 90 matches the stored 90.003, which is kept and neither rounded nor doubled.
  EXPECT_EQ(directions("C1"), std::vector<float>{90.003f});
  // Several directions are assigned in turn; a later direction of another
  // curve counts as well.
  assign("C2", {0.0f, 270.0f});
  // 0 belongs to no curve, while 270 is taken from C3, which then has nothing left.
  EXPECT_EQ(directions("C2"), (std::vector<float>{0, 270}));
  EXPECT_EQ(directions("C3"), std::vector<float>{-1});
  // Taking directions from another curve and asking for a curve without any are both silent.
  EXPECT_TRUE(Lines().empty());
}

}  // namespace
}  // namespace resp::test
