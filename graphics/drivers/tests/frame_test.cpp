// The driver frame and the system interface: placeholders and binding,
// version, option fetch, creator text, colour model, word stores, plot files
// written under their own name, chunked writes and line reads, sleep,
// environment and date.
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "graphics/drivers/tests/driver_fixture.h"

namespace dvtest {
namespace {

std::vector<size_t> chunks;
int fail_after = -1;  // chunks written before the write hook fails
long CountingWrite(int sysfd, const void* p, size_t n) {
  if (fail_after >= 0 && static_cast<int>(chunks.size()) >= fail_after) return -1;
  chunks.push_back(n);
  return static_cast<long>(::write(sysfd, p, n));
}

std::vector<int> sleeps;
void NoSleep(int ms) { sleeps.push_back(ms); }

std::vector<std::int32_t> Packed(const std::string& s) { return std::vector<std::int32_t>(s.begin(), s.end()); }

class FrameTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    chunks.clear();
    sleeps.clear();
    fail_after = -1;
  }
};

TEST_F(FrameTest, PlaceholdersStandAtTheirPositions) {
  int answer = 0;
  INQDRV(2, answer);
  EXPECT_EQ(answer, -1);
  EXPECT_EQ(Report().find("Driver not impl."), std::string::npos);
  for (int type : {0, 4, 8, 9, 13, 18, 35, 80, 83, 90, 93}) {
    INQDRV(type, answer);
    EXPECT_EQ(answer, 1) << type;
  }
  // Shared placeholders: types 57 and 64 reach the same entry.
  EXPECT_EQ(gk::BoundDriver(gk::TablePosition(57)), gk::BoundDriver(gk::TablePosition(64)));
  EXPECT_EQ(gk::BoundDriver(gk::TablePosition(19)), gk::BoundDriver(gk::TablePosition(86)));
  int bound = 0;
  for (int p = 1; p <= 64; ++p) bound += gk::BoundDriver(p) != nullptr ? 1 : 0;
  EXPECT_EQ(bound, 64 - 3);  // position 2 has no driver; the window drivers are not built here
  // Opening a placeholder prints its code and ends in error 013.
  EXPECT_EQ(FatalCode([] { NITDEV(2); }), 133);
  EXPECT_NE(Report().find("SNAP-Driver not impl. or at least not loaded"), std::string::npos);
}

TEST_F(FrameTest, VersionCreatorAndColourModel) {
  FField f[6] = {FField(8), FField(20), FField(6), FField(1), FField(1), FField(11)};
  VXDVER(f[0].text(), f[1].text(), f[2].text(), f[3].text(), f[4].text(), f[5].text());
  EXPECT_EQ(f[0].str(), "VRAXDRV");
  EXPECT_EQ(f[1].str(), "VRAX driver library");
  EXPECT_EQ(f[2].str(), "1.3-01");
  EXPECT_EQ(f[5].str(), "10-FEB-2004");

  const struct {
    int kind;
    const char* text;
  } texts[] = {{1, "KALIX(VRAX-F)"},
               {2, "?"},
               {3, "Sun Dec 13 2026"},
               {4, "01:02:03"},
               {5, "Sun Dec 13 01:02:03 2026"},
               {9, "?"}};
  for (const auto& t : texts) {
    FField out(30);
    int n = -1;
    VXCRTX(t.kind, out.text(), n);
    EXPECT_EQ(out.str().substr(0, static_cast<size_t>(n)), t.text) << t.kind;
  }

  const struct {
    float in[3], out[3];
  } colours[] = {{{1, 0, 0}, {0, 0.5f, 1}},
                 {{0, 0, 1}, {2.0f / 3, 0.5f, 1}},
                 {{0.5f, 0.5f, 0.5f}, {0, 0.5f, 0}},
                 {{1, 0, 1}, {5.0f / 6, 0.5f, 1}},
                 {{0.2f, 0.4f, 0.2f}, {1.0f / 3, 0.3f, 1.0f / 3}}};
  for (const auto& c : colours) {
    float r = c.in[0], g = c.in[1], b = c.in[2];
    VXRHLS(r, g, b);
    EXPECT_NEAR(r, c.out[0], 1e-6);
    EXPECT_NEAR(g, c.out[1], 1e-6);
    EXPECT_NEAR(b, c.out[2], 1e-6);
  }
}

TEST_F(FrameTest, OptionFetch) {
  const int iopt[3] = {7, 8, 9};
  const float ropt[2] = {1.5f, 2.5f};
  std::string texts(40 * 2, ' ');
  texts.replace(0, 5, "alpha");
  texts.replace(40, 3, "abc");
  DEVOPT(iopt, 3, ropt, 2, texts.data(), 40, 2);
  int got[20];
  std::fill(std::begin(got), std::end(got), -1);
  float rgot[20] = {};
  int lens[12];
  std::string tout(12 * 8, '#');
  VXDOPT(got, 0, rgot, 2, lens, tout.data(), 8, 12);
  EXPECT_EQ(got[0], -1);  // NI 0 leaves the integers untouched
  EXPECT_EQ(rgot[1], 2.5f);
  EXPECT_EQ(lens[0], 5);
  EXPECT_EQ(lens[1], 3);
  EXPECT_EQ(lens[9], 0);
  EXPECT_EQ(tout.substr(0, 16), "alpha   abc     ");
  EXPECT_EQ(tout.substr(80), std::string(16, '#'));  // 10 texts at most
  VXDOPT(got, 25, rgot, 0, lens, tout.data(), 8, 0);
  EXPECT_EQ(got[2], 9);
  EXPECT_EQ(got[19], 0);
}

TEST_F(FrameTest, WordStoresAndBlocks) {
  std::int32_t v = 42;
  const int h = VXSLOC(v);
  EXPECT_EQ(VXSLOC(v), h);
  std::int32_t out = 0;
  VXSMOV(h, 1, &out, 1, 0);
  EXPECT_EQ(out, 42);
  int block = 0;
  VXSALO(40, block);
  ASSERT_NE(block, 0);
  std::int32_t in[3] = {1, 2, 3};
  VXSMOV(block, 8, in, 3, 1);
  std::int32_t back[10] = {};
  VXSMOV(block, 1, back, 10, 0);
  EXPECT_EQ(back[7], 1);
  EXPECT_EQ(back[9], 3);
  // Beyond the block nothing moves.
  std::int32_t stay[2] = {-1, -1};
  VXSMOV(block, 10, stay, 2, 0);
  EXPECT_EQ(stay[0], -1);
  VXSFRE(block);
  int n = 0;
  EXPECT_EQ(gk::StoreWords(block, n), nullptr);
}

TEST_F(FrameTest, WritesGoInChunksOf80) {
  dv::sys::SetWriteHook(CountingWrite);
  const std::string path = dir_.file("chunks.txt");
  const int fd = OpenFile(path);
  ASSERT_GE(fd, dv::sys::kFirstFileHandle);
  std::vector<std::int32_t> text(200);
  for (int i = 0; i < 200; ++i) text[static_cast<size_t>(i)] = 0x100 + 'a' + i % 26;  // high bits ignored
  EXPECT_EQ(VXSWRT(fd, text.data(), 200), 200);
  EXPECT_EQ(chunks, (std::vector<size_t>{80, 80, 40}));
  EXPECT_EQ(VXSWRT(fd, text.data(), 0), 0);
  EXPECT_EQ(chunks.size(), 3u);
  const std::vector<std::int32_t> hello = {72, 69, 76, 76, 79};
  EXPECT_EQ(VXSWRT(fd, hello.data(), 5), 5);
  // The file holds everything written as soon as it is written.
  EXPECT_EQ(ReadFile(path).size(), 205u);
  EXPECT_EQ(VXSCLS(fd), 0);
  const std::string got = ReadFile(path);
  ASSERT_EQ(got.size(), 205u);
  EXPECT_EQ(got.substr(0, 3), "abc");
  EXPECT_EQ(got.substr(200), "HELLO");
  EXPECT_EQ(VXSCLS(fd), -1);
  EXPECT_EQ(VXSWRT(fd, hello.data(), 5), -1);
  // A handle VXSOPN did not give reaches nothing.
  EXPECT_EQ(VXSWRT(7, hello.data(), 5), -1);
  EXPECT_EQ(VXSWRT(dv::sys::kFirstFileHandle + 5, hello.data(), 5), -1);
}

// An existing file is emptied at the open; after a failed write nothing
// more is written and the close answers failure.
TEST_F(FrameTest, FailedWriteEndsTheOutputAndTheCloseFails) {
  const std::string path = dir_.file("keep.txt");
  { std::ofstream(path) << std::string(500, 'o'); }
  dv::sys::SetWriteHook(CountingWrite);
  fail_after = 1;
  const int fd = OpenFile(path);
  EXPECT_EQ(ReadFile(path), "");
  std::vector<std::int32_t> text(100, 'x');
  EXPECT_EQ(VXSWRT(fd, text.data(), 100), -1);
  EXPECT_EQ(VXSWRT(fd, text.data(), 10), -1);
  EXPECT_EQ(chunks.size(), 1u);  // nothing more after the failure
  EXPECT_EQ(dv::sys::Offset(fd), -1);
  EXPECT_EQ(VXSCLS(fd), -1);
  EXPECT_EQ(ReadFile(path), std::string(80, 'x'));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 2);  // keep.txt, report.txt
}

// A file cut back to an earlier size is written on from there.
TEST_F(FrameTest, CutBackAndWrittenOn) {
  const std::string path = dir_.file("cut.txt");
  const int fd = OpenFile(path);
  const std::vector<std::int32_t> body = Packed("body "), tail = Packed("tail"), more = Packed("more");
  VXSWRT(fd, body.data(), 5);
  const long long at = dv::sys::Offset(fd);
  EXPECT_EQ(at, 5);
  VXSWRT(fd, tail.data(), 4);
  EXPECT_EQ(ReadFile(path), "body tail");
  EXPECT_TRUE(dv::sys::CutAt(fd, at));
  VXSWRT(fd, more.data(), 4);
  EXPECT_EQ(VXSCLS(fd), 0);
  EXPECT_EQ(ReadFile(path), "body more");
  // Neither the terminal nor a device is cut.
  EXPECT_FALSE(dv::sys::CutAt(1, 0));
  const int dev = OpenFile("/dev/null");
  EXPECT_EQ(dv::sys::Offset(dev), -1);
  EXPECT_FALSE(dv::sys::CutAt(dev, 0));
  VXSCLS(dev);
}

TEST_F(FrameTest, OpenTakesTheWholeNameAndRefusesWhatIsNoFile) {
  const std::string deep = dir_.file(std::string(100, 'n') + ".plot");
  const int fd = OpenFile(deep);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(VXSCLS(fd), 0);
  EXPECT_TRUE(std::filesystem::exists(deep));
  EXPECT_LT(OpenFile(dir_.path().string()), 0);          // a folder
  EXPECT_LT(OpenFile(dir_.file("missing/plot.ps")), 0);  // no such folder
  EXPECT_LT(OpenFile(""), 0);
  const int dev = OpenFile("/dev/null");  // a character device as it is
  ASSERT_GE(dev, 0);
  const std::vector<std::int32_t> x = {'x'};
  EXPECT_EQ(VXSWRT(dev, x.data(), 1), 1);
  EXPECT_EQ(VXSCLS(dev), 0);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  if (::geteuid() != 0) {
    const std::string ro = dir_.file("ro");
    std::filesystem::create_directory(ro);
    ::chmod(ro.c_str(), 0555);
    EXPECT_LT(OpenFile(ro + "/plot.ps"), 0);
  }
}

// What was written stays in the file when the program ends without
// closing it, by an exit or killed.
TEST_F(FrameTest, FilesStillOpenWhenTheProgramEndsHoldWhatWasWritten) {
  const std::string path = dir_.file("atexit.ps");
  auto write_and = [&](bool killed) {
    const int fd = OpenFile(path);
    const std::vector<std::int32_t> t = {'o', 'k'};
    VXSWRT(fd, t.data(), 2);
    if (killed) std::raise(SIGKILL);
    std::exit(1);
  };
  EXPECT_EXIT(write_and(false), testing::ExitedWithCode(1), "");
  EXPECT_EQ(ReadFile(path), "ok");
  std::filesystem::remove(path);
  EXPECT_EXIT(write_and(true), testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(ReadFile(path), "ok");
}

std::string g_input;
size_t g_read = 0;
long FeedInput(int, void* p, size_t n) {
  const size_t m = std::min(n, g_input.size() - g_read);
  std::memcpy(p, g_input.data() + g_read, m);
  g_read += m;
  return static_cast<long>(m);
}

TEST_F(FrameTest, ReadsLineByLine) {
  g_input = "ABCDEFG\nxy\n" + std::string(100, 'z');
  g_read = 0;
  dv::sys::SetReadHook(FeedInput);
  std::int32_t words[200] = {};
  EXPECT_EQ(VXSRED(1, words, 4), 4);
  EXPECT_EQ(std::string(words, words + 4), "ABCD");
  EXPECT_EQ(VXSRED(0, words, 10), 2);
  EXPECT_EQ(std::string(words, words + 2), "xy");
  EXPECT_EQ(VXSRED(0, words, 200), 100);  // the end of input ends the line
  EXPECT_EQ(VXSRED(0, words, 200), 0);
}

TEST_F(FrameTest, SleepEnvironmentAndDate) {
  dv::sys::SetSleepHook(NoSleep);
  for (int ms : {0, 20000, -5, 250}) VXSSLP(ms);
  EXPECT_EQ(sleeps, (std::vector<int>{1000, 10000, 10000, 250}));

  setenv("VERGOL_DRV_TEST", std::string(70, 'v').c_str(), 1);
  std::int32_t value[60];
  int len = -1;
  const auto name = Packed("VERGOL_DRV_TEST");
  EXPECT_EQ(VXSENV(name.data(), static_cast<int>(name.size()), value, len), 0);
  EXPECT_EQ(len, 60);
  const auto unset = Packed("VERGOL_DRV_UNSET");
  VXSENV(unset.data(), static_cast<int>(unset.size()), value, len);
  EXPECT_EQ(len, 0);

  std::int32_t text[25] = {};
  int n = -1;
  VXSDAT(5, text, n);
  EXPECT_EQ(n, 24);
  EXPECT_EQ(text[24], '\n');
  VXSDAT(2, text, n);
  EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace dvtest
