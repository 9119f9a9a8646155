/*
 * Checks picking in two stages. The first two tests work on recorded kernel calls: one feeds
 * DWGHIT made-up hit paths, the other takes the names recorded by DWBPCK and hands them back to
 * DWGHIT, which must return the number given to DWDPOL. The last test does the same on a headless
 * screen with a scripted pointer. A hit needs DWSPCK("ON") before the elements are drawn and
 * DWBPCK after them.
 */
#include <cmath>
#include <string>
#include <vector>

#include "graphics/display/elements.h"
#include "graphics/display/primitives.h"
#include "graphics/display/tests/capture.h"
#include "graphics/drivers/screen/screen.h"
#include "windowing/headless.h"
#include "windowing/window.h"

namespace {

using dwtest::CaptureTest;

TEST_F(CaptureTest, HitPathsDecodeToPickNumbers) {
  int status = 0;
  DWBDRW(status);
  struct Case {
    std::vector<int> path;
    int req;
    int found;
    int object;
  };
  // Behind a leading 101, one or two names count from 1 in base 3999: {5} gives 4, {1, 3999} gives
  // 3998 and {2, 1} gives 1 * 3999 + 0. Three ones give 3999 * 3999. Without the 101, as in {7,
  // 12}, the second value is the number itself.
  const Case cases[] = {
      {{101, 1, 3999}, 1, 1, 3998},
      {{101, 2, 1}, 1, 1, 3999},
      {{101, 1, 1, 1}, 1, 1, 15992001},
      {{101, 5}, 1, 1, 4},
      {{101}, 1, 0, -7},
      {{7, 12}, 1, 1, 12},
      {{101, 2, 1}, 0, 0, -7},  // no request: nothing reported
      {{}, 1, 0, -7},
  };
  for (const Case& c : cases) {
    gktest::Answers& a = gktest::TestAnswers();
    // The answers are shared between cases, so a longer path from the case before must be wiped
    // out first.
    std::fill(std::begin(a.hits), std::end(a.hits), 0);
    std::copy(c.path.begin(), c.path.end(), a.hits);
    // The -7 shows whether DWGHIT wrote to object: without a hit it has to be left as it was.
    int found = -1, object = -7;
    DWGHIT(0, 0, c.req, found, object);
    EXPECT_EQ(found, c.found) << c.path.size();
    EXPECT_EQ(object, c.object) << c.path.size();
  }
}

TEST_F(CaptureTest, PickNumbersRoundTripThroughTheNamePath) {
  ASSERT_EQ(Make("3D", "M"), 0);
  int status = 0;
  DWBDRW(status);
  DWBDIS("3D", "M", status);
  // 3998 and 3999 lie on either side of the base, 15992001 is its square, and 2000000000 is close
  // to the largest int.
  for (int p : {1, 3998, 3999, 15992001, 2000000000}) {
    SCOPED_TRACE(p);
    DWSPCK("ON", status);
    ASSERT_EQ(status, 0);
    const float x[3] = {0, 0.5f, 0}, y[3] = {0, 0, 0.5f}, z[3] = {0, 0, 0};
    DWDPOL(p, 0, nullptr, x, y, z, 3, 1, status);
    // Lines recorded before this point belong to the drawing; the names are taken from what DWBPCK
    // adds.
    const size_t from = Lines().size();
    DWBPCK();
    std::vector<int> names;
    for (size_t i = from; i < Lines().size(); ++i) {
      const std::string& l = Lines()[i];
      // The prefix "order 3/" is 8 characters long, so "order 3/12" yields 12. The order with 0 is
      // no name and is left out.
      if (l.rfind("order 3/", 0) == 0 && l != "order 3/0") names.push_back(std::stoi(l.substr(8)));
    }
    gktest::Answers& a = gktest::TestAnswers();
    std::fill(std::begin(a.hits), std::end(a.hits), 0);
    // The names go in behind 101, the same layout as in the paths of the first test. Had none been
    // recorded, the path would be {101} alone, which is no hit.
    a.hits[0] = 101;
    std::copy(names.begin(), names.end(), a.hits + 1);
    int found = 0, object = 0;
    DWGHIT(0, 0, 1, found, object);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(object, p);
  }
  DWEDIS(status);
  DWEDRW(status);
}

// The screen on the headless desktop: the model drawn with picking on is
// seen, the pointer over a face, and the nearer of two overlapping faces
// hit.
class ScreenPickTest : public dwtest::DisplayTest {
 protected:
  // The pixel of user point P on the screen window.
  static void Pixel(const float p[3], int& px, int& py) {
    float w[3], n[3];
    USRWIN(p[0], p[1], p[2], w[0], w[1], w[2]);
    WINNDC(w[0], w[1], w[2], n[0], n[1], n[2]);
    const win::Window* window = win::Get(Screen());
    const int width = window->client.width(), height = window->client.height();
    const float unit = static_cast<float>(std::min(width, height));
    px = static_cast<int>(n[0] * unit);
    py = height - 1 - static_cast<int>(n[1] * unit);
  }
  // Finds the window by its title and returns 0 if there is none, so a test has to check the
  // result before it passes it to win::Get.
  static int Screen() {
    for (int h = 1; h < 1000; ++h)
      if (win::Exists(h) && win::Get(h)->title.find("VERGOL") != std::string::npos) return h;
    return 0;
  }
};

TEST_F(ScreenPickTest, PointerOverAFaceHitsItsElement) {
  int status = 0;
  ASSERT_EQ(Make("3D", "Model"), 0);
  const float win[6] = {-2, 2, -2, 2, -2, 2};
  DWSWIN("3D", "Model", win, status);
  const float top[3] = {0, 0, 1};
  // The eye is put on +Z before drawing begins, which makes the face at z 0.5 the nearer one and
  // leaves X and Y unturned.
  std::copy_n(top, 3, dw::At(3, 1).eye);
  DWBDRW(status);
  ASSERT_EQ(status, 0);
  ASSERT_NE(Screen(), 0);
  DWBDIS("3D", "Model", status);
  DWSPCK("ON", status);
  ASSERT_EQ(status, 0);
  // Element 11 on the left, 12 on the right over 13, which lies farther.
  const float lx[4] = {-1.5f, -0.5f, -0.5f, -1.5f}, rx[4] = {0.5f, 1.5f, 1.5f, 0.5f};
  const float sy[4] = {-0.5f, -0.5f, 0.5f, 0.5f}, near[4] = {0.5f, 0.5f, 0.5f, 0.5f},
              far[4] = {-0.5f, -0.5f, -0.5f, -0.5f};
  DWDPOL(13, 0, nullptr, rx, sy, far, 4, 1, status);
  DWDPOL(11, 0, nullptr, lx, sy, near, 4, 1, status);
  DWDPOL(12, 0, nullptr, rx, sy, near, 4, 1, status);
  DWBPCK();
  // The faces are seen on the screen, which keeps the pick picture unshown.
  const win::Window* window = win::Get(Screen());
  const win::Pixel background = window->client.at(0, 0);
  // Two centres lie on faces; the third, above the gap between them, must still show the
  // background.
  const float centres[3][3] = {{-1, 0, 0.5f}, {1, 0, 0.5f}, {0, 1.5f, 0}};
  for (int i = 0; i < 3; ++i) {
    int px = 0, py = 0;
    Pixel(centres[i], px, py);
    EXPECT_EQ(window->client.at(px, py) != background, i < 2) << i;
  }
  struct Case {
    float at[3];
    int found, object;
  };
  const Case cases[] = {{{-1, 0, 0.5f}, 1, 11}, {{1, 0, 0.5f}, 1, 12}, {{0, 1.5f, 0}, 0, 0}};
  for (const Case& c : cases) {
    int px = 0, py = 0;
    Pixel(c.at, px, py);
    win::headless::AddScript("move @" + std::to_string(Screen()) + " " + std::to_string(px) + " " + std::to_string(py) +
                             "\n");
    // The first loop runs until the script is used up, the second takes the events still queued.
    // DWGHIT may be asked only after both, or it could answer for the pointer's former place.
    win::Event e;
    while (win::headless::ScriptLeft() > 0 && win::Next(e, true)) win::Dispatch(e);
    while (win::Next(e, false)) win::Dispatch(e);
    int found = -1, object = 0;
    DWGHIT(0, 0, 1, found, object);
    EXPECT_EQ(found, c.found) << c.at[0] << " " << c.at[1];
    EXPECT_EQ(object, c.object) << c.at[0] << " " << c.at[1];
  }
  DWEDIS(status);
  DWEDRW(status);
}

}  // namespace
