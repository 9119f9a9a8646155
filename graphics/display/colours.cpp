/*
 * Keeps a table of named colours, the colour choices of each display's objects, and the rules that
 * turn a choice into a kernel colour index. DWWCDF fills the table in the shared state but sends
 * nothing; DWWCTB then passes it to the kernel. DWOCOL and DWWCIN record choices, a colour being
 * stored as a code: -1 for DEFAULT, else a table position from 0. PrimitiveCode picks the code for
 * a primitive, and DWWGCO resolves a code to the index that DWWSCO makes current.
 */
#include "graphics/display/colours.h"

#include <algorithm>
#include <vector>

#include "graphics/display/display.h"
#include "graphics/display/display_internal.h"
#include "graphics/kernel/kernel.h"
#include "graphics/kernel/present/present.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"

namespace dw {
namespace {

struct Hls {
  std::string_view name;
  float h, l, s;
};

// Hues put blue at 0, red at 120 and green at 240; lightness and saturation are percentages. The
// order matters because a colour code is a position in the table: RED is code 2.
constexpr Hls kDefault[34] = {{"BACKGROUND", 0, 0, 0},
                              {"ANTI-BACKGROUND", 0, 100, 0},
                              {"RED", 120, 50, 100},
                              {"GREEN", 240, 50, 100},
                              {"BLUE", 0, 50, 100},
                              {"CYAN", 300, 50, 100},
                              {"MAGENTA", 60, 50, 100},
                              {"YELLOW", 180, 50, 100},
                              {"ORANGE", 150, 50, 100},
                              {"YELLOW-GREEN", 210, 50, 100},
                              {"TURQUOISE", 270, 50, 100},
                              {"CYAN-BLUE", 330, 50, 100},
                              {"VIOLET", 30, 50, 100},
                              {"PURPLE", 90, 50, 100},
                              {"DARK-GREY", 0, 33, 0},
                              {"LIGHT-GREY", 0, 66, 0},
                              {"REDDISH-BROWN", 120, 50, 50},
                              {"ABSINTHE", 180, 50, 50},
                              {"GREYISH-GREEN", 240, 50, 50},
                              {"STEEL-GREY", 300, 50, 50},
                              {"LAVENDER", 0, 50, 50},
                              {"GREYISH-MAGENTA", 60, 50, 50},
                              {"DARK-RED", 120, 25, 100},
                              {"DARK-GREEN", 240, 25, 100},
                              {"DARK-BLUE", 0, 25, 100},
                              {"DIM-RED", 120, 75, 100},
                              {"DIM-GREEN", 240, 75, 100},
                              {"DIM-BLUE", 0, 75, 100},
                              {"VERY-DARK-GREY", 0, 14, 0},
                              {"MEDIUM-DARK-GREY", 0, 44, 0},
                              {"MEDIUM-LIGHT-GREY", 0, 56, 0},
                              {"VERY-LIGHT-GREY", 0, 86, 0},
                              {"BLACK", 0, 0, 0},
                              {"WHITE", 0, 100, 0}};

constexpr int kDefaultIndex[9] = {0, 1, 1, 1, 1, 7, 5, 2, 1};
constexpr int kCycle[13] = {7, 5, 3, 1, 6, 2, 4, 8, 9, 10, 11, 12, 13};

// The first eight names follow the Object numbers, so WFABBR's result, counted from 1, indexes
// Display::colour directly. CURVE has no entry there; its colour is kept per curve.
constexpr std::string_view kObjects[9] = {
    "POINT", "LINE", "POLYGON-SURFACE", "POLYGON-EDGE", "ELEMENT-CENTROID", "ELEMENT-NODE", "ELEMENT-EDGE",
    "TEXT",  "CURVE"};
constexpr std::string_view kPrimitives[5] = {"POINT", "LINE", "POLYGON-SURFACE", "POLYGON-EDGE", "TEXT"};
constexpr int kPrimitiveObject[5] = {1, 2, 3, 4, 8};
constexpr std::string_view kLinkNames[9] = {"DEFAULT", "ELEMENT-CENTROID", "ELEMENT-NODE", "ELEMENT-EDGE", "POINT",
                                            "LINE",    "POLYGON-SURFACE",  "POLYGON-EDGE", "TEXT"};
constexpr int kNotFound = -99;

}  // namespace

// A link to an element object (5 to 7) wins over the primitive's own colour, even over single edge
// colours; link values 0 and -1 mean no link. Links go by slot number alone, so displays of
// different types with the same number share them.
int PrimitiveCode(int object, int edge) {
  const Display* d = Selected();
  if (!d) return -1;
  const int slot = std::clamp(S().sel_num, 1, kSlots) - 1;
  const int link = S().colours.link[slot][object];
  if (link >= 5 && link <= 7) return d->colour[link];
  if (object == kPolygonEdge) return d->edge_colour[std::clamp(edge, 1, 10) - 1];
  return d->colour[object];
}

void SetColourOutput(int on) { S().colours.colour_output = on; }

}  // namespace dw

using dw::S;

// HLS is read for Specified tables only and must then hold 3 x N values. A KIND that matches no
// branch leaves the entries and their count alone, but still resets foreground and background.
void DWWCDF(std::string_view kind, int n, std::string_view names, const float* hls) {
  const dw::Traced traced("DWWCDF", kind, n, names);
  dw::ColourTable& t = S().colours;
  // Cleared first, so that a full table of 256 entries keeps -1 here and DWWCTB skips ZQBCOL.
  t.logo1 = t.logo2 = -1;
  n = std::min(n, dw::kColours - 2);
  const std::string_view k = FTrim(kind);
  if (k == "Default") {
    for (int i = 0; i < 34; ++i) {
      t.name[i] = FPadded(dw::kDefault[i].name, 20);
      t.hue[i] = dw::kDefault[i].h;
      t.lightness[i] = dw::kDefault[i].l;
      t.saturation[i] = dw::kDefault[i].s;
    }
    t.count = 34;
  } else if (k.substr(0, 4) == "Mono") {
    const std::string_view c = kind.size() > 5 ? kind.substr(5) : std::string_view();
    float hue = 0, sat = 0;
    if (c.substr(0, 3) == "Red") {
      hue = 120, sat = 100;
    } else if (c.substr(0, 5) == "Green") {
      hue = 240, sat = 100;
    } else if (c.substr(0, 4) == "Blue") {
      hue = 0, sat = 100;
    }
    // The ramp runs from light to dark: with N = 3, entries 2, 3 and 4 get lightness 86, 50 and
    // 14.
    for (int j = 1; j <= n; ++j) {
      // One shade is the middle grey: the ramp needs two ends.
      t.lightness[j + 1] = n > 1 ? 86.0f - 72.0f * static_cast<float>(j - 1) / static_cast<float>(n - 1) : 50.0f;
      t.hue[j + 1] = hue;
      t.saturation[j + 1] = sat;
    }
    t.count = std::max(n, 0) + 2;
  } else if (k == "Specified") {
    for (int j = 1; j <= n; ++j) {
      // Names are 20-character fields, so the third starts at offset 40. A field that starts
      // beyond the end of NAMES becomes blank.
      const std::size_t at = static_cast<std::size_t>(j - 1) * 20;
      t.name[j + 1] = FPadded(at < names.size() ? names.substr(at, 20) : std::string_view(), 20);
      t.hue[j + 1] = hls[3 * (j - 1)];
      t.lightness[j + 1] = hls[3 * (j - 1) + 1];
      t.saturation[j + 1] = hls[3 * (j - 1) + 2];
    }
    t.count = std::max(n, 0) + 2;
  }
  if (t.count < dw::kColours) {
    t.logo1 = t.count + 1;
    t.logo2 = t.count + 2;
  }
  t.background = 0;
  t.foreground = 1;
}

void DWWCTB() {
  const dw::Traced traced("DWWCTB");
  if (DWWCHK("Colour Init", 0, 1, "DWWCTB") != 0) return;
  const dw::ColourTable& t = S().colours;
  // The two reserved entries are not sent. Before any definition the count is 0 and this gives -2,
  // which the test below must stop before it becomes a vector size.
  const int n = t.count - 2;
  if (n > 0) {
    std::vector<float> h(static_cast<std::size_t>(n)), l(h.size()), s(h.size());
    for (int i = 0; i < n; ++i) {
      // Turns the hue so that red lies at 0: RED 120 becomes 0, GREEN 240 becomes 120, and BLUE 0
      // becomes -120, which wraps to 240.
      float hue = t.hue[i + 2] - 120;
      if (hue < 0) hue += 360;
      h[static_cast<std::size_t>(i)] = hue;
      l[static_cast<std::size_t>(i)] = t.lightness[i + 2] / 100;
      s[static_cast<std::size_t>(i)] = t.saturation[i + 2] / 100;
    }
    // Starting at 2 keeps table position and kernel index the same number, which DWWGCO relies on
    // when it returns a code unchanged.
    COTHLS(2, h.data(), l.data(), s.data(), n);
  }
  if (t.logo1 >= 0 && t.logo2 >= 0) ZQBCOL(t.logo1, t.logo2);
}

void DWOCOL(std::string_view option, std::string_view object, int number, std::string& colour) {
  const dw::Traced traced("DWOCOL", option, object, number);
  if (DWWCHK("Selected DIS", 0, 1, "DWOCOL") != 0) return;
  const int obj = WFABBR(object, dw::kObjects, 9);
  if (obj < 1) {
    MSGPUT("DWOCOL called with illegal OBJECT:");
    dw::Add(object);
    MSGUSE(2);
    return;
  }
  const bool get = option.substr(0, 3) == "GET";
  dw::ColourTable& t = S().colours;
  int code = -1;
  if (!get) {
    std::vector<std::string_view> names;
    for (int i = 0; i < t.count; ++i) names.push_back(t.name[i]);
    // Table names are tried before DEFAULT, so a table colour that matches the text wins.
    const int k = WFABBR(colour, names.data(), t.count);
    if (k > 0) {
      code = k - 1;
    } else {
      static constexpr std::string_view kDefaultName[1] = {"DEFAULT"};
      if (WFABBR(colour, kDefaultName, 1) != 1) {
        MSGPUT("DWOCOL called with illegal COLOUR:");
        dw::Add(colour);
        MSGUSE(2);
        return;
      }
    }
  }
  dw::Display& d = *dw::Selected();
  int* slot = nullptr;
  if (obj == dw::kPolygonEdge) {
    if (!get && number <= 0) {
      std::fill(std::begin(d.edge_colour), std::end(d.edge_colour), code);
      return;
    }
    // A PUT beyond edge 10 finds no slot and changes nothing, without a message.
    if (number >= 1 && number <= 10) {
      slot = &d.edge_colour[number - 1];
    } else if (get) {
      MSGPUT("DWOCOL called with GET and illegal polygon");
      dw::Add("edge number:");
      MSGAIN(1, number);
      MSGUSE(2);
    }
  } else if (obj == 9) {
    if (DWWCHK("Selected GRA", 0, 1, "DWOCOL") != 0) return;
    dw::GraphSettings& g = d.graph;
    // Curves are found by ID, not by position. With an unknown ID the slot stays null: PUT stores
    // nothing and GET returns an empty text.
    for (int i = 0; i < g.curve_count; ++i)
      if (g.curves[i].id == number) {
        slot = &g.curves[i].colour;
        break;
      }
  } else {
    slot = &d.colour[obj];
  }
  if (!get) {
    if (slot) *slot = code;
    return;
  }
  code = slot ? *slot : dw::kNotFound;
  if (code == -1) {
    colour = "DEFAULT";
  } else if (code >= 0 && code < t.count) {
    colour = Upper(FTrim(t.name[code]));
  } else {
    // Codes can outlive their table: code 30 chosen from the Default table has no name once a
    // Specified table of 5 colours sets the count to 7.
    colour.clear();
  }
}

void DWWCIN(std::string_view primitive, std::string_view object) {
  const dw::Traced traced("DWWCIN", primitive, object);
  if (DWWCHK("Selected DIS", 0, 1, "DWWCIN") != 0) return;
  const int p = WFABBR(primitive, dw::kPrimitives, 5);
  if (p < 1) {
    MSGPUT("DWWCIN called with illegal primitive:");
    dw::Add(primitive);
    MSGUSE(2);
    return;
  }
  const int o = WFABBR(object, dw::kLinkNames, 9);
  if (o < 1) {
    MSGPUT("DWWCIN called with illegal high-level object:");
    dw::Add(object);
    MSGUSE(2);
    return;
  }
  // Names 2 to 4 become object numbers 5 to 7, so ELEMENT-NODE (3) gives 6. DEFAULT and the plain
  // primitives give -1, which removes the link.
  const int link = o >= 2 && o <= 4 ? o + 3 : -1;
  S().colours.link[std::clamp(S().sel_num, 1, dw::kSlots) - 1][dw::kPrimitiveObject[p - 1]] = link;
}

int DWWGCO(int object, int code) {
  const dw::Traced traced("DWWGCO", object, code);
  const dw::ColourTable& t = S().colours;
  // The background code is exempt from the folding, so that things drawn in it do not turn into
  // foreground.
  if (t.colour_output == 0 && code != t.background) return t.foreground;
  if (code >= 0) return code;
  // Curve numbers run down from -1 and the colours repeat after 13: -1 gives 7, -2 gives 5, -14
  // gives 7 again.
  if (object < 0) return dw::kCycle[(-object - 1) % 13];
  if (object >= 1 && object <= 8) return dw::kDefaultIndex[object];
  MSGPUT("Illegal use of DWWGCO: Trying to get a");
  dw::Add("default colour for an unknown object");
  dw::Add("number:");
  MSGAIN(1, object);
  MSGUSE(2);
  return t.foreground;
}

void DWWSCO(int object, int code) { COTIND(DWWGCO(object, code)); }
