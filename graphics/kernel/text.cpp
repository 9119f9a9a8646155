// Text output: the scanner with its escapes and chunks of 80 characters,
// the text box and its visibility, device characters, stroke-font and
// proportional software characters, justification and the text extent.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/kernel/kernel_internal.h"

namespace gk {

namespace {

constexpr int kChunk = 80;
constexpr int kGlyphPoints = 256;

enum ScanState { kFull = 1, kEnd = 2, kReturn = 3, kNewLine = 4, kFailed = 6 };

// A scan over one text.
struct Scan {
  std::string_view text;
  size_t pos = 0;
  bool upper = true;
  bool add128 = false;
  // Like pos, upper and add128 this carries over from chunk to chunk; codes, count and state
  // describe the current chunk only.
  int nuls = 0;
  int codes[kChunk] = {};
  int count = 0;
  int state = kEnd;
};

// VXTBOX fills this for each chunk and the drawing routines read it, so VXTBOX must run first.
struct TextState {
  float line[2] = {};  // from the current position back to the start of the line
  float a[2] = {};     // advance of the chunk
  float u[2] = {};     // up vector
};

TextState& T() {
  static TextState t;
  return t;
}

// Reads the next chunk.
void VXTSCN(Scan& s) {
  Kernel& k = K();
  s.count = 0;
  for (;;) {
    // A text of exactly 80 plain characters ends its first chunk as kFull; the next call stops
    // here with an empty chunk, which callers must accept.
    if (s.pos >= s.text.size()) {
      s.state = kEnd;
      return;
    }
    int c = static_cast<unsigned char>(s.text[s.pos++]);
    // Tested before the escape: with * as the escape character, *S* yields 42 + 128 = 170 and
    // starts no new escape. The sum may pass 255; VXTORD keeps the low eight bits.
    if (s.add128) {
      c += 128;
      s.add128 = false;
    } else if (c == k.escape) {
      if (s.pos >= s.text.size()) {
        s.state = kEnd;
        return;
      }
      const int d = static_cast<unsigned char>(s.text[s.pos++]);
      if (d == '.') {
        s.state = kEnd;
        return;
      }
      if (d == 'C' || d == 'N') {
        s.state = d == 'C' ? kReturn : kNewLine;
        return;
      }
      if (d == 'U' || d == 'L') {
        s.upper = d == 'U';
        continue;
      }
      if (d == 'P') continue;
      if (d == 'S') {
        s.add128 = true;
        continue;
      }
      // A doubled escape character falls through and is kept as an ordinary character; any other
      // unknown escape fails the text.
      if (d != k.escape) {
        s.state = kFailed;
        VXERR(172, 0);
        return;
      }
    }
    if (c == 0) {
      // The first two zeros of a run become blanks below, the third fails the text. Chunk ends and
      // case escapes do not break the run.
      if (++s.nuls == 3) {
        s.state = kFailed;
        VXERR(172, 0);
        return;
      }
    } else {
      s.nuls = 0;
    }
    if (!s.upper && c >= 65 && c <= 93) c += 32;
    const bool font6 = k.software == 1 && k.soft_font == 6;
    if (c < 32 || (font6 ? c >= 176 && c <= 223 : c >= 128 && c <= 159)) c = 32;
    s.codes[s.count++] = c;
    if (s.count == kChunk) {
      s.state = kFull;
      return;
    }
  }
}

// Advance of each code of a chunk (the cell width w unless a proportional
// soft font spaces them).
void Advances(const Scan& s, float* adv) {
  Kernel& k = K();
  const bool prop = k.soft_font != 0 && k.proportional == 1;
  for (int i = 0; i < s.count; ++i) {
    adv[i] = k.cw;
    if (prop) {
      float xs[1], ys[1];
      int pens[1], n = 0;
      // Mode 1 with room for 0 points is used for the advance alone, so one-element arrays are
      // enough.
      VXPGLY(s.codes[i], 1, xs, ys, pens, n, 0, adv[i]);
    }
  }
}

float ChunkWidth(const Scan& s) {
  float adv[kChunk];
  Advances(s, adv);
  float sum = 0;
  for (int i = 0; i < s.count; ++i) sum += adv[i];
  return sum;
}

// A relative step from the current position; KIND 1 moves the user position
// with it, 0 leaves it (the pen moves all the same).
void Step(float dx, float dy, int ltype, bool user) {
  Kernel& k = K();
  k.p[0] = dx;
  k.p[1] = dy;
  k.p[2] = 0;
  k.ltype = ltype;
  // VXPMOV adds the step to ux, uy and uz before emitting it; VXPREL only emits. Callers that pass
  // false must add the chunk's advance to the user position themselves.
  if (user) {
    k.relative = 1;
    VXPMOV();
  } else {
    VXPREL();
  }
}

// Text box: advance and up vector; with clipping on the region of the box
// (0 inside, 1 partly, 4 outside), else 0.
int VXTBOX(const Scan& s) {
  Kernel& k = K();
  TextState& t = T();
  const float l = ChunkWidth(s);
  t.a[0] = l * k.cs;
  t.a[1] = l * k.sn;
  // Height ch along the normal of the baseline, leaning by slant along it: at angle 0, slant 0.5
  // and ch 2 this is (1, 2).
  t.u[0] = (k.slant * k.cs - k.sn) * k.ch;
  t.u[1] = (k.slant * k.sn + k.cs) * k.ch;
  // Done before the clip test because VXCHRC needs the way back with clipping off too. A second
  // call for the same chunk would count its advance twice.
  t.line[0] -= t.a[0];
  t.line[1] -= t.a[1];
  if (!k.clip) return 0;
  const float x[4] = {k.ux, k.ux + t.a[0], k.ux + t.u[0], k.ux + t.a[0] + t.u[0]};
  const float y[4] = {k.uy, k.uy + t.a[1], k.uy + t.u[1], k.uy + t.a[1] + t.u[1]};
  const float z[4] = {k.uz, k.uz, k.uz, k.uz};
  return VXPSET(x, y, z, 4);
}

// Sends a pending attribute order: mark 1 sends it (mark 2 after when it
// went only into picture storage); mark 2 sends it to the device alone when
// DEVICE is asked or the device is shown again.
template <typename F>
void Pending(int& mark, bool device, F send) {
  Kernel& k = K();
  if (mark == 1) {
    send();
    mark = k.record1 && !k.send_on ? 2 : 0;
    return;
  }
  if (mark != 2 || (!device && !k.send_on)) return;
  const int r1 = k.record1, r2 = k.record2, on = k.send_on;
  // Storage is off while the order is repeated, so the picture does not record it twice.
  k.record1 = k.record2 = 0;
  k.send_on = 1;
  send();
  k.record1 = r1, k.record2 = r2, k.send_on = on;
  mark = 0;
}

void SendFont() {
  Kernel& k = K();
  VXORDS(8, 12, k.charset);
  VXORDS(8, 13, k.font);
}

void SendRatio() {
  const float d[2] = {K().wratio, K().hratio};
  SendReals(4, 7, d, 2);
}

void SendJustification() {
  const float d[2] = {K().jx, K().jy};
  SendReals(4, 4, d, 2);
}

// Text order OP/CLASS with N codes, two per data word.
void VXTORD(int op, int cls, const int* codes, int n) {
  OrderPacket& o = Order();
  const int words = (n + 1) / 2;
  for (int i = 0; i < words; ++i) {
    const int first = codes[2 * i] & 255;
    // An odd count is padded with zero: codes 65, 66, 67 become the words 16706 and 17152.
    const int second = 2 * i + 1 < n ? codes[2 * i + 1] & 255 : 0;
    o.w[kOrderData + i] = first * 256 + second;
  }
  o.w[kOrderWord] = OrderWord(op, cls, n);
  o.w[kOrderCount] = words + 1;
  VXSEND();
}

void VXDTXT(const Scan& s) {
  Kernel& k = K();
  TextState& t = T();
  const int code = VXTBOX(s);
  const int clip = k.clip;
  // Only after VXTBOX, which tests the box only while clipping is on. From here visibility is
  // settled by whole characters, so the moves below need no clipping.
  k.clip = 0;
  float adv[kChunk];
  Advances(s, adv);
  int first = 0, count = code == 4 ? 0 : s.count;
  if (code == 1) {
    // The run of characters whose glyph boxes lie wholly inside.
    float along = 0;
    first = -1;
    count = 0;
    for (int i = 0; i < s.count; ++i) {
      const float ox = k.ux + along * k.cs, oy = k.uy + along * k.sn;
      // The tested box is 0.7 of the cell wide and half the up vector high, so a character still
      // shows when only the empty rest of its cell crosses the edge.
      const float bx = 0.7f * k.cw * k.cs, by = 0.7f * k.cw * k.sn;
      const float x[4] = {ox, ox + bx, ox + 0.5f * t.u[0], ox + bx + 0.5f * t.u[0]};
      const float y[4] = {oy, oy + by, oy + 0.5f * t.u[1], oy + by + 0.5f * t.u[1]};
      const float z[4] = {k.uz, k.uz, k.uz, k.uz};
      const bool inside = VXPSET(x, y, z, 4) == 0;
      if (inside && first < 0) first = i;
      if (first >= 0) {
        // The first character that fails after the run has begun ends it, so one order holds one
        // unbroken run.
        if (!inside) break;
        ++count;
      }
      along += adv[i];
    }
    if (first < 0) first = 0, count = 0;
  }
  float before = 0, run = 0, after = 0;
  // With five advances of 1, first = 1 and count = 3 this gives before 1, run 3 and after 1. The
  // three add up to the chunk's advance, so the position ends right however much is hidden.
  for (int i = 0; i < s.count; ++i) (i < first ? before : i < first + count ? run : after) += adv[i];
  if (count == 0) {
    after = before + run + after;
    before = run = 0;
  }
  if (before > 0) Step(before * k.cs, before * k.sn, 0, true);
  if (count > 0) {
    Pending(k.font_mark, false, SendFont);
    // The up vector goes out first, straight through VXPEMT, so it leaves the user position alone.
    // The baseline follows through VXPMOV and moves that position by the run.
    k.p[0] = t.u[0], k.p[1] = t.u[1], k.p[2] = 0, k.p[3] = 0;
    k.relative = 3;
    k.ltype = 1;
    VXPEMT();
    k.p[0] = run * k.cs, k.p[1] = run * k.sn, k.p[2] = 0;
    k.relative = 2;
    k.ltype = 1;
    VXPMOV();
    Pending(k.ratio_mark, false, SendRatio);
    Pending(k.just_mark, false, SendJustification);
    VXTORD(7, 1, s.codes + first, count);
  }
  if (after > 0) Step(after * k.cs, after * k.sn, 0, true);
  k.clip = clip;
}

void VXPTXT(const Scan& s) {
  Kernel& k = K();
  TextState& t = T();
  float xs[kGlyphPoints], ys[kGlyphPoints];
  int pens[kGlyphPoints];
  for (int i = 0; i < s.count; ++i) {
    int n = 0;
    float adv = 0, lx = 0, ly = 0;
    VXPGLY(s.codes[i], 0, xs, ys, pens, n, kGlyphPoints, adv);
    for (int j = 0; j < n; ++j) {
      Step(xs[j] - lx, ys[j] - ly, pens[j], false);
      lx = xs[j], ly = ys[j];
    }
    // Goes from the last glyph point to the origin of the next character. A glyph without points
    // has lx = ly = 0 and takes the full advance.
    Step(adv * k.cs - lx, adv * k.sn - ly, 0, false);
  }
  k.ux += t.a[0];
  k.uy += t.a[1];
}

void VXSTXT(const Scan& s) {
  Kernel& k = K();
  TextState& t = T();
  int code = VXTBOX(s);
  if (!k.clip) code = 2;
  const int clip = k.clip;
  if (k.soft_font > 0) {
    // A box wholly inside needs no clipping. A soft font is drawn even for code 4, with clipping
    // left on for its strokes.
    if (code == 0) k.clip = 0;
    VXPTXT(s);
    k.clip = clip;
    return;
  }
  if (code == 4) {
    Step(t.a[0], t.a[1], 0, true);
    return;
  }
  if (code == 0) k.clip = 0;
  if (s.count >= 3 && (SlotWord(2) & kCap2StrokeText)) {
    Pending(k.ratio_mark, false, SendRatio);
    if (k.pen_stale) {
      // The last position is homogeneous, so (2, 4, 0, 2) is sent as (1, 2, 0); a zero w is taken
      // as 1 to avoid dividing by it.
      const float w = k.last[3] != 0 ? k.last[3] : 1;
      SendPoint(1, k.last[0] / w, k.last[1] / w, k.last[2] / w);
      k.pen_stale = 0;
    }
    if (k.dev_ltype != 1) {
      k.dev_ltype = 1;
      VXORDS(8, 1, 1);
    }
    float m[16];
    VXIDNT(m);
    m[0] = k.cw * k.cs, m[1] = k.cw * k.sn;
    m[4] = t.u[0], m[5] = t.u[1];
    // The character matrix acts first and the user matrix second: VXMMUL takes the later factor as
    // its first argument.
    if (k.active) VXMMUL(k.m, m, m);
    SendReals(4, 12, m, 16);
    VXTORD(7, 2, s.codes, s.count);
    VXORD1(4, 14);
    Step(t.a[0], t.a[1], 0, true);
  } else {
    for (int i = 0; i < s.count; ++i) {
      float lx = 0, ly = 0;
      VXGLYP(s.codes[i], lx, ly);
      Step(k.cw * k.cs - lx, k.cw * k.sn - ly, 0, false);
    }
    k.ux += t.a[0];
    k.uy += t.a[1];
  }
  k.clip = clip;
}

// The extent of one chunk measured at the device, in user units.
float Measured(const Scan& s, float l) {
  Kernel& k = K();
  OrderPacket& o = Order();
  ControlPacket& c = Control();
  // Normalised-device differences of user vectors from the image of the origin.
  auto ndc = [&](float dx, float dy, float& nx, float& ny) {
    // A fourth component of 0 keeps the shift of the matrix out, as these are differences and not
    // points.
    float p[4] = {dx, dy, 0, 0};
    if (k.active) VXVMUL(p, k.m, p);
    nx = p[0] * k.vp_w[0] / k.win_w[0];
    ny = p[1] * k.vp_w[1] / k.win_w[1];
  };
  for (int i = 0; i < s.count && i < kIntAreaWords; ++i) o.w[kIntArea + i] = s.codes[i];
  float bx, by, ux, uy;
  ndc(l * k.cs, l * k.sn, bx, by);
  ndc((k.slant * k.cs - k.sn) * k.ch, (k.slant * k.sn + k.cs) * k.ch, ux, uy);
  c.w[1] = -s.count;
  c.set_real(2, bx), c.set_real(3, by), c.set_real(4, ux), c.set_real(5, uy);
  VXCTRL(5, kCtlTextExtent);
  // Back to user units.
  float v[4] = {c.real(2) * k.win_w[0] / k.vp_w[0], c.real(3) * k.win_w[1] / k.vp_w[1], 0, 0};
  if (k.active) {
    float inv[16];
    std::copy(k.m, k.m + 16, inv);
    int status = 0;
    VXMINV(inv, status);
    // Without an inverse the length stays in window units.
    if (status == 0) VXVMUL(v, inv, v);
  }
  const float len = std::sqrt(v[0] * v[0] + v[1] * v[1]);
  return std::isfinite(len) ? len : l;
}

}  // namespace

void VXPMOV() {
  Kernel& k = K();
  if (k.relative != 0) {
    k.ux += k.p[0];
    k.uy += k.p[1];
    k.uz += k.p[2];
    // 0 marks a difference and 1 a point, the same rule Measured uses for its vectors.
    k.p[3] = 0;
  } else {
    k.ux = k.p[0];
    k.uy = k.p[1];
    k.uz = k.p[2];
    k.p[3] = 1;
  }
  VXPEMT();
}

void VXPREL() {
  Kernel& k = K();
  k.p[2] = 0;
  k.p[3] = 0;
  k.relative = 1;
  VXPEMT();
}

void VXTEXT(std::string_view text, float& extent, int& lines, bool from_datcxc, int& state) {
  Kernel& k = K();
  extent = 0;
  lines = 1;
  float sum = 0;
  const bool device = k.picture != 0 && from_datcxc && k.software == 0 && (SlotWord(2) & kCap2MeasuresText);
  if (device) {
    // The device measures with its own attributes, so those held back have to reach it first.
    Pending(k.font_mark, true, SendFont);
    Pending(k.ratio_mark, true, SendRatio);
    Pending(k.just_mark, true, SendJustification);
  }
  Scan s;
  s.text = text;
  for (;;) {
    VXTSCN(s);
    state = s.state;
    if (s.state == kFailed) return;
    float l = ChunkWidth(s);
    // The gap after the last character of a line does not count. With cw 1 and wratio 0.7, five
    // device characters measure 5 - 0.3 = 4.7; a soft font at that ratio has no gap to trim.
    const float trim = (k.soft_font > 0 ? 1 - k.wratio / 0.7f : 1 - k.wratio) * k.cw;
    if (device && s.count > 0) l = Measured(s, l);
    if (s.state == kFull) {
      sum += l;
      continue;
    }
    // A return starts over on the same line, so the widest stretch counts and lines stays. The
    // starting 0 keeps an empty text from giving a negative extent.
    extent = std::max(extent, sum + l - (device ? 0 : trim));
    sum = 0;
    if (s.state == kNewLine) ++lines;
    if (s.state == kEnd) return;
  }
}

void VXCHRC(std::string_view text) {
  Kernel& k = K();
  TextState& t = T();
  k.two_d = 1;
  const bool justified = std::fabs(k.jx) + std::fabs(k.jy) >= 1.0e-6f;
  float saved_user[3] = {k.ux, k.uy, k.uz};
  float saved_last[4];
  std::copy(k.last, k.last + 4, saved_last);
  if (justified) {
    float width = 0;
    int lines = 0, state = 0;
    VXTEXT(text, width, lines, false, state);
    if (state == kFailed) return;
    // Moves back by jx of the width along the baseline and jy of the height across it: at angle 0,
    // width 4, ch 1 and both factors 0.5 the step is (-2, -0.5).
    Step(k.sn * k.jy * k.ch - k.cs * k.jx * width, -(k.sn * k.jx * width + k.cs * k.jy * k.ch), 0, true);
  }
  Scan s;
  s.text = text;
  int last = 0;
  do {
    // After a full chunk the same line goes on, so its way back must keep growing.
    if (last != kFull) t.line[0] = t.line[1] = 0;
    VXTSCN(s);
    if (s.count > 0) {
      if (k.software) {
        VXSTXT(s);
      } else {
        VXDTXT(s);
      }
    }
    // Characters ahead of the bad escape are drawn by now. Justified text does not get this far,
    // since the measuring pass returns first.
    if (s.state == kFailed) break;
    if (s.state == kReturn || s.state == kNewLine) {
      if (s.state == kNewLine) {
        t.line[0] += k.ch * k.sn;
        t.line[1] -= k.ch * k.cs;
      }
      Step(t.line[0], t.line[1], 0, true);
    }
    last = s.state;
  } while (s.state != kEnd);
  if (justified) {
    k.ux = saved_user[0], k.uy = saved_user[1], k.uz = saved_user[2];
    std::copy(saved_last, saved_last + 4, k.last);
    // The pen is still at the end of the text while last holds the old position, so VXSTXT must
    // send that position before its next stroke-text order.
    k.pen_stale = 1;
  }
}

}  // namespace gk
