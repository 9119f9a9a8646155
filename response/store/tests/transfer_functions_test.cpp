// The transfer-function store: control records, matching of directions and
// Froude numbers, name lists, frequencies of encounter and the FWD records.
#include "response/store/transfer_functions.h"

#include <cmath>
#include <string>
#include <vector>

#include "response/store/tests/store_fixture.h"

namespace resp::test {
namespace {

// Stores transfer functions for one body, SHIP, through the accessors and reads them back,
// checking status, count, values and captured messages together. A control record from Create has
// to come before Put, because PUTTRF refuses an unknown name with -1. Some tests step below the
// accessors and edit the lists of a record directly, to check stored forms or to damage them.
// Captured messages pile up from call to call, so they are cleared before the next message
// comparison.
class TransferFunctions : public StoreDatabase {
 protected:
  void SetUp() override {
    StoreDatabase::SetUp();
    body_ = AddCurrentBody("SHIP");
  }
  // Creates transfer function NAME of type TYPE.
  static void Create(const std::string& name, const std::string& type = "RIGID-MOTION") {
    // The text is one field of three lines side by side, here 72 characters each.
    FField typ(16, type), txt(3 * 72, "Text");
    int cpx = 1, st = 9;
    float dep = 100.0f;
    TRCACC("PUT", name, typ, txt, cpx, dep, st);
    EXPECT_EQ(st, 0);
  }
  // Stores three frequencies with the values V, 2 V, 3 V and imaginary -V.
  static int Put(const std::string& name, float dir, float fro, float v) {
    const float frq[] = {0.2f, 0.4f, 0.6f}, rea[] = {v, 2 * v, 3 * v}, ima[] = {-v, -v, -v};
    // PUTTRF takes the count by reference and sets it to 0 when it stores nothing, so it cannot be
    // a constant. The status starts at 9 so that a call that leaves it unset is noticed.
    int n = 3, st = 9;
    PUTTRF(name, dir, fro, n, frq, rea, ima, st);
    return st;
  }
  // The real value at the first frequency of DIR and FRO, and the status.
  static std::pair<float, int> Get(const std::string& name, float dir, float fro) {
    // 201 is the most frequencies one data record may hold, so a full record fits.
    float frq[201], rea[201], ima[201];
    int n = -1, st = 9;
    GETTRD(name, dir, fro, n, frq, rea, ima, st);
    // With no data rea[0] was never set; -999 stands in for it and equals no value stored by these
    // tests.
    return {n > 0 ? rea[0] : -999.0f, st};
  }
  // Counts the records of the whole table that holds TRD.FRQ, over all transfer functions. It
  // equals the number of pairs of one function only while no other function has data.
  static int DataRecords() {
    int n = -1;
    DSNREC(Field("TRD.FRQ").first, n);
    return n;
  }
  // Directory number of SHIP, used to return to the body and to check that an accessor left it
  // current.
  int body_ = 0;
};

TEST_F(TransferFunctions, StoreMatchesDirectionAndFroudeWithinTolerance) {
  struct Case {
    float dir2, fro2;
    int records;
  };
  // The cases close in on both tolerances from either side of the stored 30 and 0.1. A direction
  // 0.004 degrees off shares the record and one 0.006 off gets its own; for the Froude number
  // 0.0004 shares and 0.0006 does not.
  const Case cases[] = {
      {30.004f, 0.1f, 1}, {30.006f, 0.1f, 2}, {29.995f, 0.1f, 1}, {30.0f, 0.1004f, 1}, {30.0f, 0.1006f, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir2 + c.fro2);
    // Each case needs an empty store for its record count. The framework also runs SetUp and
    // TearDown around the test, so the fixture has to bear both being run twice in a row.
    SetUp();
    Create("RV1");
    EXPECT_EQ(Put("RV1", 30.0f, 0.1f, 1.0f), 0);
    EXPECT_EQ(Put("RV1", c.dir2, c.fro2, 5.0f), 0);
    EXPECT_EQ(DataRecords(), c.records);
    // The stored pair keeps its first direction and Froude number.
    EXPECT_EQ(Get("RV1", 30.0f, 0.1f).first, c.records == 1 ? 5.0f : 1.0f);
    // Holds in both outcomes: a replaced record and a separate second record both give the later
    // value for the second pair.
    EXPECT_EQ(Get("RV1", c.dir2, c.fro2).first, 5.0f);
    EXPECT_TRUE(Lines().empty());
    TearDown();
  }
}

TEST_F(TransferFunctions, FirstStoredPairWithinToleranceWins) {
  Create("RV1");
  Put("RV1", 30.0f, 0.0f, 1.0f);
  Put("RV1", 30.006f, 0.0f, 2.0f);
  // 30.003 is within tolerance of both stored directions, 30 and 30.006, so the order of storing
  // decides.
  EXPECT_EQ(Get("RV1", 30.003f, 0.0f).first, 1.0f);
  // 30.0055 is too far from 30 but only 0.0005 from 30.006, so the search has to go on past the
  // first pair.
  EXPECT_EQ(Get("RV1", 30.0055f, 0.0f).first, 2.0f);
  float frq[201], rea[201], ima[201];
  int n = 0, st = 0;
  GETTRD("RV1", 30.0f, 0.0f, n, frq, rea, ima, st);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(std::vector<float>(frq, frq + 3), (std::vector<float>{0.2f, 0.4f, 0.6f}));
  EXPECT_EQ(std::vector<float>(ima, ima + 3), (std::vector<float>{-1, -1, -1}));
  // A reader fills no more than the caller's room.
  float two[2] = {-1, -1};
  // The room is the length of the array, 2, although three frequencies are stored. One array can
  // serve for all three outputs because only the count is checked.
  GETTRD("RV1", 30.0f, 0.0f, n, two, two, two, st);
  EXPECT_EQ(n, 2);
}

TEST_F(TransferFunctions, MissingNamesAndPairs) {
  Create("RV1");
  Put("RV1", 0.0f, 0.0f, 1.0f);
  float frq[201], rea[201], ima[201];
  int n = 9, st = 0;
  GETTRD("RV9", 0.0f, 0.0f, n, frq, rea, ima, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(n, 0);
  // The name is padded to eight characters in this message, which gives the wide gap after RV9.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Transfer function named RV9      does not exist",
                                               "No transfer function data returned"}));
  // Both lines belong to one message, so a single severity is captured.
  EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{2});
  test_stub::ClearCaptured();
  n = 9;
  GETTRD("RV1", 45.0f, 0.0f, n, frq, rea, ima, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Transfer function RV1     , for wave direction 45.0",
                                               "and Froude number 0.00     does not exist.",
                                               "No transfer function data returned"}));
  test_stub::ClearCaptured();
  n = 3;
  PUTTRF("RV9", 0.0f, 0.0f, n, frq, rea, ima, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(n, 0);
  EXPECT_TRUE(Said("No transfer function data stored"));
  test_stub::ClearCaptured();
  FField typ(16), txt(3 * 72);
  int cpx = 0;
  float dep = 0;
  TRCACC("GET", "RV9", typ, txt, cpx, dep, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Transfer function named RV9      does not exist",
                                               "No transfer function control data returned"}));
  test_stub::ClearCaptured();
  int ndir = 5, nfro = 5;
  float dirs[4], fros[4];
  TRFDFR("RV9", ndir, dirs, nfro, fros, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(ndir + nfro, 0);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Transfer function named RV9      does not exist"});
  float re = 0, im = 0;
  // The frequency is matched with a tolerance too: 0.4005 finds the stored 0.4, whose real value
  // is 2 * 1.
  GETTRV("RV1", 0.0f, 0.0f, 0.4005f, re, im, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(re, 2.0f);
  test_stub::ClearCaptured();
  // 0.5 lies between the stored 0.4 and 0.6 and is not interpolated. A missing frequency gives -2
  // without a message, which sets it apart from a missing name or pair, which gives -1 with one.
  GETTRV("RV1", 0.0f, 0.0f, 0.5f, re, im, st);
  EXPECT_EQ(st, -2);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(TransferFunctions, ControlRecordRoundTrip) {
  FField typ(20, "EXCITATION-FORCE"), txt(3 * 40, "");
  // Positions count from 1 and include both ends, so 41 to 80 is the second of the three
  // 40-character lines. The first line stays blank, which checks that the lines keep their places.
  txt.text().sub(41, 80).assign("second line");
  int cpx = 3, st = 9;
  float dep = 55.5f;
  TRCACC("PUT", "F1", typ, txt, cpx, dep, st);
  EXPECT_EQ(st, 0);
  FField typ2(20), txt2(3 * 40);
  int cpx2 = 0;
  float dep2 = 0;
  TRCACC("GET", "F1", typ2, txt2, cpx2, dep2, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(typ2.view(), typ.view());
  EXPECT_EQ(txt2.view(), txt.view());
  EXPECT_EQ(cpx2, 3);
  EXPECT_EQ(dep2, 55.5f);
}

TEST_F(TransferFunctions, DistinctDirectionsAndFroudeNumbers) {
  Create("RV1");
  for (float fro : {0.0f, 0.1f}) {
    // Six pairs are stored, with each direction under two Froude numbers, so repeated values have
    // to be dropped to give 3 and 2.
    for (float dir : {0.0f, 90.0f, 180.0f}) Put("RV1", dir, fro, 1.0f);
  }
  float dirs[360], fros[100];
  int ndir = 0, nfro = 0, st = 9;
  TRFDFR("RV1", ndir, dirs, nfro, fros, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(ndir, 3);
  ASSERT_EQ(nfro, 2);
  // Directions are stored in radians and converted back, so they are compared with a margin;
  // Froude numbers are stored as given and compared exactly.
  EXPECT_NEAR(dirs[1], 90.0f, 1e-4f);
  EXPECT_NEAR(dirs[2], 180.0f, 1e-4f);
  EXPECT_EQ(fros[1], 0.1f);
  float one[1];
  // An array of length 1 has room for one direction; the count returned is the number delivered,
  // not the 3 that exist.
  TRFDFR("RV1", ndir, one, nfro, fros, st);
  EXPECT_EQ(ndir, 1);
}

TEST_F(TransferFunctions, FrequenciesOfEncounter) {
  const float w0[] = {0.5f, 1.0f};
  float w[] = {0.5f, 1.0f};
  // ENCFRQ changes the frequencies in place. At Froude number zero there is no speed and nothing
  // to convert, so the missing characteristic length is not reported either.
  ENCFRQ(2, 0.0f, 0.0f, w);
  EXPECT_EQ(std::vector<float>(w, w + 2), std::vector<float>(w0, w0 + 2));
  ENCFRQ(0, 0.2f, 0.0f, w);
  EXPECT_EQ(std::vector<float>(w, w + 2), std::vector<float>(w0, w0 + 2));
  // The characteristic length of the current data set (the body's, 2).
  const float length = 100.0f;
  int st = 0;
  DACHRA("CHAR LENGTH", 1, &length, body_, st);
  ENCFRQ(2, 0.2f, 0.0f, w);
  // Speed from the Froude number: 0.2 * sqrt(9.81 * 100) is about 6.26, so u / 9.81 is about
  // 0.639. At direction 0 the frequency 1.0 becomes about 1.639 and 0.5 becomes about 0.660.
  const float u = 0.2f * std::sqrt(9.81f * 100.0f);
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(w[i], w0[i] + (u / 9.81f) * w0[i] * w0[i], 1e-5f);
  float h[] = {1.0f};
  // ENCFRQ takes its direction in radians, unlike the accessors above, which take degrees. At pi
  // the cosine is -1 and 1.0 drops to about 0.361.
  ENCFRQ(1, 0.2f, 3.14159265f, h);
  EXPECT_NEAR(h[0], 1.0f - u / 9.81f, 1e-5f);
  EXPECT_TRUE(Lines().empty());
  // Without a characteristic length the wave frequencies stay.
  DADLRA("CHAR LENGTH");
  // The input is the result of the previous call, so an unchanged value is again about 0.361.
  ENCFRQ(1, 0.2f, 0.0f, h);
  EXPECT_NEAR(h[0], 1.0f - u / 9.81f, 1e-5f);
  EXPECT_TRUE(Said("Frequencies of encounter not formed: no characteristic length"));
}

TEST_F(TransferFunctions, NameListsByType) {
  struct Def {
    const char* name;
    const char* type;
  };
  const Def defs[] = {{"RV10", "RES-VAR-DERIVED"}, {"SURGE", "RIGID-MOTION"},   {"RV2", "RES-VAR-DERIVED"},
                      {"HEAVE", "RIGID-MOTION"},   {"FX", "EXCITATION-FORCE"},  {"SF1", "SECTIONAL-FORCE"},
                      {"DRIFT", "DRIFT-FORCE"},    {"P1", "PANEL-PRESSURE"},    {"TS", "TIME-SERIES"},
                      {"MDF", "MEAN-DRIFT-FORCE"}, {"GR3", "GENERAL-RESPONSE"}, {"EL", "SEA-SURFACE-ELEV"}};
  for (const Def& d : defs) Create(d.name, d.type);
  // Reads the names back from slots of 72 characters, slot k starting at 72 * k, and trims the
  // blanks.
  auto list = [](const char* field, const char* type, int max) {
    std::string names(static_cast<std::size_t>(72 * max), ' ');
    int n = -1;
    RSTFNL(field, type, max, n, names.data(), 72);
    std::vector<std::string> v;
    for (int k = 0; k < n; ++k) v.emplace_back(FTrim(std::string_view(names).substr(72 * k, 72)));
    return v;
  };
  // A blank type lists the rigid motions first, then the excitation force, then the others by
  // name, with numbers in names compared as numbers: RV2 before RV10. TS, the time series, is left
  // out.
  EXPECT_EQ(list("TRC.NAM", " ", 50), (std::vector<std::string>{"HEAVE", "SURGE", "FX", "DRIFT", "EL", "GR3", "MDF",
                                                                "P1", "RV2", "RV10", "SF1"}));
  // BASIC covers rigid motions, excitation forces and sectional forces, in that order.
  EXPECT_EQ(list("TRC.NAM", "BASIC", 50), (std::vector<std::string>{"HEAVE", "SURGE", "FX", "SF1"}));
  // RES-VAR also picks the type RES-VAR-DERIVED. Here RV10 comes before RV2, unlike in the list
  // without a type.
  EXPECT_EQ(list("TRC.NAM", "RES-VAR", 50), (std::vector<std::string>{"RV10", "RV2"}));
  EXPECT_TRUE(Lines().empty());
  // A full list stops with the group that filled it.
  EXPECT_EQ(list("TRC.NAM", " ", 3), (std::vector<std::string>{"HEAVE", "SURGE", "FX"}));
  EXPECT_TRUE(Lines().empty());
  // Room for one name ends inside the group of HEAVE and SURGE, so this is reported; room for
  // three ended exactly at the end of a group and was not.
  EXPECT_EQ(list("TRC.NAM", " ", 1), std::vector<std::string>{"HEAVE"});
  EXPECT_TRUE(Said("than declared array in the application"));
  int st = 0;
  SETCDR(1, st);
  const auto [tab, nam] = Field("SPP.NAM");
  // Added out of order, so that the sorted result below cannot come from the order of storing.
  for (const char* p : {"PT10", "PT9", "A"}) {
    int a = -1, ierr = 0;
    DSRECN(tab, a, ierr);
    PutText(tab, a, nam, p);
  }
  EXPECT_EQ(list("SPP.NAM", " ", 10), (std::vector<std::string>{"A", "PT9", "PT10"}));
}

TEST_F(TransferFunctions, WaveDirectionRecords) {
  struct Case {
    float dir;
    // The direction in hundredths of a degree plus 36000: -90 gives -9000 + 36000 = 27000, and
    // 12.345 gives 1235 + 36000 = 37235.
    int key;
  };
  // Keys as the scatter-diagram reader forms them: halves away from zero,
  // and 1.005 (a float just below it) under 100 hundredths, not 101.
  const Case cases[] = {{-90.0f, 27000},  {0.0f, 36000},    {12.345f, 37235},
                        {359.99f, 71999}, {-0.125f, 35987}, {1.005f, 36100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    FField txt(80, "Direction text"), sta(8, "SCAT1");
    float prb = 0.25f;
    int st = 9;
    FWDACC("PUT", c.dir, txt, prb, sta, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(CurrentDirectory(), body_);
    EXPECT_EQ(FwdKey(c.dir), c.key);
    // The record is kept in directory 1 even though the body was current for the store, so the
    // direct search has to switch there and back.
    SETCDR(1, st);
    const auto [tab, key] = Field("FWD.DIR");
    int ipos = 0, a = -1;
    DSFIKY(tab, key, c.key, ipos, a);
    ASSERT_NE(a, -1);
    float ang = 0;
    DSRVA1(JGET, tab, a, Field("FWD.ANG").second, ang);
    // The angle is stored in radians and not rounded like the key: 12.35 instead of 12.345 would
    // be off by about 9e-5, well beyond the margin.
    EXPECT_NEAR(ang, c.dir * 3.14159265f / 180.0f, 1e-6f);
    SETCDR(body_, st);
    FField txt2(80), sta2(10);
    float prb2 = 0;
    FWDACC("GET", c.dir, txt2, prb2, sta2, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(txt2.str(), "Direction text");
    EXPECT_EQ(sta2.str(), "SCAT1");
    EXPECT_EQ(prb2, 0.25f);
    EXPECT_EQ(CurrentDirectory(), body_);
  }
  FField txt(72), sta(8);
  float prb = 0;
  int st = 0;
  // A direction that was not stored gives -1 without a message, unlike a missing transfer
  // function.
  FWDACC("GET", 45.0f, txt, prb, sta, st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(Lines().empty());
  // A direction that no key holds is neither found nor stored.
  for (const float dir : {std::nanf(""), 1.0e12f}) {
    // 1.0e12 degrees would be 1.0e14 hundredths, more than an int key can hold, and a NaN has no
    // integer value. Only PUT reports this; GET treats it as not found.
    FWDACC("GET", dir, txt, prb, sta, st);
    EXPECT_EQ(st, -1);
    EXPECT_TRUE(Lines().empty());
    FWDACC("PUT", dir, txt, prb, sta, st);
    EXPECT_EQ(st, -1);
    EXPECT_TRUE(Said("cannot be stored: no key holds it"));
    test_stub::ClearCaptured();
  }
}

TEST_F(TransferFunctions, LimitsAreRefused) {
  Create("RV1");
  std::vector<float> v(202, 1.0f);
  int n = 202, st = 0;
  PUTTRF("RV1", 0.0f, 0.0f, n, v.data(), v.data(), v.data(), st);
  EXPECT_EQ(st, kLimitStatus);
  // The refusal comes before a data record is created, so none is left behind.
  EXPECT_EQ(DataRecords(), 0);
  EXPECT_TRUE(Said("Transfer function RV1 would hold 202 frequencies in one data record;"));
  EXPECT_TRUE(Said("at most 201 are allowed."));
  n = 201;
  PUTTRF("RV1", 0.0f, 0.0f, n, v.data(), v.data(), v.data(), st);
  EXPECT_EQ(st, 0);
  // Together with direction 0 these 359 directions make 360 records, the most allowed. They lie a
  // whole degree apart, so none matches another.
  for (int k = 1; k < 360; ++k) ASSERT_EQ(Put("RV1", static_cast<float>(k), 0.0f, 1.0f), 0);
  EXPECT_EQ(DataRecords(), 360);
  test_stub::ClearCaptured();
  // 0.5 matches neither 0 nor 1 and would need a record of its own, the 361st.
  EXPECT_EQ(Put("RV1", 0.5f, 0.0f, 1.0f), kLimitStatus);
  EXPECT_TRUE(Said("would hold 361 data records;"));
  EXPECT_EQ(DataRecords(), 360);
  // A stored pair can still be replaced.
  EXPECT_EQ(Put("RV1", 359.0f, 0.0f, 7.0f), 0);
  EXPECT_EQ(Get("RV1", 359.0f, 0.0f).first, 7.0f);
}

TEST_F(TransferFunctions, DamagedRecordsAreReported) {
  struct Case {
    const char* field;  // list changed
    int value;          // -1: the control record's own address as a data record
    const char* report;
    int put;  // status of a store of the same pair
  };
  const Case cases[] = {
      {"TRC.TFD", 0, "its lists TRC.DIR, TRC.FWS and TRC.TFD hold 1, 1 and 2 entries", kDamagedStatus},
      {"TRC.DIR", 0, "its lists TRC.DIR, TRC.FWS and TRC.TFD hold 2, 1 and 1 entries", kDamagedStatus},
      // A store replaces the data record whole.
      {"TRD.REA", 0, "its lists TRD.FRQ, TRD.REA and TRD.IMA hold 3, 4 and 3 entries", 0},
      {"TRC.TFD", -1, "which is no data record", kDamagedStatus},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.report);
    SetUp();
    Create("RV1");
    Put("RV1", 10.0f, 0.0f, 1.0f);
    const auto [ctab, nam] = Field("TRC.NAM");
    const int rec = FindByKey(ctab, nam, "RV1", 8);
    const auto [tab, fld] = Field(c.field);
    // Fields of the control table are changed in the control record, the others in the data record
    // that its first TRC.TFD entry points to.
    const int target = tab == ctab ? rec : Ints(ctab, rec, Field("TRC.TFD").second)[0];
    if (c.value == -1) {
      // The address of the control record itself where a data record belongs.
      ReplaceReals(ctab, rec, Field("TRC.DIR").second, nullptr, 0);
      int addr = rec, one = 1;
      // The direction list is emptied, the address list rewritten and the direction put back, so
      // all three lists still hold one entry. That leaves the wrong address as the only damage to
      // be found.
      DEDYIA(5, ctab, rec, fld, 1, one, std::span<int>(&addr, 1));
      AppendReal(ctab, rec, Field("TRC.DIR").second, 10.0f * kDegToRad);
    } else if (std::string(c.field) == "TRC.TFD") {
      // The extra entry makes the list one longer than its partners, and that difference in length
      // is what gets reported.
      AppendInt(tab, target, fld, 12345);
    } else {
      AppendReal(tab, target, fld, 1.0f);
    }
    test_stub::ClearCaptured();
    EXPECT_EQ(Get("RV1", 10.0f, 0.0f).second, kDamagedStatus);
    EXPECT_TRUE(Said("Transfer function named RV1 is damaged:"));
    EXPECT_TRUE(Said(c.report));
    // Damaged control lists cannot tell where the pair belongs, so the store is refused. With
    // sound control lists a bad data record is simply overwritten.
    EXPECT_EQ(Put("RV1", 10.0f, 0.0f, 1.0f), c.put);
    TearDown();
  }
}

TEST_F(TransferFunctions, SecondOrderStore) {
  FField typ(16, "SECOND-ORDER"), txt(3 * 72, "Sum frequency");
  int cpx = 1, st = 9;
  float dep = 0;
  TR2ACC("PUT", "QTF1", typ, txt, cpx, dep, st);
  EXPECT_EQ(st, 0);
  // One data record as the second-order transfer writes it.
  const auto [ctab, nam] = Field("2TC.NAM");
  const int rec = FindByKey(ctab, nam, "QTF1", 8);
  const auto [dtab, fr1] = Field("2TD.FR1");
  int a = -1, ierr = 0;
  DERECN(dtab, a, ierr);
  const float v[] = {0.1f, 0.2f};
  for (const char* f : {"2TD.FR1", "2TD.FR2", "2TD.REA", "2TD.IMA"}) ReplaceReals(dtab, a, Field(f).second, v, 2);
  // The four lists run in parallel: entry k of each belongs to the same data record, so each gets
  // one value. Directions go in as radians.
  AppendReal(ctab, rec, Field("2TC.DI1").second, 90.0f * kDegToRad);
  AppendReal(ctab, rec, Field("2TC.DI2").second, 180.0f * kDegToRad);
  AppendReal(ctab, rec, Field("2TC.FWS").second, 0.0f);
  AppendInt(ctab, rec, Field("2TC.TFD").second, a);
  float f1[2500], f2[2500], re[2500], im[2500];
  int n = 0;
  // Both directions are matched with a tolerance, here 0.003 and 0.002 degrees off.
  GETTR2("QTF1", 90.003f, 179.998f, 0.0f, n, f1, f2, re, im, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(im[1], 0.2f);
  // The first direction matches but the second is stored as 180, and both have to agree.
  GETTR2("QTF1", 90.0f, 90.0f, 0.0f, n, f1, f2, re, im, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Second order transfer function QTF1 for wave directions 90.0     90.0",
                                               "does not exist.", "No transfer function data returned"}));
  test_stub::ClearCaptured();
  GETTR2("QTF9", 90.0f, 90.0f, 0.0f, n, f1, f2, re, im, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Second order transfer function named QTF9 does not exist.",
                                               "No transfer function data returned"}));
  test_stub::ClearCaptured();
  TR2ACC("GET", "QTF9", typ, txt, cpx, dep, st);
  EXPECT_EQ(st, -1);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Second order transfer function named QTF9 does not exist.",
                                               "No transfer function control data returned"}));
}

}  // namespace
}  // namespace resp::test
