// Existence tests, name lists, function data, scatter matrices and the
// per-direction spectra of directional wave spectra.
#include "environment/access.h"

#include <string>
#include <vector>

#include "environment/tests/env_fixture.h"

namespace env::test {
namespace {

// Adds shorthands to the database fixture for storing a function record and for reading a name
// list back as trimmed strings.
class Access : public EnvDatabase {
 protected:
  // A function record with NPAR parameters 1, 2, ...
  static void Function(const std::string& name, const std::string& type, int npar = 4) {
    // The text block is 216 long because FUN.TXT holds three lines of 72. The status starts at 9,
    // so the check fails if EFPFUN does not set it, and parameter i has value i, so a shifted copy
    // shows up.
    std::string typ = Pad(type, 16), text = Pad("Line one of " + name, 216);
    int scale[2] = {1, 2}, st = 9;
    std::vector<float> par(static_cast<size_t>(npar));
    for (int i = 0; i < npar; ++i) par[static_cast<size_t>(i)] = static_cast<float>(i + 1);
    EFPFUN("PUT", name, FText(typ), FText(text), scale, npar, par.data(), st);
    ASSERT_EQ(st, 0);
  }
  static std::vector<std::string> Names(const char* field, const char* prefix, int capacity) {
    // Names come back as fixed 8-character cells in one block. The question marks would show in
    // the result if a cell were counted but not filled.
    std::string block(static_cast<size_t>(capacity) * 8, '?');
    int n = -1;
    EFFLNA(field, prefix, capacity, n, block.data(), 8);
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.emplace_back(FTrim(block.substr(static_cast<size_t>(i) * 8, 8)));
    return v;
  }
};

TEST_F(Access, ExistenceByTypeAndName) {
  EXPECT_FALSE(EFFEXT("FUN.NAM", " ", " "));
  Function("ABC", "WAV-SHA-JONSWAP");
  Function("PDPM1", "WAV-SHA-PM");
  // Two functions are stored by now, but both are of type WAV-SHA, so asking for WAV-SPR must
  // still fail.
  EXPECT_FALSE(EFFEXT("FUN.NAM", "WAV-SPR", " "));
  Function("COS2", "WAV-SPR-COS", 1);
  struct Case {
    const char *field, *type, *name;
    bool exists;
  };
  const Case cases[] = {
      {"FUN.NAM", "WAV-SPR", " ", true},
      {"FUN.NAM", "WAV-SPR", "ABC", false},
      {"FUN.NAM", "WAV-SHA", "ABC", true},
      {"FUN.NAM", " ", " ", true},
      {"FUN.NAM", " ", "ABC", true},
      {"FUN.NAM", " ", "XYZ", false},
      {"FUN.NAM", "WAV-SHA-JONSWAP", "ABC", true},
      {"FUN.NAM", "WAV-SHA-JONSWAPX", "ABC", false},
      {"WST.NAM", " ", " ", false},
      {"XYZ.NAM", " ", " ", false},
  };
  // The type is matched as a prefix: WAV-SHA finds WAV-SHA-JONSWAP, while one character too many
  // finds nothing. Type and name must fit the same record, so ABC under WAV-SPR is false although
  // both occur. A blank stands for no condition, and an empty table or unknown field gives false
  // instead of an error.
  for (const Case& c : cases) EXPECT_EQ(EFFEXT(c.field, c.type, c.name), c.exists) << c.type << "/" << c.name;
}

TEST_F(Access, NameListsInKeyOrNaturalOrder) {
  // Stored as SP10, SP2, SP1, so neither expected order can come from the order of creation. With
  // type WAV-SPC the numbers count as numbers and SP2 precedes SP10; with a blank type the plain
  // key order puts SP10 before SP2.
  for (const char* n : {"SP10", "SP2", "SP1"}) Function(n, "WAV-SPC-PM");
  Function("PDPM1", "WAV-SHA-PM");
  Function("ABC", "WAV-SHA-JONSWAP");
  EXPECT_EQ(Names("FUN.NAM", "WAV-SPC", 10), (std::vector<std::string>{"SP1", "SP2", "SP10"}));
  EXPECT_EQ(Names("FUN.NAM", "WAV-SHA", 10), (std::vector<std::string>{"ABC", "PDPM1"}));
  EXPECT_EQ(Names("FUN.NAM", " ", 10), (std::vector<std::string>{"ABC", "PDPM1", "SP1", "SP10", "SP2"}));
  EXPECT_TRUE(Names("WST.NAM", " ", 10).empty());
  EXPECT_TRUE(Lines().empty());
  // More names than room: the first ones and a warning with both counts.
  EXPECT_EQ(Names("FUN.NAM", " ", 2), (std::vector<std::string>{"ABC", "PDPM1"}));
  EXPECT_TRUE(Said("Number of names in field FUN.NAM is greater"));
  EXPECT_TRUE(Said("than declared array in the application"));
  // The count reported is 3, one more than the room, and not the 5 names stored.
  EXPECT_TRUE(Said("S/R EFFLNA: NTXT=    3 , MTXT=    2"));
  EXPECT_EQ(test_stub::CapturedSeverities(), std::vector<int>{2});
}

TEST_F(Access, FunctionControlData) {
  Function("SPEC", "WAV-SPC-JONSWAP", 5);
  std::string typ(16, ' '), text(216, ' ');
  int scale[2] = {0, 0}, npar = 3, st = 9;
  // npar goes in as the room and comes out as the number fetched. The record has 5 parameters and
  // the room is 3, so par[3] must keep its 0.
  float par[5] = {0, 0, 0, 0, -7};
  EFPFUN("GET", "SPEC", FText(typ), FText(text), scale, npar, par, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(npar, 3);
  EXPECT_EQ(par[2], 3.0f);
  EXPECT_EQ(par[3], 0.0f);  // beyond the room given
  EXPECT_EQ(FTrim(typ), "WAV-SPC-JONSWAP");
  EXPECT_EQ(FTrim(text.substr(0, 72)), "Line one of SPEC");
  EXPECT_EQ(scale[1], 2);
  // A record keeps the room it was made with: more parameters are refused.
  typ = Pad("WAV-SPC-OCHIHUBB", 16);
  npar = 9;
  float more[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
  // The refusal must come before anything is written. The new type and the nines differ from what
  // is stored, so the fetch below, with type JONSWAP and fifth parameter 5, would reveal a partial
  // update.
  EFPFUN("PUT", "SPEC", FText(typ), FText(text), scale, npar, more, st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(Said("Function SPEC     has room for    5 parameters, not    9"));
  npar = 5;
  EFPFUN("GET", "SPEC", FText(typ), FText(text), scale, npar, par, st);
  EXPECT_EQ(FTrim(typ), "WAV-SPC-JONSWAP");
  EXPECT_EQ(par[4], 5.0f);
  // A name that no record has.
  test_stub::ClearCaptured();
  npar = 5;
  EFPFUN("GET", "NONE", FText(typ), FText(text), scale, npar, par, st);
  EXPECT_EQ(st, -1);
  // The count is cleared for a missing name, so a caller that loops over npar does not use old
  // values.
  EXPECT_EQ(npar, 0);
  EXPECT_TRUE(Said("Function named NONE     does not exist"));
  EXPECT_TRUE(Said("No function control data return"));
  // The directional control record is silent about a missing name.
  test_stub::ClearCaptured();
  npar = 5;
  EFPDWC("GET", "NONE", FText(typ), FText(text), scale, npar, par, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Access, FunctionValuesStoredAndReplaced) {
  Function("EQ1", "EQU-SPC-ACC", 1);
  // The receiving arrays have exactly the 201 places that EFGFRA may fill, while 250 points are
  // there to be stored.
  std::vector<float> x(250), y(250), gx(201, -1), gy(201, -1);
  for (int i = 0; i < 250; ++i) {
    x[static_cast<size_t>(i)] = 0.1f * static_cast<float>(i + 1);
    y[static_cast<size_t>(i)] = static_cast<float>(i);
  }
  int st = 9, n = 0;
  EFGFRD("EQ1", 3, x.data(), y.data(), st);
  EXPECT_EQ(st, 0);
  EFGFRA("EQ1", n, gx.data(), gy.data(), st);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(gy[2], 2.0f);
  // Points 10 and 11 of the source replace the first three, so gy[0] is 10 and gx[1] equals x[11].
  // A count of 3 would mean that the old tail had survived.
  EFGFRD("EQ1", 2, x.data() + 10, y.data() + 10, st);  // replaces all three
  EFGFRA("EQ1", n, gx.data(), gy.data(), st);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(gy[0], 10.0f);
  EXPECT_EQ(gx[1], x[11]);
  EFGFRD("EQ1", 250, x.data(), y.data(), st);
  EFGFRA("EQ1", n, gx.data(), gy.data(), st);  // at most 201
  EXPECT_EQ(n, 201);
  // The points kept are the first ones: position 200 holds the ordinate 200.
  EXPECT_EQ(gy[200], 200.0f);
  EFGFRA("NONE", n, gx.data(), gy.data(), st);
  EXPECT_EQ(st, -1);
  EFGFRD("NONE", 3, x.data(), y.data(), st);
  EXPECT_EQ(st, -1);
  // Unlike EFPFUN, these two report a missing name through the status alone.
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Access, ScatterDiagramAsMatrix) {
  const Field nam = Lookup("WST.NAM"), par = Lookup("WST.PAR"), hsi = Lookup("WST.HSI"), tzi = Lookup("WST.TZI"),
              prb = Lookup("WST.PRB");
  int room = 3, a = -1, ierr = 0;
  DERECV(nam.tab, 1, &room, &par.fld, a, ierr);
  ASSERT_EQ(ierr, 0);
  PutText(nam.tab, a, nam.fld, "SCAT", 8);
  // Position i of the three arrays is one sea state: (3, 5), (1, 7) and (1, 5) with their
  // probabilities. They are out of order and repeat Hs 1 and Tz 5, so the axes must come back
  // sorted and without duplicates.
  float hs[] = {3.0f, 1.0f, 1.0f}, tz[] = {5.0f, 7.0f, 5.0f}, p[] = {0.3f, 0.2f, 0.1f};
  for (auto [fld, v] : {std::pair{hsi.fld, hs}, std::pair{tzi.fld, tz}, std::pair{prb.fld, p}}) {
    int n = 3;
    DEDYAR(JPUT, nam.tab, a, fld, 1, n, std::span<float>(v, 3));
  }
  float ghs[625], gtz[625], m[4 * 3];
  std::fill(m, m + 12, -1.0f);
  int nhs = 0, ntz = 0, st = 9;
  EFGWSC("SCAT", 4, 0.01f, 0.01f, nhs, ghs, ntz, gtz, m, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(nhs, 2);
  ASSERT_EQ(ntz, 2);
  EXPECT_EQ(ghs[0], 1.0f);
  EXPECT_EQ(ghs[1], 3.0f);
  EXPECT_EQ(gtz[0], 5.0f);
  EXPECT_EQ(gtz[1], 7.0f);
  // The matrix is stored by columns with 4 rows, the second argument of the call, so Hs index i
  // and Tz index j are at i + 4 * j. Hs 3 with Tz 7 does not occur and keeps the -1 from before
  // the call, so callers must preset the matrix.
  EXPECT_EQ(m[0 + 0 * 4], 0.1f);   // Hs 1, Tz 5
  EXPECT_EQ(m[0 + 1 * 4], 0.2f);   // Hs 1, Tz 7
  EXPECT_EQ(m[1 + 0 * 4], 0.3f);   // Hs 3, Tz 5
  EXPECT_EQ(m[1 + 1 * 4], -1.0f);  // no cell
  EFGWSC("NONE", 4, 0.01f, 0.01f, nhs, ghs, ntz, gtz, m, st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(Lines().empty());
}

TEST_F(Access, DirectionalSpectrumPerDirection) {
  std::string typ = Pad("WAV-SPC-US2D", 16), text(216, ' ');
  int scale[2] = {1, 1}, npar = 1, st = 9;
  float par[1] = {3};
  EFPDWC("PUT", "DIR1", FText(typ), FText(text), scale, npar, par, st);
  ASSERT_EQ(st, 0);
  const float x[] = {0.5f, 1.0f, 1.5f}, y1[] = {1, 2, 3}, y2[] = {4, 5, 6}, y3[] = {7, 8, 9};
  auto directions = [] {
    const Field nam = Lookup("DWC.NAM"), dir = Lookup("DWC.DIR");
    int n = 0;
    DEDYNE(nam.tab, FindByName(nam.tab, nam.fld, "DIR1"), dir.fld, n);
    return n;
  };
  EFPDWS("DIR1", 3, 30.0f, x, y1, st);
  EXPECT_EQ(st, 0);
  EFPDWS("DIR1", 3, 30.004f, x, y2, st);  // within 0.005 degrees: replaced
  EXPECT_EQ(directions(), 1);
  // The count of 2 also shows that replacing did not move the stored angle. Against 30.0 the new
  // direction is 0.006 off and is added; against 30.004 it would be only 0.002 off and would have
  // replaced the spectrum again.
  EFPDWS("DIR1", 2, 30.006f, x, y3, st);  // beyond: a new direction
  EXPECT_EQ(directions(), 2);
  float gx[10], gy[10];
  int n = 10;
  EFGDWS("DIR1", 30.0f, n, gx, gy, st);
  EXPECT_EQ(st, 0);
  ASSERT_EQ(n, 3);
  // The first ordinate is 4, from the second store, so the values at 30 degrees were overwritten
  // and not appended.
  EXPECT_EQ(gy[0], 4.0f);
  n = 10;
  EFGDWS("DIR1", 30.006f, n, gx, gy, st);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(gy[1], 8.0f);
  n = 2;  // the room given bounds the fetch
  EFGDWS("DIR1", 30.0f, n, gx, gy, st);
  EXPECT_EQ(n, 2);
  n = 7;
  EFGDWS("DIR1", 45.0f, n, gx, gy, st);  // no such direction
  // An unknown direction leaves n at the room passed in and gives no message, so n alone does not
  // tell that nothing was fetched.
  EXPECT_EQ(n, 7);
  EXPECT_TRUE(Lines().empty());
  EFPDWS("NONE", 3, 30.0f, x, y1, st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(Said("Directional wave spectrum named NONE     does not exist"));
  EXPECT_TRUE(Said("No Directional wave spectrum data stored"));
  EFGDWS("NONE", 30.0f, n, gx, gy, st);
  EXPECT_EQ(st, -1);
  EXPECT_TRUE(Said("No Directional wave spectrum data fetched"));
}

}  // namespace
}  // namespace env::test
