/*
 * Repeats the last display from its stored action text, with the caller's callbacks checking the
 * action, restoring the values and drawing. ReplayLastDisplay may switch the destination and does
 * not set it back, so a KeptDestination made before the call covers its early returns too.
 */
#include "environment/display_replay.h"

#include <string>

#include "database/settings/zenfor.h"
#include "graphics/display/devices.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"
#include "ui/appif.h"

namespace env {

void DestinationToPlot() { DACHIC("DISP DESTINA", 2); }

void RestoreDestination(int kept, bool reselect) {
  int used = kept;
  if (reselect) DAGEIC("DISP DESTINA", used);
  DACHIC("DISP DESTINA", kept);
  if (used != kept) {
    int device = 0, st = 0;
    DAGEIC("DISP DEVICE", device);
    DWSDEV(device, st);
  }
}

KeptDestination::KeptDestination() { DAGEIC("DISP DESTINA", kept_); }

KeptDestination::~KeptDestination() { RestoreDestination(kept_, false); }

int ReplayLastDisplay(bool plot, const Replay& replay) {
  std::string last(60, ' ');
  DAGETC("DISPLAY ACTION", FText(last));
  const std::string_view action = FTrim(last);
  if (action.empty()) {
    MSGPUT("No display has been performed");
    MSGUSE(2);
    return 1;
  }
  // Tested first, so an unknown action leaves the destination and the dialog buffer untouched.
  if (replay.known && !replay.known(action)) return 1;
  if (plot) DestinationToPlot();
  XSCLRB();
  if (replay.put_back && !replay.put_back()) return 1;
  return replay.draw(action);
}

}  // namespace env
