/*
 * Checks the interface that stores typed values under text keys in a data buffer, through both the
 * fixed-width XS calls and the FiAi calls. The tests store a value, read it back by another route,
 * and compare the status, the output arguments and the text printed on the message channels. The
 * fixture resets the shared environment around each test, but inside a test the keys persist, so
 * later checks often build on earlier ones. Texts and vectors that the FiAi getters hand out are
 * freed by the test.
 */
#include "ui/appif.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/text/wf_text.h"
#include "ui/tests/ui_test_util.h"

namespace {

using ui::test::OutputCapture;

// The buffer and message state are process-wide, so the reset runs on both sides: before, against
// leftovers from other suites, and after, for whatever runs next.
class AppIf : public ::testing::Test {
 protected:
  void SetUp() override { ui::test::ResetEnvironment(); }
  void TearDown() override { ui::test::ResetEnvironment(); }
};

TEST_F(AppIf, StatusMapping) {
  // Pairs of internal code and XS status. Only -1 changes sign; -2 to -5 and -99 pass unchanged,
  // and codes without a status of their own, here -10 and -13, become -90.
  const int codes[][2] = {{0, 0}, {-1, 1}, {-2, -2}, {-3, -3}, {-4, -4}, {-5, -5}, {-99, -99}, {-10, -90}, {-13, -90}};
  for (const auto& c : codes) EXPECT_EQ(ui::XsStatusOfCode(c[0]), c[1]) << c[0];
}

TEST_F(AppIf, XstestOptions) {
  // An option matches a whole word between plus signs: "Ac" does not satisfy "ACC". Case and
  // trailing blanks are ignored, as the padded "PCK" shows.
  EXPECT_TRUE(XSTEST("ACC", "Run+Fat+Acc"));
  EXPECT_FALSE(XSTEST("ACC", "Ac"));
  EXPECT_TRUE(XSTEST("PCK     ", "Run+pck   "));
  EXPECT_FALSE(XSTEST("UPD", "Run+Fat+Acc"));
  int st = 0;
  XSUNDF("Val", st);
  EXPECT_EQ(st, 0);
  // A key marked undefined still counts as existing, so IDENT and UND both hold until a value is
  // stored.
  EXPECT_TRUE(XSTEST("IDENT", "Val"));
  EXPECT_TRUE(XSTEST("UND", "Val"));
  XSPINT("Val", 3, st);
  EXPECT_FALSE(XSTEST("UND", "Val"));
  EXPECT_TRUE(XSTEST("INT", "Val"));
  // An integer answers to LOG as well as INT.
  EXPECT_TRUE(XSTEST("LOG", "Val"));
  EXPECT_FALSE(XSTEST("TEXT", "Val"));
  XSPREA("R", 1.5f, st);
  EXPECT_TRUE(XSTEST("REA", "R"));
  EXPECT_FALSE(XSTEST("LONGWORD", "R"));
  EXPECT_FALSE(XSTEST("IDENT", "Nothing"));
  // The environment's buffer compares keys exactly.
  EXPECT_FALSE(XSTEST("IDENT", "VAL"));
}

TEST_F(AppIf, GetsAndTheirStatuses) {
  OutputCapture out;
  int st = 0;
  XSPINT("I", 5, st);
  // The XS calls fill the whole field with blanks and add no terminator, so the text is compared
  // by explicit length. A type mismatch blanks all eight characters.
  char text[8];
  XSGTXT("I", FText(text, 8), st);
  EXPECT_EQ(st, -2);
  EXPECT_EQ(std::string(text, 8), "        ");
  // An error is shown whatever the print level.
  EXPECT_EQ(out.Chan(101), "   ** Key: I contains INT data, not TXT data\n");
  out.Clear();
  test_stub::CapturedLines().clear();
  // Not stored: 1, and nothing shown at the print levels Off and Error.
  int v = 7;
  XSGINT("Missing", v, st);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(v, 0);
  ui::SetXsPrintLevel(1);
  XSGINT("Missing", v, st);
  EXPECT_EQ(st, 1);
  EXPECT_TRUE(test_stub::CapturedLines().empty());
  EXPECT_EQ(out.Chan(101) + out.Chan(102), "");

  // A cut text: -4 with the first characters.
  XSPTXT("T", "abcdefghijklmnopqrstuvwxyz0123", st);
  char twenty[20];
  XSGTXT("T", FText(twenty, 20), st);
  // Thirty characters into a field of twenty: the first twenty arrive, a to t, and the status
  // tells of the cut.
  EXPECT_EQ(st, -4);
  EXPECT_EQ(std::string(twenty, 20), "abcdefghijklmnopqrst");

  // A vector cut to the room given: -3, the count and the first texts.
  const char five[] = "a    b    c    d    e    ";
  int n = 0;
  XSPTVC("V", five, 5, 5, n, st);
  EXPECT_EQ(n, 5);
  // Room for two fields of five characters, without a terminator.
  char two[2 * 5];
  int count = 0;
  XSGTVC("V", two, 5, 2, count, st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::string(two, 10), "a    b    ");
  int iv[3] = {1, 2, 3};
  XSPIVC("IV", iv, 3, n, st);
  int got[3] = {0, 0, 0};
  XSGIVC("IV", got, 3, count, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(got[2], 3);
  int nval = 0, len = 0;
  XSGNVL("V", nval, len, st);
  EXPECT_EQ(nval, 5);
  // The length is that of the longest text without its padding: 1 for "a", although the fields
  // were 5 wide.
  EXPECT_EQ(len, 1);
  XSGNVL("none", nval, len, st);
  EXPECT_EQ(st, 1);
}

TEST_F(AppIf, RoomsAndIndexesOutOfRangeGiveTheirStatus) {
  int st = 0, n = 0;
  const int iv[] = {1, 2, 3};
  XSPIVC("IV", iv, 3, n, st);
  XSPTVC("T", "a   b   c   ", 4, 3, n, st);
  XSPTXT("S", "text", st);
  ASSERT_EQ(st, 0);
  // A room below 1 fetches nothing; stored values then make a cut vector.
  struct Case {
    const char* key;
    int room;
    int status;
    int count;
  } cases[] = {{"IV", 3, 0, 3},        {"IV", 2, -3, 2},     {"IV", 0, -3, 0}, {"IV", -1, -3, 0},
               {"IV", INT_MIN, -3, 0}, {"Missing", 0, 1, 0}, {"S", 0, -2, 0},  {"S", 3, -2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.room));
    int out[3] = {0, 0, 0};
    int count = -1;
    // A room below 1 comes with a null array, so any write by the call would crash the test
    // instead of passing unnoticed.
    XSGIVC(c.key, c.room > 0 ? out : nullptr, c.room, count, st);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(count, c.count);
    float rout[3];
    XSGRVC(c.key, c.room > 0 ? rout : nullptr, c.room, count, st);
    // The integer vector read as reals is a type mismatch whatever the room, so -2 takes
    // precedence over the cut status -3. The other keys give the same status for both getters.
    EXPECT_EQ(st, c.key[0] == 'I' ? -2 : c.status);
    // These failures are reported through the status argument alone; the message status must stay
    // 0.
    EXPECT_EQ(MsgStatusCode(), 0);
  }
  char fields[3 * 4];
  int count = -1;
  XSGTVC("T", fields, 4, 0, count, st);
  EXPECT_EQ(st, -3);
  EXPECT_EQ(count, 0);
  // A field width of 0 is treated like a room of 0, even with room for three texts.
  XSGTVC("T", fields, 0, 3, count, st);
  EXPECT_EQ(st, -3);
  XSGTVC("T", fields, 4, 3, count, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(count, 3);
  // Text indexes count from 1.
  const int indexes[][2] = {{INT_MIN, -3}, {-1, -3}, {0, -3}, {1, 0}, {3, 0}, {4, -3}, {INT_MAX, -3}};
  for (const auto& c : indexes) {
    char text[4];
    XSGTV1("T", c[0], FText(text, 4), st);
    EXPECT_EQ(st, c[1]) << c[0];
  }
}

TEST_F(AppIf, ASuccessKeepsTheCallersPendingMessage) {
  // The line is put before the calls, so a call that cleared the messages on success would lose
  // it. The failed XSTEST comparison must leave it alone too.
  MsgPutLine("Building a message");
  int st = 0, v = 0;
  XSPINT("I", 1, st);
  XSGINT("I", v, st);
  EXPECT_EQ(st, 0);
  FiRequestSetFlag("F");
  EXPECT_FALSE(XSTEST("FLAG", "none"));
  char* line = MsgGetLine(0);
  EXPECT_STREQ(line, "Building a message");
  std::free(line);
}

TEST_F(AppIf, ControlKeyRequests) {
  int st = 0, n = 0;
  XSPTVC("SetAppState", "A   B   ", 4, 2, n, st);
  EXPECT_EQ(n, 2);
  // Requesting the clearing of B takes it out of SetAppState. The second request, spelled "b",
  // adds nothing, so one entry remains with its first spelling.
  XSPTVC("ClrAppState", "B   ", 4, 1, n, st);
  XSPTVC("ClrAppState", "b   ", 4, 1, n, st);  // already held, case ignored
  char** v = nullptr;
  int count = 0;
  FiAiGetTextVec("SetAppState", v, count);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(v[0], "A");
  WfStrVecFree(count, v);
  FiAiGetTextVec("ClrAppState", v, count);
  ASSERT_EQ(count, 1);
  EXPECT_STREQ(v[0], "B");
  WfStrVecFree(count, v);
  // Clearing a flag and then setting it leaves it only in SetAppFlag.
  FiRequestClrFlag("X");
  FiRequestSetFlag("X");
  EXPECT_EQ(FiAiNumValues("SetAppFlag"), 1);
  // Once its last flag is taken out, the key itself disappears instead of staying as an empty
  // vector.
  EXPECT_EQ(FiAiKnown("ClrAppFlag"), 0);
}

TEST_F(AppIf, ItemValuesAndConversions) {
  EXPECT_EQ(FiAiSetUndefined("K"), 0);
  EXPECT_EQ(FiAiKnown("K"), 1);
  char* t = FiAiTypeText("K");
  EXPECT_STREQ(t, "UND");
  std::free(t);
  EXPECT_EQ(FiAiNumValues("K"), 0);
  // "1.5" is no integer, so the conversion is refused with -11 and the undefined mark survives; as
  // a real the same text is stored and replaces the mark.
  EXPECT_EQ(FiAiPutValFromText("K", kVtInteger, "1.5"), -11);
  EXPECT_EQ(FiAiKnown("K"), 1);  // still only marked
  EXPECT_EQ(FiAiPutValFromText("K", kVtReal, "1.5"), 0);
  t = FiAiTypeText("K");
  EXPECT_STREQ(t, "REA");
  std::free(t);
  EXPECT_EQ(FiAiPutValFromText("K", 9, "1"), -7);
  EXPECT_EQ(FiAiPutValFromText("N", kVtName, "-A"), -11);
  const char* blank[] = {"   "};
  // A vector holding nothing but a blank text is stored as undefined, not as a vector of one
  // value.
  EXPECT_EQ(FiAiPutVecFromTexts("Vec", kVtDouble, 1, blank), 0);
  t = FiAiTypeText("Vec");
  EXPECT_STREQ(t, "UND");
  std::free(t);
  const char* nums[] = {"1", "x"};
  EXPECT_EQ(FiAiPutVecFromTexts("Vec", kVtInteger, 2, nums), -11);

  FiAiPutText("F", "   ");
  int st = 0;
  t = FiAiGetValAsText("F", kVtFilename, st);
  EXPECT_EQ(st, 0);
  // A blank file name comes back as one blank, whatever number of blanks was stored.
  EXPECT_STREQ(t, " ");
  std::free(t);
  FiAiPutText("F", " bad name ");
  t = FiAiGetValAsText("F", kVtName, st);
  EXPECT_EQ(st, -11);
  // A failed conversion returns null, so there is nothing to free.
  EXPECT_EQ(t, nullptr);
  FiAiPutReal("R", 100.0f);
  t = FiAiGetValAsText("R", kVtReal, st);
  EXPECT_STREQ(t, "100.0");
  std::free(t);
  // A real that six digits do not give back gets the digits that do.
  FiAiPutReal("R", 1234567.5f);
  t = FiAiGetValAsText("R", kVtReal, st);
  EXPECT_STREQ(t, "1234567.5");
  std::free(t);
  const float reals[] = {0.1f, 1234567.5f, 1.0f / 3.0f};
  FiAiPutRealVec("Reals", reals, 3);
  int count = 0;
  char** texts = FiAiGetVecAsText("Reals", kVtReal, count, st);
  ASSERT_EQ(count, 3);
  EXPECT_STREQ(texts[0], "0.1");
  EXPECT_STREQ(texts[1], "1234567.5");
  // A float third needs eight digits to read back as the same value; six would give 0.333333.
  EXPECT_STREQ(texts[2], "0.33333334");
  WfStrVecFree(count, texts);
  FiAiPutReal("R", 100.0f);
  // A double likewise, beyond its fourteen digits.
  FiAiPutDbl("D", 0.1 + 0.2);
  t = FiAiGetValAsText("D", kVtDouble, st);
  EXPECT_STREQ(t, "0.30000000000000004");
  std::free(t);
  const double doubles[] = {0.1, 1.0 / 3.0};
  FiAiPutDblVec("Doubles", doubles, 2);
  texts = FiAiGetVecAsText("Doubles", kVtDouble, count, st);
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(texts[0], "0.1");
  EXPECT_STREQ(texts[1], "0.3333333333333333");
  WfStrVecFree(count, texts);
  OutputCapture out;
  t = FiAiGetValAsText("R", 8, st);
  EXPECT_EQ(st, -7);
  EXPECT_EQ(out.Chan(102), "FiAiGetValAsText called with illegal fieldtype: 8 and Ident R\n");

  // Validity: the flag, -1 for a known key without one, else 0.
  EXPECT_EQ(FiAiValidity("R"), -1);
  EXPECT_EQ(FiAiValidity("none"), 0);
  FiAiSetValidity("R", 0);
  // Zero therefore has two meanings: an unknown key, or a flag set to 0.
  EXPECT_EQ(FiAiValidity("R"), 0);
}

// Appending to a vector of each numeric type: to an absent key, to the
// values put before, to a key marked undefined (the mark goes), and to a key
// of another type (refused, the key unchanged).
template <typename T>
void CheckAppend(int (*put)(const char*, const T*, int), int (*append)(const char*, const T*, int),
                 int (*get)(const char*, T*&, int&), const char* type) {
  const T first[] = {T(1), T(2)}, more[] = {T(3), T(4), T(5)};
  // Copies the stored vector and frees the original. A failed get gives an empty vector, which
  // then fails the comparison.
  auto values = [&](const char* key) {
    T* v = nullptr;
    int n = 0;
    std::vector<T> out;
    if (get(key, v, n) == 0) out.assign(v, v + n);
    std::free(v);
    return out;
  };
  EXPECT_EQ(append("New", more, 3), 0) << type;
  EXPECT_EQ(values("New"), std::vector<T>({T(3), T(4), T(5)})) << type;
  EXPECT_EQ(put("Old", first, 2), 0) << type;
  EXPECT_EQ(append("Old", more, 3), 0) << type;
  EXPECT_EQ(values("Old"), std::vector<T>({T(1), T(2), T(3), T(4), T(5)})) << type;
  FiAiSetUndefined("Und");
  EXPECT_EQ(append("Und", first, 2), 0) << type;
  char* t = FiAiTypeText("Und");
  EXPECT_STREQ(t, type);
  std::free(t);
  // The undefined mark is a separate key with the prefix FiUndefined_, so it is looked up by
  // itself to prove it went.
  EXPECT_EQ(FiAiKnown("FiUndefined_Und"), 0) << type;
  FiAiPutText("Txt", "abc");
  EXPECT_EQ(append("Txt", first, 2), -2) << type;
  t = FiAiTypeText("Txt");
  EXPECT_STREQ(t, "TXT");
  std::free(t);
  // The next type reuses the same key names; without clearing, "New" would no longer be absent and
  // would hold a vector of the previous type.
  XSCLRB();
}

TEST_F(AppIf, NumericVectorsAreAppended) {
  CheckAppend<int>(FiAiPutIntVec, FiAiAppIntVec, FiAiGetIntVec, "IVC");
  CheckAppend<float>(FiAiPutRealVec, FiAiAppRealVec, FiAiGetRealVec, "RVC");
  CheckAppend<double>(FiAiPutDblVec, FiAiAppDblVec, FiAiGetDblVec, "DVC");
}

TEST_F(AppIf, NumberFormatsAreMeasured) {
  FiMeasureNumberFormats();
  char* r = WfRealText(1.0f / 3.0f);
  // These formats keep a fixed number of digits, six for a real and fourteen for a double, unlike
  // FiAiGetValAsText, which gives a third as 0.33333334.
  EXPECT_STREQ(r, "0.333333");
  std::free(r);
  char* d = WfDblText(1.0 / 3.0);
  EXPECT_STREQ(d, "0.33333333333333");
  std::free(d);
  // Measuring must leave no key named Dummy behind in the buffer.
  EXPECT_EQ(FiAiKnown("Dummy"), 0);
}

}  // namespace
