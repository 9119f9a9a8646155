// The CGM driver (device type 35): one metafile per open, one CGM picture
// per kernel page, attributes through a cache, polylines, markers, text,
// fills with hatch and pattern tables, user patterns, cell arrays and colour
// tables, in the character, binary or clear-text encoding.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/drivers/cgm_writer.h"
#include "graphics/drivers/driver_util.h"
#include "graphics/drivers/drivers.h"

namespace dv {

namespace {

constexpr int kPolyPoints = 128;
// Further vertices of a polygon are dropped, while a long polyline is split at kPolyPoints.
constexpr int kMaxPolygon = 10000;
constexpr int kMaxPatternSide = 256;
constexpr std::size_t kBufferLimit = 288;

// One byte per row with the leftmost cell in the high bit. FillStart uses each bitmap for two
// patterns, the second with its colours exchanged.
constexpr unsigned char kHatchBitmaps[12][8] = {
    {0x88, 0x50, 0x22, 0x50, 0x88, 0x00, 0x22, 0x00}, {0xf8, 0x88, 0x88, 0x88, 0xf8, 0x00, 0x02, 0x00},
    {0x10, 0x28, 0x44, 0x92, 0x44, 0x28, 0x10, 0x01}, {0x8f, 0x50, 0x20, 0x50, 0x8f, 0x88, 0x88, 0x88},
    {0x08, 0x08, 0x3e, 0x22, 0xe3, 0x22, 0x3e, 0x08}, {0x1c, 0x22, 0x41, 0x80, 0x80, 0x80, 0x41, 0x22},
    {0x18, 0x24, 0x42, 0x81, 0x18, 0x24, 0x42, 0x81}, {0x88, 0x44, 0x22, 0x11, 0x11, 0x22, 0x44, 0x88},
    {0x1f, 0x11, 0x11, 0x11, 0xf1, 0x11, 0x11, 0x11}, {0xff, 0x80, 0x80, 0x80, 0xff, 0x08, 0x08, 0x08},
    {0x88, 0x50, 0x20, 0x10, 0x08, 0x04, 0x02, 0x05}, {0x11, 0x0a, 0x04, 0x08, 0x10, 0x20, 0x40, 0xa0}};

// Kernel marker type 0-8 to CGM MARKER TYPE.
constexpr int kMarkerTypes[9] = {1, -1, -2, 2, 5, -5, -6, 4, 3};
// Kernel line type 0-6 to CGM LINE TYPE.
constexpr int kLineTypes[7] = {3, 1, 1, 3, 2, 4, 5};

// Attribute values in force in the open picture, so that an element is written on a change only.
// The initial values are those a picture starts with; the -1 sizes match no real value and force
// the first write.
struct Cache {
  int line_type = 1;
  float line_width = 1.0f;
  int line_colour = 1;
  int marker_type = 3;
  float marker_size = -1.0f;
  int marker_colour = 1;
  int font = 1;
  int charset = 1;
  int text_colour = 1;
  // Holds the style number plus one.
  int interior = 1;  // hollow
  int fill_colour = 1;
  int hatch = 1;
  int pattern = 1;
  float height = -1.0f, spacing = 0, expansion = 1.0f;
  float orientation[4] = {0, 1, 1, 0};
};

// State kept from program start: not reset by the open.
struct Persistent {
  float marker = 0;
  int charset = 0;
  int font = 0;
  // Bank and hatch mode arrive in one number: 5 gives bank 5 / 4 = 1 and mode 5 % 4 = 1.
  int bank = 0;
  int hatch_mode = 0;
};

// State of one metafile, replaced as a whole by the open. Attribute orders change the wanted
// values here; the cache is compared with them when something is drawn.
struct CgmState {
  CgmWriter w;
  bool open = false;
  bool ended = false;
  int pending_error = 0;
  bool metric = false;
  bool extent_written = true;
  // Width and height of the drawing area and the shorter of the two. The kernel's unit square is
  // mapped to a square of side U.
  float W = 1.42f, H = 1.0f, U = 1.0f;
  int resx = 512, resy = 512;
  // Size of one raster cell in drawing units, used for patterns and cell rows.
  float px = 1, py = 1;
  Mapping map;
  // Current position, then the two text reference points: the end of the baseline and the tip of
  // the up direction.
  float cx = 0, cy = 0, a1x = 0, a1y = 0, a2x = 0, a2y = 0;
  int pen = 0;  // 0 down, 1 after text, 2 lifted
  // Pending points of either a polyline or a polygon; the polygon flag tells which, and
  // WritePolyline does not test it.
  std::vector<float> bx, by;
  bool polygon = false;
  bool picture_open = false;
  int pictures = 0;
  int initial_charset = 0;
  int background[3] = {0, 0, 0};
  int ltype_code = 1;
  int ltype = 1;
  float width = 1.0f;
  int colour = 1;
  Cache cache;
  int pattern_size[2] = {-1, -1};
  int hatch_pairs[24] = {};  // colour pair last written into pattern entry p + 8, -1 never
  int user_nx[8] = {}, user_ny[8] = {};
  // User pattern being received, 0 to 7, or -1 between definitions.
  int defining = -1;
  std::vector<int> def_cells;
  float A = 0, C = 0;
};

Persistent& Keep() {
  static Persistent p;
  return p;
}

CgmState& St() {
  static CgmState s;
  return s;
}

CgmWriter& W() { return St().w; }

// Ends the element and writes the buffer out when it passed the limit.
void End() {
  W().End();
  W().FlushOver(kBufferLimit);
}

void WritePolyline() {
  CgmState& s = St();
  // A single point makes no line and is discarded. After a write the pen counts as lifted, so the
  // next stroke starts again from the current position.
  if (s.bx.size() >= 2) {
    W().Begin(cgm::kPolyline);
    W().Points(s.bx.data(), s.by.data(), static_cast<int>(s.bx.size()));
    End();
    s.pen = 2;
  }
  s.bx.clear();
  s.by.clear();
}

// Writes an integer-valued attribute through the cache.
void CachedIndex(int& cached, int value, cgm::Id e, bool colour = false) {
  if (cached == value) return;
  // The pending points were collected under the old value and must be written before it changes.
  WritePolyline();
  W().Begin(e);
  if (colour) {
    W().ColourIndex(value);
  } else {
    W().Index(value);
  }
  End();
  cached = value;
}

void CachedReal(float& cached, float value, cgm::Id e) {
  if (std::fabs(cached - value) <= 0.00001f) return;
  WritePolyline();
  W().Begin(e);
  W().Real(value);
  End();
  cached = value;
}

void InteriorStyle(int value) {
  static const char* const kNames[] = {"HOLLOW", "SOLID", "PAT", "HATCH", "EMPTY"};
  Cache& c = St().cache;
  // The caller passes the style number itself; the cache holds it plus one.
  if (c.interior == value + 1) return;
  WritePolyline();
  W().Begin(cgm::kInteriorStyle);
  W().Enum(value, kNames[value]);
  End();
  c.interior = value + 1;
}

// ---- Metafile, pictures and pages ----

void WriteHeader() {
  CgmState& s = St();
  CgmWriter& w = W();
  const int enc = w.encoding();
  FField date(24);
  int n = 0;
  VXCRTX(5, date.text(), n);
  w.Begin(cgm::kBeginMetafile);
  w.String(("CGM " + std::string(date.str().substr(0, static_cast<size_t>(n)))).substr(0, 64));
  End();
  w.Begin(cgm::kMetafileVersion);
  w.Int(1);
  End();
  w.Begin(cgm::kMetafileDescription);
  w.String("VRAX-F: CGM driver 1994-06");
  End();
  w.Begin(cgm::kVdcType);
  w.Enum(1, "REAL");
  End();
  auto precision = [&](cgm::Id e, std::initializer_list<int> character, std::initializer_list<int> binary,
                       std::initializer_list<int> clear) {
    w.Begin(e);
    // Integer limits depend on the encoding: the character and binary forms state a number of
    // bits, the clear text a range of values.
    for (int v : enc == kCgmCharacter ? character : enc == kCgmBinary ? binary : clear) w.Int(v);
    End();
  };
  precision(cgm::kIntegerPrecision, {16}, {16}, {-32767, 32767});
  auto real_precision = [&](cgm::Id e) {
    w.Begin(e);
    if (enc == kCgmCharacter) {
      for (int v : {16, -16, -16, 1}) w.Int(v);
    } else if (enc == kCgmBinary) {
      w.Enum(1, "FIXEDPOINT");
      w.Int(16);
      w.Int(16);
    } else {
      w.Real(-32767.0);
      w.Real(32767.0);
      w.Int(5);
    }
    End();
  };
  real_precision(cgm::kRealPrecision);
  precision(cgm::kIndexPrecision, {14}, {16}, {-8191, 8191});
  precision(cgm::kColourPrecision, {8}, {8}, {255});
  precision(cgm::kColourIndexPrecision, {16}, {16}, {32767});
  w.Begin(cgm::kMaximumColourIndex);
  w.ColourIndex(32767);
  End();
  w.Begin(cgm::kColourValueExtent);
  w.Colour(0, 0, 0);
  w.Colour(255, 255, 255);
  End();
  w.Begin(cgm::kMetafileElementList);
  if (enc == kCgmBinary) {
    w.Int(1);
    w.Index(-1);
    w.Index(1);
  } else {
    w.String(enc == kCgmCharacter ? "A" : "DRAWINGPLUS");
  }
  End();
  w.Begin(cgm::kCharacterSetList);
  // The position in this list, counted from 1, is the number a character set index element
  // selects.
  for (const char* d : {"B", "`", "G", "K", "f", "A", "Y", "Z", "L", "`", "H"}) {
    w.Enum(0, "STD94");
    w.String(d);
  }
  End();
  // Elements inside the defaults block end with the writer's own End, not the local one, so that
  // the buffer is not written out before the block is closed.
  w.BeginDefaults();
  real_precision(cgm::kVdcRealPrecision);
  w.Begin(cgm::kMarkerSizeMode);
  w.Enum(0, "ABSOLUTE");
  w.End();
  if (s.extent_written) {
    w.Begin(cgm::kVdcExtent);
    w.Point(0, 0);
    w.Point(s.W, s.H);
    w.End();
  }
  w.Begin(cgm::kTextPrecision);
  w.Enum(2, "STROKE");
  w.End();
  // Set 1 is the default of the format and needs no element.
  if (s.initial_charset != 1) {
    w.Begin(cgm::kCharacterSetIndex);
    w.Index(s.initial_charset);
    w.End();
  }
  w.Begin(cgm::kColourTable);
  w.ColourIndex(0);
  if (enc == kCgmCharacter) w.Int(0);
  const bool reversed = Option(8) != 0;
  const int defaults[8][3] = {{0, 0, 0},   {255, 255, 255}, {255, 0, 0},   {0, 255, 0},
                              {0, 0, 255}, {0, 255, 255},   {255, 0, 255}, {255, 255, 0}};
  for (int i = 0; i < 8; ++i) {
    // Option 8 exchanges the first two entries and leaves the others alone. The background below
    // is set to match entry 0.
    const int k = reversed && i < 2 ? 1 - i : i;
    w.Colour(defaults[k][0], defaults[k][1], defaults[k][2]);
  }
  w.End();
  w.EndDefaults();
  w.FlushOver(kBufferLimit);
  const int bg = reversed ? 255 : 0;
  std::fill(std::begin(s.background), std::end(s.background), bg);
}

void PageControl(int P) {
  CgmState& s = St();
  CgmWriter& w = W();
  WritePolyline();
  if (s.picture_open) {
    w.Begin(cgm::kEndPicture);
    End();
    s.picture_open = false;
  }
  // 255 closes the metafile, and DoOrder ignores whatever follows. Other values begin the next
  // picture.
  if (P == 255) {
    w.Begin(cgm::kEndMetafile);
    w.End();
    w.Flush();
    w.sink().Finish();
    s.ended = true;
    return;
  }
  // Attributes return to their defaults at each picture, so the cache must forget the last one.
  // The character set is the exception, as its default was written in the header.
  s.cache = Cache{};
  s.cache.charset = s.initial_charset;
  ++s.pictures;
  char name[16];
  // The number wraps to stay within three digits: the thousandth picture is named PICTURE 000.
  std::snprintf(name, sizeof name, "PICTURE %03d", s.pictures % 1000);
  w.Begin(cgm::kBeginPicture);
  w.String(name);
  End();
  w.Begin(cgm::kBackgroundColour);
  w.Colour(s.background[0], s.background[1], s.background[2]);
  End();
  if (s.metric) {
    w.Begin(cgm::kScalingMode);
    w.Enum(1, "METRIC");
    // Ten millimetres per unit, so the default width of 27 is 270 mm.
    w.Float(10.0);
    End();
  }
  w.Begin(cgm::kBeginPictureBody);
  w.End();
  w.Flush();
  s.picture_open = true;
}

void Open() {
  CgmState& s = St();
  gk::ControlPacket& c = gk::Control();
  c.w[6] = 1067;
  c.w[4] = c.w[5] = 0;
  const int handle = OutputHandle(256);
  // The old state goes before anything is read into the new one. The low byte of control word 3 is
  // the initial character set.
  s = CgmState{};
  s.initial_charset = c.w[3] % 256;
  int enc = Option(3);
  if (enc < kCgmCharacter || enc > kCgmClearText) enc = kCgmCharacter;
  s.w.Start(enc);
  if (!s.w.sink().Attach(handle)) {
    // With the output refused, open stays false and later orders are ignored; the error is handed
    // on by DRVCGMF.
    s.pending_error = kStatusRefused;
    ReportRefusedOutput("DRVCGMF", "no plot file is open on handle", handle);
    return;
  }
  s.open = true;
  s.metric = Option(2) >= 1;
  const int o6 = Option(6), o7 = Option(7);
  if (s.metric) {
    // Metric sizes are in centimetres. Zero takes the default, and a negative size is used by
    // magnitude but leaves the extent element out of the header. Otherwise sizes are in
    // hundredths: 142 gives 1.42.
    s.W = o6 == 0 ? 27.0f : static_cast<float>(std::abs(o6));
    s.H = o7 == 0 ? 19.0f : static_cast<float>(std::abs(o7));
    s.extent_written = o6 >= 0 && o7 >= 0;
  } else {
    s.W = o6 < 1 ? 1.42f : static_cast<float>(o6) / 100.0f;
    s.H = o7 < 1 ? 1.0f : static_cast<float>(o7) / 100.0f;
  }
  s.U = std::min(s.W, s.H);
  s.resx = Option(4) > 0 ? Option(4) : 512;
  s.resy = Option(5) > 0 ? Option(5) : s.resx;
  s.px = s.U / static_cast<float>(s.resx);
  s.py = s.U / static_cast<float>(s.resy);
  std::fill(std::begin(s.hatch_pairs), std::end(s.hatch_pairs), -1);
  WriteHeader();
  PageControl(0);
}

void DeviceData() {
  const CgmState& s = St();
  const int ints[24] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 33, 1, 1, 4, 0, 255, 1, 2, 8, 0, 1, 0};
  // Sides relative to the shorter one: 27 by 19 answers about 1.42 and 1.
  const float reals[7] = {s.W / s.U,
                          s.H / s.U,
                          10000.0f,
                          s.metric ? s.U / 100.0f : s.U,
                          1.0f / (static_cast<float>(s.resx) + 0.1f),
                          10.0f,
                          1.0f / (static_cast<float>(s.resy) + 0.1f)};
  AnswerDeviceData(ints, 24, reals, 7);
}

// ---- Drawing ----

void Draw(float x, float y) {
  CgmState& s = St();
  Cache& c = s.cache;
  if (s.colour != c.line_colour || std::fabs(s.width - c.line_width) > 0.00001f) {
    WritePolyline();
    CachedIndex(c.line_colour, s.colour, cgm::kLineColour, true);
    CachedReal(c.line_width, s.width, cgm::kLineWidth);
  }
  // Line type code 2 draws no stroke, just a dot at the end point, written as a line between two
  // equal points.
  if (s.ltype_code == 2) {
    WritePolyline();
    CachedIndex(c.line_type, 1, cgm::kLineType);
    const float px[2] = {x, x}, py[2] = {y, y};
    W().Begin(cgm::kPolyline);
    W().Points(px, py, 2);
    End();
    s.pen = 0;
    return;
  }
  // A full buffer is written first, which lifts the pen; the test below then starts the next piece
  // at the current position, so neighbouring pieces share a point.
  if (s.bx.size() >= kPolyPoints) WritePolyline();
  // This comes before the pen test because a type change may write the line and lift the pen.
  CachedIndex(c.line_type, s.ltype, cgm::kLineType);
  if (s.pen != 0) {
    WritePolyline();
    s.bx.assign(1, s.cx);
    s.by.assign(1, s.cy);
  }
  s.bx.push_back(x);
  s.by.push_back(y);
  s.pen = 0;
}

void Position(const OrderView& o) {
  CgmState& s = St();
  // The mapping is computed on first use if no order has set it up.
  if (!s.map.valid) s.map.Compute(s.U, s.U);
  const float X = static_cast<float>(s.map.X(o.r(1)));
  const float Y = static_cast<float>(s.map.Y(o.r(2)));
  switch (o.cls) {
    case 3:
      // While a fill is open, draws add vertices and write nothing.
      if (s.polygon) {
        if (s.bx.size() < static_cast<size_t>(kMaxPolygon)) {
          s.bx.push_back(X);
          s.by.push_back(Y);
        }
      } else {
        Draw(X, Y);
      }
      s.cx = X;
      s.cy = Y;
      break;
    case 0:
    case 1:
    case 2:
      // A move writes nothing; it lifts the pen, and the pending line is written when the next
      // stroke begins.
      s.pen = 2;
      s.cx = X;
      s.cy = Y;
      break;
    case 5:
      s.a1x = X;
      s.a1y = Y;
      break;
    case 9:
      s.a2x = X;
      s.a2y = Y;
      break;
    default: break;
  }
}

void Marker(int P) {
  CgmState& s = St();
  Cache& c = s.cache;
  // Pending lines go out first, so that the file keeps the drawing order.
  WritePolyline();
  CachedIndex(c.marker_type, P >= 0 && P <= 8 ? kMarkerTypes[P] : 1, cgm::kMarkerType);
  CachedIndex(c.marker_colour, s.colour, cgm::kMarkerColour, true);
  CachedReal(c.marker_size, Keep().marker, cgm::kMarkerSize);
  W().Begin(cgm::kPolymarker);
  W().Point(s.cx, s.cy);
  End();
  s.pen = 2;
}

// The 7-bit code of character C in national set SET: a Latin-1 character
// becomes the national position that holds it, else "?".
char SevenBit(unsigned char c, int set) {
  // Control characters cannot be part of the text and become question marks.
  if (c < 128) return c < 32 || c == 127 ? '?' : static_cast<char>(c);
  const int pos = NationalPosition(set, c);
  return pos >= 0 ? kNationalPositions[pos] : '?';
}

void Text(const std::string& text) {
  CgmState& s = St();
  Cache& c = s.cache;
  WritePolyline();
  // The baseline runs from the current position to the first reference point and the up direction
  // to the second.
  const float vx = s.a1x - s.cx, vy = s.a1y - s.cy;
  const float ux = s.a2x - s.cx, uy = s.a2y - s.cy;
  const float L = std::sqrt(vx * vx + vy * vy);
  const float ul = std::sqrt(ux * ux + uy * uy);
  const int P = static_cast<int>(text.size());
  const float h = ul * s.C;
  // Empty text or a zero length would divide by zero below; such text is skipped and the position
  // stays.
  if (P == 0 || L == 0 || ul == 0 || h <= 0 || s.A <= 0) return;
  if (std::fabs(h - c.height) > 0.00001f) {
    W().Begin(cgm::kCharacterHeight);
    W().Vdc(h);
    End();
    c.height = h;
  }
  // Spacing and expansion, both relative to the height, share out the advance per character. With
  // L = 1, ten characters, A = 0.35 and h = 0.1 both are 0.5, and together they give the advance
  // of 0.1 divided by h.
  const float spacing = (1 - s.A / 0.7f) * (L / static_cast<float>(P)) / h;
  if (std::fabs(spacing - c.spacing) > 0.0001f) {
    W().Begin(cgm::kCharacterSpacing);
    W().Real(spacing);
    End();
    c.spacing = spacing;
  }
  const float expansion = (L / static_cast<float>(P)) * s.A / 0.7f / h;
  if (std::fabs(expansion - c.expansion) > 0.0001f) {
    W().Begin(cgm::kCharacterExpansion);
    W().Real(expansion);
    End();
    c.expansion = expansion;
  }
  // Up direction first, then baseline, both scaled to length 1.
  const float ori[4] = {ux / ul, uy / ul, vx / L, vy / L};
  bool changed = false;
  for (int i = 0; i < 4; ++i) changed = changed || std::fabs(ori[i] - c.orientation[i]) > 0.0001f;
  if (changed) {
    W().Begin(cgm::kCharacterOrientation);
    for (float v : ori) W().Vdc(v);
    End();
    std::copy(ori, ori + 4, c.orientation);
  }
  CachedIndex(c.text_colour, s.colour, cgm::kTextColour, true);
  CachedIndex(c.charset, Keep().charset, cgm::kCharacterSetIndex);
  CachedIndex(c.font, Keep().font, cgm::kTextFontIndex);
  std::string seven;
  // At most 254 characters are written, although the spacing was worked out from the full length.
  for (size_t i = 0; i < text.size() && i < 254; ++i) {
    seven.push_back(SevenBit(static_cast<unsigned char>(text[i]), Keep().charset));
  }
  W().Begin(cgm::kText);
  W().Point(s.cx, s.cy);
  W().Enum(1, "FINAL");
  W().String(seven);
  End();
  // The position moves to the end of the baseline, and pen 1 makes a following stroke start a new
  // line there.
  s.cx = s.a1x;
  s.cy = s.a1y;
  s.pen = 1;
}

void PatternSize(int nx, int ny) {
  CgmState& s = St();
  if (s.pattern_size[0] == nx && s.pattern_size[1] == ny) return;
  W().Begin(cgm::kPatternSize);
  // A height vector, then a width vector. One pattern cell covers one raster cell: 8 cells at
  // 1/512 are 0.015625.
  W().Vdc(0);
  W().Vdc(static_cast<float>(ny) * s.py);
  W().Vdc(static_cast<float>(nx) * s.px);
  W().Vdc(0);
  End();
  s.pattern_size[0] = nx;
  s.pattern_size[1] = ny;
}

void PatternTable(int index, int nx, int ny, const int* cells) {
  CgmWriter& w = W();
  w.FlushOver(kBufferLimit);
  w.Begin(cgm::kPatternTable);
  w.Index(index);
  w.Int(nx);
  w.Int(ny);
  w.Int(0);
  // The character encoding takes one more integer ahead of the colours here, as it does for the
  // cell array and colour table.
  if (w.encoding() == kCgmCharacter) w.Int(0);
  w.Cells(cells, nx * ny);
  End();
}

void FillStart(int P) {
  CgmState& s = St();
  Cache& c = s.cache;
  WritePolyline();
  int interior = 0;  // hollow
  int user = 0, predefined = 0, hatch = 0;
  if (P == 1) {
    interior = 1;
  } else if (P != 2) {
    // The bank extends numbers from 128 up: with bank 1, 130 becomes 258. Numbers without a usable
    // pattern stay hollow.
    const int S = P < 128 ? P : 128 * Keep().bank + P;
    if (Keep().hatch_mode == 1) {
      if (S >= 128) {
        interior = 3;
        hatch = S - 127;
      }
    } else if (S >= 3 && S <= 10) {
      // Kernel patterns 3 to 10 are the user entries 1 to 8, used only once defined.
      if (s.user_nx[S - 3] > 0) {
        interior = 2;
        user = S - 2;
      }
    } else if (S >= 128) {
      interior = 2;
      predefined = S;
    }
  }
  if (hatch != 0) CachedIndex(c.hatch, hatch, cgm::kHatchIndex);
  if (interior == 2) {
    int nx = 8, ny = 8, index = 0;
    if (user != 0) {
      nx = s.user_nx[user - 1];
      ny = s.user_ny[user - 1];
      index = user;
    } else {
      int t = predefined - 128;
      // 24 shapes times 28 colour pairs give 672 patterns, so the last valid t is 671; a larger
      // one falls back to the first.
      if (t > 671) t = 0;
      const int p = t % 24 + 1, q = t / 24 + 1;
      int a = 0, b = 1, seen = 0;
      // Finds pair q among the pairs a < b of the eight colours, ordered by b: (0,1), (0,2),
      // (1,2), (0,3) and so on. S = 200 gives t = 72, p = 1 and q = 4, hence a = 0 and b = 3.
      for (b = 1; b < 8; ++b) {
        if (q - seen <= b) {
          a = q - seen - 1;
          break;
        }
        seen += b;
      }
      const int pair = a * 8 + b;
      // Entries 1 to 8 belong to the user patterns, so shapes take 9 to 32. Each shape has one
      // entry, which is rewritten when its colour pair changes.
      index = p + 8;
      if (s.hatch_pairs[p - 1] != pair) {
        const unsigned char* bits = kHatchBitmaps[(p - 1) % 12];
        const bool swap = p > 12;
        int cells[64];
        for (int r = 0; r < 8; ++r) {
          for (int k = 0; k < 8; ++k) {
            const bool set = (bits[r] >> (7 - k)) & 1;
            cells[r * 8 + k] = set != swap ? b : a;
          }
        }
        PatternTable(index, 8, 8, cells);
        s.hatch_pairs[p - 1] = pair;
      }
    }
    PatternSize(nx, ny);
    CachedIndex(c.pattern, index, cgm::kPatternIndex);
  }
  InteriorStyle(interior);
  // A pattern carries its own colours, so the fill colour is needed for the other styles alone.
  if (interior != 2) CachedIndex(c.fill_colour, s.colour, cgm::kFillColour, true);
  // From here the point buffers collect vertices until FillEnd writes them.
  s.polygon = true;
  s.bx.clear();
  s.by.clear();
}

void FillEnd() {
  CgmState& s = St();
  // An end without a start is ignored.
  if (!s.polygon) return;
  W().FlushOver(kBufferLimit);
  W().Begin(cgm::kPolygon);
  W().Points(s.bx.data(), s.by.data(), static_cast<int>(s.bx.size()));
  End();
  s.bx.clear();
  s.by.clear();
  s.polygon = false;
  s.pen = 2;
}

void UserPattern(const OrderView& o) {
  CgmState& s = St();
  if (s.defining < 0) {
    // The low byte is the pattern number as a signed value; a nonzero part above it says that more
    // orders follow. 260 starts pattern 4 with more to come, and 4 completes it.
    int low = o.d(1) & 0xff;
    if (low > 127) low -= 256;
    if (low < 3 || low > 10 || o.d(2) < 1 || o.d(3) < 1) return;
    s.defining = low - 3;
    s.user_nx[s.defining] = std::min(o.d(2), kMaxPatternSide);
    s.user_ny[s.defining] = std::min(o.d(3), kMaxPatternSide);
    s.def_cells.clear();
  }
  const size_t cells = static_cast<size_t>(s.user_nx[s.defining] * s.user_ny[s.defining]);
  // Cells beyond the size are dropped, and any still missing at the last order are filled with 0.
  for (int i = 4; i <= o.ndata && s.def_cells.size() < cells; ++i) s.def_cells.push_back(o.d(i));
  if (o.d(1) / 256 != 0) return;
  s.def_cells.resize(cells, 0);
  WritePolyline();
  PatternTable(s.defining + 1, s.user_nx[s.defining], s.user_ny[s.defining], s.def_cells.data());
  s.defining = -1;
}

void CellRow(const OrderView& o) {
  CgmState& s = St();
  // Three of the order's words are not colours: the order word and the two coordinates.
  const int n = std::max(o.n - 3, 0);
  if (n == 0) return;
  WritePolyline();
  int cells[gk::kOrderWords];
  for (int i = 0; i < n; ++i) cells[i] = o.d(3 + i);
  const float x = static_cast<float>(o.d(1)) * s.px, y = static_cast<float>(o.d(2)) * s.py;
  CgmWriter& w = W();
  // Room is made beforehand for the fixed part of the element, so that it starts in a buffer with
  // space for it.
  if (w.buffered() + 34 > 320) w.Flush();
  w.Begin(cgm::kCellArray);
  // The corners are the top left, the bottom right and the top right; the row runs from the first
  // to the third, one cell high.
  w.Point(x, y);
  w.Point(x + static_cast<float>(n) * s.px, y - s.py);
  w.Point(x + static_cast<float>(n) * s.px, y);
  w.Int(n);
  w.Int(1);
  w.Int(0);
  if (w.encoding() == kCgmBinary) w.Enum(1, "PACKED");
  if (w.encoding() == kCgmCharacter) w.Int(0);
  w.Cells(cells, n);
  End();
}

void ColourTable(const OrderView& o) {
  CgmState& s = St();
  const int first = o.d(1);
  if (first < 0 || first > 255) return;
  // Entries stop at 255: from 250, ten triples are cut to six.
  const int entries = std::min(std::max((o.n - 2) / 3, 0), 256 - first);
  CgmWriter& w = W();
  w.Flush();
  w.Begin(cgm::kColourTable);
  w.ColourIndex(first);
  if (w.encoding() == kCgmCharacter) w.Int(0);
  for (int e = 0; e < entries; ++e) {
    int rgb[3];
    for (int c = 0; c < 3; ++c) rgb[c] = std::clamp(o.d(2 + 3 * e + c), 0, 255);
    w.Colour(rgb[0], rgb[1], rgb[2]);
    // The picture already begun keeps its background; the new one is written with the next
    // picture.
    if (first + e == 0) std::copy(rgb, rgb + 3, s.background);
  }
  w.End();
  w.Flush();
}

void DoOrder() {
  CgmState& s = St();
  const OrderView o = ReadOrder();
  if (!s.open || s.ended) return;
  switch (o.op) {
    case 4:
      if (o.cls == 6) {
        const float t = s.metric ? 0.3f : 0.003f;
        const float m = s.U * o.r(1);
        // A marker much too small is drawn at the standard size t. With t = 0.003 the limit is
        // about 0.00097, so 0.0005 becomes 0.003 while 0.002 is kept.
        Keep().marker = m < t / 3.1f ? t : m;
      } else if (o.cls == 7) {
        s.A = o.r(1);
        s.C = o.r(2);
      } else {
        s.map.BoxOrder(o, s.U, s.U);
      }
      break;
    case 5: Position(o); break;
    case 7:
      if (o.cls == 1) Text(TextOfOrder(o, o.high));
      break;
    case 8:
      if (o.cls == 0) {
        Marker(o.high);
      } else if (o.cls == 1) {
        s.ltype_code = o.high;
        // Types outside the table go out as negative numbers, 7 as -7.
        s.ltype = o.high >= 0 && o.high <= 6 ? kLineTypes[o.high] : -o.high;
      } else if (o.cls == 4) {
        PageControl(o.high);
      } else if (o.cls == 11) {
        if (o.high != 0) {
          // A second start inside an open polygon is ignored, which keeps the vertices collected
          // so far.
          if (!s.polygon) FillStart(o.high);
        } else {
          FillEnd();
        }
      } else if (o.cls == 12) {
        Keep().charset = o.high;
      } else if (o.cls == 13) {
        Keep().font = o.high + 1;
      }
      break;
    case 10:
      // With a class the order begins a picture and sets the line attributes back to their
      // defaults; without one it writes out what is pending.
      if (o.word / 16 > 0) {
        if (!s.map.valid) s.map.Compute(s.U, s.U);
        s.ltype = 1;
        s.colour = 1;
        s.width = 1.0f;
        s.ltype_code = 1;
      } else {
        WritePolyline();
        W().Flush();
      }
      break;
    case 11:
      if (o.cls == 0) {
        const int c = o.d(1);
        s.colour = c >= 0 && c <= 255 ? c : 1;
      } else if (o.cls == 1) {
        ColourTable(o);
      } else if (o.cls == 2) {
        UserPattern(o);
      } else if (o.cls == 6) {
        CellRow(o);
      }
      break;
    case 12:
      if (o.cls == 1) {
        Keep().bank = o.high / 4;
        Keep().hatch_mode = o.high % 4;
      } else if (o.cls == 2) {
        // Widths come in tenths, 25 meaning 2.5, and are at least 0.1.
        s.width = std::max(static_cast<float>(o.high) * 0.1f, 0.1f);
      }
      break;
    default: break;
  }
}

}  // namespace

// Also clears the marker size, fonts and pattern bank that an open leaves alone.
void ResetCgm() {
  St() = CgmState{};
  Keep() = Persistent{};
}

}  // namespace dv

using namespace dv;

void DRVCGMF(int kind) {
  if (kind == gk::kCallOrder) DoOrder();
  if (kind != gk::kCallControl) return;
  SharedControls(Open, DeviceData, St().pending_error, [](int f) {
    const CgmState& s = St();
    // Vertices of an open polygon must not be written as a line, so the pending points are left
    // alone during a fill.
    if (f == 7 && s.open && !s.ended && !s.polygon) WritePolyline();
  });
}
