#pragma once
// The last display drawn again, on the screen or on the plot device: the
// replay that the applications' PLOT and refresh callbacks share, and the
// display destination they keep and set back.
#include <functional>
#include <string_view>

namespace env {

// Sends the drawings that follow to the plot device ("DISP DESTINA" 2).
void DestinationToPlot();
// Sets "DISP DESTINA" back to KEPT. With RESELECT, when the drawing went to
// another destination, the display device ("DISP DEVICE") is selected again.
void RestoreDestination(int kept, bool reselect);

// "DISP DESTINA" as it was when made, set back when it goes.
class KeptDestination {
 public:
  KeptDestination();
  ~KeptDestination();
  KeptDestination(const KeptDestination&) = delete;
  KeptDestination& operator=(const KeptDestination&) = delete;

 private:
  int kept_ = 0;
};

// What a display keeps for its replay.
struct Replay {
  // Whether the last action text is one the callback can draw again;
  // none: every one.
  std::function<bool(std::string_view last)> known;
  // Puts the display's remembered values back into the cleared dialog
  // buffer; false when one could not be put.
  std::function<bool()> put_back;
  // Draws with the last action text; its status.
  std::function<int(std::string_view last)> draw;
};

// Draws the last display (the setting "DISPLAY ACTION") again, on the plot
// device when PLOT: with none, "No display has been performed" (level 2)
// and status 1; an action REPLAY does not know, or values it cannot put
// back, status 1; otherwise the drawing's status. The dialog buffer is
// cleared before the values are put back. The caller keeps the destination.
int ReplayLastDisplay(bool plot, const Replay& replay);

}  // namespace env
