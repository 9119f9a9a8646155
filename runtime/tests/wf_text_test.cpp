/*
 * Checks null-tolerant helpers on plain C strings, from copying, quoting and matching to linked
 * lists and the conversion of numbers and dates. Functions that return a new text hand it to the
 * caller, so the tests pass it through Take, which copies and frees it; text variables and lists
 * are released by their own functions instead. Scanning calls keep their place in a position
 * passed by reference. The number formats are shared state: the test that changes them puts the
 * defaults back, on which later exact comparisons rely.
 */
#include "runtime/text/wf_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

const char* const kNull = "<null>";

// Takes ownership of a new text and gives it as a string ("<null>" for null).
std::string Take(char* p) {
  if (!p) return kNull;
  std::string s(p);
  std::free(p);
  return s;
}

TEST(WfText, CopiesJoinsAndTrims) {
  EXPECT_EQ(WfStrLen(nullptr), 0);
  EXPECT_EQ(Take(WfStrDup(nullptr)), kNull);
  EXPECT_EQ(Take(WfStrNDup("abcdef", 3)), "abc");
  EXPECT_EQ(Take(WfStrNDup("ab", 5)), "ab");
  EXPECT_EQ(Take(WfStrCat("ab", nullptr)), "ab");
  EXPECT_EQ(Take(WfStrCat(nullptr, nullptr)), kNull);
  EXPECT_EQ(Take(WfStrCat("ab", "cd")), "abcd");
  EXPECT_EQ(WfIsEmpty(nullptr), 1);
  // Null counts as empty but not as blank, so the two tests are not interchangeable.
  EXPECT_EQ(WfIsBlank(nullptr), 0);
  EXPECT_EQ(WfIsBlank(" \t\r\n"), 1);
  EXPECT_EQ(WfIsBlank(" x"), 0);
  // Nothing is left after trimming, and the result is null instead of an empty text, so callers
  // must test for it.
  EXPECT_EQ(Take(WfStrTrim("   ")), kNull);
  EXPECT_EQ(Take(WfStrTrim(" a b \t")), "a b");
  EXPECT_EQ(Take(WfStrUpper("Ab1-z")), "AB1-Z");
  EXPECT_EQ(Take(WfStrLower("Ab1-Z")), "ab1-z");
}

TEST(WfText, TextVariablesAreReplacedAndFreed) {
  char* v = nullptr;
  WfStrAppend(&v, "ab");
  WfStrAppend(&v, nullptr);
  WfStrAppend(&v, "cd");
  EXPECT_STREQ(v, "abcd");
  // Source and target are the same memory, so the old text has to stay readable until the joined
  // one is complete.
  WfStrAppend(&v, v);  // appending the variable's own text
  EXPECT_STREQ(v, "abcdabcd");
  WfStrCase(&v, 'u');
  EXPECT_STREQ(v, "ABCDABCD");
  WfStrCase(&v, 'x');
  EXPECT_STREQ(v, "ABCDABCD");
  WfStrSet(&v, v);  // storing the same text keeps it alive
  EXPECT_STREQ(v, "ABCDABCD");
  WfStrSet(&v, WfStrDup("new"));
  EXPECT_STREQ(v, "new");
  WfStrFree(&v);
  EXPECT_EQ(v, nullptr);
  WfStrFree(nullptr);
  WfStrAppend(nullptr, "x");
}

TEST(WfText, Quoting) {
  EXPECT_EQ(Take(WfQuote("it's", '\'')), "'it''s'");
  // An empty text is quoted as one blank, and WfQuotedGet below reads an empty quoted text back as
  // one blank, so empty and blank are the same in this notation.
  EXPECT_EQ(Take(WfQuote("", '\'')), "' '");
  EXPECT_EQ(Take(WfQuote("'done'", '\'')), "'done'");
  EXPECT_EQ(Take(WfQuote("'", '\'')), "''''");  // a lone quote is not a quoted text
  EXPECT_EQ(Take(WfQuote("x", 0)), kNull);
  EXPECT_EQ(Take(WfQuoteIfBlank("a b", '"')), "\"a b\"");
  EXPECT_EQ(Take(WfQuoteIfBlank("a\tb", '"')), "a\tb");
  EXPECT_EQ(Take(WfQuoteIfBlank("", '"')), "\" \"");

  int pos = 0;
  EXPECT_EQ(Take(WfQuotedGet("''", '\'', pos)), " ");
  EXPECT_EQ(pos, 2);
  pos = 2;
  // The opening quote is at offset 2 and the text with its doubled quote spans seven characters,
  // so the position ends at 9, just after the closing quote.
  EXPECT_EQ(Take(WfQuotedGet("x 'it''s' y", '\'', pos)), "it's");
  EXPECT_EQ(pos, 9);
  pos = 0;
  // The last two quotes stand for one quote character, so the text is never closed; the position
  // stays put, and the caller can try another reading.
  EXPECT_EQ(Take(WfQuotedGet("'open''", '\'', pos)), kNull);
  EXPECT_EQ(pos, 0);
  EXPECT_EQ(Take(WfQuotedGet("abc", '\'', pos)), kNull);
  pos = 10;
  EXPECT_EQ(Take(WfQuotedGet("abc", '\'', pos)), kNull);
}

TEST(WfText, NextTokenWalksTheText) {
  int pos = 0;
  const char* t = "  abc def";
  EXPECT_EQ(Take(WfNextToken(t, 0, pos)), "abc");
  EXPECT_EQ(pos, 5);
  EXPECT_EQ(Take(WfNextToken(t, 0, pos)), "def");
  EXPECT_EQ(pos, 9);
  EXPECT_EQ(Take(WfNextToken(t, 0, pos)), kNull);

  pos = 0;
  const char* q = " 'a b' c";
  EXPECT_EQ(Take(WfNextToken(q, '\'', pos)), "a b");
  EXPECT_EQ(Take(WfNextToken(q, '\'', pos)), "c");
  EXPECT_EQ(Take(WfNextToken(q, '\'', pos)), kNull);
}

TEST(WfText, StringVectorsAndFields) {
  const int widths[3] = {3, 2, 4};
  // Fields of 3, 2 and 4 columns with a gap of 1 start at offsets 0, 4 and 7, so X and Y are
  // skipped. Only two characters are left for the last field, which is filled up with blanks.
  char** f = WfSplitFields("abcXdeYfg", 3, widths, 1);
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f[0], "abc");
  EXPECT_STREQ(f[1], "de");
  EXPECT_STREQ(f[2], "fg  ");
  EXPECT_EQ(WfStrVecMaxLen(3, f), 4);
  EXPECT_EQ(Take(WfJoinFields(f, 3, widths, 1)), "abc de fg  ");

  const char* src[3] = {"toolong", nullptr, "z"};
  // Long entries are cut and a null one becomes blanks, so the columns stay aligned: 3 + 2 + 2 + 2
  // + 4 = 13 characters.
  EXPECT_EQ(Take(WfJoinFields(src, 3, widths, 2)), "too      z   ");
  char** dup = WfStrVecDup(3, src);
  ASSERT_NE(dup, nullptr);
  EXPECT_STREQ(dup[0], "toolong");
  EXPECT_EQ(dup[1], nullptr);
  WfStrVecFree(3, dup);
  WfStrVecFree(3, f);

  const int bad[2] = {3, -1};
  EXPECT_EQ(WfSplitFields("abc", 2, bad, 0), nullptr);
  EXPECT_EQ(WfSplitFields("abc", 0, widths, 0), nullptr);
  EXPECT_EQ(WfPtrVecNew(0), nullptr);
}

TEST(WfText, ComparisonsAndSearch) {
  EXPECT_EQ(WfStrEq("a", "a"), 1);
  EXPECT_EQ(WfStrEq("a", nullptr), 0);
  EXPECT_EQ(WfStrEq(nullptr, nullptr), 0);
  EXPECT_EQ(WfStrNEq("abcX", "abcY", 3), 1);
  EXPECT_EQ(WfStrEqNoCase("Print", "PRINT"), 1);
  EXPECT_EQ(WfStrEqNoCase("Print", "PRINTS"), 0);
  EXPECT_EQ(WfStrNEqNoCase("ab", "AB", 5), 1);
  EXPECT_EQ(WfStrNEqNoCase("ab", "ABC", 5), 0);
  EXPECT_EQ(WfStrFind("de", "abcdef"), 3);
  EXPECT_EQ(WfStrFind("DE", "abcdef"), -1);
  EXPECT_EQ(WfStrFindNoCase("DE", "abcdef"), 3);
  EXPECT_EQ(WfStrFind("x", nullptr), -1);
}

TEST(WfText, NumericAwareOrdering) {
  // Digit runs compare as numbers, so ITEM7 comes before ITEM12 though 7 is above 1 as a
  // character. Letters in front decide first, as in B1 against A22, case does not count, and null
  // sorts first.
  struct Case {
    const char* a;
    const char* b;
    int want;
  };
  const Case cases[] = {
      {"ITEM7", "ITEM12", -1}, {"ITEM12", "ITEM7", 1}, {"item2", "ITEM2", 0}, {"AB", "ABC", -1},
      {"A10", "A9", 1},        {"A9", "A9", 0},        {nullptr, "A", -1},    {"A", nullptr, 1},
      {nullptr, nullptr, 0},   {"B1", "A22", 1},       {"12", "7", 1},        {"", "A", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WfStrCmpNum(c.a, c.b), c.want) << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null");
  }

  std::vector<std::string> in = {"ITEM12", "item2", "B", "ITEM7", "A10", "A9", "ITEM100", "a"};
  std::vector<char*> v;
  for (const auto& s : in) v.push_back(WfStrDup(s.c_str()));
  // The sort has to permute the pointers without losing or doubling one, since Take frees them
  // below. No two inputs compare equal, so the expected order does not depend on how ties fall.
  WfVecSort(static_cast<int>(v.size()), v.data());
  std::vector<std::string> got;
  for (char* p : v) got.push_back(Take(p));
  EXPECT_EQ(got, (std::vector<std::string>{"a", "A9", "A10", "B", "item2", "ITEM7", "ITEM12", "ITEM100"}));
}

TEST(WfText, WildcardMatch) {
  // * stands for any run, even an empty one, and & for exactly one character, so *& needs at least
  // one character and RUN*&& at least five. A caseFlag of 1 makes case count.
  struct Case {
    const char* pattern;
    const char* text;
    int caseFlag;
    int want;
  };
  const Case cases[] = {
      {"*.MOD", "RUN1.MOD", 0, 1},
      {"*.MOD", "run1.mod", 0, 1},
      {"*.MOD", "run1.mod", 1, 0},
      {"A&", "AB", 0, 1},
      {"A&", "A", 0, 0},
      {"A&", "ABC", 0, 0},
      {"A*", "A", 0, 1},
      {"A*", "BA", 0, 0},
      {"*B", "AAB", 0, 1},
      {"*B", "ABA", 0, 0},
      {"A&C", "AXC", 0, 1},
      {"A*C*E", "ABCDCE", 0, 1},
      {"*", "", 0, 1},
      {"", "", 0, 1},
      {"", "A", 0, 0},
      {"*&B", "XB", 0, 1},
      {"*&B", "B", 0, 0},
      {"*&", "ABC", 0, 1},
      {"*&", "", 0, 0},
      {"RUN*&&", "RUN1", 0, 0},
      {"RUN*&&", "RUN123", 0, 1},
      {nullptr, "A", 0, 0},
      {"A", nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WfWildMatch(c.pattern, c.text, c.caseFlag), c.want)
        << (c.pattern ? c.pattern : "null") << " ~ " << (c.text ? c.text : "null");
  }
  // Many stars against a long text that almost matches stay fast.
  const std::string longText(2000, 'A');
  // The text has no B, so a matcher that retried each star at each position would take time
  // growing as a high power of the 2000 characters.
  EXPECT_EQ(WfWildMatch("*A*A*A*A*A*A*A*A*B", longText.c_str(), 0), 0);
  EXPECT_EQ(WfWildMatch("*A*A*A*A*A*A*A*A*", longText.c_str(), 0), 1);
  EXPECT_EQ(WfHasWildcard("A&B"), 1);
  EXPECT_EQ(WfHasWildcard("AB"), 0);
}

TEST(WfText, AbbreviationMatch) {
  // An exact match gives -1 and an abbreviation the length of the name, 14 for PRINT-SETTINGS, so
  // a caller can tell them apart while both are nonzero. EXIT has to be spelled out: EX gives 0.
  struct Case {
    const char* name;
    const char* key;
    int want;
  };
  const Case cases[] = {
      {"PRINT", "print", -1},
      {"PRINT", "PRI", 5},
      {"PRINT", "PRINTX", 0},
      {"EXIT", "EX", 0},
      {"EXIT", "exit", -1},
      {"PRINT-SETTINGS", "PR-SET", 14},
      {"PRINT-SETTINGS", "pr-s", 14},
      {"PLOT-ORIENTATION", "P-O", 16},
      {"PLOT-PAGE-SIZE", "P-P-S", 14},
      {"PLOT-PAGE-SIZE", "P-S", 0},  // hyphen parts are not skipped as a whole
      {"PRINT", "-", 0},
      {"PRINT", "P-", 0},
      {"A B-C", "A-C", 0},  // a name with blanks has no hyphen parts
      {"PRINT", "", 0},
      {nullptr, "P", 0},
      {"PRINT", nullptr, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WfAbbrevMatch(c.name, c.key), c.want) << (c.name ? c.name : "null") << " / " << (c.key ? c.key : "null");
  }
  EXPECT_EQ(WfNameMatch("PRINT", "PR"), 1);
  EXPECT_EQ(WfNameMatch("PRINT", "*NT"), 1);
  EXPECT_EQ(WfNameMatch("PRINT", "X*"), 0);
}

TEST(WfText, AbbreviationSearchOverVectorAndList) {
  const char* v[] = {"PRINT", "PRINT-SETTINGS", "LIST"};
  EXPECT_EQ(WfVecAbbrevFind(v, 3, "PRINT"), 0);  // exact wins
  EXPECT_EQ(WfVecAbbrevFind(v, 3, "pr"), -1);    // ambiguous
  EXPECT_EQ(WfVecAbbrevFind(v, 3, "PR-S"), 1);
  EXPECT_EQ(WfVecAbbrevFind(v, 3, "L"), 2);
  EXPECT_EQ(WfVecAbbrevFind(v, 3, "X"), -2);
  EXPECT_EQ(WfVecAbbrevFind(v, 0, "L"), -2);
  const char* twice[] = {"LIST", "PRINT", "print"};
  EXPECT_EQ(WfVecAbbrevFind(twice, 3, "Print"), -1);  // two exact matches

  WfListNode* list = WfListNew("LIST");
  // Both inserts go directly after the head, so the second lands before the first and the order is
  // LIST, PRINT, PRINT-SETTINGS, which puts print at index 1.
  WfListInsAfter(list, "PRINT-SETTINGS");
  WfListInsAfter(list, "PRINT");
  EXPECT_EQ(WfListAbbrevFind(list, "print"), 1);
  EXPECT_EQ(WfListAbbrevFind(list, "P"), -1);
  EXPECT_EQ(WfListAbbrevFind(list, "LI"), 0);
  EXPECT_EQ(WfListAbbrevFind(list->next, "LI"), -2);  // searched from the node given
  EXPECT_EQ(WfListAbbrevFind(nullptr, "LI"), -2);
  WfListFree(list);
}

TEST(WfText, TextLists) {
  int added = 0;
  WfListNode* list = WfListAddUnique(nullptr, "alpha", 1, added);
  EXPECT_EQ(added, 1);
  list = WfListAddUnique(list, "beta", 1, added);
  list = WfListAddUnique(list, "gamma", 1, added);
  list = WfListAddUnique(list, "BETA", 0, added);
  EXPECT_EQ(added, 0);
  list = WfListAddUnique(list, "BETA", 1, added);
  EXPECT_EQ(added, 1);
  EXPECT_EQ(WfListCount(list), 4);
  EXPECT_STREQ(WfListText(list, 2), "gamma");
  // Offsets count from the node given and may be negative: three back from the last of four nodes
  // is the first.
  EXPECT_STREQ(WfListText(WfListLast(list), -3), "alpha");
  EXPECT_EQ(WfListText(list, 4), nullptr);
  EXPECT_EQ(WfListFirst(WfListLast(list)), list);

  WfListNode* b = WfListFind(list, "Beta", 0);
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->text, "beta");
  EXPECT_EQ(WfListFind(list, "Beta", 1), nullptr);
  int pos = 0;
  WfListNode* g = WfListFindSub(list, "MM", 0, pos);
  ASSERT_NE(g, nullptr);
  EXPECT_STREQ(g->text, "gamma");
  EXPECT_EQ(pos, 2);
  EXPECT_EQ(WfListFindSub(list, "MM", 1, pos), nullptr);
  EXPECT_EQ(pos, -1);

  WfListNode* before = WfListInsBefore(g, "pre-gamma");
  EXPECT_EQ(before->next, g);
  EXPECT_EQ(g->prev, before);
  EXPECT_STREQ(before->prev->text, "beta");

  int flags[8] = {};
  // The nodes are now alpha, beta, pre-gamma, gamma and BETA; the first four end in a small a, and
  // the flags follow list order.
  EXPECT_EQ(WfListWildFlags(list, "*a", 1, flags), 4);
  EXPECT_EQ(flags[4], 0);  // "BETA" with case counting

  int removed = 0;
  // The old head is released here, so list must be replaced by the returned pointer, whose prev
  // has been cleared.
  list = WfListRemove(list, "ALPHA", 0, removed);  // removes the first node
  EXPECT_EQ(removed, 1);
  ASSERT_NE(list, nullptr);
  EXPECT_STREQ(list->text, "beta");
  EXPECT_EQ(list->prev, nullptr);
  list = WfListRemove(list, "delta", 0, removed);
  EXPECT_EQ(removed, 0);

  WfListNode* copy = WfListCopy(list);
  int count = 0;
  char** vec = WfListToVec(copy, count);
  ASSERT_EQ(count, 4);
  EXPECT_STREQ(vec[0], "beta");
  EXPECT_STREQ(vec[3], "BETA");
  WfStrVecFree(count, vec);
  EXPECT_EQ(WfListToVec(nullptr, count), nullptr);
  EXPECT_EQ(count, 0);

  // Freeing the tail leaves the head a proper list.
  WfListFree(copy->next->next);
  EXPECT_EQ(WfListCount(copy), 2);
  EXPECT_EQ(copy->next->next, nullptr);
  WfListFree(copy);
  EXPECT_EQ(WfListFree(list), nullptr);
}

TEST(WfText, VectorSearches) {
  const char* v[] = {"1.5", "x", "1.50", "15e-1", nullptr, "2"};
  int flags[6];
  EXPECT_EQ(WfVecFind("x", v, 6), 1);
  EXPECT_EQ(WfVecFind("X", v, 6), -1);
  EXPECT_EQ(WfVecFindNoCase("X", v, 6), 1);
  EXPECT_EQ(WfVecDblFlags("1.5d0", v, 6, flags), 3);
  EXPECT_EQ(flags[0] + flags[2] + flags[3], 3);
  EXPECT_EQ(WfVecRealFlags("abc", v, 6, flags), 0);
  EXPECT_EQ(flags[0], 0);
  EXPECT_EQ(WfVecWildFlags("1*", v, 6, flags, 0), 3);
  EXPECT_EQ(flags[4], 0);
}

TEST(WfText, TextToNumber) {
  // Trailing white space is accepted and a leading blank is not. D works as an exponent letter
  // like E, while hexadecimal, infinity and values beyond the double range are refused.
  struct Case {
    const char* text;
    int ok;
    double value;
  };
  const Case cases[] = {
      {"1d-3", 1, 0.001}, {"1.5D3", 1, 1500.0}, {" 1", 0, 0},    {"1.5 ", 1, 1.5},    {"1.5x", 0, 0},
      {"-.5", 1, -0.5},   {"+2.", 1, 2.0},      {"1e5", 1, 1e5}, {"1e", 0, 0},        {".", 0, 0},
      {"-", 0, 0},        {"0x10", 0, 0},       {"1e999", 0, 0}, {"-1e999", 0, 0},    {"", 0, 0},
      {"   ", 0, 0},      {"inf", 0, 0},        {"+inf", 0, 0},  {"1.5\t\n", 1, 1.5}, {nullptr, 0, 0},
  };
  for (const Case& c : cases) {
    // -7 is not an expected value in the table, so an output written on failure shows up.
    double v = -7.0;
    EXPECT_EQ(WfTextToDbl(c.text, v), c.ok) << (c.text ? c.text : "null");
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    } else {
      EXPECT_EQ(v, -7.0) << "value untouched on failure";
    }
  }
  float f = 0;
  EXPECT_EQ(WfTextToReal("3.4e38", f), 1);
  EXPECT_EQ(WfTextToReal("3.5e38", f), 0);
  EXPECT_EQ(WfTextToReal("-1e39", f), 0);
}

TEST(WfText, TextToIntRange) {
  // The range is symmetric, so INT_MIN is refused, and a fraction is refused rather than cut off;
  // WFCTOI clamps and truncates in these cases.
  struct Case {
    const char* text;
    int ok;
    int value;
  };
  const Case cases[] = {
      {"3.0", 1, 3},
      {"3.5", 0, 0},
      {"2147483647", 1, 2147483647},
      {"-2147483647", 1, -2147483647},
      {"-2147483648", 0, 0},
      {"2147483648", 0, 0},
      {"1e10", 0, 0},
      {"12", 1, 12},
      {"-0", 1, 0},
      {"1D2", 1, 100},
  };
  for (const Case& c : cases) {
    int v = -7;
    EXPECT_EQ(WfTextToInt(c.text, v), c.ok) << c.text;
    EXPECT_EQ(v, c.ok ? c.value : -7) << c.text;
  }
}

TEST(WfText, NumberToText) {
  EXPECT_EQ(Take(WfIntText(-42)), "-42");
  EXPECT_EQ(Take(WfRealText(0.1f)), "0.1");
  // A whole number gets .0 so that it still reads as a real; with an exponent this goes into the
  // mantissa, as in 1.0e+20.
  EXPECT_EQ(Take(WfRealText(3.0f)), "3.0");
  EXPECT_EQ(Take(WfRealText(100.0f)), "100.0");
  EXPECT_EQ(Take(WfRealText(1.0f / 3.0f)), "0.333333");
  EXPECT_EQ(Take(WfDblText(1e20)), "1.0e+20");
  EXPECT_EQ(Take(WfDblText(0.1)), "0.1");
  EXPECT_EQ(Take(WfDblText(1.0 / 3.0)), "0.33333333333333");
  EXPECT_EQ(Take(WfDblText(-2.5e-7)), "-2.5e-07");

  WfSetDblFmt("%.3e");
  // The format gives 2.500e+00, from which surplus zeros and the zero exponent are removed. 25.0
  // keeps its exponent and becomes 2.5e+01.
  EXPECT_EQ(Take(WfDblText(2.5)), "2.5");
  EXPECT_EQ(Take(WfDblText(25.0)), "2.5e+01");
  WfSetDblFmt("%s");  // not a number format: refused, format kept
  EXPECT_EQ(Take(WfDblText(25.0)), "2.5e+01");
  WfSetDblFmt("%f %f");
  EXPECT_EQ(Take(WfDblText(25.0)), "2.5e+01");
  WfSetDblFmt(nullptr);
  EXPECT_EQ(Take(WfDblText(25.0)), "25.0");
  WfSetRealFmt("%8.2f");
  EXPECT_EQ(Take(WfRealText(2.0f)), "    2.0");
  // The format outlives the test, so leaving it set would change the texts that later tests
  // compare.
  WfSetRealFmt(nullptr);
  EXPECT_EQ(Take(WfRealText(2.0f)), "2.0");
}

// The text of a real that reads back as it: six digits as WfRealText gives
// them where they do, the fewest of seven to nine that do otherwise; over
// a sweep of single values from a fixed seed, every finite one below the
// largest reads back.
TEST(WfText, RealTextReadsBackAsTheValue) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.1f, "0.1"},
      {3.0f, "3.0"},
      {100.0f, "100.0"},
      {2.5f, "2.5"},
      {1e20f, "1.0e+20"},
      {-2.5e-7f, "-2.5e-07"},
      {-0.0f, "-0.0"},
      {123456.0f, "123456.0"},
      {1234567.0f, "1234567.0"},
      {1234567.5f, "1234567.5"},
      {123456.7f, "123456.7"},
      {1.0f / 3.0f, "0.33333334"},
      {0.1f + 0.2f, "0.3"},
      {16777215.0f, "16777215.0"},
      {1.00000012f, "1.0000001"},
      {3.14159274f, "3.1415927"},
      {8.9999994e-5f, "8.9999994e-05"},
      {1.0e-45f, "1.4013e-45"},
      {3.4028235e38f, "3.40282e+38"},  // no text below the largest gives it back
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Take(WfRealTextExact(c.value)), c.text) << c.text;
    float back = 0.0f;
    if (c.value < 3.4e38f) {
      EXPECT_EQ(WfTextToReal(c.text, back), 1) << c.text;
      // -0.0 equals 0.0 in this comparison, so only the text check covers the sign of zero.
      EXPECT_EQ(back, c.value) << c.text;
    }
  }
  // NaN never equals itself, so reading back cannot confirm any number of digits; the plain text
  // is expected.
  EXPECT_EQ(Take(WfRealTextExact(std::numeric_limits<float>::quiet_NaN())),
            Take(WfRealText(std::numeric_limits<float>::quiet_NaN())));
  EXPECT_EQ(Take(WfRealTextExact(std::numeric_limits<float>::infinity())),
            Take(WfRealText(std::numeric_limits<float>::infinity())));

  std::mt19937 random(4711);
  int longer = 0;
  for (int i = 0; i < 50000; ++i) {
    // Random bit patterns reach very small and very large exponents alike, unlike a uniform draw
    // from a range, but can also form NaN or infinity, which are skipped below.
    const uint32_t bits = random();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value) || std::fabs(value) > 3.4e38f) continue;
    const std::string text = Take(WfRealTextExact(value)), six = Take(WfRealText(value));
    float back = 0.0f, back_six = 0.0f;
    ASSERT_EQ(WfTextToReal(text.c_str(), back), 1) << text;
    ASSERT_EQ(back, value) << text;
    // Extra digits are allowed only where six fail, so here the two texts must be the same.
    if (WfTextToReal(six.c_str(), back_six) && back_six == value)
      ASSERT_EQ(text, six);
    else
      ++longer;
  }
  // More than half of the draws must need extra digits; otherwise the sweep would hardly test the
  // longer texts.
  EXPECT_GT(longer, 25000);
}

// The same for a double: fourteen digits where they read back, the fewest
// of fifteen to seventeen otherwise.
TEST(WfText, DoubleTextReadsBackAsTheValue) {
  // One third needs 16 digits and 0.1 + 0.2 needs 17; the single 0.1 widened to double shows its
  // own rounding error, not 0.1.
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.1, "0.1"},
      {2.5, "2.5"},
      {1e20, "1.0e+20"},
      {12345678901234.5, "12345678901234.5"},
      {1.0 / 3.0, "0.3333333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      {static_cast<double>(0.1f), "0.10000000149011612"},
  };
  for (const auto& c : cases) EXPECT_EQ(Take(WfDblTextExact(c.value)), c.text) << c.text;
  std::mt19937_64 random(4711);
  int longer = 0;
  for (int i = 0; i < 50000; ++i) {
    const uint64_t bits = random();
    double value;
    std::memcpy(&value, &bits, sizeof value);
    // The bounds keep the sweep clear of overflow and of denormal values, which lie below about
    // 2.2e-308 and carry fewer digits.
    if (!std::isfinite(value) || std::fabs(value) > 1e300 || std::fabs(value) < 1e-300) continue;
    const std::string text = Take(WfDblTextExact(value)), fourteen = Take(WfDblText(value));
    double back = 0.0;
    ASSERT_EQ(WfTextToDbl(text.c_str(), back), 1) << text;
    ASSERT_EQ(back, value) << text;
    if (text != fourteen) ++longer;
  }
  EXPECT_GT(longer, 25000);
}

TEST(WfText, Dates) {
  // A month may be a number or the start of a name, and the first fit in calendar order wins: ju
  // is June, ma is March. OKT and maj show that names from other languages count too. The year is
  // taken as written, so 99 stays 99, and text after it is ignored, while januaryx is refused.
  struct Case {
    const char* text;
    int ok, d, m, y;
  };
  const Case cases[] = {
      {"5-MAR-2004", 1, 5, 3, 2004},   {"5/OKT/99", 1, 5, 10, 99},         {"5-13-2004", 0, 0, 0, 0},
      {" 05-3-2004 ", 1, 5, 3, 2004},  {"1-ju-2000", 1, 1, 6, 2000},       {"1-ma-2000", 1, 1, 3, 2000},
      {"1-maj-2000x", 1, 1, 5, 2000},  {"1-XYZ-2000", 0, 0, 0, 0},         {"1-MAR", 0, 0, 0, 0},
      {"1-MAR-", 0, 0, 0, 0},          {"MAR-1-2000", 0, 0, 0, 0},         {"", 0, 0, 0, 0},
      {"1-januaryx-2000", 0, 0, 0, 0}, {"99999999999-1-2000", 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int d = -1, m = -1, y = -1;
    EXPECT_EQ(WfTextToDate(c.text, d, m, y), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(d, c.d) << c.text;
      EXPECT_EQ(m, c.m) << c.text;
      EXPECT_EQ(y, c.y) << c.text;
    }
  }
  EXPECT_EQ(Take(WfDateText(5, 3, 2004)), "05-MAR-2004");
  EXPECT_EQ(Take(WfDateText(31, 12, 1)), "31-DEC-1");
  EXPECT_EQ(Take(WfDateText(0, 3, 2004)), kNull);
  EXPECT_EQ(Take(WfDateText(1, 13, 2004)), kNull);
  EXPECT_EQ(Take(WfDateText(1, 1, 0)), kNull);
  EXPECT_EQ(Take(WfDateText(1, 1, 10000)), kNull);
}

}  // namespace
