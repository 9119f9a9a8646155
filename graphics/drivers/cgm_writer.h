// CGM elements in the character, binary and clear-text encodings: element
// framing, the parameter writers and the output buffer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/drivers/driver_util.h"

namespace dv {

inline constexpr int kCgmCharacter = 2;
inline constexpr int kCgmBinary = 3;
inline constexpr int kCgmClearText = 4;

// Element classes and identifiers used by the driver.
namespace cgm {
struct Id {
  int cls, id;
};
inline constexpr Id kBeginMetafile{0, 1}, kEndMetafile{0, 2}, kBeginPicture{0, 3}, kBeginPictureBody{0, 4},
    kEndPicture{0, 5};
inline constexpr Id kMetafileVersion{1, 1}, kMetafileDescription{1, 2}, kVdcType{1, 3}, kIntegerPrecision{1, 4},
    kRealPrecision{1, 5}, kIndexPrecision{1, 6}, kColourPrecision{1, 7}, kColourIndexPrecision{1, 8},
    kMaximumColourIndex{1, 9}, kColourValueExtent{1, 10}, kMetafileElementList{1, 11}, kDefaults{1, 12},
    kCharacterSetList{1, 14};
inline constexpr Id kScalingMode{2, 1}, kMarkerSizeMode{2, 4}, kVdcExtent{2, 6}, kBackgroundColour{2, 7};
inline constexpr Id kVdcRealPrecision{3, 2};
inline constexpr Id kPolyline{4, 1}, kPolymarker{4, 3}, kText{4, 4}, kPolygon{4, 7}, kCellArray{4, 9};
inline constexpr Id kLineType{5, 2}, kLineWidth{5, 3}, kLineColour{5, 4}, kMarkerType{5, 6}, kMarkerSize{5, 7},
    kMarkerColour{5, 8}, kTextFontIndex{5, 10}, kTextPrecision{5, 11}, kCharacterExpansion{5, 12},
    kCharacterSpacing{5, 13}, kTextColour{5, 14}, kCharacterHeight{5, 15}, kCharacterOrientation{5, 16},
    kCharacterSetIndex{5, 19}, kInteriorStyle{5, 22}, kFillColour{5, 23}, kHatchIndex{5, 24}, kPatternIndex{5, 25},
    kPatternTable{5, 32}, kPatternSize{5, 33}, kColourTable{5, 34};

// The clear-text name of an element, empty for one the driver does not use.
std::string_view ClearTextName(int cls, int id);
}  // namespace cgm

class CgmWriter {
 public:
  void Start(int encoding) {
    encoding_ = encoding;
    buf_.clear();
    nest_.clear();
  }
  int encoding() const { return encoding_; }
  ByteSink& sink() { return sink_; }

  void Begin(cgm::Id e);
  void End();
  // The metafile defaults: the elements between are nested in one.
  void BeginDefaults();
  void EndDefaults();

  void Int(int v);
  void Index(int v) { Int(v); }
  void ColourIndex(int v) { Int(v); }
  void Enum(int v, std::string_view name);
  void Real(double v);
  void Vdc(double v) { Real(v); }
  void Point(double x, double y);
  // A point list: in the character encoding the first absolute, the others
  // as differences.
  void Points(const float* x, const float* y, int n);
  void Colour(int r, int g, int b);
  void String(std::string_view s);
  // Colour indices of cell arrays and pattern tables (eight a record in clear
  // text).
  void Cells(const int* cells, int n);
  // The scale factor of SCALING MODE (IEEE single in binary).
  void Float(double v);

  // Writes the buffer out when it holds more than LIMIT bytes.
  void FlushOver(std::size_t limit);
  void Flush() { FlushOver(0); }
  std::size_t buffered() const { return buf_.size(); }

 private:
  void Byte(int b) { params_.push_back(static_cast<char>(b)); }
  void Word(int v) {
    Byte((v >> 8) & 0xff);
    Byte(v & 0xff);
  }
  void CharInt(long long v);
  void ClearRecord(std::string_view text);
  void Emit(std::string_view bytes);
  void BinaryElement(int cls, int id, const std::string& params, bool force_long);

  int encoding_ = kCgmCharacter;
  ByteSink sink_;
  std::string buf_;     // output waiting to be written
  std::string params_;  // parameters of the element being written
  cgm::Id current_{0, 0};
  std::string nest_;  // binary defaults: the nested elements
  bool nesting_ = false;
};

}  // namespace dv
