/*
 * Looks up result cases and shell thicknesses by following references from one record to the next.
 * SFGRES takes a case's identification from the RES table, then uses its result reference to read
 * the wave data record. SFELTH goes from the element's reference record to the thickness record it
 * points to. Read failures are printed as messages and returned as a negative status.
 */
#include "fatigue/run_store/cases.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "database/access/ds_access.h"
#include "fatigue/core/records.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"

void SFGRES(int irec, int& kind, int& icmplx, int& iresult, FText name, float& dir, float& omega, float& enc,
            int& status, sf::CaseWaveGiven* given) {
  // Cleared before the first return, so after a failure no flag is left over from an earlier case.
  if (given != nullptr) *given = {};
  {
    sf::DataSetGuard guard(0);
    status = 0;
    SETCDR(1, status);
    if (status != 0) return;
    if (irec == -1) {
      status = -1;
      return;
    }
    const sf::Fld nam = sf::F("RES.NAM"), irs = sf::F("RES.IRS"), cal = sf::F("RES.CAL"), cpx = sf::F("RES.CPX");
    if (!nam.ok || !irs.ok || !cal.ok || !cpx.ok || !DSADOK(irec, nam.tab)) {
      status = -1;
      return;
    }
    name.assign(sf::Text(nam, irec, 8));
    icmplx = sf::Int(cpx, irec);
    kind = sf::Int(cal, irec);
    iresult = sf::Int(irs, irec);
  }
  sf::FileRecord w;
  const int st = w.Read("WDRESREF", {iresult});
  if (st < 0) {
    FField text(72);
    MSGT73(st, text);
    MSGPUT("Error in SFGRES");
    MSGPUT(text.trimmed());
    MSGUSE(2);
    status = st;
    return;
  }
  // Other positive statuses end the call with STATUS 0 and the caller's wave values unchanged; a
  // record longer than the buffer is still used for the words that were read.
  if (st > 0 && st != kif::kLongerThanBuffer) return;
  // Entries beyond the words read are not taken.
  const int n = std::clamp(w.i(4), 0, std::max((w.nw - 4) / 3, 0));
  for (int k = 0; k < n; ++k) {
    // Entries are three words long from word 5, the type first and the value last. With 10 words
    // read, (10 - 4) / 3 = 2 entries fit: types in words 5 and 8, values in words 7 and 10.
    const float v = w.w(7 + 3 * k);
    switch (w.i(5 + 3 * k)) {
      case 1:
        dir = v;
        if (given != nullptr) given->direction = true;
        break;
      case 2:
        omega = v;
        if (given != nullptr) given->frequency = true;
        break;
      case 4:
        enc = v;
        if (given != nullptr) given->encounter = true;
        break;
      default: break;
    }
  }
}

namespace {
// A record the file does not hold (status 7305, 7306, 7309) is a failure
// with the status made negative: no thickness comes from an empty buffer.
// A record longer than the buffer (7304) gives its leading words.
int Read(sf::FileRecord& r, std::string_view group, int ref) {
  const int st = r.Read(group, {ref});
  return st > 0 && st != kif::kLongerThanBuffer ? -st : st;
}
}  // namespace

// STATUS can be positive on success, when a record was longer than the buffer, so callers must
// test for a negative value rather than for nonzero.
void SFELTH(int ielem, float& thick, int& status) {
  sf::FileRecord r;
  status = Read(r, "GELREF1", ielem);
  if (status < 0) {
    MSGPUT("ERROR IN S/R SFELTH WHEN READING GELREF CARD");
    MSGPUT("INTERNAL ELEMENT NO : $$$$$$ ");
    MSGINT(ielem);
    MSGPUT("ERROR STATUS        : $$$$$$ ");
    MSGINT(status);
    MSGUSE(2);
    return;
  }
  // Taken out now because the next read reuses the same buffer.
  const int geometry = r.i(10);
  status = Read(r, "GELTH", geometry);
  if (status < 0) {
    MSGPUT("ERROR IN S/R SFELTH WHEN READING GELTH CARD");
    MSGPUT("INTERNAL ELEMENT NO : $$$$$$ ");
    MSGINT(ielem);
    MSGPUT("GEOMETRY TYPE NO    : $$$$$$ ");
    MSGINT(geometry);
    MSGPUT("ERROR STATUS        : $$$$$$ ");
    MSGINT(status);
    MSGUSE(2);
    return;
  }
  thick = r.w(3);
}
