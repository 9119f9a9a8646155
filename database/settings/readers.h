// Readers of one setting each, for callers that want the value back: a
// missing key is reported by the get and gives FALLBACK.
#pragma once

#include <string>
#include <string_view>

#include "database/settings/zenfor.h"
#include "runtime/text/ftext.h"

inline int IntSetting(std::string_view key, int fallback = 0) {
  DAGEIC(key, fallback);
  return fallback;
}

inline float RealSetting(std::string_view key, float fallback = 0) {
  DAGERC(key, fallback);
  return fallback;
}

inline double DoubleSetting(std::string_view key, double fallback = 0) {
  DAGEDC(key, fallback);
  return fallback;
}

// The text of KEY, blank-padded to LENGTH characters.
inline std::string TextSetting(std::string_view key, int length, std::string_view fallback = {}) {
  std::string t = FPadded(fallback, length);
  DAGETC(key, FText(t));
  return t;
}
