// Rasters of the window layer: pixels of 0x00RRGGBB, drawn by the layer's
// own line, polygon, rectangle and copy routines. Positions are pixels with
// y downward from the top-left corner; everything outside the raster is
// clipped.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace win {

using Pixel = std::uint32_t;

constexpr Pixel Rgb(int r, int g, int b) {
  return (static_cast<Pixel>(r & 255) << 16) | (static_cast<Pixel>(g & 255) << 8) | static_cast<Pixel>(b & 255);
}
constexpr int Red(Pixel p) { return static_cast<int>((p >> 16) & 255); }
constexpr int Green(Pixel p) { return static_cast<int>((p >> 8) & 255); }
constexpr int Blue(Pixel p) { return static_cast<int>(p & 255); }

inline constexpr Pixel kBlack = Rgb(0, 0, 0);
inline constexpr Pixel kWhite = Rgb(255, 255, 255);
inline constexpr Pixel kLightGrey = Rgb(192, 192, 192);

struct Point {
  int x = 0, y = 0;
};

class Raster {
 public:
  Raster() = default;
  Raster(int width, int height, Pixel fill = kWhite) { Resize(width, height, fill); }

  int width() const { return w_; }
  int height() const { return h_; }
  bool empty() const { return w_ == 0 || h_ == 0; }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  Pixel at(int x, int y) const { return Inside(x, y) ? px_[static_cast<size_t>(y) * w_ + x] : 0; }
  void Set(int x, int y, Pixel p) {
    if (Inside(x, y)) px_[static_cast<size_t>(y) * w_ + x] = p;
  }
  const std::vector<Pixel>& pixels() const { return px_; }

  // New size; the content is lost and every pixel is FILL.
  void Resize(int width, int height, Pixel fill);
  void Fill(Pixel p);
  // The rectangle [x0, x1) x [y0, y1), clipped.
  void FillRect(int x0, int y0, int x1, int y1, Pixel p);
  // Copies SRC with its top-left corner at (x, y), clipped.
  void Blit(const Raster& src, int x, int y);

  bool operator==(const Raster& o) const { return w_ == o.w_ && h_ == o.h_ && px_ == o.px_; }

 private:
  int w_ = 0, h_ = 0;
  std::vector<Pixel> px_;
};

// Dash patterns of lines.
enum class LineStyle { kSolid, kDotted, kDashed, kDashDot };

// A polyline through the points in colour P, WIDTH pixels wide (a square pen
// centred on the line), with the dash pattern running on along the whole line.
void DrawPolyline(Raster& r, std::span<const Point> pts, Pixel p, int width = 1, LineStyle style = LineStyle::kSolid);
// The polygon's inside (pixel centres inside by the even-odd rule) in P.
void FillPolygon(Raster& r, std::span<const Point> pts, Pixel p);

// A PNG file of the raster (RGB, 8 bits a channel). False when the file
// cannot be written.
bool WritePng(const Raster& r, const std::string& path);
// The PNG bytes of the raster.
std::vector<std::uint8_t> EncodePng(const Raster& r);

}  // namespace win
