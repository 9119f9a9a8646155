// Readers of the transferred results: the identification and wave data of a
// result case, the thickness of a shell element.
#pragma once

#include "runtime/text/ftext.h"

namespace sf {
// Which wave values the case's wave data record gave.
struct CaseWaveGiven {
  bool direction = false, frequency = false, encounter = false;
};
}  // namespace sf

// The result case of record IREC of table RES (common area): calculation
// type KIND, complex flag ICMPLX, result reference IRESULT and NAME (8).
// DIR, OMEGA and ENC are replaced where its wave data record gives them
// (GIVEN tells which) and kept otherwise. STATUS -1 for IREC -1, the
// status of the data-set switch, or the negative status of a failed wave
// data read (reported).
void SFGRES(int irec, int& kind, int& icmplx, int& iresult, FText name, float& dir, float& omega, float& enc,
            int& status, sf::CaseWaveGiven* given = nullptr);

// The thickness THICK of shell element IELEM (internal number) from its
// element reference and its thickness record. STATUS the read status, made
// negative when a record is missing; a negative one is reported and leaves
// THICK as it was.
void SFELTH(int ielem, float& thick, int& status);
