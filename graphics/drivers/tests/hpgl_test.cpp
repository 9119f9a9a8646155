// The HP-GL/2 driver and the HP-GL pen-plotter driver driven by packets:
// the open sequences, encoded pairs, line types and widths, pens, labels,
// fills, spooled and interactive plotters, read back by our reader.
#include <cstring>

#include "graphics/drivers/hpgl_writer.h"
#include "graphics/drivers/plot_readers.h"
#include "graphics/drivers/tests/driver_fixture.h"

namespace dvtest {
namespace {

std::vector<int> sleeps;
void CountSleep(int ms) { sleeps.push_back(ms); }
std::string answers;  // what the plotter answers, line by line
size_t answered = 0;
int reads = 0;
long Answer(int, void* p, size_t n) {
  ++reads;
  const size_t m = std::min(n, answers.size() - answered);
  std::memcpy(p, answers.data() + answered, m);
  answered += m;
  return static_cast<long>(m);
}
std::string terminal;  // what went to the terminal handle
long Terminal(int, const void* p, size_t n) {
  terminal.append(static_cast<const char*>(p), n);
  return static_cast<long>(n);
}

class HpglTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    sleeps.clear();
    answers.clear();
    answered = 0;
    reads = 0;
    terminal.clear();
    dv::sys::SetSleepHook(CountSleep);
    dv::sys::SetReadHook(Answer);
  }
  // Opens ENTRY (device TYPE) on a new file with integer options 2...
  void Open(gk::DriverEntry entry, int type, std::initializer_list<std::pair<int, int>> options = {}) {
    entry_ = entry;
    path_ = dir_.file("plot" + std::to_string(++files_) + ".hp");
    handle_ = OpenFile(path_);
    gk::ControlPacket& c = gk::Control();
    c = gk::ControlPacket{};
    c.w[0] = 64 + 16 * 256;
    c.w[3] = type * 256 + 2;
    c.w[7] = handle_;
    for (const auto& [k, v] : options) c.w[6 + k] = v;
    entry(gk::kCallOpen);
    entry(gk::kCallControl);
  }
  std::string Close(bool release = true) {
    Order(entry_, 8 + 64 + 256 * 255);
    if (release) entry_(gk::kCallRelease);
    EXPECT_EQ(VXSCLS(handle_), 0);
    return ReadFile(path_);
  }
  // A point in plotter units of a square of side S: the window is set to
  // the square at each picture begin.
  void At(int cls, float x, float y, float s) {
    if (window_ != s) {
      Box(entry_, 11, s, s / 2);
      window_ = s;
    }
    Point(entry_, cls, x, y);
  }
  float window_ = 0;

  gk::DriverEntry entry_ = nullptr;
  int handle_ = -1;
  int files_ = 0;
  std::string path_;
};

TEST(HpglWriterTest, Reals) {
  const std::pair<double, const char*> cases[] = {{0.36, ".36"}, {1.0, "1.0"}, {2.125, "2.125"}, {0, ".0"},
                                                  {-0.5, "-.5"}, {20, "20.0"}, {0.0004, ".0"},   {1.2346, "1.235"}};
  for (const auto& [v, text] : cases) {
    dv::HpglWriter w;
    w.Real(v);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(w.sink().Attach(1));
    w.Flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), text) << v;
  }
}

TEST_F(HpglTest, Hpgl2OpenSequenceAndDeviceData) {
  Open(DRVHGL2, 93);
  EXPECT_EQ(gk::Control().w[6], 1033);
  Control(DRVHGL2, 65, {24, 1, 6, 81}, 4);
  const float expected[6] = {11200.0f / 7800, 1, 10000, 0.195f, 1.0f / 7800, 5};
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(gk::Order().real(gk::kRealArea + i), expected[i]) << i;
  const std::string out = Close();
  const std::string open =
      "\x1b"
      "E\x1b&l26a1o1h0E\x1b*p0x0Y\x1b*c8121x5710y0T\x1b%0BINTR0AC;DT\x07";
  EXPECT_EQ(out.substr(0, open.size()), open);
  EXPECT_EQ(out.find("PC"), std::string::npos);  // colour mode 0: no pen definitions
}

TEST_F(HpglTest, Hpgl2EncodedPairsMovesTypesAndWidths) {
  Open(DRVHGL2, 93, {{3, 1}});  // no printer-language wrapping
  const float S = 7800;
  Order(DRVHGL2, 10 + 16);
  At(1, 1000, 1000, S);
  At(3, 1010, 997, S);
  At(3, 1050, 997, S);
  At(1, 2000, 2000, S);
  Order(DRVHGL2, 8 + 16 + 256 * 14);
  At(3, 2000, 2100, S);
  Order(DRVHGL2, 8 + 64);  // a page
  Order(DRVHGL2, 44);
  Order(DRVHGL2, 10 + 16);
  window_ = 0;
  At(1, 100, 100, S);
  At(3, 200, 100, S);
  Order(DRVHGL2, 10);
  const std::string out = Close();
  // The first move goes out absolute, later ones as "<" pairs and "__".
  EXPECT_NE(out.find("SP1LTPW.2PA1000,1000PE7sfOa_"), std::string::npos) << out;
  EXPECT_NE(out.find(";LT2,1.0,0PE7<"), std::string::npos) << out;
  EXPECT_NE(out.find("__;PG;\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SP1LTPW.2PUPA100,100"), std::string::npos) << out;

  std::vector<dv::read::Polyline> lines;
  std::string why;
  ASSERT_TRUE(dv::read::ReadHpgl(out, lines, &why)) << why;
  const std::string dump = dv::read::Dump(lines);
  EXPECT_NE(dump.find("pen 1: 1000,1000 1010,997 1050,997\n"), std::string::npos) << dump;
  // A move inside an encoded list leaves a dot where it ends.
  EXPECT_NE(dump.find("pen 1: 2000,2000 2000,2000 2000,2100\n"), std::string::npos) << dump;
  EXPECT_NE(dump.find("pen 1: 100,100 200,100\n"), std::string::npos) << dump;
}

TEST_F(HpglTest, Hpgl2PensColoursLabelsAndFills) {
  Open(DRVHGL2, 93, {{3, 1}, {5, 1}});  // colour mode 1: 255 pens
  const float S = 7800;
  Order(DRVHGL2, 10 + 16);
  Order(DRVHGL2, 267, {300});
  At(1, 10, 10, S);
  At(3, 20, 10, S);
  Order(DRVHGL2, 27 + 256 * 4, {9, 10, 20, 30});
  Order(DRVHGL2, 267, {9});
  Order(DRVHGL2, 8 + 176 + 256 * 5);
  At(1, 100, 100, S);
  At(3, 200, 100, S);
  At(3, 200, 200, S);
  Order(DRVHGL2, 8 + 176);
  Order(DRVHGL2, 4 + 112 + 512, {R(0.67f), R(0.5f)});
  At(1, 1000, 1000, S);
  At(5, 1400, 1000, S);
  At(9, 1000, 1100, S);
  TextOrder(DRVHGL2, std::string("Ab\x07") + "c");
  const std::string out = Close();
  EXPECT_NE(out.find("NP256TR0AC;DT\x07PC0,255,255,255PC1,0,0,0"), std::string::npos) << out;
  EXPECT_EQ(out.find("SP300"), std::string::npos);
  EXPECT_NE(out.find("PC9,10,20,30"), std::string::npos);
  EXPECT_NE(out.find("SP9FT11,3PUPA100,100PMPE7"), std::string::npos) << out;
  EXPECT_NE(out.find(";PM2FP"), std::string::npos) << out;
  EXPECT_NE(out.find("PA1000,1000SD1,4,2,1,5,0,6,0,7,48SSSI.168,.125DI127.0,.0ES.045LBAb?c\x07"), std::string::npos)
      << out;
}

TEST_F(HpglTest, SpooledPlotterOpenAndRelativeLists) {
  Open(DRVHGL80, 80, {{3, 1}});
  Order(DRVHGL80, 10 + 16);
  Point(DRVHGL80, 1, 0.1f, 0.1f);
  Point(DRVHGL80, 3, 0.2f, 0.1f);
  Point(DRVHGL80, 3, 0.2f, 0.2f);
  Order(DRVHGL80, 8 + 256 * 3);
  const std::string out = Close();
  const std::string open = "\x1b.(\x1b.I30;;17:\x1b.N;19;:\x1b.M;0;10:DFAP7CA5DT\x07VS;CV0;";
  EXPECT_EQ(out.substr(0, open.size()), open);
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(reads, 0);
  EXPECT_NE(out.find("PR1087,0,0,1087"), std::string::npos) << out;
  EXPECT_NE(out.find("LBD\x07"), std::string::npos) << out;
  EXPECT_NE(out.find("SPPG;"), std::string::npos) << out;  // the release
}

TEST_F(HpglTest, PlotterLineTypesPensAndCharacterRows) {
  Open(DRVHGL83, 83, {{3, 1}});
  Order(DRVHGL83, 10 + 16);
  Order(DRVHGL83, 8 + 16 + 256 * 24);
  Point(DRVHGL83, 1, 0.1f, 0.1f);
  Point(DRVHGL83, 3, 0.2f, 0.1f);
  const std::string lt = Close();
  EXPECT_NE(lt.find("LT2,2.0"), std::string::npos) << lt;

  Open(DRVHGL09, 9, {{3, 1}});
  Order(DRVHGL09, 10 + 16);
  Order(DRVHGL09, 267, {5});  // above the two pens: pen 1
  Point(DRVHGL09, 1, 0.1f, 0.1f);
  Point(DRVHGL09, 3, 0.2f, 0.1f);
  Order(DRVHGL09, 8 + 192 + 256 * 2);
  Order(DRVHGL09, 4 + 112 + 512, {R(0.67f), R(0.5f)});
  Point(DRVHGL09, 1, 0.3f, 0.3f);
  Point(DRVHGL09, 5, 0.5f, 0.3f);
  Point(DRVHGL09, 9, 0.3f, 0.35f);
  TextOrder(DRVHGL09, "[}");
  const std::string out = Close();
  EXPECT_NE(out.find("SP1"), std::string::npos) << out;
  EXPECT_EQ(out.find("SP5"), std::string::npos) << out;
  EXPECT_NE(out.find("CS3"), std::string::npos) << out;
  EXPECT_NE(out.find("LB\\a~\x07"), std::string::npos) << out;
}

TEST_F(HpglTest, InteractiveOnlyOnATerminalAndPollsGiveUp) {
  // A file is no plotter line: spooled, with a note.
  Open(DRVHGL80, 80);
  EXPECT_TRUE(sleeps.empty());
  EXPECT_NE(Report().find("spooled output"), std::string::npos);
  Close();

  // On the terminal a plotter that never gets ready is given up after a
  // minute of polls; the next status answers a driver error.
  dv::sys::SetWriteHook(Terminal);
  answers = std::string(100000, '\0');
  for (size_t i = 0; i < answers.size(); i += 2) answers.replace(i, 2, "0\n");
  gk::ControlPacket& c = gk::Control();
  c = gk::ControlPacket{};
  c.w[0] = 64 + 16 * 256;
  c.w[3] = 80 * 256 + 2;
  c.w[7] = 1;
  DRVHGL80(gk::kCallOpen);
  DRVHGL80(gk::kCallControl);
  EXPECT_NE(terminal.find("\x1b.T;;;;1000:\x1b.L"), std::string::npos);
  int polled = 0;
  for (size_t at = terminal.find("\x1b.O"); at != std::string::npos; at = terminal.find("\x1b.O", at + 1)) ++polled;
  EXPECT_EQ(polled, 120);
  int slept = 0;
  for (int ms : sleeps) slept += ms;
  EXPECT_GE(slept, 60000);
  EXPECT_LE(slept, 62000);
  EXPECT_EQ(Status(DRVHGL80), 233);
  EXPECT_EQ(Status(DRVHGL80), 0);
}

}  // namespace
}  // namespace dvtest
