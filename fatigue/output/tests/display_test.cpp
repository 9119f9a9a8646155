#include "fatigue/output/display.h"

#include <gtest/gtest.h>

#include <cmath>

#include "fatigue/core/standins.h"
#include "fatigue/output/tests/output_fixture.h"

namespace sf::test {
namespace {

class Display : public OutputRun {};

TEST_F(Display, ModelWindowIsTheCubeOverTheNodeBoxDiagonal) {
  Model({});  // four unit cubes along x: nodes in [0, 4] x [0, 1] x [0, 1]
  float w[6] = {};
  int st = -5;
  SFNNOD(w, st);  // through the hook set at start-up
  EXPECT_EQ(st, 0);
  const float h = 0.5f * std::sqrt(18.0f);
  const float expected[6] = {2 - h, 2 + h, 0.5f - h, 0.5f + h, 0.5f - h, 0.5f + h};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(w[k], expected[k], 1e-5f) << k;
}

}  // namespace
}  // namespace sf::test
