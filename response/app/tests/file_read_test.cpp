// FILE READ of hydrodynamic results interface files written by the fixture
// writer: bodies, settings, first- and second-order transfer functions,
// matrices, and the refusals.
#include "response/app/file_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "response/app/tests/file_read_fixture.h"
#include "response/app/tests/hydro_models.h"
#include "response/store/matrices.h"
#include "response/store/transfer_functions.h"

namespace resp::test {
namespace {

using kif::fixture::HydroModel;
using kif::fixture::HydroValue;

std::string Text(const std::string& name, int line) {
  std::string typ(16, ' '), txt(216, ' ');
  int cpx = 0, st = 0;
  float dep = 0;
  TRCACC("GET", name, FText(typ), FText(txt), cpx, dep, st);
  if (st != 0) return "missing";
  return std::string(FTrim(std::string_view(txt).substr(static_cast<std::size_t>(72 * line), 72)));
}

bool Exists(const std::string& name) { return Text(name, 0) != "missing"; }

// Everything FILE READ stored for the data sets, as text.
std::string Dump() {
  std::ostringstream o;
  int st = 0, t = 0, fld = 0, kind = 0, nsets = 0;
  SETCDR(1, st);
  DSNAME(FPadded("SUP.NAM", 16), t, fld, kind, st);
  DSNREC(t, nsets);
  for (int ds = 1; ds <= nsets; ++ds) {
    SETCDR(ds, st);
    o << "data set " << ds << "\n";
    std::vector<char> names(500 * 8);
    int n = 0;
    RSTFNL("TRC.NAM", "", 500, n, names.data(), 8);
    for (int k = 0; k < n; ++k) {
      const std::string name(names.data() + 8 * k, 8);
      o << name << " " << Text(name, 0) << "|" << Text(name, 2) << "\n";
      int nd = 0, nf = 0;
      std::vector<float> dirs(360), fros(360);
      TRFDFR(name, nd, dirs, nf, fros, st);
      for (int d = 0; d < nd; ++d)
        for (int f = 0; f < nf; ++f) {
          const Tf t = Get(name, dirs[d], fros[f]);
          o << " " << dirs[d] << "/" << fros[f] << ":";
          for (int i = 0; i < t.n; ++i) o << " " << t.f[i] << "," << t.re[i] << "," << t.im[i];
          o << "\n";
        }
    }
    for (const char* kind : {"BODYMASS", "RESTORIN", "VISCOUS", "ANCHORIN", "ADDMASS", "POTENTIA", "DAMPING"}) {
      for (const char* owner : {"     ", " 1. 2", " 2. 1"}) {
        std::vector<float> frq(201);
        int nfr = 201;
        MATFRQ(owner, kind, nfr, frq.data(), st);
        if (st != 0) continue;
        o << kind << "[" << owner << "]";
        for (int f = 0; f < nfr; ++f) {
          float m[36];
          int r = 6, c = 6;
          GETMAT(owner, kind, frq[f], r, c, m, st);
          o << " " << frq[f] << ":" << m[0] << "," << m[35];
        }
        o << "\n";
      }
    }
  }
  test_stub::ClearCaptured();
  return o.str();
}

class FileRead : public FileReadTest {};

TEST_F(FileRead, TwoBodyFileFillsBothDataSetsAndTheCommonArea) {
  ASSERT_EQ(ReadFile(TwoBodies(), "TWO"), 0) << ::testing::PrintToString(Lines());
  EXPECT_TRUE(Said("Transferring data for body SHIP"));
  EXPECT_TRUE(Said("Current body is now: BARGE"));
  EXPECT_EQ(CurrentDirectory(), 3);
  int st = 0;
  // Settings.
  float g = 0, rho = 0;
  DAGERC("GRAVITY", g);
  DAGERC("WATER DENSITY", rho);
  EXPECT_FLOAT_EQ(g, 9.81f);
  EXPECT_FLOAT_EQ(rho, 1025.0f);
  int multiple = 0;
  DAGEIC("MULTIPLE BODY", multiple);
  EXPECT_EQ(multiple, 1);
  std::string body(16, ' ');
  DAGETC("BODY NAME", FText(body));
  EXPECT_EQ(FTrim(body), "BARGE");
  float clen[3] = {}, lower[3] = {}, upper[3] = {};
  int fws[3] = {}, n = 0;
  DAGERA("CHAR LENGTH", 3, 1, n, clen, st);
  DAGEIA("FORWARD SPEED", 3, 1, n, fws, st);
  DAGERA("LOWER FREQ", 3, 1, n, lower, st);
  DAGERA("UPPER FREQ", 3, 1, n, upper, st);
  EXPECT_EQ(clen[1], 100.0f);
  EXPECT_EQ(clen[2], 50.0f);
  EXPECT_EQ(fws[1], 2);
  EXPECT_EQ(fws[2], 2);
  EXPECT_EQ(lower[1], 0.3f);  // widened by the second-order frequencies
  EXPECT_EQ(upper[1], 1.5f);
  // Wave directions in ascending order in the common area.
  std::string txt(72, ' '), sta(8, ' ');
  float prb = 0;
  for (float d : {0.0f, 90.0f, 180.0f}) {
    FWDACC("GET", d, FText(txt), prb, FText(sta), st);
    EXPECT_EQ(st, 0) << d;
  }

  // Body 1: every first-order kind, both Froude numbers.
  SETCDR(2, st);
  for (const char* name :
       {"FORCE1", "FORCE6", "SURGE", "YAW", "HDRFT1", "HDRFT2", "HDRFT6", "DRIFT1", "DRIFT6", "SECL71", "SECL76",
        "PRES1", "PVEL11", "PVEL13", "PRES2", "ELEV1", "GRES1", "P1P1234", "PS2P12"})
    EXPECT_TRUE(Exists(name)) << name;
  EXPECT_FALSE(Exists("ELEV2"));   // Z = -5
  EXPECT_FALSE(Exists("SECL81"));  // body 2's section
  EXPECT_EQ(Text("GRES1", 0), "NXX_Element_12_Section_3");
  EXPECT_EQ(Text("P1P1234", 0), "Pressure on panel 1234 on symmetry part 1");
  EXPECT_EQ(Text("SECL74", 0), "Sectional moment in section 7");
  EXPECT_EQ(Text("PVEL12", 0), "Particle velocity in point     FKPT1");
  EXPECT_EQ(Text("HEAVE", 2), "Displacement");
  // Heading 0 is the second written (index 1); frequencies sorted
  // ascending: 0.5 (index 1), 1.0 (index 0), 1.5 (index 2).
  const float fro = kSpeed / std::sqrt(100.0f * 9.81f);
  Tf t = Get("FORCE2", 0.0f, fro);
  ASSERT_EQ(t.n, 3);
  EXPECT_EQ(t.f[0], 0.5f);
  EXPECT_EQ(t.f[2], 1.5f);
  EXPECT_FLOAT_EQ(t.re[0], HydroValue("W1EXFORC", 2, 1, 1, 1, 2, false));
  EXPECT_EQ(t.im[0], 0.0f);
  t = Get("ELEV1", 180.0f, 0.0f);
  ASSERT_EQ(t.n, 3);
  EXPECT_FLOAT_EQ(t.re[1], HydroValue("WFLUIDKN", 0, 2, 0, 1, 1, false) / (1025.0f * 9.81f));
  t = Get("PS2P12", 90.0f, 0.0f);
  ASSERT_EQ(t.n, 3);
  EXPECT_FLOAT_EQ(t.re[2], HydroValue("W1PANPRE", 1, 0, 2, 2, 1, false));
  // Second order: headings 0 and 0.001 make one direction pair; the
  // combinations sorted by the second frequency, then the first.
  std::vector<float> f1(2500), f2(2500), re(2500), im(2500);
  GETTR2("FRCDIF3", 0, 0, 0, n, f1, f2, re, im, st);
  ASSERT_EQ(n, 3);
  EXPECT_EQ((std::vector<float>{f1[0], f1[1], f1[2]}), (std::vector<float>{0.3f, 0.4f, 0.5f}));
  EXPECT_EQ((std::vector<float>{f2[0], f2[1], f2[2]}), (std::vector<float>{0.5f, 0.6f, 0.6f}));
  EXPECT_FLOAT_EQ(re[0], kif::fixture::HydroPairValue(2, 3, false));
  EXPECT_FLOAT_EQ(im[0], kif::fixture::HydroPairValue(2, 3, true));
  GETTR2("FRCSUM1", 0, 90, 0, n, f1, f2, re, im, st);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(im[0], 0.0f);  // complex flag 0
  // Every kind has its control records; the complex flag is that of the
  // condition with records (the second condition has none), -1 for kinds
  // of no record.
  const struct {
    const char* kind;
    int cpx;
  } kinds[] = {{"FRCDIF", 1}, {"FRCSUM", 0}, {"MOTDIF", -1}, {"MOTSUM", -1}};
  for (const auto& k : kinds)
    for (int c = 1; c <= 6; ++c) {
      std::string typ(16, ' '), tx(216, ' ');
      int cpx = 9;
      float dep = 0;
      TR2ACC("GET", k.kind + std::to_string(c), FText(typ), FText(tx), cpx, dep, st);
      EXPECT_EQ(st, 0) << k.kind << c;
      EXPECT_EQ(cpx, k.cpx) << k.kind << c;
    }
  // Own matrices; DAMPING = POTENTIA + VISCOUS at every potential frequency.
  std::vector<float> frq(201);
  int nf = 201;
  MATFRQ("     ", "DAMPING", nf, frq.data(), st);
  ASSERT_EQ(nf, 3);
  for (int j = 0; j < 3; ++j) {
    float m[36];
    int r = 6, c = 6;
    GETMAT("     ", "DAMPING", frq[j], r, c, m, st);
    ASSERT_EQ(st, 0);
    const int k = frq[j] == 1.0f ? 0 : frq[j] == 0.5f ? 1 : 2;
    EXPECT_FLOAT_EQ(m[33],
                    kif::fixture::HydroMatrixValue(21, 1, 1, k, 34) + kif::fixture::HydroMatrixValue(22, 1, 1, 0, 34));
  }
  // Coupling matrices in the common area, named by the body list's order
  // (BARGE 1, SHIP 2): the records of SHIP's condition on BARGE's are " 2. 1".
  nf = 201;
  MATFRQ(" 2. 1", "ADDMASS", nf, frq.data(), st);
  EXPECT_EQ(nf, 3);
  float m[36];
  int r = 6, c = 6;
  GETMAT(" 2. 1", "BODYMASS", 0.0f, r, c, m, st);
  ASSERT_EQ(st, 0);
  EXPECT_FLOAT_EQ(m[0], kif::fixture::HydroMatrixValue(11, 1, 3, 0, 1));
  // Specific points of the field points, in the common area.
  SETCDR(1, st);
  std::string sp(72, ' ');
  float xyz[3];
  GETSPP("FKPT2", FText(sp), xyz, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(xyz[2], -5.0f);
}

TEST_F(FileRead, TheThreeFormsStoreTheSameDatabase) {
  std::string first;
  for (const char* form : {"KIN", "KIF", "KIU"}) {
    TearDown();
    SetUp();
    ASSERT_EQ(ReadFile(TwoBodies(), "SAME", form), 0) << form << ::testing::PrintToString(Lines());
    const std::string d = Dump();
    EXPECT_GT(d.size(), 2000u);
    if (first.empty()) first = d;
    EXPECT_EQ(d, first) << form;
  }
}

}  // namespace
}  // namespace resp::test

namespace resp::test {
namespace {

HydroModel Single(const std::string& name) {
  HydroModel h;
  h.bodies = {{1, name, "", 1, {10.0}}};
  h.conditions = {{1, 1, 0.0}};
  h.headings = {0};
  h.frequencies = {1.0};
  h.kinds = {"W1MOTION"};
  return h;
}

HydroModel Pair() {
  HydroModel h = Single("A");
  h.bodies.push_back({2, "B", "", 2, {10.0}});
  h.conditions.push_back({2, 2, 0.0});
  return h;
}

// Settings FILE READ may change, as text.
std::string Settings() {
  float g = 0, rho = 0;
  int multiple = 0;
  std::string body(16, ' ');
  DAGERC("GRAVITY", g);
  DAGERC("WATER DENSITY", rho);
  DAGEIC("MULTIPLE BODY", multiple);
  DAGETC("BODY NAME", FText(body));
  return std::to_string(g) + " " + std::to_string(rho) + " " + std::to_string(multiple) + " " + body;
}

struct Refusal {
  const char* what;
  std::vector<HydroModel> before;  // read first
  HydroModel file;
  std::vector<std::string> said;
  int taken = 0;        // a directory made before without a data set (as the fatigue results' are)
  bool closed = false;  // and closed again
  const char* form = "KIF";
};

// H in double-width words, the heave motion of condition COND V.
HydroModel WideWithHeave(HydroModel h, int cond, double v) {
  h.wide = true;
  h.value = [cond, v](const std::string& kind, int c, int i, int j, int item, int comp, bool imag) {
    return kind == "W1MOTION" && c == cond && comp == 3 && !imag ? v : HydroValue(kind, c, i, j, item, comp, imag);
  };
  return h;
}

// H in single-width words with the heave motion of condition 1 V, or (with
// MATRIX) the first element of the added mass matrices V.
HydroModel SingleWith(HydroModel h, bool matrix, double v) {
  if (matrix) {
    h.matrix_value = [v](int type, int c1, int c2, int j, int e) {
      return type == 12 && e == 1 ? v : kif::fixture::HydroMatrixValue(type, c1, c2, j, e);
    };
  } else {
    h = WideWithHeave(h, 1, v);
  }
  h.wide = false;
  return h;
}

TEST_F(FileRead, RefusedFilesChangeNothing) {
  HydroModel eleven;
  eleven.headings = {0};
  eleven.frequencies = {1.0};
  for (int b = 1; b <= 11; ++b) eleven.conditions.push_back({b, b, 0.0});
  HydroModel conditions = Single("C");
  for (int c = 2; c <= 11; ++c) conditions.conditions.push_back({c, 1, float(c)});
  std::vector<HydroModel> nine;
  for (int b = 0; b < 9; ++b) nine.push_back(Single("S" + std::to_string(b)));
  // Other global values than those stored, which a refusal leaves.
  HydroModel single = Single("ONE"), pair = Pair();
  single.gravity = pair.gravity = 9.8;
  single.density = pair.density = 1000;
  // A body of a name stored already (in another case), a file that names
  // two bodies alike.
  HydroModel again = single, twins = pair;
  again.bodies[0].name = "One";
  twins.bodies[1].name = "a";
  // Headings that cannot be listed, which every body's transfer needs: of
  // two bodies, and of one read after another.
  HydroModel headings = pair, later = Single("WIDE");
  headings.headings.clear();
  for (int d = 0; d <= 360; ++d) headings.headings.push_back(d);
  later.headings = headings.headings;
  const std::vector<Refusal> cases = {
      {"second multiple-body file",
       {Pair()},
       Pair(),
       {"The DALMURIN data base may only contain one multiple body", "solution or one or several single bodies",
        "The FILE READ command is terminated"}},
      {"multiple-body file onto a body",
       {Single("ONE")},
       Pair(),
       {"It is not allowed to store a multiple body solution",
        "on the same data base as one or several single bodies"}},
      {"ten data sets",
       nine,
       Single("LAST"),
       {"Number of bodies or data sets stored in the same data base",
        "is too large. Maximum number including common area is  10"}},
      {"more bodies than free data sets", {nine.begin(), nine.end() - 1}, Pair(), {"is too large"}},
      {"eleven body numbers", {}, eleven, {"Number of bodies in the interface file", "Maximum number is  10"}},
      {"body stored already",
       {Single("TWO"), Single("ONE")},
       again,
       {"Body ONE of the interface file cannot be stored:", "the data base already holds data set 3 of that name",
        "The FILE READ command is terminated"}},
      {"two bodies of one name",
       {},
       twins,
       {"Body A of the interface file cannot be stored:", "the interface file holds two bodies of that name"}},
      {"eleven conditions of a body", {}, conditions, {"Number of conditions of one body"}},
      {"more than 360 headings",
       {},
       headings,
       {"The wave headings of the interface file cannot be read:", "more than 360 headings",
        "The FILE READ command is terminated"}},
      {"more than 360 headings, after a body stored",
       {Single("TWO")},
       later,
       {"more than 360 headings"},
       0,
       false,
       "KIN"},
      {"directory of the body taken",
       {},
       single,
       {"The data base directory of body ONE cannot be created", "The FILE READ command is terminated"},
       2},
      {"directory of the second body taken, closed",
       {},
       pair,
       {"The data base directory of body B cannot be created", "The FILE READ command is terminated"},
       3,
       true},
      // A double-width number that no single holds makes its record a
      // damaged one: the file is refused before anything of it is stored.
      {"a number beyond single precision in the first record",
       {},
       WideWithHeave(Single("ONE"), 1, 1.0e39),
       {"Record W1MOTION 1 1 of the results file", "is damaged:", "a number is beyond single precision",
        "The Result Interface File holds a damaged record:"},
       0,
       false,
       "KIN"},
      {"a number far beyond it in a later record, after a body stored",
       {Single("TWO")},
       WideWithHeave(Pair(), 2, -1.0e99),
       {"Record W1MOTION 2 1 of the results file", "a number is beyond single precision"},
       0,
       false,
       "KIN"},
      {"a number that is not a number",
       {},
       WideWithHeave(Single("ONE"), 1, std::nan("")),
       {"Record W1MOTION 1 1 of the results file", "a number does not read"},
       0,
       false,
       "KIN"},
      // So does a single-width word of a record of numbers that is not a
      // finite number.
      {"a single-width motion value that is not a number",
       {},
       SingleWith(Single("ONE"), false, std::nan("")),
       {"Record W1MOTION 1 1 of the results file", "is damaged:", "a number does not read",
        "The Result Interface File holds a damaged record:"},
       0,
       false,
       "KIN"},
      {"an infinite single-width motion value",
       {},
       SingleWith(Single("ONE"), false, std::numeric_limits<double>::infinity()),
       {"Record W1MOTION 1 1 of the results file", "a number is beyond single precision"},
       0,
       false,
       "KIN"},
      {"a single-width matrix value that is not a number",
       {},
       SingleWith(TwoBodies(), true, std::nan("")),
       {"Record W1MATRIX ", "of the results file", "a number does not read"},
       0,
       false,
       "KIN"},
      {"a single-width scatter-diagram cell that is not a number",
       {},
       [] {
         HydroModel h = TwoBodies();
         h.extra[0].records[0].words[7] = std::nan("");
         return h;
       }(),
       {"Record WSCATTER 1 1 of the results file", "a number does not read",
        "The Result Interface File holds a damaged record:"},
       0,
       false,
       "KIN"},
      {"an infinite single-width matrix value",
       {},
       SingleWith(TwoBodies(), true, -std::numeric_limits<double>::infinity()),
       {"Record W1MATRIX ", "of the results file", "a number is beyond single precision"},
       0,
       false,
       "KIN"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    int k = 0;
    for (const HydroModel& b : c.before) ASSERT_EQ(ReadFile(b, "B" + std::to_string(k++)), 0);
    if (c.taken > 0) {
      Open(c.taken, JNEWRW);
      int ierr = 0;
      DEDIDT(ierr);
      if (c.closed) DSDIRS(10, c.taken, 1, ierr);
      ASSERT_EQ(ierr, 0);
      SETCDR(1, ierr);
    }
    const std::string settings = Settings(), before = Dump();
    const int current = CurrentDirectory();
    test_stub::ClearCaptured();
    EXPECT_EQ(ReadFile(c.file, "REFUSED", c.form), 1);
    for (const std::string& s : c.said) EXPECT_TRUE(Said(s)) << s << ::testing::PrintToString(Lines());
    EXPECT_FALSE(Said("Transferring data for body")) << ::testing::PrintToString(Lines());
    EXPECT_EQ(CurrentDirectory(), current);
    EXPECT_EQ(Settings(), settings);
    EXPECT_EQ(Dump(), before);
  }
}

// A file of double-width words stores what the same file of single words
// stores, a value just below the largest single as itself.
TEST_F(FileRead, ADoubleWidthFileStoresWhatASingleWidthOneStores) {
  const double largest = std::nextafter(std::numeric_limits<float>::max(), 0.0f);
  HydroModel h = WideWithHeave(TwoBodies(), 1, largest);
  h.wide = false;
  ASSERT_EQ(ReadFile(h, "SINGLE", "KIN"), 0) << ::testing::PrintToString(Lines());
  const std::string single = Dump();
  int st = 0;
  SETCDR(2, st);
  EXPECT_EQ(Get("HEAVE", 90, 0).re[0], static_cast<float>(largest));
  TearDown();
  SetUp();
  h.wide = true;
  ASSERT_EQ(ReadFile(h, "WIDE", "KIN"), 0) << ::testing::PrintToString(Lines());
  EXPECT_EQ(Dump(), single);
}

TEST_F(FileRead, ScatterOnlyFileAndFileWithoutGlobalDefinition) {
  HydroModel h;
  h.global = false;
  h.gravity = 1.0;
  kif::fixture::Group scatter{"WSCATTER", 2, false, {}};
  scatter.records.push_back(kif::fixture::Numbers({1, 1, 0, 1, 1, 1, 3, 2.5, 6.5, 1.0}));
  h.extra = {scatter};
  const std::string settings = Settings();
  EXPECT_EQ(ReadFile(h, "SCATTER"), 0);
  EXPECT_TRUE(Said("Transferring scatter diagrams"));
  EXPECT_FALSE(Said("Transferring data for body"));
  EXPECT_EQ(CurrentDirectory(), 1);
  // A body without WGLOBDEF: the settings stay, the body is BODY1 in data
  // set 2, which is current, as for a file of several bodies.
  HydroModel b = Single("");
  b.global = false;
  b.gravity = 1.0;
  EXPECT_EQ(ReadFile(b, "NOGLOBAL"), 0);
  EXPECT_EQ(Settings(), settings.substr(0, settings.size() - 16) + "BODY1           ");
  EXPECT_TRUE(Said("Transferring data for body BODY1"));
  EXPECT_TRUE(Said("Current body is now: BODY1"));
  EXPECT_EQ(CurrentDirectory(), 2);
  int st = 0, fws = 0, n = 0;
  DAGEIA("FORWARD SPEED", 1, 2, n, &fws, st);
  EXPECT_EQ(fws, -1);  // one condition at speed 0
}

}  // namespace
}  // namespace resp::test

namespace resp::test {
namespace {

TEST_F(FileRead, NotesAConditionWithoutSpeedAndAFieldPointMovedByALaterFile) {
  HydroModel a = Single("A");
  a.conditions[0].has_speed = false;
  a.kinds = {"WFLUIDKN"};
  a.points = {{1, 2, 0}};
  ASSERT_EQ(ReadFile(a, "A"), 0);
  EXPECT_TRUE(Said("Body condition   1 of the interface file gives no forward speed;"))
      << ::testing::PrintToString(Lines());
  EXPECT_TRUE(Said("forward speed 0 is used"));
  HydroModel b = Single("B");
  b.kinds = {"WFLUIDKN"};
  b.points = {{1, 2, -3}};
  test_stub::ClearCaptured();
  ASSERT_EQ(ReadFile(b, "B"), 0);
  EXPECT_TRUE(Said("Specific point FKPT1 exists with other coordinates;"));
  int st = 0;
  SETCDR(1, st);
  std::string t(72, ' ');
  float xyz[3];
  GETSPP("FKPT1", FText(t), xyz, st);
  EXPECT_EQ(xyz[2], 0.0f);  // the stored point is kept
  SETCDR(3, st);
  EXPECT_FALSE(Exists("ELEV1")) << "Z below 0 in the second file";
}

// A second body at some of the first one's headings and at others: the
// headings already there keep the climate assigned to them (probability,
// text and wave statistics); the new ones get probability 0 and "NONE".
TEST_F(FileRead, ASecondBodyKeepsTheClimateOfTheHeadingsItShares) {
  HydroModel ship = Single("SHIP");
  ship.headings = {0, 90, 180};
  ASSERT_EQ(ReadFile(ship, "SHIP"), 0);
  struct Direction {
    float angle;
    float probability;
    const char* text;
    const char* statistics;
  };
  const Direction assigned[] = {
      {0, 0.5f, "Head seas", "SCAT"}, {90, 0.2f, "Beam seas", "SCAT"}, {180, 0.3f, "Following seas", "SCAT2"}};
  int st = 0;
  for (const Direction& d : assigned) {
    std::string txt = FPadded(d.text, 72), sta = FPadded(d.statistics, 8);
    float prb = d.probability;
    FWDACC("PUT", d.angle, FText(txt), prb, FText(sta), st);
    ASSERT_EQ(st, 0);
  }
  HydroModel tug = Single("TUG");
  tug.headings = {90, 180, 270};
  ASSERT_EQ(ReadFile(tug, "TUG"), 0) << ::testing::PrintToString(Lines());
  const Direction expected[] = {assigned[0], assigned[1], assigned[2], {270, 0, "", "NONE"}};
  for (const Direction& d : expected) {
    std::string txt(72, ' '), sta(8, ' ');
    float prb = -1;
    FWDACC("GET", d.angle, FText(txt), prb, FText(sta), st);
    EXPECT_EQ(st, 0) << d.angle;
    EXPECT_EQ(prb, d.probability) << d.angle;
    EXPECT_EQ(FTrim(txt), d.text) << d.angle;
    EXPECT_EQ(FTrim(sta), d.statistics) << d.angle;
  }
}

// A file read after a refused one in the same session stores what it stores
// read alone: a sequential file whose copy stopped at a damaged record
// leaves nothing of it behind (its record space among them), nor does a
// refused direct-access file, in every form.
TEST_F(FileRead, AFileReadAfterARefusedOneStoresWhatItStoresAlone) {
  HydroModel good = TwoBodies();
  good.bodies[0].name = "Tug";
  good.bodies[1].name = "Lighter";
  const struct {
    const char* form;
    bool wide;
    double value;  // the heave motion of condition 1, or with INF the gravity
  } cases[] = {
      {"KIF", false, std::nan("")},
      {"KIU", false, std::nan("")},
      {"KIF", false, std::numeric_limits<double>::infinity()},
      {"KIN", false, std::nan("")},
      {"KIN", true, -std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.form) + (c.wide ? " wide " : " ") + std::to_string(c.value));
    TearDown();
    SetUp();
    HydroModel h = good;
    h.wide = c.wide;
    ASSERT_EQ(ReadFile(h, "ALONE", c.form), 0) << ::testing::PrintToString(Lines());
    const std::string alone = Dump(), settings = Settings();
    TearDown();
    SetUp();
    HydroModel bad = std::isnan(c.value) ? SingleWith(TwoBodies(), false, c.value) : TwoBodies();
    if (std::isinf(c.value)) bad.gravity = c.value;
    bad.wide = c.wide;
    EXPECT_EQ(ReadFile(bad, "REFUSED", c.form), 1);
    EXPECT_FALSE(Said("Transferring data for body")) << ::testing::PrintToString(Lines());
    ASSERT_EQ(ReadFile(h, "AFTER", c.form), 0) << ::testing::PrintToString(Lines());
    EXPECT_TRUE(Dump() == alone);
    EXPECT_EQ(Settings(), settings);
  }
}

}  // namespace
}  // namespace resp::test
