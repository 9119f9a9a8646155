#include "fatigue/core/standins.h"

#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/text/ftext.h"

void SFNNOD(int& count, int& status) {
  int maxref[3] = {0, 0, 0}, nref = 0;
  count = 0;
  GNRC73("GNODE", count, maxref, nref, status);
}
