// A graph drawn to the plot files of every plot format, with the preferences
// of a new database, read back.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "database/tests/ds_test_util.h"
#include "graphics/display/devices.h"
#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "graphics/display/drawing.h"
#include "graphics/display/graphs.h"
#include "graphics/drivers/drivers.h"
#include "graphics/drivers/plot_readers.h"
#include "graphics/kernel/kernel_testing.h"
#include "runtime/system/process.h"

namespace {

using db::test::Pad;

// Gives each test a fresh settings database and a temporary directory for the plot files. Draw
// makes one file per call, and File reads one back by its extension.
class PlotFileTest : public db::test::DsTest {
 protected:
  void SetUp() override {
    DsTest::SetUp();
    // The modules keep global state, so they are reset before use; the drivers are bound after the
    // reset of dv, and the settings are written once the database exists.
    db::access::ResetForTests();
    db::settings::ResetForTests();
    gk::ResetForTests();
    dv::ResetForTests();
    dv::BindDrivers();
    dw::ResetForTests();
    Init();
    ASSERT_EQ(db::test::NewSettingsDatabase(20, "SET.MOD"), 0);
    int st = 0;
    DAINCD(Pad("PFX", 32), Pad("MODEL", 32), "VERGOL", "3.4-02", " 8-OCT-2009", 0, 20, st);
    ASSERT_EQ(st, 0);
    // Prefix and name are joined as they stand, so the files are dir_.dir() + "GRAPH" + extension,
    // the name that File and the message checks build too.
    DACHTC("FIL PLO PRFX", dir_.dir());
    DACHTC("FIL PLO NAME", "GRAPH");
    DACHIC("DRAW CHARACT", 0);  // texts as texts
    DACHIC("DISP DESTINA", 2);
    DACHTC("TITLE USER 1", "Fatigue damage per sea state");
    DACHTC("COMPANY NAME", "NORDIC OFFSHORE");
  }
  // The base class goes last here, as it went first in SetUp.
  void TearDown() override {
    dw::ResetForTests();
    dv::ResetForTests();
    db::access::ResetForTests();
    db::settings::ResetForTests();
    gk::ResetForTests();
    DsTest::TearDown();
  }

  // The graph: a line with markers, a histogram, two legends, axis titles,
  // title lines and a free text with the escape and national characters.
  void Draw(int device) {
    // The device is passed on through the settings: DWSPRF reads them, and DWWGDV then confirms
    // that the device was taken over. Setting it after DWSPRF would leave the former device in
    // use.
    DACHIC("PLOT DEVICE", device);
    int status = 0;
    DWSPRF(status);
    // A failed ASSERT leaves Draw but not the test that called it, so the other devices are still
    // drawn.
    ASSERT_EQ(status, 0) << device;
    ASSERT_EQ(DWWGDV(), device);
    int t = 0, n = 0;
    status = 0;
    // The display outlives a call, and a second DWNDIS with the same name is refused. It is
    // therefore created on the first call alone, with status cleared of the failed search, and
    // initialised again by DWIDIS on each one.
    DWWFND("GRAPH", "G", t, n, status);
    if (status != 0) {
      status = 0;
      DWNDIS("GRAPH", "G", status);
    }
    DWIDIS("GRAPH", "G", status);
    DWSDIS("GRAPH", "G", status);
    DWKCUR(-1);
    DWKVEC(-1);
    int idx = 0, idy = 0, idc = 0;
    DWNCXY(6, kX, kY, "Damage", "Points", idx, idy, idc, status);
    DWNCXY(3, kBx, kBy, "Occurrence", "Histogram", idx, idy, idc, status);
    std::string xt = "Peak period Tp [s]", yt = "Damage {per year}";
    DWOATI("PUT", "X", FText(xt));
    DWOATI("PUT", "Y", FText(yt));
    // The text has 12 characters and is padded to 26, the length passed to DWOPTX, which gets a
    // bare pointer.
    std::string free = FPadded("Hs @ 5 m |a|", 26);
    DWOPTX("PUT", 1, free.data(), 26);
    DWBDRW(status);
    ASSERT_EQ(status, 0);
    DWBDIS("GRAPH", "G", status);
    DWDGRA(status);
    EXPECT_EQ(status, 0);
    DWEDIS(status);
    DWEDRW(status);
  }

  // Opened as binary so that the bytes of the encoded formats arrive unchanged. A file that cannot
  // be opened gives an empty string rather than an error.
  std::string File(const char* ext) {
    std::ifstream in(dir_.dir() + "GRAPH" + ext, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // These points are both plotted and used later as the reference for the polyline read back, so a
  // change here changes what that search expects.
  static constexpr float kX[6] = {4, 6, 8, 10, 12, 14};
  static constexpr float kY[6] = {0.1f, 0.4f, 0.9f, 0.7f, 0.3f, 0.2f};
  static constexpr float kBx[3] = {5, 9, 13};
  static constexpr float kBy[3] = {0.2f, 0.5f, 0.25f};
  vtest::TempDir dir_{"dw"};
};

// Two element lists alike: numbers within the clear text's precision, the
// metafile's date text (its begin element) left out.
bool Same(const std::vector<dv::read::CgmElement>& a, const std::vector<dv::read::CgmElement>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].cls != b[i].cls || a[i].id != b[i].id || a[i].numbers.size() != b[i].numbers.size()) return false;
    // The skip stands after the count check, so the begin elements must still agree in how many
    // numbers they hold.
    if (a[i].cls == 0 && a[i].id == 1) continue;
    if (a[i].strings != b[i].strings) return false;
    // The tolerance is relative for large numbers and absolute below 1: 5000 may differ by 0.5,
    // 0.2 by 0.0001.
    for (size_t k = 0; k < a[i].numbers.size(); ++k)
      if (std::fabs(a[i].numbers[k] - b[i].numbers[k]) > 1e-4 * std::max(1.0, std::fabs(a[i].numbers[k]))) return false;
  }
  return true;
}

TEST_F(PlotFileTest, OneGraphInEveryPlotFormat) {
  int status = 0;
  DWINIT("VERGOL", "3.4-02", "KALIX PROG VERS", 30, status);
  ASSERT_EQ(status, 0);
  const int devices[] = {90, 235, 335, 435, 13, 93};
  const char* extensions[] = {".PS", ".CGMC", ".CGM", ".CGMT", ".PLO", ".HPG2"};
  for (int d : devices) Draw(d);
  // DWEXIT comes before the files are read, so that the last of them is finished as well; the
  // messages below confirm the closing.
  DWEXIT();
  for (const char* e : extensions) {
    const std::string name = dir_.dir() + "GRAPH" + e;
    EXPECT_TRUE(Said("Opened plot file: " + name)) << e;
    EXPECT_TRUE(Said("Closed plot file: " + name)) << e;
  }
  // The three CGM encodings give one element list.
  std::vector<dv::read::CgmElement> cgm[3];
  std::string why;
  ASSERT_TRUE(dv::read::ReadCgm(File(".CGMC"), 2, cgm[0], &why)) << why;
  ASSERT_TRUE(dv::read::ReadCgm(File(".CGM"), 3, cgm[1], &why)) << why;
  ASSERT_TRUE(dv::read::ReadCgm(File(".CGMT"), 4, cgm[2], &why)) << why;
  // Both lists are held against the first, after which the list of ".CGM" stands for all three in
  // the checks that follow.
  for (int k = 1; k < 3; ++k) EXPECT_TRUE(Same(cgm[0], cgm[k])) << k;
  std::vector<std::string> texts;
  std::vector<std::vector<double>> lines;
  for (const dv::read::CgmElement& e : cgm[1]) {
    // In CGM, class 4 holds the graphical primitives: element 4 is text, element 1 a polyline.
    if (e.cls == 4 && e.id == 4 && !e.strings.empty()) texts.push_back(e.strings[0]);
    if (e.cls == 4 && e.id == 1) lines.push_back(e.numbers);
  }
  // Looks for a part of a string, since a text in the file may carry more than the words asked
  // for.
  auto has = [&](const std::string& t) {
    for (const std::string& s : texts)
      if (s.find(t) != std::string::npos) return true;
    return false;
  };
  for (const char* t : {"Fatigue damage per sea state", "Damage", "Occurrence", "Peak period Tp [s]",
                        "Damage {per year}", "Hs @ 5 m |a|", "NORDIC OFFSHORE", "KALIX VERGOL 3.4-02"})
    EXPECT_TRUE(has(t)) << t;
  // The curve's polyline: its six points are its data mapped to the page,
  // the same scale and offset for every point.
  bool found = false;
  for (const std::vector<double>& p : lines) {
    // Six points make 12 numbers, x and y in turn. Other lines of that length may occur, so length
    // alone does not settle it.
    if (p.size() != 12) continue;
    // The first and last points give the X scale: from page x 1000 to 6000 over data 4 to 14 it is
    // 500, so data 8 must lie at 3000.
    const double sx = (p[10] - p[0]) / (kX[5] - kX[0]);
    // The Y scale comes from a point well away from the first, as page rounding would spoil a
    // short distance. Data 0.9 is 0.8 away from 0.1 and qualifies; the final 0.2 is just 0.1 away
    // and does not.
    double sy = 0;
    for (int i = 1; i < 6; ++i)
      if (std::fabs(kY[i] - kY[0]) > 0.2) sy = (p[2 * i + 1] - p[1]) / (kY[i] - kY[0]);
    if (sx <= 0 || sy <= 0) continue;
    bool affine = true;
    // Two page units of slack absorb the rounding of the coordinates and of the scales taken from
    // them.
    for (int i = 0; i < 6; ++i) {
      affine = affine && std::fabs(p[2 * i] - (p[0] + sx * (kX[i] - kX[0]))) <= 2;
      affine = affine && std::fabs(p[2 * i + 1] - (p[1] + sy * (kY[i] - kY[0]))) <= 2;
    }
    found = found || affine;
  }
  EXPECT_TRUE(found);
  // The PostScript file holds the same strings; ghostscript reads it.
  const std::string ps = File(".PS");
  for (const char* t : {"Fatigue damage per sea state", "Occurrence", "NORDIC OFFSHORE"})
    EXPECT_NE(ps.find(t), std::string::npos) << t;
  // Where ghostscript is not installed this step is skipped and the test can still pass. The
  // nullpage device interprets the file without producing output.
  if (std::filesystem::exists("/usr/bin/gs")) {
    const int rc = rt::SpawnProcess(
        {"/usr/bin/gs", "-q", "-dSAFER", "-dNOPAUSE", "-dBATCH", "-sDEVICE=nullpage", dir_.dir() + "GRAPH.PS"}, false);
    EXPECT_EQ(rc, 0);
  }
  // For these last two formats it is enough that the reader accepts the file and finds something
  // in it.
  std::vector<dv::read::Polyline> hpgl;
  ASSERT_TRUE(dv::read::ReadHpgl(File(".HPG2"), hpgl, &why)) << why;
  EXPECT_FALSE(hpgl.empty());
  std::vector<dv::read::NeutralGroup> groups;
  ASSERT_TRUE(dv::read::ReadNeutral(File(".PLO"), groups, &why)) << why;
  EXPECT_FALSE(groups.empty());
}

}  // namespace
