/*
 * Turns the wave scatter diagrams of the results interface file into stored wave statistics.
 * EFRSCT takes them by number: it reads the first record, finds direction and name, gathers the
 * remaining cells, checks them, scales counts to probabilities and stores the result through env.
 * A failed check skips that diagram and goes on to the next, so one bad diagram does not stop the
 * others. The name is settled before the header is judged, because the refusals print it. Storing
 * comes before the assignment to a wave direction, so a diagram that gives no direction is still
 * kept.
 */
#include "environment/scatter_file.h"

#include <cmath>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/settings/zenfor.h"
#include "environment/env_internal.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/system/run_start.h"

namespace {

constexpr int kMaxCells = 625;
constexpr int kHeader = 8;
constexpr int kBuffer = kHeader + 3 * kMaxCells;  // 1883 words

// The whole number nearest to a record word; false for a word that is no
// number or beyond the integers.
bool Whole(float v, int& out) {
  // The size test must come before the conversion: 2.0e9 lies below the largest int, 2147483647,
  // so the cast cannot overflow. A word of 2.6 gives 3.
  if (!std::isfinite(v) || std::fabs(v) > 2.0e9f) return false;
  out = static_cast<int>(std::lround(v));
  return true;
}

// A read of the toolkit that found its record (possibly cut to the buffer).
bool Found(int ierr) {
  return ierr == 0 || ierr == kif::kLongerThanBuffer || ierr == kif::kMoreRecords || ierr == kif::kLastRecord;
}

// Only reports: the caller must still leave the diagram with continue.
void Refuse(const std::string& name, const std::string& why) {
  MSGPUT("The scatter diagram $$$$$$$$ read from the interface file");
  MSGTXT(name);
  MSGPUT(why);
  MSGPUT("The scatter diagram is not stored");
  MSGUSE(2);
}

// The global wave direction (radians) of direction reference REF: false
// when its record cannot be read; HAS false when it gives no direction.
bool Direction(int ref, float& angle, bool& has) {
  std::vector<float> rec(1024);
  int nw = 0, ierr = 0;
  GRES73("WDRESREF", nw, &ref, 1, rec.data(), static_cast<int>(rec.size()), ierr);
  if (!Found(ierr)) return false;
  nw = std::min(nw, static_cast<int>(rec.size()));
  has = false;
  int items = 0;
  // Word 3 counts the items, which take three words each from word 4 on: item 1 has its code in
  // word 7 and its value in word 9. The test against nw ends the loop at the words really read
  // when the count claims more.
  if (nw < 4 || !Whole(rec[3], items)) return true;
  for (int i = 0; i < items && 4 + 3 * i + 2 < nw; ++i) {
    int code = 0;
    const float value = rec[static_cast<std::size_t>(4 + 3 * i + 2)];
    // Without a break here, the last item of code 1 wins.
    if (Whole(rec[static_cast<std::size_t>(4 + 3 * i)], code) && code == 1 && std::isfinite(value)) {
      angle = value;
      has = true;
    }
  }
  return true;
}

}  // namespace

void EFRSCT(int& status) {
  status = 0;
  float orient = 0;
  DAGERC("STRUCT ORIENT", orient);
  const env::Field wst = env::Lookup("WST.NAM"), dir = env::Lookup("FWD.DIR"), sta = env::Lookup("FWD.STA");
  std::vector<float> buf(kBuffer);
  float angle = 0;
  // There is no upper limit: the loop ends at the first number whose first record is not found, so
  // a gap in the numbering ends the reading.
  for (int d = 1;; ++d) {
    const int first[2] = {d, 1};
    int nw = 0, room = kBuffer, ierr = 0;
    GREM73("WSCATTER", nw, first, 2, 1, buf.data(), room, ierr);
    if (!Found(ierr)) break;
    nw = std::clamp(nw, 0, kBuffer);
    int dirref = 0, kind = 0, ncell = 0, nfirst = 0, ncol = 0;
    // The chain stops at its first failure and leaves the later numbers 0, so header must be
    // tested before any of them is relied on.
    const bool header = nw >= kHeader && Whole(buf[3], dirref) && Whole(buf[4], kind) && Whole(buf[5], ncell) &&
                        Whole(buf[6], nfirst) && Whole(buf[7], ncol);
    // Direction of the diagram.
    bool has_direction = true;
    if (header && dirref > 0) {
      // When the record gives no direction, angle keeps the value of an earlier diagram, so
      // degrees may be used only after testing has_direction.
      if (!Direction(dirref, angle, has_direction)) continue;
    } else {
      angle = 0;
    }
    // Radians to degrees by pi/4 = 45: 1.5707964 gives 90.
    const float degrees = angle * 45 / 0.7853982f;
    // Name and description.
    std::string name(8, ' '), text(72, ' ');
    int nname = 0, nline = 0, terr = 0;
    const FText lines[1] = {FText(text)};
    GTXT73("TDSCATTE", &d, 1, FText(name), nname, 1, lines, nline, terr);
    if (terr != 0 || FUsedLength(name) == 0) {
      name = FPadded("SCAT" + std::to_string(d), 8);
      if (!header || dirref <= 0)
        text = "Omnidirectional scatter diagram for";
      else if (has_direction)
        text = "Scatter diagram for global wave direction: " + std::to_string(std::lround(degrees));
      else
        text = "Scatter diagram for an unknown global wave direction";
    }
    BRUPCA(FText(name));
    const std::string shown(FTrim(name));
    // Stored statistics are not overwritten. This also catches two diagrams of the same name in
    // one file, as the first is stored by then.
    if (env::FindByName(wst.tab, wst.fld, name) != -1) {
      MSGPUT("Wave statistics $$$$$$$$$$$$ already exists");
      MSGTXT(shown);
      MSGUSE(2);
      continue;
    }
    if (!header) {
      Refuse(shown, "has no complete header record.");
      continue;
    }
    if (ncol != 3) {
      MSGPUT("The scatter diagram $$$$$$$$ read from the interface");
      MSGTXT(shown);
      MSGPUT("file containts $$$ columns. It shall have 3 columns, ");
      MSGINT(ncol);
      MSGPUT("the first for Hs, second for Tz and third for");
      MSGPUT("probablities or occurencies");
      MSGUSE(2);
      continue;
    }
    if (ncell < 1 || ncell > kMaxCells) {
      Refuse(shown, "claims " + std::to_string(ncell) + " cells; it may hold 1 to 625.");
      continue;
    }
    // The cells: those of the first record, then of records 2, 3, ...
    const int want = 3 * ncell;
    // Words of cells in the first record. With ncell 400 and nfirst 300, got is 900 and the record
    // must hold at least 908 words; the other 300 words come from records 2, 3 and so on.
    int got = std::clamp(nfirst, 0, ncell) * 3;
    bool complete = got <= nw - kHeader;
    for (int r = 2; complete && got < want; ++r) {
      const int ref[2] = {d, r};
      int n = 0, left = want - got, e = 0;
      std::vector<float> part(static_cast<std::size_t>(kBuffer));
      int partroom = kBuffer;
      GREM73("WSCATTER", n, ref, 2, kHeader + 1, part.data(), partroom, e);
      n = std::clamp(n, 0, kBuffer);
      // An empty record counts as the end of the data; without that test got would not advance.
      if (!Found(e) || n < 1) {
        complete = false;
        break;
      }
      const int take = std::min(n, left);
      // Cannot overrun buf: got + take stays within want, at most 1875, plus the 8 header words
      // gives its size of 1883.
      std::copy(part.begin(), part.begin() + take, buf.begin() + kHeader + got);
      got += take;
    }
    if (!complete) {
      Refuse(shown, "ends before its " + std::to_string(ncell) + " cells do.");
      continue;
    }
    std::vector<float> hs(static_cast<std::size_t>(ncell)), tz(hs.size()), p(hs.size());
    bool numbers = true;
    for (int i = 0; i < ncell; ++i) {
      const std::size_t w = static_cast<std::size_t>(kHeader + 3 * i);
      hs[static_cast<std::size_t>(i)] = buf[w];
      tz[static_cast<std::size_t>(i)] = buf[w + 1];
      p[static_cast<std::size_t>(i)] = buf[w + 2];
      numbers = numbers && std::isfinite(buf[w]) && std::isfinite(buf[w + 1]) && std::isfinite(buf[w + 2]);
    }
    if (!numbers) {
      Refuse(shown, "holds cells that are no numbers.");
      continue;
    }
    float sum = 0;
    if (kind == 2) {
      double total = 0;
      for (float v : p) total += std::round(static_cast<double>(v));
      // Written as a negation so that a NaN total is refused too; the upper bound keeps the cast
      // to int below in range.
      if (!(total >= 1) || total > 2.0e9) {
        Refuse(shown, "has a total number of occurrences of " + std::to_string(std::llround(total)) + ".");
        continue;
      }
      MSGPUT("Total number occurencies in the scatter diagram: $$$$$$$$");
      MSGINT(static_cast<int>(total));
      MSGUSE(0);
      for (float& v : p) {
        // Occurrences become probabilities: counts 30, 50 and 20 give 0.3, 0.5 and 0.2. The other
        // kinds are stored as read, whatever their sum.
        v = static_cast<float>(v / total);
        sum += v;
      }
    } else {
      for (float v : p) sum += v;
      MSGPUT("Total probability of the scatter diagram: $$$$$$G$$$");
      MSGREA(sum);
      MSGUSE(0);
    }
    env::StoreScatter(name, text, hs.data(), tz.data(), p.data(), ncell, sum);
    env::EnsurePiersonMoskowitzShape();
    if (dirref <= 1) continue;
    if (!has_direction) {
      MSGPUT("Wave direction reference $$$$$$ of the scatter diagram $$$$$$$$");
      MSGINT(dirref);
      MSGTXT(shown);
      MSGPUT("gives no direction: the diagram is assigned to no wave direction");
      MSGUSE(1);
      continue;
    }
    // Key of the direction relative to the structure, in hundredths of a degree plus 36000: 90
    // degrees with orientation 30 gives 6000 + 36000 = 42000. The offset keeps the key positive
    // for differences above -360 degrees.
    const double hundredths = std::round(100.0 * (static_cast<double>(degrees) - orient));
    if (!std::isfinite(hundredths) || std::fabs(hundredths) > 1.0e9) continue;
    const int key = static_cast<int>(hundredths) + 36000;
    int ipos = 0, a = -1;
    DSFIKY(dir.tab, dir.fld, key, ipos, a);
    // Of two diagrams with the same direction, the later one read replaces the name set by the
    // earlier.
    if (a != -1) env::PutText(dir.tab, a, sta.fld, name, 8);
  }
}
