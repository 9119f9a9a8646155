/*
 * Keeps one routine pointer in a function-local static and forwards the window request to it; a
 * later SetModelWindow replaces the earlier routine, and nullptr brings back the count.
 */
#include "fatigue/core/standins.h"

#include <algorithm>

#include "interface_files/toolkit/kif_toolkit.h"

namespace sf {
namespace {
ModelWindowRoutine& Hook() {
  static ModelWindowRoutine h = nullptr;
  return h;
}
}  // namespace

void SetModelWindow(ModelWindowRoutine f) { Hook() = f; }

}  // namespace sf

void SFNNOD(float* window, int& status) {
  if (sf::Hook() != nullptr) {
    sf::Hook()(window, status);
    return;
  }
  int maxref[3] = {0, 0, 0}, nref = 0, count = 0;
  GNRC73("GNODE", count, maxref, nref, status);
  std::fill(window, window + 6, 0.0f);
}
