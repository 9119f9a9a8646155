// The sequential file forms read and written through the toolkit.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "interface_files/tests/kif_fixture.h"
#include "interface_files/tests/kif_test_util.h"
#include "interface_files/toolkit/kif_toolkit.h"

namespace {

using kif::test::OpenSeq;
using kif::test::ReadAll;
using namespace kif::fixture;

struct Rec {
  std::string name;
  int ierr;
  std::vector<float> words;
};

class SeqTest : public kif::test::ToolkitTest {
 protected:
  // Selects IN (and OUT, 0 for none) as input and output files.
  void Select(int in, bool infmt, int out, bool outfmt) {
    int ierr = 9, iu = in, ou = out;
    STAT73(iu, infmt ? "FORMATTED" : "UNFORMATTED", ou, out ? (outfmt ? "FORMATTED" : "UNFORMATTED") : "DEFAULT", 0,
           ierr);
    ASSERT_EQ(ierr, 0);
  }
  // Every record up to the end of the file (or an error).
  std::vector<Rec> ReadAllRecords(int mx = 1100) {
    std::vector<Rec> out;
    for (int guard = 0; guard < 100000; ++guard) {
      std::string name(8, ' ');
      std::vector<float> buf(static_cast<size_t>(mx));
      int nw = 0, mxbuf = mx, ierr = 0;
      GREC73(FText(name), nw, buf.data(), mxbuf, ierr);
      if (ierr == 7354) continue;
      out.push_back({name, ierr, std::vector<float>(buf.begin(), buf.begin() + std::max(nw, 0))});
      if (ierr == 7301 || ierr < 0) break;
    }
    return out;
  }
  // The first record of a file of BYTES (formatted or not), read past a
  // change of width; MXBUF as the read leaves it.
  Rec FirstRecord(const std::string& bytes, bool formatted, int& mxbuf) {
    kif::ResetForTests();
    lines_.clear();
    const std::string path = dir_.file(formatted ? "o.KIF" : "o.KIU");
    WriteFile(path, bytes);
    Rec r{std::string(8, ' '), 0, {}};
    EXPECT_EQ(OpenSeq(61, path, formatted, false), 0);
    Select(61, formatted, 0, false);
    std::vector<float> buf(64);
    int nw = 0;
    for (bool first = true; first || r.ierr == kif::kPrecisionChanged; first = false) {
      mxbuf = 64;
      GREC73(FText(r.name), nw, buf.data(), mxbuf, r.ierr);
    }
    r.words.assign(buf.begin(), buf.begin() + std::clamp(nw, 0, 64));
    rt::CloseUnit(61);
    return r;
  }
  // The copy loop: every record read is written, up to and with IEND.
  void Copy() {
    for (int guard = 0; guard < 100000; ++guard) {
      std::string name(8, ' ');
      std::vector<float> buf(1100);
      int nw = 0, mxbuf = 1100, ierr = 0;
      GREC73(FText(name), nw, buf.data(), mxbuf, ierr);
      ASSERT_GE(ierr, 0) << name;
      if (ierr == 7354) continue;
      int mx = nw, werr = 0;
      PRES73(name, nw, buf.data(), mx, werr);
      ASSERT_GE(werr, 0) << name;
      if (ierr == 7301) return;
    }
    FAIL() << "no end";
  }
};

TEST_F(SeqTest, FormattedFileReadsRecordByRecord) {
  std::string path = dir_.file("m.KIF");
  ASSERT_TRUE(WriteFile(path, KifText(SmallShellSolidModel(1, 2))));
  ASSERT_EQ(OpenSeq(61, path, true, false), 0);
  Select(61, true, 0, false);
  std::vector<Rec> r = ReadAllRecords();
  ASSERT_FALSE(r.empty());
  EXPECT_EQ(r.back().name, "IEND    ");
  EXPECT_EQ(r.back().ierr, 7301);
  // GNODE (uncounted, type 3): 5 words; GELMNT1 of the solid: 13 words.
  EXPECT_EQ(r[0].name, "GNODE   ");
  EXPECT_EQ(r[0].words, (std::vector<float>{5, 101, 1, 6, 123456}));
  const Rec* solid = nullptr;
  const Rec* td = nullptr;
  const Rec* text = nullptr;
  int rv = 0, dbl = 0;
  for (const Rec& x : r) {
    if (x.name == "GELMNT1 " && x.words.size() > 3 && x.words[3] == 21) solid = &x;
    if (x.name == "TDRESREF" && !td) td = &x;
    if (x.name == "TEXT    ") text = &x;
    if (x.name == "RVSTRESS") ++rv;
    if (x.name == "RVDSTRES") {
      ++dbl;
      EXPECT_EQ(x.words.size(), 6u);
    }
  }
  ASSERT_TRUE(solid && td && text);
  EXPECT_EQ(solid->words.size(), 13u);
  EXPECT_EQ(solid->words[12], 10.0f);
  EXPECT_EQ(rv, 6);
  EXPECT_EQ(dbl, 4);
  // TDRESREF: reference, name code 108, text code 140, name and line packed.
  EXPECT_EQ(td->words[1], 1.0f);
  EXPECT_EQ(td->words[2], 108.0f);
  EXPECT_EQ(td->words.size(), 4u + 3 + 11);
  std::string cname(8, ' ');
  std::int64_t nchar, nw;
  std::vector<std::int32_t> w(3);
  for (int i = 0; i < 3; ++i) std::memcpy(&w[static_cast<size_t>(i)], &td->words[static_cast<size_t>(4 + i)], 4);
  IADR73(FText(cname), nchar, w.data(), nw, 2);
  EXPECT_EQ(cname, "CASE001 ");
  // TEXT: two 72-character lines, 43 words.
  EXPECT_EQ(text->words.size(), 43u);
}

TEST_F(SeqTest, CopyLoopsKeepTheFilesByteForByte) {
  // One superelement with the double-precision group last (its width 24
  // lasts to the end), and two superelements of single-precision groups
  // (the first ends with IEND 1).
  Model one = SmallShellSolidModel(2, 2);
  Model two = one;
  two.superelements[0].groups.pop_back();
  two.superelements.push_back(two.superelements[0]);
  two.superelements[1].number = 2;
  struct Case {
    bool infmt, outfmt;
  };
  for (const Model& m : {two, one})
    for (Case c : {Case{true, true}, Case{false, false}, Case{true, false}, Case{false, true}}) {
      lines_.clear();
      SCOPED_TRACE(std::to_string(c.infmt) + std::to_string(c.outfmt));
      kif::ResetForTests();
      std::string in = dir_.file(c.infmt ? "a.KIF" : "a.KIU"), out = dir_.file(c.outfmt ? "b.KIF" : "b.KIU");
      if (c.infmt) {
        ASSERT_TRUE(WriteFile(in, KifText(m)));
      } else {
        ASSERT_TRUE(WriteFile(in, KiuBytes(m)));
      }
      std::filesystem::remove(out);
      ASSERT_EQ(OpenSeq(61, in, c.infmt, false), 0);
      ASSERT_EQ(OpenSeq(62, out, c.outfmt, true), 0);
      Select(61, c.infmt, 62, c.outfmt);
      // Two superelements: the first ends with IEND 1 (7302).
      for (size_t part = 0; part < m.superelements.size(); ++part) {
        for (int guard = 0; guard < 10000; ++guard) {
          std::string name(8, ' ');
          std::vector<float> buf(1100);
          int nw = 0, mxbuf = 1100, ierr = 0;
          GREC73(FText(name), nw, buf.data(), mxbuf, ierr);
          ASSERT_GE(ierr, 0) << name;
          if (ierr == 7354) continue;
          int mx = nw, werr = 0;
          PRES73(name, nw, buf.data(), mx, werr);
          ASSERT_GE(werr, 0);
          if (ierr == 7301 || ierr == 7302) break;
        }
      }
      rt::CloseUnit(61);
      rt::CloseUnit(62);
      std::string expect = c.outfmt ? KifText(m) : std::string();
      if (!c.outfmt) {
        std::vector<std::uint8_t> b = KiuBytes(m);
        expect.assign(b.begin(), b.end());
      }
      EXPECT_TRUE(ReadAll(out) == expect);
    }
}

// A file that goes from width 16 to 24 and back to 16 before a table
// definition: the copy announces each change of width, so that it reads back
// record for record as the file it copies does.
TEST_F(SeqTest, CopiesOfFilesThatChangeWidthReadBackEqual) {
  Model m = SmallShellSolidModel(1, 2);
  std::vector<Group>& gs = m.superelements[0].groups;
  auto dp = std::find_if(gs.begin(), gs.end(), [](const Group& g) { return g.is_double(); });
  auto rv = std::find_if(gs.begin(), gs.end(), [](const Group& g) { return g.name == "RVSTRESS"; });
  ASSERT_TRUE(dp != gs.end() && rv != gs.end() && !rv->predefined);
  std::rotate(rv, dp, dp + 1);  // the double group just before RVSTRESS and its table definition
  m.back_to_16 = true;
  struct Case {
    bool infmt, outfmt;
  };
  for (Case c : {Case{true, true}, Case{false, false}, Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(std::to_string(c.infmt) + std::to_string(c.outfmt));
    kif::ResetForTests();
    std::string in = dir_.file(c.infmt ? "w.KIF" : "w.KIU"), out = dir_.file(c.outfmt ? "x.KIF" : "x.KIU");
    if (c.infmt) {
      ASSERT_TRUE(WriteFile(in, KifText(m)));
    } else {
      ASSERT_TRUE(WriteFile(in, KiuBytes(m)));
    }
    std::filesystem::remove(out);
    ASSERT_EQ(OpenSeq(61, in, c.infmt, false), 0);
    Select(61, c.infmt, 0, false);
    std::vector<Rec> original = ReadAllRecords();
    rt::CloseUnit(61);
    ASSERT_EQ(original.back().ierr, 7301);
    kif::ResetForTests();
    ASSERT_EQ(OpenSeq(61, in, c.infmt, false), 0);
    ASSERT_EQ(OpenSeq(62, out, c.outfmt, true), 0);
    Select(61, c.infmt, 62, c.outfmt);
    Copy();
    rt::CloseUnit(61);
    rt::CloseUnit(62);
    kif::ResetForTests();
    ASSERT_EQ(OpenSeq(61, out, c.outfmt, false), 0);
    Select(61, c.outfmt, 0, false);
    std::vector<Rec> copy = ReadAllRecords();
    rt::CloseUnit(61);
    ASSERT_EQ(copy.size(), original.size());
    for (size_t i = 0; i < copy.size(); ++i) {
      EXPECT_EQ(copy[i].name, original[i].name) << i;
      EXPECT_EQ(copy[i].ierr, original[i].ierr) << original[i].name;
      EXPECT_EQ(copy[i].words, original[i].words) << original[i].name;
    }
  }
}

TEST_F(SeqTest, CutRecordsContinueWithGrem73) {
  // A counted record of 2000 words read 1000 at a time, formatted and
  // unformatted (blocked form).
  Model m;
  Superelement se;
  Group g;
  g.name = "RDBIG";
  g.code = 1;
  std::vector<double> v;
  for (int i = 0; i < 1999; ++i) v.push_back(i + 1);
  g.records.push_back(Numbers(v));
  se.groups.push_back(g);
  m.superelements.push_back(se);
  for (bool fmt : {true, false}) {
    SCOPED_TRACE(fmt);
    kif::ResetForTests();
    std::string path = dir_.file(fmt ? "big.KIF" : "big.KIU");
    if (fmt) {
      WriteFile(path, KifText(m));
    } else {
      WriteFile(path, KiuBytes(m));
    }
    ASSERT_EQ(OpenSeq(61, path, fmt, false), 0);
    Select(61, fmt, 0, false);
    std::string name(8, ' ');
    std::vector<float> buf(1100);
    int nw = 0, mx = 1000, ierr = 0;
    GREC73(FText(name), nw, buf.data(), mx, ierr);
    EXPECT_EQ(ierr, 7304);
    EXPECT_EQ(name, "RDBIG   ");
    EXPECT_EQ(buf[0], 2000.0f);
    std::vector<float> all(buf.begin(), buf.begin() + nw);
    // Unformatted: a blocked record of 1024 numbers needs room for it whole.
    for (int k = 0; k < 5 && static_cast<int>(all.size()) < 2000; ++k) {
      mx = fmt ? 1000 : 1100;
      GREM73("RDBIG", nw, nullptr, 0, 1, buf.data(), mx, ierr);
      ASSERT_GE(ierr, 0);
      all.insert(all.end(), buf.begin(), buf.begin() + nw);
    }
    ASSERT_EQ(all.size(), 2000u);
    for (int i = 1; i < 2000; ++i) ASSERT_EQ(all[static_cast<size_t>(i)], static_cast<float>(i));
    // Nothing is left: 7332; the next record is IEND.
    mx = 1000;
    GREM73("RDBIG", nw, nullptr, 0, 1, buf.data(), mx, ierr);
    EXPECT_EQ(ierr, 7332);
    mx = 1000;
    GREC73(FText(name), nw, buf.data(), mx, ierr);
    EXPECT_EQ(ierr, 7301);
    rt::CloseUnit(61);
  }
}

// A formatted line: a name (8 columns) and numbers in 16 columns.
std::string L(const std::string& name, std::vector<std::string> fields) {
  std::string s = name;
  s.resize(8, ' ');
  for (auto f : fields) {
    if (f.find_first_of(".xE") == std::string::npos) f += ".0";  // a field without a point has implied decimals
    s += std::string(16 - std::min<size_t>(16, f.size()), ' ') + f;
  }
  return s + "\n";
}

TEST_F(SeqTest, KeywordsAndMalformedLines) {
  std::string path = dir_.file("k.KIF");
  std::string text = L("", {"5.0"}) +                            // blank name: skipped
                     L("FORMAT", {"16.00", "8.00"}) +            // width 16, silently
                     L("IEND", {"3.00"}) +                       // delivered as a record
                     L("GCOORD", {"1.0", "2.5", "-12.0", "0"});  // uncounted; the file ends inside
  WriteFile(path, text);
  ASSERT_EQ(OpenSeq(61, path, true, false), 0);
  Select(61, true, 0, false);
  std::vector<Rec> r = ReadAllRecords();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(Printed("Unsupported data type ignored."));
  EXPECT_EQ(r[0].name, "IEND    ");
  EXPECT_EQ(r[0].ierr, 7331);
  EXPECT_EQ(r[0].words.size(), 3u);
  EXPECT_EQ(r[1].name, "GCOORD  ");
  EXPECT_EQ(r[1].words, (std::vector<float>{5, 1, 2.5f, -12, 0}));
  EXPECT_EQ(r[2].ierr, -7301);
  EXPECT_TRUE(Printed("End of result file data."));
}

TEST_F(SeqTest, BadInputGivesFlagsNeverACrash) {
  struct Case {
    std::string text;
    int ierr;
  };
  const Case cases[] = {
      {L("RDX", {"4.0", "x.yy"}), -7326},                             // a number that does not read
      {L("RDX", {"9.0", "1", "1", "1"}) + L("", {"1"}), -7326},       // counted record cut by the end
      {L("TEXT", {"0", "0", "3", "72"}) + "only one line\n", -7326},  // text lines missing
      {L("RDX", {"2.0E+09", "1", "1", "1"}), -7326},                  // huge count: no allocation, the end
      {L("TDNODE", {"4", "1", "99999", "0"}), -7326},                 // huge name count, lines missing
      {L("RVX", {"-4", "9", "1", "1"}), 0},  // a table definition of nine references: refused on writing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    kif::ResetForTests();
    std::string path = dir_.file("bad.KIF");
    WriteFile(path, c.text);
    ASSERT_EQ(OpenSeq(61, path, true, false), 0);
    Select(61, true, 0, false);
    std::string name(8, ' ');
    std::vector<float> buf(64);
    int nw = 0, mx = 64, ierr = 0;
    GREC73(FText(name), nw, buf.data(), mx, ierr);
    if (c.ierr == 0) {
      // Only with an output file is the definition acted on.
      kif::ResetForTests();
      rt::CloseUnit(61);
      ASSERT_EQ(OpenSeq(61, path, true, false), 0);
      ASSERT_EQ(OpenSeq(62, dir_.file("o.KIF"), true, true), 0);
      Select(61, true, 62, true);
      GREC73(FText(name), nw, buf.data(), mx, ierr);
      EXPECT_EQ(ierr, -7312);
      rt::CloseUnit(62);
    } else {
      EXPECT_EQ(ierr, c.ierr);
    }
    EXPECT_LE(nw, 64);
    rt::CloseUnit(61);
  }
  // A broken unformatted record frame.
  kif::ResetForTests();
  std::string path = dir_.file("bad.KIU");
  WriteFile(path, std::string("\x30\0\0\0GCOORD  \0\0", 14));
  ASSERT_EQ(OpenSeq(61, path, false, false), 0);
  Select(61, false, 0, false);
  std::string name(8, ' ');
  std::vector<float> buf(64);
  int nw = 0, mx = 64, ierr = 0;
  GREC73(FText(name), nw, buf.data(), mx, ierr);
  EXPECT_EQ(ierr, -7327);
  EXPECT_TRUE(Printed("ERROR RETURN FROM GREC73, ERROR FLAG = -7327"));
}

// A line of a file in width 24: a name (8 columns) and numbers in 24.
std::string L24(const std::string& name, const std::vector<std::string>& fields) {
  std::string s = name;
  s.resize(8, ' ');
  for (const std::string& f : fields) s += std::string(24 - std::min<size_t>(24, f.size()), ' ') + f;
  return s + "\n";
}

// A number beyond single precision, on the first line of a record or a
// continuation line, in width 16 or 24, makes the file a damaged one: the
// record is refused as one with a number that does not read. A number too
// small for single precision on a continuation line of a counted record (of
// a group of no known type: 7331) is a warning: the record is delivered
// with zero in its place and MXBUF set to the words delivered.
TEST_F(SeqTest, ANumberBeyondSinglePrecisionIsRefusedOneBelowItIsAWarning) {
  const std::string wide = L("FORMAT24", {"2.0", "24.16"});
  struct Case {
    std::string text;
    int ierr;
    std::vector<float> words;  // empty: not compared
    bool warned, beyond;
  };
  const Case cases[] = {
      {L("RDX", {"6.0", "1", "2", "3"}) + L("", {"1.0E+39", "2.5"}), -7326, {}, false, true},
      {L("RDX", {"6.0", "1", "2", "3"}) + L("", {"2.5", "-1.0D+39"}), -7326, {}, false, true},
      {L("RDX", {"6.0", "1", "2", "3"}) + L("", {"1.0E+999", "2.5"}), -7326, {}, false, true},
      {L("RDX", {"6.0", "1.0E+39", "2", "3"}), -7326, {}, false, true},  // on the first line
      {wide + L24("RDX", {"6.0", "1.0", "2.0", "3.0"}) + L24("", {"1.0D+99", "2.5"}), -7326, {}, false, true},
      {wide + L24("RDX", {"4.0", "1.0", "-1.0D+99", "3.0"}), -7326, {}, false, true},
      {wide + L24("RDX", {"6.0", "1.0", "2.0", "3.0"}) + L24("", {"1.0D+30", "2.5"}),
       7331,
       {6, 1, 2, 3, 1e30f, 2.5f},
       false,
       false},
      {L("RDX", {"6.0", "1", "2", "3"}) + L("", {"1.0E-60", "2.5"}), 7331, {6, 1, 2, 3, 0, 2.5f}, true, false},
      {L("RDX", {"6.0", "1", "2", "3"}) + L("", {"0.0", "2.5"}), 7331, {6, 1, 2, 3, 0, 2.5f}, false, false},
      {L("RDX", {"6.0", "1", "2", "3"}) + L("", {"1.0E-60", "x.yy"}), -7326, {}, false, false},  // still a bad field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int mx = 0;
    const Rec r = FirstRecord(c.text, true, mx);
    EXPECT_EQ(r.ierr, c.ierr);
    if (!c.words.empty()) {
      EXPECT_EQ(r.words, c.words);
    }
    EXPECT_EQ(Printed("     Overflow or Underflow occurred when reading formatted results file."), c.warned);
    EXPECT_EQ(Printed("     IOSTAT=   981"), c.warned);
    EXPECT_EQ(Printed("     A number is beyond single precision."), c.beyond);
    if (c.ierr > 0) {
      EXPECT_EQ(mx, c.warned ? static_cast<int>(r.words.size()) : 64);
    }
  }
}

// In the unformatted form a number that is infinite, or in width 24 one
// beyond single precision, is refused the same way, and one that is not a
// number as a number that does not read.
TEST_F(SeqTest, AnUnformattedNumberASingleCannotHoldIsRefused) {
  // A record of an 8-character name and numbers of SIZE bytes, framed.
  auto record = [](const std::string& name, const std::vector<double>& v, bool wide) {
    std::string body = name;
    body.resize(8, ' ');
    for (const double x : v) {
      const float f = static_cast<float>(x);
      body.append(wide ? reinterpret_cast<const char*>(&x) : reinterpret_cast<const char*>(&f), wide ? 8 : 4);
    }
    const std::uint32_t n = static_cast<std::uint32_t>(body.size());
    const std::string frame(reinterpret_cast<const char*>(&n), 4);
    return frame + body + frame;
  };
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const std::string wide = record("FORMAT24", {2.0, 24.16, 0, 0}, false);
  struct Case {
    const char* what;
    std::string bytes;
    int ierr;
    bool beyond;
  };
  const Case cases[] = {
      {"an infinite number", record("RDX", {4, 1, inf, 3}, false), -7327, true},
      {"a number that is not a number", record("RDX", {4, nan, 2, 3}, false), -7327, false},
      {"a wide number beyond single precision", wide + record("RDX", {4, 1, -1e99, 3}, true), -7327, true},
      {"a wide number within it", wide + record("RDX", {4, 1, 1e30, 3}, true), 7331, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int mx = 0;
    const Rec r = FirstRecord(c.bytes, false, mx);
    EXPECT_EQ(r.ierr, c.ierr);
    EXPECT_EQ(Printed("     A number is beyond single precision."), c.beyond);
    EXPECT_EQ(Printed("     A number field or a record length does not read."), c.ierr < 0 && !c.beyond);
    if (c.ierr > 0) {
      EXPECT_EQ(r.words, (std::vector<float>{4, 1, 1e30f, 3}));
    }
  }
}

TEST_F(SeqTest, WriterCutsAtTheBufferAndStartsKiuWithItsRecordSize) {
  std::string path = dir_.file("w.KIF");
  ASSERT_EQ(OpenSeq(62, path, true, true), 0);
  int iu = 0, ou = 62, ierr = 0;
  STAT73(iu, "DEFAULT", ou, "FORMATTED", 0, ierr);
  float rec[10] = {10, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  int mx = 6;
  PRES73("RDX", 10, rec, mx, ierr);
  EXPECT_EQ(ierr, 7304);
  EXPECT_EQ(mx, 4);
  rt::CloseUnit(62);
  EXPECT_EQ(ReadAll(path), "RDX       1.00000000E+01  1.00000000E+00  2.00000000E+00  3.00000000E+00\n");

  std::string upath = dir_.file("w.KIU");
  ASSERT_EQ(OpenSeq(63, upath, false, true), 0);
  ou = 63;
  STAT73(iu, "DEFAULT", ou, "UNFORMATTED", 0, ierr);
  float node[7] = {7, 11, 3, 6, 123456, 9, 9};
  mx = 7;
  PRES73("GNODE", 7, node, mx, ierr);
  EXPECT_EQ(ierr, 0);
  rt::CloseUnit(63);
  std::string b = ReadAll(upath);
  // IRECSIZE record, then the name with words 2-5, then a blank name with
  // words 6, 7 and two zeros.
  ASSERT_EQ(b.size(), 3u * (8 + 24));
  EXPECT_EQ(b.substr(4, 8), "IRECSIZE");
  EXPECT_EQ(b.substr(32 + 4, 8), "GNODE   ");
  EXPECT_EQ(b.substr(64 + 4, 8), "        ");
  float last[4];
  std::memcpy(last, b.data() + 64 + 12, 16);
  EXPECT_EQ(last[0], 9.0f);
  EXPECT_EQ(last[2], 0.0f);
  EXPECT_EQ(node[6], 9.0f);  // the caller's array is not changed
}

TEST_F(SeqTest, FileTableSelection) {
  int ierr = 0, iu = 61, ou = 0;
  STAT73(iu, "FORMATTED", ou, "DEFAULT", 0, ierr);
  EXPECT_EQ(ierr, 0);
  STAT73(iu, "FORMATTED", ou, "DEFAULT", 0, ierr);  // the same again: nothing changes
  EXPECT_EQ(ierr, 0);
  int cur = 0, dummy = 0;
  STAT73(cur, "CURRENT", dummy, "DEFAULT", 0, ierr);
  EXPECT_EQ(cur, 61);
  // Fill the table: the eleventh file has no entry.
  for (int u = 70; u < 79; ++u) {
    int a = u, b = 0;
    STAT73(a, "FORMATTED", b, "DEFAULT", 0, ierr);
    EXPECT_EQ(ierr, 0);
  }
  int a = 80, b = 0;
  STAT73(a, "FORMATTED", b, "DEFAULT", 0, ierr);
  EXPECT_EQ(ierr, 7399);
  // A negative unit releases its entry, which is then free again.
  a = -70;
  STAT73(a, "FORMATTED", b, "DEFAULT", 0, ierr);
  EXPECT_EQ(ierr, 0);
  a = 80;
  STAT73(a, "FORMATTED", b, "DEFAULT", 0, ierr);
  EXPECT_EQ(ierr, 0);
}

TEST_F(SeqTest, ContinuingACutRecord) {
  std::string path = dir_.file("c.KIF");
  ASSERT_EQ(OpenSeq(62, path, true, true), 0);
  int iu = 0, ou = 62, ierr = 0;
  STAT73(iu, "DEFAULT", ou, "FORMATTED", 0, ierr);
  float rec[11] = {11, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  int mx = 6;
  PRES73("GCOORD", 11, rec, mx, ierr);  // type 2: words 2-5, cut
  EXPECT_EQ(ierr, 7304);
  EXPECT_EQ(mx, 5);
  int nrec = 6;
  PREM73("GCOORD", 10, nullptr, 0, 0, rec + 5, nrec, ierr);
  EXPECT_EQ(ierr, 7304);
  EXPECT_EQ(nrec, 4);
  nrec = 2;
  PREM73("GCOORD", 2, nullptr, 0, 0, rec + 9, nrec, ierr);
  EXPECT_EQ(ierr, 0);
  rt::CloseUnit(62);
  EXPECT_EQ(ReadAll(path),
            "GCOORD    1.00000000E+00  2.00000000E+00  3.00000000E+00  4.00000000E+00\n"
            "          5.00000000E+00  6.00000000E+00  7.00000000E+00  8.00000000E+00\n"
            "          9.00000000E+00  1.00000000E+01\n");
}

// A record whose first number on the file would be negative (read back as a
// pointer-table definition) is refused and nothing is written; a text record
// cut inside its header reports no more words than it was given. In both
// forms, the records around them read back as written.
TEST_F(SeqTest, RecordsThatWouldReadBackAsOthersAreRefused) {
  struct Case {
    const char* name;
    std::vector<float> rec;
    int mx, want_ierr, want_mx;
  };
  const Case cases[] = {
      {"BNLOAD", {6, -2, 1, 0, 3, 6}, 6, -7336, 6},     // first reference negative (type 5)
      {"GCOORD", {5, -1, 0.5f, 0.5f, 0}, 5, -7336, 5},  // first reference negative (type 2)
      {"GNODE", {5, -101, 1, 6, 123456}, 5, -7356, 5},  // word 2 of a type 3 record
      {"RDX", {-4, 1, 2, 3}, 4, -7356, 4},              // a negative count
  };
  for (bool fmt : {true, false}) {
    SCOPED_TRACE(fmt ? "formatted" : "unformatted");
    kif::ResetForTests();
    std::string path = dir_.file(fmt ? "n.KIF" : "n.KIU");
    ASSERT_EQ(OpenSeq(62, path, fmt, true), 0);
    Select(0, fmt, 62, fmt);
    float before[4] = {4, 1, 2, 3}, after[4] = {4, 2, 5, 6};
    int mx = 4, ierr = 0;
    PRES73("RDA", 4, before, mx, ierr);
    ASSERT_EQ(ierr, 0);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::vector<float> rec = c.rec;
      int m = c.mx;
      PRES73(c.name, static_cast<int>(rec.size()), rec.data(), m, ierr);
      EXPECT_EQ(ierr, c.want_ierr);
      EXPECT_EQ(m, c.want_mx);
    }
    mx = 4;
    PRES73("RDA", 4, after, mx, ierr);
    ASSERT_EQ(ierr, 0);
    rt::CloseUnit(62);
    ASSERT_EQ(OpenSeq(61, path, fmt, false), 0);
    Select(61, fmt, 0, fmt);
    std::vector<Rec> recs = ReadAllRecords();
    std::vector<std::vector<float>> rda;
    for (const Rec& r : recs) {
      EXPECT_NE(r.name, "BNLOAD  ");
      EXPECT_NE(r.name, "GCOORD  ");
      EXPECT_NE(r.name, "GNODE   ");
      if (r.name == "RDA     ") rda.push_back(r.words);
    }
    EXPECT_EQ(rda, (std::vector<std::vector<float>>{{4, 1, 2, 3}, {4, 2, 5, 6}}));
    rt::CloseUnit(61);
    // A text record of one line cut before its header ends.
    ASSERT_EQ(OpenSeq(63, dir_.file(fmt ? "t.KIF" : "t.KIU"), fmt, true), 0);
    Select(0, fmt, 63, fmt);
    float text[4] = {4, 0, 0, 1};
    mx = 4;
    PRES73("TEXT", 4, text, mx, ierr);
    EXPECT_EQ(ierr, 7304);
    EXPECT_EQ(mx, 4);
    rt::CloseUnit(63);
  }
}

}  // namespace
