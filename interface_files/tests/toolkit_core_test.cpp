// Flag texts, packed texts, text comparison, data-group lookup and scratch
// slots.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "interface_files/tests/kif_test_util.h"
#include "interface_files/toolkit/kif_internal.h"
#include "interface_files/toolkit/kif_toolkit.h"

namespace {

class CoreTest : public kif::test::ToolkitTest {};

TEST_F(CoreTest, FlagTexts) {
  struct Case {
    int flag;
    const char* text;
  };
  // The sign plays no part in finding a text, but an undefined flag is printed with it,
  // right-aligned in ten columns.
  const Case cases[] = {
      {-7305, "Reference outside pointer table."},    {7301, "End of result file."},
      {7356, "Record is empty or destroyed."},        {-7349, "Error closing direct access results file."},
      {7320, "ERROR MESSAGE NOT DEFINED,      7320"}, {-7399, "ERROR MESSAGE NOT DEFINED,     -7399"},
      {0, "ERROR MESSAGE NOT DEFINED,         0"},
  };
  for (const Case& c : cases) {
    // Filled with question marks, so the comparison after trimming also shows that the rest of the
    // text was blanked.
    std::string t(60, '?');
    MSGT73(c.flag, FText(t));
    EXPECT_EQ(FTrim(t), c.text) << c.flag;
  }
  // A text shorter than the message receives its first characters only, here 20.
  std::string shortt(20, ' ');
  MSGT73(7306, FText(shortt));
  EXPECT_EQ(shortt, "Record is empty or n");
}

TEST_F(CoreTest, PackedTexts) {
  std::string text = "GELREF1 ";
  std::int32_t w[21] = {};
  std::int64_t nchar = 0, nw = 0;
  // The last argument gives the direction: 1 packs the text into words, 2 unpacks it.
  IADR73(FText(text), nchar, w, nw, 1);
  EXPECT_EQ(nchar, 8);
  EXPECT_EQ(nw, 3);
  // The head word is 256 times the character count plus the word count including itself: 256 * 8 +
  // 3 = 2051.
  EXPECT_EQ(w[0], 2051);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(w + 1), 8), "GELREF1 ");
  std::string out(6, '*');
  IADR73(FText(out), nchar, w, nw, 2);
  // The receiving text is shorter than the eight characters packed, so the end is cut off.
  EXPECT_EQ(out, "GELREF");
  // Malformed items give a blank text and NCHAR 0.
  for (std::int32_t head : {256 * 9 + 3, 256 * 8 + 1, 256 * 0 + 3, 256 * 90 + 22, -5}) {
    // The heads are, in turn: 9 characters where two data words hold 8, no data words, no
    // characters, 90 characters against the limit of 80, and a negative number.
    std::int32_t bad[22] = {head};
    std::string t(8, 'x');
    IADR73(FText(t), nchar, bad, nw, 2);
    EXPECT_EQ(t, "        ") << head;
    EXPECT_EQ(nchar, 0);
  }
  // At most 80 characters are packed.
  std::string longt(100, 'a');
  IADR73(FText(longt), nchar, w, nw, 1);
  EXPECT_EQ(nchar, 80);
  // 80 characters fill 20 words, and the head makes 21, exactly the length of w.
  EXPECT_EQ(nw, 21);
}

// Names and forms compare as whole texts, blank-padded, at every length and
// with the difference at any place (also where the two halves of a longer
// text meet).
TEST(ToolkitText, SameTextComparesWholeBlankPaddedTexts) {
  struct Case {
    std::string_view a, b;
    bool same;
  };
  for (const Case& c : {Case{"RVSTRESS", "RVSTRESS", true}, Case{"RVSTRESS", "RVSTREST", false},
                        Case{"AVSTRESS", "RVSTRESS", false}, Case{"TIRPEL     ", "TIRPEL     ", true},
                        Case{"TIRPEL     ", "TIRPEL    X", false}, Case{"TIRPEL     ", "TIRPFL     ", false},
                        Case{"ABCDEFGHIJ", "ABCDEFGHXJ", false}, Case{"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOQ", false},
                        Case{"ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPR", false}, Case{"ABCDEFG", "ABCDEFH", false},
                        Case{"GNODE   ", "GNODE", true}, Case{"GNODE   ", "GNODEX  ", false}, Case{"", "   ", true}}) {
    // Each pair is compared both ways round, since padding has to work whichever text is the
    // shorter.
    EXPECT_EQ(kif::SameText(c.a, c.b), c.same) << "'" << c.a << "' '" << c.b << "'";
    EXPECT_EQ(kif::SameText(c.b, c.a), c.same) << "'" << c.b << "' '" << c.a << "'";
  }
}

TEST_F(CoreTest, LookupOfPredefinedAndUnknownGroups) {
  struct Case {
    const char* name;
    int ierr, nref, irec;
  };
  // A predefined group without a table gives 7309 with its built-in reference count and record
  // type; an unknown name gives 7331 and zeros. GCOORDXX shows that a known name at the start is
  // not enough.
  const Case cases[] = {
      {"GCOORD", 7309, 1, 2}, {"GNODE   ", 7309, 1, 3}, {"TDRESREF", 7309, 1, 4}, {"BNLOAD", 7309, 2, 5},
      {"TEXT", 7309, 0, 4},   {"RVSTRESS", 7331, 0, 0}, {"", 7331, 0, 0},         {"GCOORDXX", 7331, 0, 0},
  };
  for (const Case& c : cases) {
    int ind = 9, nref = 9, irec = 9, ierr = 0;
    LOOK73(c.name, ind, nref, irec, ierr);
    EXPECT_EQ(ind, 0) << c.name;
    EXPECT_EQ(ierr, c.ierr) << c.name;
    EXPECT_EQ(nref, c.nref) << c.name;
    EXPECT_EQ(irec, c.irec) << c.name;
  }
  int ind, nref, irec, ierr;
  LOUT73("GNODE", ind, nref, irec, ierr);
  EXPECT_EQ(ierr, 7309);
  EXPECT_EQ(nref, 1);
  EXPECT_EQ(irec, 3);
  // A blank name gives the same 7331 as LOOK73 gives for an empty one, and here a printed line as
  // well.
  LOUT73("        ", ind, nref, irec, ierr);
  EXPECT_EQ(ierr, 7331);
  EXPECT_TRUE(Printed("Data group name is blank"));
}

TEST_F(CoreTest, ScratchSlots) {
  // Before start-up every slot is "not opened": nothing can be handed out.
  int ind = 0, ierr = 0;
  SLAL73("OWNER", "DESC", ind, ierr);
  EXPECT_EQ(ierr, -1);
  SLRL73(5, ierr);  // a slot not opened is set free all the same
  EXPECT_EQ(ierr, 1);
  SLRL73(6, ierr);
  SLAL73("PTAB73", "POINTER TABLE GCOORD", ind, ierr);
  EXPECT_EQ(ierr, 0);
  // The lowest free slot is handed out, so the two slots released above come back in order.
  EXPECT_EQ(ind, 5);
  SLAL73("PTAB73", "POINTER TABLE GNODE", ind, ierr);
  EXPECT_EQ(ind, 6);
  std::string desc = "POINTER TABLE";
  desc.resize(50, ' ');
  int k = 0;
  // The description given matches as a beginning, and the full description of the slot found is
  // written back over it. It must therefore be set again before the next search.
  SLFN73("PTAB73", FText(desc), k, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(k, 5);
  EXPECT_EQ(FTrim(desc), "POINTER TABLE GCOORD");
  // A blank description matches whatever slot the owner holds.
  desc = std::string(50, ' ');
  k = 0;  // outside 1..99: continue after the last find
  SLFN73("PTAB73", FText(desc), k, ierr);
  EXPECT_EQ(k, 6);
  k = 0;
  desc = std::string(50, ' ');
  SLFN73("PTAB73", FText(desc), k, ierr);
  EXPECT_EQ(k, 5);  // wrapped
  SLFN73("OTHER", FText(desc), k, ierr);
  EXPECT_EQ(ierr, 1);
  // Slot -1 stands for no single slot: afterwards slot 5 answers 1, as did the slots above that
  // had not been handed out.
  SLRL73(-1, ierr);
  EXPECT_EQ(ierr, 0);
  SLRL73(5, ierr);
  EXPECT_EQ(ierr, 1);
  // Slots run from 1 to 99, so 100 is refused.
  SLRL73(100, ierr);
  EXPECT_EQ(ierr, -1);
}

TEST_F(CoreTest, ZeroAndVersion) {
  std::int64_t a[6] = {1, 2, 3, 4, 5, 6};
  // A count of 0 clears nothing. The next call clears two values after an offset of 2, a[2] and
  // a[3], and leaves a[4] at 5.
  ZERO73(a, 0, 3);
  EXPECT_EQ(a[0], 1);
  ZERO73(a, 2, 2);
  EXPECT_EQ(a[3], 0);
  EXPECT_EQ(a[4], 5);
  std::string n(8, ' '), t(28, ' '), v(6, ' '), x(1, '*'), y(1, '*'), d(11, ' ');
  VERS73(n, t, v, x, y, d);
  EXPECT_EQ(n, "KIFTOOLD");
  EXPECT_EQ(v, "8.3-06");
  EXPECT_EQ(x, " ");
  EXPECT_EQ(d, "10-MAR-2009");
}

}  // namespace
