// Drawings captured by the kernel's recording test driver (device 2): the
// orders each drawing sends, read back as texts, positions and polygons.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/display/devices.h"
#include "graphics/display/drawing.h"
#include "graphics/display/tests/display_fixture.h"
#include "graphics/kernel/driver_protocol.h"
#include "graphics/kernel/tests/test_driver.h"

namespace dwtest {

struct Text {
  std::string text;
  float x, y;  // the position moved to before it
};

struct Polygon {
  int colour;                  // the colour index in force
  std::vector<float> x, y, z;  // its vertices
};

class CaptureTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    gktest::BindTestDriver();
    gktest::EchoListing(std::getenv("DW_ECHO") != nullptr);  // to see a drawing
    gktest::TestAnswers().caps = gk::kCapColourIndex;
    S().draw_charact = 0;  // texts reach the device as texts
    int status = 0;
    DWSDEV(gktest::kTestType, status);
    ASSERT_EQ(status, 0);
  }

  static const std::vector<std::string>& Lines() { return gktest::Listing(); }

  static std::vector<float> Reals(const std::string& line) {
    std::vector<float> v;
    const size_t colon = line.find(':');
    if (colon == std::string::npos) return v;
    const char* p = line.c_str() + colon + 1;
    for (;;) {
      char* end = nullptr;
      const float f = std::strtof(p, &end);
      if (end == p) break;
      v.push_back(f);
      p = end;
    }
    return v;
  }

  // Texts from line FROM on, with the last position moved to before each
  // (the kernel also sends the end of a text before it).
  static std::vector<Text> Texts(size_t from = 0) {
    std::vector<Text> out;
    float x = 0, y = 0;
    for (size_t i = from; i < Lines().size(); ++i) {
      const std::string& l = Lines()[i];
      if (l.rfind("order 5/1:", 0) == 0) {
        const std::vector<float> r = Reals(l);
        if (r.size() >= 2) x = r[0], y = r[1];
      } else if (l.rfind("order 7/", 0) == 0) {
        // Two characters a word, the words one blank apart.
        const size_t colon = l.find(':');
        std::string t;
        for (size_t k = colon + 2; k < l.size(); k += 3) t += l.substr(k, 2);
        out.push_back({t, x, y});
      }
    }
    return out;
  }

  // Polygons from line FROM on, with the colour index in force.
  static std::vector<Polygon> Polygons(size_t from = 0) {
    std::vector<Polygon> out;
    int colour = -1;
    bool open = false;
    for (size_t i = from; i < Lines().size(); ++i) {
      const std::string& l = Lines()[i];
      if (l.rfind("order 11/0", 0) == 0) {
        const std::vector<float> r = Reals(l);
        if (!r.empty()) colour = static_cast<int>(r[0]);
      } else if (l.rfind("order 8/11 ", 0) == 0) {
        open = l != "order 8/11 0";
        if (open) out.push_back({colour, {}, {}, {}});
      } else if (open && (l.rfind("order 5/1:", 0) == 0 || l.rfind("order 5/3:", 0) == 0)) {
        const std::vector<float> r = Reals(l);
        out.back().x.push_back(r[0]);
        out.back().y.push_back(r[1]);
        out.back().z.push_back(r.size() > 2 ? r[2] : 0);
      }
    }
    return out;
  }

  static bool HasText(const std::vector<Text>& texts, const std::string& t) {
    for (const Text& x : texts)
      if (x.text.find(t) != std::string::npos) return true;
    return false;
  }
};

}  // namespace dwtest
