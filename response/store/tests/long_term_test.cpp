// Long-term responses and long-term fatigue per direction and Froude number.
#include "response/store/long_term.h"

#include <string>
#include <vector>

#include "response/store/tests/store_fixture.h"

namespace resp::test {
namespace {

// Gives every test a current body SHIP with an empty control record LT1, so stores under LT1 work
// at once while LT9 stays a missing name.
class LongTerm : public StoreDatabase {
 protected:
  void SetUp() override {
    StoreDatabase::SetUp();
    body_ = AddCurrentBody("SHIP");
    int st = 0;
    // The lengths match LTC.TYP with 16 characters and LTC.TXT with 3 lines of 72.
    FField typ(16, "RESPONSE"), txt(3 * 72, "Long term");
    LTCACC("PUT", "LT1", typ, txt, st);
    EXPECT_EQ(st, 0);
  }
  // Stores levels QJF with the values 10 x QJF and five parameters from V.
  static int Put(float dir, float fro, const std::vector<float>& qjf, float v) {
    std::vector<float> xdm;
    // The offset v marks which store a value came from: level 0.001 stored with v = 2 reads back
    // as 2.01.
    for (float q : qjf) xdm.push_back(10 * q + v);
    const float par[5] = {v, v + 1, v + 2, v + 3, v + 4};
    // PUTLTR can change n, setting it to 0 when it refuses the store, so it is passed as a
    // variable; the 9 shows a status that was never set.
    int n = static_cast<int>(qjf.size()), st = 9;
    PUTLTR("LT1", dir, fro, n, qjf.data(), xdm.data(), 5, par, st);
    return st;
  }
  int body_ = 0;
};

// The second store differs by 0.004 degrees and 0.0002 in Froude number, within both tolerances,
// and so must overwrite the first.
TEST_F(LongTerm, StoreReplacesTheDataOfAMatchingPair) {
  Put(90.0f, 0.1f, {0.1f, 0.01f}, 1.0f);
  Put(90.004f, 0.1002f, {0.1f, 0.01f, 0.001f}, 2.0f);
  int n = 0;
  DSNREC(Field("LTD.PAR").first, n);
  // One LTD record after two stores proves that the data was replaced and no new entry appended.
  EXPECT_EQ(n, 1);
  float qjf[10], xdm[10], par[3];
  // npar goes in as the room of par: five parameters are stored, three are wanted. The count n is
  // different, a pure result here, as it enters as 1 and returns as 3.
  int npar = 3, st = 9;
  GETLTR("LT1", 90.0f, 0.1f, n, qjf, xdm, npar, par, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(npar, 3);
  EXPECT_EQ(std::vector<float>(par, par + 3), (std::vector<float>{2, 3, 4}));
  // The third level exists only in the second store: 10 x 0.001 + 2 = 2.01.
  EXPECT_FLOAT_EQ(xdm[2], 2.01f);
  // A second direction is a second entry.
  Put(180.0f, 0.1f, {0.5f}, 3.0f);
  float dirs[10], fros[10];
  int ndir = 0, nfro = 0;
  LTCDFR("LT1", ndir, dirs, nfro, fros, st);
  // Two entries share the Froude number 0.1, so it is listed once beside two directions.
  EXPECT_EQ(ndir, 2);
  EXPECT_EQ(nfro, 1);
  // The direction was converted to radians and back, so it is compared with a margin.
  EXPECT_NEAR(dirs[1], 180.0f, 1e-4f);
}

// The stored values are 5e-4, 1e-3 and 1e-2. For 1e-4 the first level, 5e-5, is only 5e-5 away and
// wins over the exact second one; for 1e-3 the first two are 9.5e-4 and 9e-4 away, so the third is
// taken.
TEST_F(LongTerm, ValueAtAProbabilityLevel) {
  Put(0.0f, 0.0f, {5e-5f, 1e-4f, 1e-3f}, 0.0f);
  struct Case {
    float prob;
    int status;
    float value;
  };
  // The first stored level within 1E-4 wins, though another equals PROB.
  const Case cases[] = {{1e-3f, 0, 1e-2f}, {1e-4f, 0, 5e-4f}, {1e-5f, 0, 5e-4f}, {0.5f, -2, -1.0f}};
  for (const Case& c : cases) {
    // The preset -1 must survive when no level matches: status -2 leaves the value untouched.
    float x = -1.0f;
    int st = 9;
    GETLTX("LT1", 0.0f, 0.0f, c.prob, x, st);
    EXPECT_EQ(st, c.status) << c.prob;
    EXPECT_FLOAT_EQ(x, c.value) << c.prob;
  }
  // Status -2 comes without a report, so a caller has to look at the status.
  EXPECT_TRUE(Lines().empty());
}

// A missing name and a missing pair both give status -1; only the report tells them apart. Names
// appear in it padded to 8 characters.
TEST_F(LongTerm, MissingNamesAndPairs) {
  float qjf[10], xdm[10], par[5], x = 0;
  int n = 7, npar = 5, st = 0;
  GETLTR("LT9", 0.0f, 0.0f, n, qjf, xdm, npar, par, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"long term response named LT9      does not exist",
                                               "No long term response data returned"}));
  // Captured lines add up over calls, so they are cleared before each comparison of the whole
  // report.
  test_stub::ClearCaptured();
  // LT1 exists but has no entries yet, so this reaches the search for the pair and not the one for
  // the name.
  GETLTX("LT1", 10.0f, 0.0f, 0.1f, x, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Long term response LT1     , for wave direction 10.0",
                                               "and Froude number 0.00     does not exist.",
                                               "No long term response data returned"}));
  test_stub::ClearCaptured();
  // A refused store must reset the count to 0, which shows only if it starts at another value.
  n = 2;
  PUTLTR("LT9", 0.0f, 0.0f, n, qjf, xdm, 0, par, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(Said("No long term response data stored"));
  test_stub::ClearCaptured();
  FField typ(16), txt(3 * 72);
  LTCACC("GET", "LT9", typ, txt, st);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Long term response named LT9      does not exist",
                                               "No long term response control data returned"}));
  LTCACC("GET", "LT1", typ, txt, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(typ.str(), "RESPONSE");
}

// The steps build on one another, as all of them write the same record FAT1; their order cannot be
// changed without new expected values.
TEST_F(LongTerm, FatigueControlRecordByOption) {
  struct Step {
    const char* opt;
    const char* text;
    const char* curve;
    std::vector<float> damage;
  };
  // "TDM" on a new name creates the record with the damage alone, "PUT"
  // adds the text and the curve, any other option stores all three.
  const Step steps[] = {{"TDM", "ignored", "IGNORED", {0.25f}},
                        {"PUT", "Fatigue text", "SN-D", {9.0f}},
                        {"ALL", "New text", "SN-F", {0.5f, 0.7f}}};
  const std::string want_text[] = {"", "Fatigue text", "New text"}, want_curve[] = {"", "SN-D", "SN-F"};
  // The damage 9.0 given with "PUT" must not be stored, so the second step still reads 0.25 from
  // the first.
  const std::vector<float> want_damage[] = {{0.25f}, {0.25f}, {0.5f, 0.7f}};
  for (int k = 0; k < 3; ++k) {
    const Step& s = steps[k];
    FField txt(72, s.text), snc(8, s.curve);
    std::vector<float> tdm = s.damage;
    int n = static_cast<int>(tdm.size()), st = 9;
    FACACC(s.opt, "FAT1", txt, snc, n, tdm.data(), st);
    EXPECT_EQ(st, 0);
    FField txt2(72), snc2(8);
    float got[10];
    // On "GET" n goes in as the room of the array and comes back as the number of values read.
    n = 10;
    FACACC("GET", "FAT1", txt2, snc2, n, got, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(txt2.str(), want_text[k]);
    EXPECT_EQ(snc2.str(), want_curve[k]);
    EXPECT_EQ(std::vector<float>(got, got + n), want_damage[k]);
  }
  FField txt(72), snc(8);
  float got[1];
  int n = 1, st = 0;
  FACACC("GET", "FAT9", txt, snc, n, got, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Long term fatigue named FAT9     does not exist",
                                               "No long term fatigue control data returned"}));
}

TEST_F(LongTerm, FatigueEntriesPerDirection) {
  FField txt(72, "Fatigue"), snc(8, "SN-D");
  float tdm[1] = {0};
  int n = 0, st = 0;
  // A count of 0 creates the control record without any total damage; PUTFAC needs the record to
  // exist.
  FACACC("PUT", "FAT1", txt, snc, n, tdm, st);
  const float hs[] = {1, 2}, tz[] = {5, 6}, occ[] = {0.3f, 0.7f}, pdm[] = {1e-3f, 2e-3f};
  PUTFAC("FAT1", 0.0f, 0.0f, "SCAT1", 0.5f, 0.01f, 2, hs, tz, occ, pdm, st);
  EXPECT_EQ(st, 0);
  PUTFAC("FAT1", 90.0f, 0.0f, "SCAT2", 0.5f, 0.02f, 2, hs, tz, occ, pdm, st);
  // The same pair again: new cells, the entry keeps its scatter diagram.
  PUTFAC("FAT1", 0.003f, 0.0f, "SCAT9", 0.9f, 0.09f, 1, hs, tz, occ, pdm, st);
  const auto [tab, nam] = Field("FAC.NAM");
  const int rec = FindByKey(tab, nam, "FAT1", 8);
  // Three stores but two pairs: the third, at 0.003 degrees, falls on the entry at 0, so none of
  // the six lists may grow.
  for (const char* list : {"FAC.DIR", "FAC.FWS", "FAC.SCA", "FAC.PRO", "FAC.SDM", "FAC.FAD"}) {
    EXPECT_EQ(Count(tab, rec, Field(list).second), 2) << list;
  }
  EXPECT_EQ(Names(tab, rec, Field("FAC.SCA").second, 8), (std::vector<std::string>{"SCAT1   ", "SCAT2   "}));
  // The repeated store came with damage 0.09, yet the entry keeps the 0.01 it was created with.
  EXPECT_EQ(Reals(tab, rec, Field("FAC.SDM").second), (std::vector<float>{0.01f, 0.02f}));
  const int adr = Ints(tab, rec, Field("FAC.FAD").second)[0];
  // The cells, by contrast, are replaced: the first entry's record now holds one wave height
  // instead of two.
  EXPECT_EQ(Reals(Field("FAD.HSV").first, adr, Field("FAD.HSV").second), std::vector<float>{1});
  test_stub::ClearCaptured();
  PUTFAC("FAT9", 0.0f, 0.0f, "SCAT1", 0.5f, 0.01f, 2, hs, tz, occ, pdm, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Long term fatigue named FAT9     does not exist",
                                               "No long term fatigue data stored"}));
  // Lists of unequal length.
  AppendReal(tab, rec, Field("FAC.PRO").second, 0.1f);
  test_stub::ClearCaptured();
  // The extra value makes FAC.PRO one longer than its neighbours. The pair itself exists, but the
  // store must stop before using lists that no longer line up.
  PUTFAC("FAT1", 0.0f, 0.0f, "SCAT1", 0.5f, 0.01f, 2, hs, tz, occ, pdm, st);
  EXPECT_EQ(st, kDamagedStatus);
  EXPECT_TRUE(Said("its lists FAC.FAD, FAC.SCA, FAC.PRO and FAC.SDM hold 2, 2, 3 and 2 entries"));
}

}  // namespace
}  // namespace resp::test
