// Node results of loadcases and combinations, from the results file and
// from the database.
#include "frame/node_results.h"

#include <cmath>
#include <string>
#include <vector>

#include "frame/tests/beam_results.h"
#include "frame/tests/frame_fixture.h"

namespace frm::test {
namespace {

class NodeResults : public FrameDatabase {
 protected:
  void SetUp() override {
    FrameDatabase::SetUp();
    OpenBeam(kif::fixture::BeamModel({BeamWithResults()}));
    lc1_ = Loadcase("LC1", 1, 1);
    lc2_ = Loadcase("LC2", 1, 2);
    lc3_ = Loadcase("LC3", 1, 3, 1);
  }
  struct Result {
    int status = 9, cal = 0, cpx = 0;
    std::string name = std::string(8, '?');
    std::vector<float> r = std::vector<float>(6, 7.0f), c = std::vector<float>(12, 7.0f);
  };
  static Result Get(int node, int rec, int kind = 1) {
    Result x;
    FGNRES(node, rec, kind, x.cal, x.cpx, FText(x.name), x.r.data(), x.c.data(), x.status);
    return x;
  }
  static std::vector<float> F(std::vector<double> v) { return std::vector<float>(v.begin(), v.end()); }
  int lc1_ = 0, lc2_ = 0, lc3_ = 0;
};

TEST_F(NodeResults, BasicLoadcasesFromTheResultsFile) {
  Result x = Get(4, lc1_);
  EXPECT_EQ(x.status, 0);
  EXPECT_EQ(x.name, "     LC1");
  EXPECT_EQ(x.r, F(X1(4)));
  EXPECT_EQ(x.c, std::vector<float>(12, 0.0f));
  // A record listing only codes 1 to 3 leaves R(4..6) zero.
  x = Get(7, lc1_);
  EXPECT_EQ(x.r, (std::vector<float>{7, 14, 21, 0, 0, 0}));
  // Complex: six real parts, then six imaginary parts.
  x = Get(2, lc3_);
  EXPECT_EQ(x.cpx, 1);
  EXPECT_EQ(x.r, std::vector<float>(6, 0.0f));
  EXPECT_EQ(std::vector<float>(x.c.begin(), x.c.begin() + 6), F(X1(2)));
  EXPECT_EQ(std::vector<float>(x.c.begin() + 6, x.c.end()), (std::vector<float>{-2, -4, -6, -0.2f, -0.4f, -0.6f}));
  // Reactions (one word later in the record), velocities.
  EXPECT_EQ(Get(1, lc1_, 4).r, (std::vector<float>{-1, -2, -3, -4, -5, -6}));
  EXPECT_EQ(Get(2, lc1_, 2).r, F(X1(2)));
}

TEST_F(NodeResults, MissingResults) {
  // No displacement: status 1, zeros, no message.
  test_stub::ClearCaptured();
  Result x = Get(6, lc2_);
  EXPECT_EQ(x.status, 1);
  EXPECT_EQ(x.r, std::vector<float>(6, 0.0f));
  EXPECT_TRUE(Lines().empty());
  // No velocity: the message, and -4 in a loadcase that is no earthquake.
  x = Get(5, lc1_, 2);
  EXPECT_EQ(x.status, -4);
  EXPECT_EQ(Lines(), std::vector<std::string>{"Node without Velocities:       5"});
  const int quake = Loadcase("EQ", 1, 1, 0, 10);
  test_stub::ClearCaptured();
  x = Get(5, quake, 3);
  EXPECT_EQ(x.status, -3);
  EXPECT_TRUE(Said("No accelerations found for earthquake loadcase       EQ"));
  EXPECT_EQ(Get(1, -1).status, -1);
}

TEST_F(NodeResults, Combinations) {
  const float pi = 3.14159265f;
  struct Case {
    int cal, cpx;
    std::vector<Part> parts;
    std::vector<float> r, c;
  };
  const std::vector<float> x1 = F(X1(3)), zero6(6, 0.0f);
  std::vector<float> x2 = x1;
  for (float& v : x2) v += 10;
  auto sum = [&](float a, float b) {
    std::vector<float> v(6);
    for (int i = 0; i < 6; ++i)
      v[static_cast<size_t>(i)] = a * x1[static_cast<size_t>(i)] + b * x2[static_cast<size_t>(i)];
    return v;
  };
  auto join = [](std::vector<float> a, const std::vector<float>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {0, 0, {{lc1_, 1, 0}, {lc2_, 2, 0}}, sum(1, 2), join(zero6, zero6)},
      {0, 0, {{lc1_, 1, 0}, {lc2_, 2, pi}}, sum(1, -2), join(zero6, zero6)},
      // Type 106, complex: phases 0 and pi/2 give X1 + i X2.
      {106, 1, {{lc1_, 1, 0}, {lc2_, 1, pi / 2}}, zero6, join(x1, x2)},
      // A complex part of a real combination: its real part, or at pi/2
      // minus its imaginary part.
      {0, 0, {{lc3_, 1, 0}}, x1, join(zero6, zero6)},
      {0, 3, {{lc3_, 1, pi / 2}}, x1, join(zero6, zero6)},
      // A complex combination adds complex parts without their phase.
      {0, 2, {{lc3_, 2, pi}}, zero6, join(sum(2, 0), {-6, -12, -18, -0.6f, -1.2f, -1.8f})},
  };
  int k = 0;
  for (const Case& c : cases) {
    const int rec = Combination("C" + std::to_string(++k), c.cal, c.cpx, c.parts);
    const Result x = Get(3, rec);
    EXPECT_EQ(x.status, 0) << k;
    for (int i = 0; i < 6; ++i)
      EXPECT_NEAR(x.r[static_cast<size_t>(i)], c.r[static_cast<size_t>(i)], 2e-5) << k << " " << i;
    for (int i = 0; i < 12; ++i)
      EXPECT_NEAR(x.c[static_cast<size_t>(i)], c.c[static_cast<size_t>(i)], 2e-5) << k << " " << i;
  }
  // A part missing at the node ends the combination with status 1.
  const int c6 = Combination("C6", 0, 0, {{lc1_, 1, 0}, {lc2_, 1, 0}});
  EXPECT_EQ(Get(6, c6).status, 1);
  // A part of another complex flag is illegal.
  const int odd = Loadcase("ODD", 1, 1, 5);
  const int bad = Combination("BAD", 0, 0, {{odd, 1, 0}});
  test_stub::ClearCaptured();
  EXPECT_EQ(Get(3, bad).status, -2);
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Illegal load combination detected:", "Load combination:      BAD",
                                               "Basic loadcase:        ODD"}));
}

TEST_F(NodeResults, TheSameFromTheDatabase) {
  DataSet(2);
  Field key = Lookup("DIS.KEY"), vec = Lookup("DIS.VEC");
  auto store = [&](int irs, int node, const std::vector<float>& v) {
    const int sizes[1] = {static_cast<int>(v.size())}, ids[1] = {vec.fld};
    int a = -1, st = 0;
    DSRECV(key.tab, 1, sizes, ids, a, st);
    const int k[2] = {irs, node};
    int two = 2;
    DSIAR1(JPUT, key.tab, a, key.fld, const_cast<int*>(k), 2, two);
    PutReals(key.tab, a, vec.fld, v.data(), static_cast<int>(v.size()));
  };
  std::vector<float> c3 = F(X1(3));
  for (float v : F(X1(3))) c3.push_back(-v);
  store(21, 3, F(X1(3)));
  store(23, 3, c3);
  const int d1 = Loadcase("D1", -2, 21), d3 = Loadcase("D3", -2, 23, 1);
  Switch(1);
  Result x = Get(3, d1);
  EXPECT_EQ(x.status, 0);
  EXPECT_EQ(x.r, F(X1(3)));
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(Get(3, d3).c, c3);
  EXPECT_EQ(Get(4, d1).status, 1);
  EXPECT_EQ(Get(3, d1, 4).status, 1);  // no reactions in the database
  // A combination mixing the file and the database.
  const int mix = Combination("MIX", 0, 0, {{lc1_, 1, 0}, {d1, -1, 0}});
  EXPECT_EQ(Get(3, mix).r, std::vector<float>(6, 0.0f));
  // A data set that is not open is an error, not a stop.
  const int gone = Loadcase("GONE", -7, 21);
  test_stub::ClearCaptured();
  EXPECT_EQ(Get(3, gone).status, -4);
  EXPECT_TRUE(Said("Error setting DS Directory"));
  EXPECT_EQ(Current(), 1);
}

TEST_F(NodeResults, AddingVectors) {
  struct Case {
    int n, kin, kout, status;
  };
  for (const Case& c : {Case{0, 0, 0, -1}, Case{2, 3, 0, -2}, Case{2, 0, -1, -3}}) {
    float in[4] = {1, 2, 3, 4}, out[4] = {5, 5, 5, 5};
    int st = 9;
    FWADDV(c.n, c.kin, in, 2, 0, c.kout, out, st);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(4, 5.0f));
  }
  // Paired to split and back with a phase of pi/2: i (1 + 2i) = -2 + i.
  const float in[4] = {1, 2, 3, 4};
  float split[4] = {}, paired[4] = {};
  int st = 0;
  FWADDV(2, 1, in, 1, 1.5707964f, 2, split, st);
  EXPECT_NEAR(split[0], -2, 1e-6);
  EXPECT_NEAR(split[2], 1, 1e-6);
  EXPECT_NEAR(split[1], -4, 1e-6);
  EXPECT_NEAR(split[3], 3, 1e-6);
  FWADDV(2, 2, split, 1, 0, 1, paired, st);
  EXPECT_EQ(std::vector<float>(paired, paired + 4), (std::vector<float>{split[0], split[2], split[1], split[3]}));
}

}  // namespace
}  // namespace frm::test
