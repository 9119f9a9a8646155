// The command callbacks driven through their dialog values: CREATE name
// checks and lists, CHANGE of a matrix element, of a wave spectrum and the
// mirroring of response variables, DEFINE round trips, DELETE, the Froude
// list, PLOT and RUN.
#include "response/app/commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <complex>
#include <string>
#include <utility>
#include <vector>

#include "database/settings/zenfor.h"
#include "environment/access.h"
#include "response/app/tests/file_read_fixture.h"
#include "response/store/matrices.h"
#include "response/store/transfer_functions.h"
#include "runtime/system/failures.h"

namespace resp::test {
namespace {

using Reals = std::vector<float>;
using Ints = std::vector<int>;

// Puts dialog values into the data buffer, calls a callback as the dialog would and reads the
// buffer back. The put helpers drop their status, so a failed put shows up only in what a test
// expects afterwards.
class Commands : public FileReadTest {
 protected:
  static int Call(void (*cb)(FText, int&), const std::string& action) {
    std::string a = FPadded(action, 60);
    // A start value that the tests do not expect from any callback, so one that leaves its status
    // unset is noticed.
    int st = 9;
    cb(FText(a), st);
    return st;
  }
  static void Text(const char* k, const std::string& v) {
    int st = 0;
    XSPTXT(k, v, st);
  }
  static void Alt(const char* k, const std::string& v) {
    int st = 0;
    XSPALT(k, v, st);
  }
  static void Real(const char* k, float v) {
    int st = 0;
    XSPREA(k, v, st);
  }
  // A failed read gives an empty list, the same as a list without values; Defined tells whether an
  // item holds any.
  static Reals GetReals(const char* k) {
    std::vector<float> v(100);
    int n = 0, st = 0;
    XSGRVC(k, v.data(), 100, n, st);
    v.resize(st == 0 ? static_cast<std::size_t>(n) : 0);
    return v;
  }
  static Ints GetInts(const char* k) {
    std::vector<int> v(100);
    int n = 0, st = 0;
    XSGIVC(k, v.data(), 100, n, st);
    v.resize(st == 0 ? static_cast<std::size_t>(n) : 0);
    return v;
  }
  static bool Defined(const char* k) {
    int n = 0, len = 0, st = 0;
    XSGNVL(k, n, len, st);
    return st == 0 && n > 0;
  }
  // A response variable of the current data set with one direction and the
  // Froude numbers FROS.
  static void Variable(const std::string& name, const Reals& fros) {
    std::string typ = FPadded("RIGID-MOTION", 16), txt = FPadded(name + " text", 216);
    int cpx = 1, st = 0;
    float dep = 0;
    TRCACC("PUT", name, FText(typ), FText(txt), cpx, dep, st);
    // The same two values serve as real and imaginary parts, at the frequencies 0.5 and 1.
    const float f[2] = {0.5f, 1.0f}, v[2] = {1, 2};
    for (float fro : fros) {
      int n = 2;
      PUTTRF(name, 0.0f, fro, n, f, v, v, st);
    }
  }
  // Wave spectra are kept in directory 1. The call leaves that directory current, so a test that
  // needs a body's data set must add or select it afterwards.
  static void Spectrum(const std::string& name) {
    int st = 0;
    SETCDR(1, st);
    std::string typ = FPadded("WAV-SPC-PM", 16), txt = FPadded("PM", 216);
    int scale[2] = {1, 1}, npar = 2;
    float par[2] = {3, 8};
    EFPFUN("PUT", name, FText(typ), FText(txt), scale, npar, par, st);
  }
};

TEST_F(Commands, FroudeListKeepsEveryDistinctNonZeroValueAscending) {
  AddCurrentBody("SHIP");
  // The values are given out of order and 0.2 occurs twice, so both the sorting and the dropping
  // of repeats are seen; the sole 0 of RV3 must not appear.
  Variable("RV1", {0.2f, 0.1f});
  Variable("RV2", {0.2f, 0.3f});
  Variable("RV3", {0.0f});
  const int ds = CurrentDirectory();
  EXPECT_EQ(Call(PCLSTF, "Froude+Fil"), 0);
  EXPECT_EQ(GetReals("FroudeList"), (Reals{0.1f, 0.2f, 0.3f}));
  // The fill must leave the current data set as it found it.
  EXPECT_EQ(CurrentDirectory(), ds);
  EXPECT_EQ(Call(PCLSTF, "Froude+Upd"), 1);
  EXPECT_TRUE(Said("Callback to S/R PCLSTF is illegal. Action code:"));
}

TEST_F(Commands, DefineDialogsRoundTripTheirSettings) {
  // Three probability levels read back as three; an empty return-period
  // list stores zeros and reads back undefined.
  int st = 0, n = 0;
  EXPECT_EQ(Call(PCDEFF, "Def+LTP+Upd"), 0);
  // The levels offered before anything has been defined in this test.
  EXPECT_EQ(GetInts("Prob"), (Ints{2, 4, 6, 8, 10}));
  XSPIVC("Prob", Ints{3, 5, 7}.data(), 3, n, st);
  EXPECT_EQ(Call(PCDEFF, "Def+LTP+Acc"), 0);
  // Emptying the data buffer between accept and update makes sure that the values read back come
  // from the settings and not from the dialog.
  ui::databuf::ResetForTests();
  EXPECT_EQ(Call(PCDEFF, "Def+LTP+Upd"), 0);
  EXPECT_EQ(GetInts("Prob"), (Ints{3, 5, 7}));
  // Six levels are one more than allowed: the accept still gives status 0, but with a message.
  XSPIVC("Prob", Ints{1, 2, 3, 4, 5, 6}.data(), 6, n, st);
  EXPECT_EQ(Call(PCDEFF, "Def+LTP+Acc"), 0);
  EXPECT_TRUE(Said("The user may only define 5 probability levels which"));
  // A count of 0 stands for a list the user has emptied.
  XSPRVC("Period", nullptr, 0, n, st);
  EXPECT_EQ(Call(PCDEFF, "Def+ReP+Acc"), 0);
  EXPECT_EQ(Call(PCDEFF, "Def+ReP+Upd"), 0);
  EXPECT_FALSE(Defined("Period"));

  // The frequency range of data set 3 only.
  AddBody("A");
  AddCurrentBody("B");
  // The two bodies take directories 2 and 3 after the common directory 1, so B is the third
  // element of the range settings.
  ASSERT_EQ(CurrentDirectory(), 3);
  Real("Low", 0.25f);
  Real("Upp", 2.5f);
  EXPECT_EQ(Call(PCDEFF, "Def+Frq+Acc"), 0);
  float low[10] = {}, upp[10] = {};
  DAGERA("LOWER FREQ", 10, 1, n, low, st);
  DAGERA("UPPER FREQ", 10, 1, n, upp, st);
  // Element 2 belongs to data set 3 and changes; its neighbours on both sides must keep 0.1 and
  // 1.0.
  EXPECT_EQ((Reals{low[1], low[2], low[3]}), (Reals{0.1f, 0.25f, 0.1f}));
  EXPECT_EQ((Reals{upp[1], upp[2], upp[3]}), (Reals{1.0f, 2.5f, 1.0f}));
  ui::databuf::ResetForTests();
  EXPECT_EQ(Call(PCDEFF, "Def+Frq+Upd"), 0);
  float v = 0;
  XSGREA("Upp", v, st);
  EXPECT_EQ(v, 2.5f);
  // A lower bound not below the upper one is refused and changes nothing.
  for (const auto& [l, u] : {std::pair{1.5f, 0.3f}, std::pair{0.5f, 0.5f}}) {
    // Messages of the round before would otherwise satisfy the check below.
    test_stub::ClearCaptured();
    Real("Low", l);
    Real("Upp", u);
    EXPECT_EQ(Call(PCDEFF, "Def+Frq+Acc"), 1) << l;
    EXPECT_TRUE(Said("Upper frequency must be greater than lower frequency")) << l;
    // Read again from the settings: the values accepted earlier must still be there.
    DAGERA("LOWER FREQ", 10, 1, n, low, st);
    DAGERA("UPPER FREQ", 10, 1, n, upp, st);
    EXPECT_EQ((Reals{low[2], upp[2]}), (Reals{0.25f, 2.5f})) << l;
  }

  // Presentation without OrdUni: "All" stores 2 and sets MBody.
  ui::databuf::ResetForTests();
  for (const auto& [k, a] : std::vector<std::pair<const char*, const char*>>{{"SimBod", "All"},
                                                                             {"AbsAxi", "Period"},
                                                                             {"OrdVal", "Real Imaginary"},
                                                                             {"SOFixed", "Sum"},
                                                                             {"SOSumX", "Difference"},
                                                                             {"SODifX", "First Direction"}})
    Alt(k, a);
  Real("ConLow", -2);
  Real("ConHigh", 2);
  Real("ConStep", 0.5f);
  EXPECT_EQ(Call(PCDEFF, "Def+Pre+Acc"), 0);
  int body = 0, axis = 0, sum = 0;
  DAGEIC("BODY ON PLOT", body);
  DAGEIC("ABSCISSA AXIS", axis);
  DAGEIC("SECOND ORDER SUMX", sum);
  // The choices are stored as numbers: "All" as 2, "Period" as 2 and "Difference" as 3.
  EXPECT_EQ(body, 2);
  EXPECT_EQ(axis, 2);
  EXPECT_EQ(sum, 3);
  std::vector<char> state(72, ' ');
  XSGTVC("SetAppState", state.data(), 72, 1, n, st);
  EXPECT_EQ(FTrim(std::string_view(state.data(), 72)), "MBody");
  ui::databuf::ResetForTests();
  // The buffer was emptied just before, so this is the one item the accept finds.
  Alt("SimBod", "Single");
  EXPECT_EQ(Call(PCDEFF, "Def+Pre+Acc"), 1);  // AbsAxi missing: stops there
  EXPECT_EQ(Call(PCDEFF, "Def+Xyz+Acc"), 1);
  EXPECT_TRUE(Said("Callback to S/R PCDEFF is illegal. Action code:"));
}

TEST_F(Commands, DeleteTheLastTwoWaveSpectraThenRefill) {
  // Made before the body is added, so the spectra lie in directory 1 while the deletion runs from
  // the body's data set and has to come back to it.
  Spectrum("PM1");
  Spectrum("PM2");
  AddCurrentBody("SHIP");
  const int ds = CurrentDirectory();
  EXPECT_EQ(Call(PCDELF, "Del+WSP+Upd"), 0);
  int n = 0, st = 0;
  XSPTVC("Name", std::string(72, ' ').data(), 72, 1, n, st);
  EXPECT_EQ(Call(PCDELF, "Del+WSP+Nam+Fil"), 0) << ::testing::PrintToString(Lines());
  // A vector of texts is passed as one string, each name filled up to 72 characters.
  std::string both = FPadded("PM1", 72) + FPadded("PM2", 72);
  XSPTVC("Name", both.data(), 72, 2, n, st);
  test_stub::ClearCaptured();
  EXPECT_EQ(Call(PCDELF, "Del+WSP+Acc"), 0);
  EXPECT_TRUE(Said("Deleted Wave Spectrum          : PM1"));
  EXPECT_TRUE(Said("Deleted Wave Spectrum          : PM2"));
  EXPECT_EQ(CurrentDirectory(), ds);
  test_stub::ClearCaptured();
  EXPECT_EQ(Call(PCDELF, "Del+WSP+Nam+Fil"), 0);  // silent right after the deletion
  EXPECT_TRUE(Lines().empty());
  // The silence holds for one fill; the next one finds no spectrum and refuses.
  EXPECT_EQ(Call(PCDELF, "Del+WSP+Nam+Fil"), 1);
  EXPECT_TRUE(Said("No " + FPadded("Wave Spectrum", 23) + " exist, thus none can be deleted."));
  // A response variable goes with its data records; another stays whole.
  Variable("RV1", {0.0f, 0.1f});
  Variable("RV2", {0.0f});
  both = FPadded("RV1", 72);
  XSPTVC("Name", both.data(), 72, 1, n, st);
  EXPECT_EQ(Call(PCDELF, "Del+RVa+Acc"), 0);
  // Both sides are checked: the control record of RV1 is gone, and RV2 still has its two
  // frequencies.
  EXPECT_FALSE(EFFEXT("TRC.NAM", " ", "RV1"));
  std::vector<float> f(201), re(201), im(201);
  GETTRD("RV2", 0.0f, 0.0f, n, f, re, im, st);
  EXPECT_EQ(n, 2);
  // An unknown kind of object gives a message but status 0, unlike an unknown action of the other
  // callbacks tested here.
  EXPECT_EQ(Call(PCDELF, "Del+Nothing+Acc"), 0);
  EXPECT_TRUE(Said("is not implemented."));
}

// An object of the list that cannot be deleted is a refusal (status 1),
// the others deleted; each deletion is noted, so that callback dispatch
// journals a refusal of an accept that deleted another and counts it as a
// failed command.
TEST_F(Commands, ADeleteOverAListNotesTheDeletionsAndRefusesTheRest) {
  // The missing name stands last in one case and first in another, so a deletion that stopped at
  // the first failure would be found out.
  AddCurrentBody("SHIP");
  const struct {
    std::vector<const char*> names;
    int status;
    bool changed;  // a deletion noted
  } cases[] = {{{"PM1", "GONE"}, 1, true}, {{"GONE", "PM2"}, 1, true}, {{"GONE"}, 1, false}, {{"PM3"}, 0, true}};
  const auto exists = [](const char* n) {
    int st = 0;
    // The look-up needs directory 1, where the spectra are, and leaves it current.
    SETCDR(1, st);
    return EFFEXT("FUN.NAM", " ", FPadded(n, 8));
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names.front());
    for (const char* n : {"PM1", "PM2", "PM3"})
      if (!exists(n)) Spectrum(n);
    std::string names;
    for (const char* n : c.names) names += FPadded(n, 72);
    int stored = 0, st = 0;
    XSPTVC("Name", names.data(), 72, static_cast<int>(c.names.size()), stored, st);
    test_stub::ClearCaptured();
    // The callback itself must not count a failure: the count is compared after the call.
    const int before = rt::FailureCount();
    // Created after the spectra and directly before the call, so that the change it reports is the
    // callback's own and not one of the preparation.
    const rt::CommandOutcome outcome;
    EXPECT_EQ(Call(PCDELF, "Del+WSP+Acc"), c.status);
    EXPECT_EQ(outcome.Changed(), c.changed);
    EXPECT_EQ(rt::FailureCount(), before);
    // The refusal must name the missing spectrum in each case but the last, which has none
    // missing.
    EXPECT_EQ(Said("Cannot delete " + FPadded("Wave Spectrum", 23) + ": GONE"), c.names.front() != std::string("PM3"));
    for (const char* n : c.names) {
      // Names that did exist must be gone, whichever place they had in the list.
      if (std::string(n) != "GONE") {
        EXPECT_FALSE(exists(n)) << n;
      }
    }
  }
}

TEST_F(Commands, CreateNameChecksListsAndUpdates) {
  Spectrum("PM1");
  AddCurrentBody("SHIP");
  Variable("RV1", {0.0f});
  struct Case {
    const char* act;
    const char* name;
    int status;
    const char* said;
  } cases[] = {
      {"Cre+WSP+Nam+Acc", "PM1", 1, "The name PM1      is already in use"},
      {"Cre+WSP+Nam+Acc", "PM2", 0, nullptr},
      {"Cre+RVa+Nam+Acc", "RV1", 1, "Response variable RV1      already exists"},
      {"Cre+SPP+Nam+Acc", "P1", 0, nullptr},
      {"Cre+Xyz+Nam+Acc", "P1", 1, "Callback to S/R PCCREF is illegal. Action code:"},
      {"Cre+LTR+PNm+Fil", "", 1, "No specific points exist"},
      {"Cre+WSP+PNm+Fil", "", 1, "No wave statistics exist"},
      {"Cre+RVa+RFN+Fil", "", 0, nullptr},
      {"Cre+RSp+Spr+Fil", "", 0, nullptr},
      {"Cre+LTF+Upd", "", 0, nullptr},
  };
  // The cases run in order on the same data and the same buffer; the checks after the loop use
  // what the fills left there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.act);
    test_stub::ClearCaptured();
    Text("Name", c.name);
    EXPECT_EQ(Call(PCCREF, c.act), c.status);
    // A case without a text leaves the messages unchecked; its status still counts.
    if (c.said) {
      EXPECT_TRUE(Said(c.said)) << ::testing::PrintToString(Lines());
    }
    // Looking for a name may lead to directory 1, so the return to the body's directory 2 is
    // checked for each action, refused ones too.
    EXPECT_EQ(CurrentDirectory(), 2);
  }
  std::vector<char> spr(72, ' ');
  int n = 0, st = 0;
  // Put there by the spreading fill of the loop: with no spreading function stored, the list
  // offers "NONE".
  XSGTVC("WavSpr", spr.data(), 72, 1, n, st);
  EXPECT_EQ(FTrim(std::string_view(spr.data(), 72)), "NONE");
  EXPECT_EQ(Call(PCCREF, "Cre+WSP+Upd"), 0);
  std::string alt(20, ' ');
  XSGALT("OHFR", FText(alt), st);
  EXPECT_EQ(FTrim(alt), "Single");
  EXPECT_EQ(Call(PCCREF, "Cre+RVa+Upd"), 0);
  XSGALT("RType", FText(alt), st);
  EXPECT_EQ(FTrim(alt), "General Combination");  // no specific point
  // A point created through the dialog.
  Text("Name", "P1");
  Text("Descr", "Point one");
  Real("XCoor", 1);
  Real("YCoor", 2);
  Real("ZCoor", 3);
  EXPECT_EQ(Call(PCCREF, "Cre+SPP+Acc"), 0);
  // The point was created from directory 2 but belongs to the common directory 1.
  SETCDR(1, st);
  EXPECT_TRUE(EFFEXT("SPP.NAM", " ", "P1"));
}

// The lists of the response-variable and long-term dialogs answer an empty
// fill with their message and status 1, and keep the dialog for a new try.
TEST_F(Commands, EmptyListsOfTheVariableDialogsAreRefused) {
  AddCurrentBody("SHIP");
  const struct {
    const char* act;
    const char* said;
  } cases[] = {
      {"Cre+RVa+PNm+Fil", "No specfic points exist"},     {"Cre+RVa+RCN+Fil", "No motion response variables exist"},
      {"Cre+RVa+RFN+Fil", "No response variables exist"}, {"Cre+RVa+RSN+Fil", "No response variables exist"},
      {"Cre+LTR+PNm+Fil", "No specific points exist"},    {"Cha+LTR+PNm+Fil", "No specific points exist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.act);
    test_stub::ClearCaptured();
    // Without this the request for a new try set by one case would still be there for the next.
    ui::databuf::ResetForTests();
    EXPECT_EQ(Call(PCCREF, c.act), 1);
    EXPECT_TRUE(Said(c.said)) << ::testing::PrintToString(Lines());
    int again = 0, st = 0;
    XSGINT("XS New Try", again, st);
    // The refusal alone is not enough: the item tells the dialog to stay open.
    EXPECT_EQ(again, 1);
  }
}

TEST_F(Commands, ChangeSetsOneMatrixElementAndAPoint) {
  AddCurrentBody("SHIP");
  std::string txt = FPadded("Body mass", 144);
  float par[8] = {};
  int npar = 8, st = 0;
  MACACC("PUT", " ", "BODYMASS", FText(txt), npar, par, st);
  std::vector<float> m(36);
  // The elements are 1 to 36, each different, so a value written to the wrong place cannot pass
  // unnoticed.
  for (int e = 0; e < 36; ++e) m[static_cast<std::size_t>(e)] = static_cast<float>(e + 1);
  PUTMAT(" ", "BODYMASS", 0.0f, 6, 6, m.data(), st);
  EXPECT_EQ(Call(PCCHAF, "Cha+Mat+BEl+Fil"), 0);
  EXPECT_EQ(GetInts("BElem").size(), 36u);
  // Elements are offered row by row as row and column digits: row 3 starts at index 12 with 31, so
  // index 15 is 34.
  EXPECT_EQ(GetInts("BElem")[15], 34);
  ui::databuf::ResetForTests();
  Alt("MatTyp", "Body Matrix");
  int n = 0;
  // Element 34 is row 3, column 4. Held by column it has index (4 - 1) * 6 + (3 - 1) = 20, where
  // the value 21 gives way to -7.
  XSPIVC("BElem", Ints{34}.data(), 1, n, st);
  Real("BVal", -7.0f);
  EXPECT_EQ(Call(PCCHAF, "Cha+Mat+Acc"), 0) << ::testing::PrintToString(Lines());
  std::vector<float> got(36);
  int r = 6, c = 6;
  GETMAT(" ", "BODYMASS", 0.0f, r, c, got.data(), st);
  std::vector<float> want = m;
  want[3 * 6 + 2] = -7.0f;  // row 3, column 4, held by column
  // The whole matrix is compared, which shows that the other 35 elements are untouched.
  EXPECT_EQ(got, want);
  // With no specific point the dialog's update leaves the refusal to its
  // name list, which has nothing to offer.
  test_stub::ClearCaptured();
  EXPECT_EQ(Call(PCCHAF, "Cha+SPP+Upd"), 0);
  EXPECT_FALSE(Said("No specific points exist"));
  EXPECT_EQ(Call(PCCHAF, "Cha+SPP+Nam+Fil"), 1);
  EXPECT_TRUE(Said("No specific points exist"));
  // The point is stored in directory 1, then the body's directory is made current again, because
  // the dialog is used from there.
  SETCDR(1, st);
  const float xyz[3] = {1, 2, 3};
  PUTSPP(1, "P1", "Point", xyz, st);
  SETCDR(2, st);
  Text("Name", "P1");
  Text("Descr", "Moved");
  Real("XCoor", 4);
  Real("YCoor", 5);
  Real("ZCoor", 6);
  EXPECT_EQ(Call(PCCHAF, "Cha+SPP+Acc"), 0);
  SETCDR(1, st);
  std::string t(72, ' ');
  float p[3];
  GETSPP("P1", FText(t), p, st);
  // The new coordinates are read from directory 1: the change must reach the stored point and not
  // make one in the body's data set.
  EXPECT_EQ((Reals{p[0], p[1], p[2]}), (Reals{4, 5, 6}));
  (void)n;
}

// MIRROR through the dialog's list of names: every name of the sign rule
// gains 225, 270 and 315 degrees with its sign, another name is left, and
// a combined motion over the mirrored motions has all eight directions.
TEST_F(Commands, MirrorTakesEveryNameOfTheList) {
  kif::fixture::HydroModel h;
  h.bodies = {{1, "SHIP", "", 1, {100.0}}};
  h.conditions = {{1, 1, 0.0}};
  // Half a circle of headings. Directions 0 and 180 are their own mirror images, so three remain
  // to be mirrored: 45 to 315, 90 to 270 and 135 to 225.
  h.headings = {0, 45, 90, 135, 180};
  h.frequencies = {0.5, 1.0};
  h.kinds = {"W1MOTION"};
  ASSERT_EQ(ReadFile(h, "MIRROR"), 0);
  // Has direction 0 only and a name without a sign rule; it stands in the middle of the list, so
  // the names after it show that the work goes on.
  Variable("OTHER", {0.0f});
  const struct {
    const char* name;
    int sign;  // 0: outside the rule
  } names[] = {{"SWAY", -1}, {"PITCH", 1}, {"OTHER", 0}, {"HEAVE", 1}, {"ROLL", -1}};
  std::string list;
  for (const auto& n : names) list += FPadded(n.name, 72);
  int stored = 0, st = 0;
  XSPTVC("Names", list.data(), 72, 5, stored, st);
  Alt("Type", "Mirror");
  test_stub::ClearCaptured();
  EXPECT_EQ(Call(PCCHAF, "Cha+RVa+Acc"), 0);
  for (const auto& n : names) {
    SCOPED_TRACE(n.name);
    for (float d : {45.0f, 90.0f, 135.0f}) {
      // The mirrored direction is 360 less the original, and must hold the original's values times
      // the sign.
      const Tf from = Get(n.name, d, 0.0f), to = Get(n.name, 360.0f - d, 0.0f);
      if (n.sign == 0) {
        EXPECT_NE(to.status, 0) << d;
        continue;
      }
      ASSERT_EQ(to.status, 0) << d;
      ASSERT_EQ(to.n, 2);
      for (int k = 0; k < 2; ++k) {
        // Compared exactly, since mirroring at most changes the sign of a value.
        EXPECT_EQ(to.re[k], n.sign * from.re[k]) << d;
        EXPECT_EQ(to.im[k], n.sign * from.im[k]) << d;
      }
    }
    // The heading of the report must appear for the mirrored names and be absent for the one left
    // alone.
    EXPECT_EQ(Said(std::string("Response variable ") + n.name + " for Froude number:"), n.sign != 0);
  }
  int mirrored = 0;
  for (const std::string& l : Lines()) mirrored += l.find("is mirrored onto direction") != std::string::npos;
  // Four names with a sign, three directions each.
  EXPECT_EQ(mirrored, 12);

  int s = 0;
  SETCDR(1, s);
  const float bow[3] = {50, 0, 10};
  PUTSPP(1, "BOW", "Bow", bow, s);
  SETCDR(2, s);
  // The names and the type of the mirroring must not reach the dialog that creates the combined
  // motion.
  ui::databuf::ResetForTests();
  Text("Name", "BOWZ");
  Text("Descr", "Bow motion");
  Alt("RType", "Combined Motion");
  Text("PoiNam", "BOW");
  const std::string motions = FPadded("HEAVE", 72) + FPadded("ROLL", 72) + FPadded("PITCH", 72);
  XSPTVC("ResNam", motions.data(), 72, 3, stored, st);
  Alt("MType", "Displacement");
  Alt("RelAbs", "Absolute");
  Alt("AMode", "Z");
  EXPECT_EQ(Call(PCCREF, "Cre+RVa+Acc"), 0) << ::testing::PrintToString(Lines());
  // Five directions come from the file and three from the mirroring; each must have both
  // frequencies, which needs all three motions in that direction.
  for (float d : {0.0f, 45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f}) EXPECT_EQ(Get("BOWZ", d, 0).n, 2) << d;
}

// A spectrum changed with the values it was created with, in a data set
// whose frequency range is not the common area's, keeps its ordinates.
TEST_F(Commands, ChangedSpectrumKeepsTheGridOfTheDataSet) {
  AddCurrentBody("SHIP");
  // The range is set for the body's data set alone, while the spectra themselves are stored in
  // directory 1.
  Real("Low", 0.2f);
  Real("Upp", 1.6f);
  ASSERT_EQ(Call(PCDEFF, "Def+Frq+Acc"), 0);
  struct Values {
    const char* type;
    const char* range;  // the Single item of the type
    std::vector<std::pair<const char*, float>> reals;
  };
  const Values cases[] = {
      {"Pierson Moskowitz", "PSFR", {{"PHs", 3}, {"PTz", 7}}},
      {"JONSWAP", "JSFR", {{"JHs", 4}, {"JTz", 8}, {"JSHGam", 3.3f}, {"JSHSiA", 0.07f}, {"JSHSiB", 0.09f}}},
      {"General Gamma", "GSFR", {{"GHs", 2}, {"GTz", 6}, {"GSL", 5}, {"GSN", 4}}},
  };
  // Reads the spectrum from directory 1 and returns to directory 2. Abscissas and ordinates are
  // joined in one vector, so a single comparison covers the grid and the values.
  const auto ordinates = [](const std::string& name) {
    int n = 0, st = 0;
    std::vector<float> x(201), y(201);
    SETCDR(1, st);
    EFGFRA(name, n, x.data(), y.data(), st);
    SETCDR(2, st);
    x.resize(static_cast<std::size_t>(std::max(n, 0)));
    y.resize(x.size());
    x.insert(x.end(), y.begin(), y.end());
    return x;
  };
  int k = 0;
  for (const Values& c : cases) {
    SCOPED_TRACE(c.type);
    const std::string name = "S" + std::to_string(++k);
    // Parameters of the type before would otherwise still be in the buffer.
    ui::databuf::ResetForTests();
    Text("Name", name);
    Text("Descr", "Sea");
    Alt("SpcTyp", c.type);
    Alt(c.range, "Single");
    Alt("SHsAl", "Hs Tz");
    for (const auto& [key, v] : c.reals) Real(key, v);
    ASSERT_EQ(Call(PCCREF, "Cre+WSP+Acc"), 0) << ::testing::PrintToString(Lines());
    const std::vector<float> created = ordinates(name);
    // 201 abscissas followed by 201 ordinates. Elements 0 and 200 are the ends of the grid and
    // must be the range set above.
    ASSERT_EQ(created.size(), 402u);
    EXPECT_FLOAT_EQ(created[0], 0.2f);
    EXPECT_FLOAT_EQ(created[200], 1.6f);
    // The buffer still holds the values of the creation, so the change repeats them and must give
    // exactly the same numbers.
    EXPECT_EQ(Call(PCCHAF, "Cha+WSP+Acc"), 0) << ::testing::PrintToString(Lines());
    EXPECT_EQ(ordinates(name), created);
    EXPECT_EQ(CurrentDirectory(), 2);
  }
}

// Global because a callback receives just an action and a status; the recorder has no other way to
// hand over what it saw.
std::vector<std::string> g_replayed;
int g_destination = 0;
void Recorder(FText action, int& status) {
  g_replayed.emplace_back(FTrim(action.view()));
  // Read while the replay is running, as the destination is put back before the test could look.
  DAGEIC("DISP DESTINA", g_destination);
  status = 0;
}

TEST_F(Commands, PlotReplaysTheLastDisplayAndRestoresTheDestination) {
  int st = 0;
  // A blank action means that nothing has been displayed yet, and a blank origin leads to the
  // replay of the remembered items.
  DADETC("DISPLAY ACTION", " ", " ", st);
  DADETC("DISPLAY ORIGIN", " ", " ", st);
  DADEIC("DISP DESTINA", 1, " ", st);
  EXPECT_EQ(Call(PCPLOT, "Fil+Plo+Acc"), 1);
  EXPECT_TRUE(Said("No display has been performed"));
  // Stands in for the display callback under the name by which the replay calls it.
  JVREGF(rt::AsRoutine(&Recorder), "PCDISF  ", st);
  DACHTC("DISPLAY ACTION", "Dis+RVa+Acc");
  // A start value different from the 2 expected during the file plot, so that both the switch and
  // the return can be seen.
  DACHIC("DISP DESTINA", 1);
  g_replayed.clear();
  EXPECT_EQ(Call(PCPLOT, "Fil+Plo+Acc"), 0) << ::testing::PrintToString(Lines());
  EXPECT_EQ(g_replayed, std::vector<std::string>{"Dis+RVa+Acc"});
  EXPECT_EQ(g_destination, 2);
  int d = 0;
  DAGEIC("DISP DESTINA", d);
  EXPECT_EQ(d, 1);
  EXPECT_FALSE(Defined("Spec"));  // no remembered spectra
  // A refused action must leave the destination alone as well.
  EXPECT_EQ(Call(PCPLOT, "Plo+Xyz"), 1);
  DAGEIC("DISP DESTINA", d);
  EXPECT_EQ(d, 1);
}

TEST_F(Commands, RunEquationPassesOnTheSolutionStatus) {
  AddCurrentBody("SHIP");
  EXPECT_EQ(Call(PCRUNF, "Run+Equ+Upd"), 0);
  std::string alt(30, ' ');
  int st = 0, n = 0;
  XSGALT("AltFrq", FText(alt), st);
  // The update presets this choice, so the frequency list put below is the one the solver uses.
  EXPECT_EQ(FTrim(alt), "Specified Frequency");
  XSPRVC("WavDir", Reals{0}.data(), 1, n, st);
  XSPRVC("Freq", Reals{0.5f}.data(), 1, n, st);
  EXPECT_EQ(Call(PCRUNF, "Run+Equ+Acc"), 1);  // no matrices: the solution refuses
  // The data set must be the same after a refusal by the solver.
  EXPECT_EQ(CurrentDirectory(), 2);
}

// A body with diagonal matrices: RUN EQUATION replaces its motions at the
// frequencies given by the solution of the equation of motion.
TEST_F(Commands, RunEquationSolvesAtTheGivenFrequencies) {
  using kif::fixture::HydroValue;
  kif::fixture::HydroModel h;
  h.bodies = {{1, "SHIP", "", 1, {100.0}}};
  h.conditions = {{1, 1, 0.0}};
  h.headings = {0};
  h.frequencies = {0.5, 1.0, 1.5};
  h.kinds = {"W1EXFORC", "W1MOTION"};
  // The four values of the equation of motion, the same for the six degrees of freedom; with no
  // coupling terms each motion can be checked by one division.
  const double m = 4, k = 9, a = 1, b = 0.5;
  h.matrices = {{11, 1, 1, m}, {31, 1, 1, k}, {12, 1, 1, a}, {21, 1, 1, b}};
  ASSERT_EQ(ReadFile(h, "SOLVE"), 0);
  EXPECT_EQ(Call(PCRUNF, "Run+Equ+Upd"), 0);
  int st = 0, n = 0;
  XSPRVC("WavDir", Reals{0}.data(), 1, n, st);
  // Just the middle one of the three frequencies in the file is solved, so index 1 changes and
  // index 0 shows that the rest is kept.
  XSPRVC("Freq", Reals{1.0f}.data(), 1, n, st);
  ASSERT_EQ(Call(PCRUNF, "Run+Equ+Acc"), 0) << ::testing::PrintToString(test_stub::CapturedLines());
  const char* const motion[6] = {"SURGE", "SWAY", "HEAVE", "ROLL", "PITCH", "YAW"};
  // Stiffness less inertia as the real part and damping as the imaginary part, at the frequency 1:
  // 9 - (4 + 1) = 4 and 0.5.
  const std::complex<double> z(k - 1.0 * (m + a), 1.0 * b);
  for (int c = 1; c <= 6; ++c) {
    const Tf t = Get(motion[c - 1], 0.0f, 0.0f);
    ASSERT_EQ(t.n, 3);
    // The excitation force of the file, real and imaginary part, divided by that factor gives the
    // motion expected.
    const std::complex<double> f(HydroValue("W1EXFORC", 1, 0, 1, 1, c, false),
                                 HydroValue("W1EXFORC", 1, 0, 1, 1, c, true));
    const std::complex<double> x = f / z;
    // The tolerance follows the size of the motion, which differs between the degrees of freedom.
    EXPECT_NEAR(t.re[1], x.real(), 1e-5 * std::abs(x)) << c;
    EXPECT_NEAR(t.im[1], x.imag(), 1e-5 * std::abs(x)) << c;
    // The other frequencies keep the motions read.
    EXPECT_FLOAT_EQ(t.re[0], static_cast<float>(HydroValue("W1MOTION", 1, 0, 0, 1, c, false))) << c;
  }
}

}  // namespace
}  // namespace resp::test
