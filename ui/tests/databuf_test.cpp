/*
 * Stores values under keys in named buffers, reads them back and compares both the values and the
 * reported failures. Two families of calls work on the same data: the Bf routines take
 * NUL-terminated texts, count from 0 and hand out heap memory that the tests free, while the BF
 * routines fill arrays of the caller and count from 1. Calls act on the buffer selected last, so
 * the place of a BfSelectBuffer call decides what the lines after it see. A failure leaves a
 * status code and message lines, which are read and cleared separately; the tests clear them
 * between steps so that an old code is not taken for a new one.
 */
#include "ui/databuf/databuf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "runtime/text/wf_text.h"
#include "ui/tests/ui_test_util.h"

namespace {

using ui::test::Joined;
using ui::test::TakeMessageLines;

class DataBuf : public ::testing::Test {
 protected:
  void SetUp() override { ui::test::ResetEnvironment(); }
  // Drops message lines and status code that a test left behind, so a failed expectation in one
  // test cannot disturb the next.
  void TearDown() override {
    MSGCLR();
    MSGCST();
  }
};

// Copies the text and frees the original, so callers can compare without owning memory. A null
// result becomes "(null)", because building a std::string from a null pointer is undefined.
std::string GetText(const char* key) {
  char* t = nullptr;
  BfGetTxt(key, t);
  std::string s = t ? t : "(null)";
  std::free(t);
  return s;
}

TEST_F(DataBuf, KeyMatchingIgnoresCaseExceptInExactBuffers) {
  BfPutInt("MixedKey", 7);
  int v = 0;
  BfGetInt("MIXEDKEY", v);
  EXPECT_EQ(v, 7);
  EXPECT_EQ(MsgStatusCode(), 0);

  BfSelectBuffer("Glimro");
  // Applies to the buffer selected just before. The default buffer goes on ignoring case, as the
  // last get of this test shows.
  BfSetKeyMatch(1);
  BfPutInt("MixedKey", 8);
  BfGetInt("MIXEDKEY", v);
  // v held 7 before this call, so the 0 proves that a failed get overwrites its output.
  EXPECT_EQ(v, 0);
  EXPECT_EQ(MsgStatusCode(), kBfNotFound);
  // Joined ends each message line with a bar, so this is one message in two lines.
  EXPECT_EQ(Joined(TakeMessageLines()), "Cannot find any data with key:|MIXEDKEY|");
  MSGCST();
  BfGetInt("MixedKey", v);
  EXPECT_EQ(v, 8);

  // Selecting ignores case; the other buffer kept its value.
  BfSelectBuffer("default");
  BfGetInt("mixedkey", v);
  EXPECT_EQ(v, 7);
}

TEST_F(DataBuf, TypeOfAKeyIsFixed) {
  BfPutTxt("K", "abc");
  // The refused put must leave the old text in place. Only after the key is deleted can it take
  // another type.
  BfPutInt("K", 1);
  EXPECT_EQ(MsgStatusCode(), kBfWrongType);
  EXPECT_EQ(Joined(TakeMessageLines()), "Key: K contains TXT data, not INT data|");
  EXPECT_EQ(GetText("K"), "abc");
  MSGCST();
  BfDeleteKey("K");
  BfPutInt("K", 1);
  EXPECT_EQ(MsgStatusCode(), 0);
  char* t = BfTypeName("K");
  EXPECT_STREQ(t, "INT");
  std::free(t);
}

TEST_F(DataBuf, VectorGetsByIndexAndRoom) {
  BfPutInt("I", 5);
  int n = -1;
  int* v = nullptr;
  // The second argument is the most values wanted, with 0 for no limit, and the third is the first
  // index. A single INT reads as a vector of one value.
  BfGetIvc("I", 0, 0, n, v);
  ASSERT_EQ(n, 1);
  EXPECT_EQ(v[0], 5);
  std::free(v);
  // Index 1 is just past the only value. That is no error for a vector get: the count is 0 and the
  // pointer null.
  BfGetIvc("I", 0, 1, n, v);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(v, nullptr);

  const double d[] = {1, 2, 3, 4};
  BfPutDvc("D", 4, d);
  double* dv = nullptr;
  // Room for 2 from index 1 takes the second and third of the values 1, 2, 3, 4.
  BfGetDvc("D", 2, 1, n, dv);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(dv[0], 2);
  EXPECT_EQ(dv[1], 3);
  std::free(dv);
  const double more[] = {5};
  BfAppDvc("D", 1, more);
  EXPECT_EQ(BfNumValues("D"), 5);
  // A put of no values empties the entry but keeps it.
  BfPutDvc("D", 0, nullptr);
  EXPECT_EQ(BfNumValues("D"), 0);
  char* t = BfTypeName("D");
  EXPECT_STREQ(t, "DVC");
  std::free(t);

  const char* tx[] = {"a", "b", "c"};
  BfPutTvc("T", 3, tx);
  char* one = nullptr;
  // Three texts have the indexes 0 to 2, so 3 is the first one outside. Unlike a vector get, the
  // get of one value reports this with a code.
  BfGetTv1("T", 3, one);
  EXPECT_EQ(one, nullptr);
  EXPECT_EQ(MsgStatusCode(), kBfBadIndex);
  EXPECT_EQ(Joined(TakeMessageLines()), "Illegal index: 3 for TVC Key: T|");
  MSGCST();
  BfGetTv1("T", 2, one);
  EXPECT_STREQ(one, "c");
  std::free(one);
  EXPECT_EQ(BfTextLength("T"), 1);
}

TEST_F(DataBuf, ExtremeIndexesGiveNothingOrCodeMinus3) {
  const int iv[] = {10, 20, 30};
  BfPutIvc("I", 3, iv);
  const char* tx[] = {"a", "b", "c"};
  BfPutTvc("T", 3, tx);
  // Each index goes to both families, so it means different places: 1 is the first of three values
  // for the kind-1 routines and the second for the others. INT_MIN is in the table because turning
  // it into an index from 0 by subtracting 1 would overflow an int.
  struct Case {
    int index;  // from 1 for the kind-1 routines, from 0 for the others
    int count;  // values fetched from that index on
    int first;
  } cases[] = {{INT_MIN, 0, 0}, {INT_MIN + 1, 0, 0}, {-1, 0, 0}, {0, 0, 0},
               {1, 3, 10},      {3, 1, 30},          {4, 0, 0},  {INT_MAX, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Kind 1, indexes from 1.
    int out[3] = {-1, -1, -1};
    // Starts at -1 so that a routine that never sets the count is noticed.
    int count = -1;
    BFGIVC("I", 3, c.index, count, out);
    EXPECT_EQ(count, c.count);
    if (c.count > 0) {
      EXPECT_EQ(out[0], c.first);
    }
    EXPECT_EQ(MsgStatusCode(), 0);
    int one = -1;
    BFGIV1("I", c.index, one);
    bool inside = c.index >= 1 && c.index <= 3;
    EXPECT_EQ(MsgStatusCode(), inside ? 0 : kBfBadIndex);
    // An index outside gives 0 instead of leaving the -1 set above.
    EXPECT_EQ(one, inside ? iv[c.index - 1] : 0);
    MSGCLR();
    MSGCST();
    // Three fields of four characters side by side, with no room for a closing NUL.
    char fields[3 * 4];
    BFGTVC("T", 3, c.index, count, fields, 4);
    EXPECT_EQ(count, c.count);
    char field[4];
    BFGTV1("T", c.index, FText(field, 4));
    EXPECT_EQ(MsgStatusCode(), inside ? 0 : kBfBadIndex);
    MSGCLR();
    MSGCST();
    // NUL routines, indexes from 0.
    int* v = nullptr;
    BfGetIvc("I", 0, c.index, count, v);
    // The same index counted from 0: index 1 leaves 3 - 1 = 2 values, index 0 all three and index
    // 3 none.
    EXPECT_EQ(count, c.index >= 0 && c.index < 3 ? 3 - c.index : 0);
    std::free(v);
    char** t = nullptr;
    BfGetTvc("T", 1, c.index, count, t);
    // Room for one text limits the count to 1 even where more texts follow.
    EXPECT_EQ(count, c.index >= 0 && c.index < 3 ? 1 : 0);
    if (t) WfStrVecFree(count, t);
    EXPECT_EQ(MsgStatusCode(), 0);
  }
}

TEST_F(DataBuf, KindOneTextsAreCutWithCodeMinus4) {
  // The blanks at the end of key and text are not part of them: the get uses the bare key, and the
  // message below quotes 30 characters without the blanks.
  BFPTXT("KEY   ", "abcdefghijklmnopqrstuvwxyz0123    ");
  char field[20];
  BFGTXT("KEY", FText(field, 20));
  EXPECT_EQ(std::string(field, 20), "abcdefghijklmnopqrst");
  EXPECT_EQ(MsgStatusCode(), kBfTextCut);
  EXPECT_EQ(Joined(TakeMessageLines()), "KEY: \"abcdefghijklmnopqrstuvwxyz0123\" truncated to 20 characters|");
  MSGCST();

  // Vector texts of a fixed width; indexes from 1.
  BFPTVC("V", 3, "one  two  three", 5);
  char out[3 * 4];
  int count = 0;
  BFGTVC("V", 3, 1, count, out, 4);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(std::string(out, 12), "one two thre");
  EXPECT_EQ(MsgStatusCode(), kBfVectorCut);
  MSGCST();
  TakeMessageLines();
  int iv[2] = {0, 0};
  const int src[] = {10, 20, 30};
  BFPIVC("IV", 3, src);
  // Room for 2 from index 2, counted from 1, skips the 10 and gives 20 and 30.
  BFGIVC("IV", 2, 2, count, iv);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(iv[0], 20);
  EXPECT_EQ(iv[1], 30);
}

TEST_F(DataBuf, FileRoundTripOfEveryType) {
  ui::test::TempDir dir;
  std::string path = dir.file("buf.txt");
  const int iv[] = {1, -2147483647, 2147483647};
  const float rv[] = {0.1f, -3.5e30f};
  const double dv[] = {1.0 / 3.0, -2.5e-300};
  // Texts that could be mistaken for file syntax: inner quotes, a leading quote, an empty text and
  // one that starts with the comment sign.
  const char* tv[] = {"plain", "with \"quotes\" and blanks", "\"lead", "", "%notcomment"};
  BfPutInt("an int", -5);
  BfPutIvc("IVC", 3, iv);
  BfPutRea("R", 1.25f);
  BfPutRvc("RV", 2, rv);
  BfPutDbl("D", 3.141592653589793);
  BfPutDvc("DV", 2, dv);
  BfPutTxt("T1", "say \"hi\" there");
  BfPutTxt("T2", "a\"b");
  BfPutTvc("TV", 5, tv);
  // The first put gives the entry its type and the second takes the values away, so the file must
  // keep the type with a count of 0.
  BfPutIvc("EMPTY", 1, iv);
  BfPutIvc("EMPTY", 0, nullptr);
  BfBufWrite(path.c_str());
  ASSERT_EQ(MsgStatusCode(), 0);
  std::string text = ui::test::ReadFile(path);
  EXPECT_EQ(text.rfind("% Format:  TYP key value            for INT DBL REA TXT\n", 0), 0u);
  EXPECT_NE(text.find(" IVC IVC     3\n     1\n     -2147483647\n     2147483647\n"), std::string::npos) << text;
  // A key with a blank needs quotes. The text a"b below has no blank and is written bare, while a
  // quoted text doubles its inner quotes.
  EXPECT_NE(text.find(" INT \"an int\" -5\n"), std::string::npos);
  EXPECT_NE(text.find(" TXT T2 a\"b\n"), std::string::npos);
  EXPECT_NE(text.find("     \"with \"\"quotes\"\" and blanks\"\n"), std::string::npos);
  EXPECT_NE(text.find(" IVC EMPTY     0\n"), std::string::npos);
  EXPECT_NE(text.find(" to: " + path + "\n"), std::string::npos);
  // The size is tested first because size() - 14 would wrap around for a shorter text.
  EXPECT_TRUE(text.size() > 14 && text.substr(text.size() - 14) == "% End of data\n");

  // Reading into another buffer ensures that the values checked below come from the file and not
  // from the puts above.
  BfSelectBuffer("Other");
  BfBufRead(path.c_str());
  ASSERT_EQ(MsgStatusCode(), 0) << Joined(TakeMessageLines());
  int i = 0;
  BfGetInt("an int", i);
  EXPECT_EQ(i, -5);
  int n = 0;
  int* ivr = nullptr;
  BfGetIvc("IVC", 0, 0, n, ivr);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(ivr[1], -2147483647);
  EXPECT_EQ(ivr[2], 2147483647);
  std::free(ivr);
  float r = 0;
  BfGetRea("R", r);
  EXPECT_EQ(r, 1.25f);
  float* rvr = nullptr;
  BfGetRvc("RV", 0, 0, n, rvr);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(rvr[0], 0.1f);
  EXPECT_EQ(rvr[1], -3.5e30f);
  std::free(rvr);
  double d = 0;
  BfGetDbl("D", d);
  EXPECT_NEAR(d, 3.141592653589793, 1e-14);  // 15 digits in the file
  double* dvr = nullptr;
  BfGetDvc("DV", 0, 0, n, dvr);
  ASSERT_EQ(n, 2);
  EXPECT_NEAR(dvr[0], 1.0 / 3.0, 1e-15);
  // Compared as a ratio: with an absolute tolerance even 0 would pass for a value near 1e-300.
  EXPECT_NEAR(dvr[1] / -2.5e-300, 1.0, 1e-14);
  std::free(dvr);
  EXPECT_EQ(GetText("T1"), "say \"hi\" there");
  EXPECT_EQ(GetText("T2"), "a\"b");
  char** tvr = nullptr;
  BfGetTvc("TV", 0, 0, n, tvr);
  ASSERT_EQ(n, 5);
  for (int k = 0; k < 5; ++k) EXPECT_STREQ(tvr[k], tv[k]) << k;
  WfStrVecFree(n, tvr);
  // An emptied vector is written with the count 0 and reads back so.
  EXPECT_EQ(BfNumValues("EMPTY"), 0);
  char* et = BfTypeName("EMPTY");
  EXPECT_STREQ(et, "IVC");
  std::free(et);
}

TEST_F(DataBuf, BadFilesGiveTheirCodeAndText) {
  ui::test::TempDir dir;
  // The text is a whole input file. In the first case the count 3 is followed by two values, so
  // one is reported missing; the last case fails on its second line, because the first has already
  // made K a TXT key.
  struct Case {
    const char* text;
    int code;
    const char* lines;
  } cases[] = {
      {"% c\n TVC K 3\n   \"a\"\n   \"b\"\n", kBfBadLine, "Missing 1 data values at end of file.|"},
      {" XYZ K 1\n", kBfBadLine, "Illegal data type:|XYZ|"},
      {" INT\n", kBfBadLine, "No key value specified for INT value.|"},
      {" IVC K\n", kBfBadLine, "Number of data values not specified for IVC|"},
      {" IVC K x\n", kBfBadLine, "Cannot interpret number of data values as integer:|x|"},
      {" IVC K 2\n 1\n\n", kBfBadLine, "Missing data value. Input line is empty.|"},
      {" INT K\n", kBfBadLine, "Missing data value. Input line is empty.|"},
      {" INT K 2.5\n", kBfBadLine, "Cannot interpret data value as INT: 2.5|"},
      {" TXT K x\n INT K 1\n", kBfWrongType, "Key: K contains TXT data, not INT data|"},
  };
  for (const Case& c : cases) {
    // The cases share the key K, so without a reset a type stored by one case could cause a
    // wrong-type error in the next.
    ui::databuf::ResetForTests();
    std::string path = dir.file("bad.txt");
    ui::test::WriteFile(path, c.text);
    BfBufRead(path.c_str());
    EXPECT_EQ(MsgStatusCode(), c.code) << c.text;
    EXPECT_EQ(Joined(TakeMessageLines()), c.lines) << c.text;
    MSGCST();
  }
  BfBufRead(nullptr);
  EXPECT_EQ(MsgStatusCode(), kBfNoFileName);
  EXPECT_EQ(Joined(TakeMessageLines()), "No filename specified in BfBufRead.|");
  // A short fixed path: a long one would be wrapped by the message module.
  std::string missing = "/nonexistent-vergol-dir/none.txt";
  BfBufRead(missing.c_str());
  EXPECT_EQ(MsgStatusCode(), kBfNoRead);
  EXPECT_EQ(Joined(TakeMessageLines()), "Cannot open " + missing + " for read access.|");
}

TEST_F(DataBuf, DumpAndBufferHandling) {
  ui::test::TempDir dir;
  BfPutInt("A", 1);
  const char* t[] = {"x", "y"};
  BfPutTvc("B", 2, t);
  std::string path = dir.file("dump.txt");
  BfBufDump(path.c_str(), 0);
  // With 1 the dump is added to the file, so the same text is expected twice.
  BfBufDump(path.c_str(), 1);
  EXPECT_EQ(ui::test::ReadFile(path),
            "  A :\n      1\n  B :\n      x\n      y\n"
            "  A :\n      1\n  B :\n      x\n      y\n");
  // Deleting the current buffer returns to DEFAULT; DEFAULT cannot go.
  BfSelectBuffer("Work");
  BfPutInt("W", 1);
  // Finds "Work" because buffer names are matched without regard to case.
  BfDeleteBuffer("WORK");
  char* name = BfBufferName();
  EXPECT_STREQ(name, "DEFAULT");
  std::free(name);
  BfDeleteBuffer("DEFAULT");
  EXPECT_EQ(BfNumValues("A"), 1);
  int type = 0;
  // Starts a walk whose position is kept between calls, so BfNextKey needs no key. Each name is
  // freed by the caller, and a null pointer ends the walk.
  char* k = BfFirstKey(type);
  EXPECT_STREQ(k, "A");
  EXPECT_EQ(type, kBfInt);
  std::free(k);
  k = BfNextKey(type);
  EXPECT_STREQ(k, "B");
  EXPECT_EQ(type, kBfTvc);
  std::free(k);
  EXPECT_EQ(BfNextKey(type), nullptr);
}

}  // namespace
