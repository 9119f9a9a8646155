// Hotspot coordinates and weld normal lines read from the model.
#include "fatigue/engine/hotspots.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "database/access/ds_access.h"
#include "database/access/ds_entries.h"
#include "database/ds.h"
#include "fatigue/engine/layouts.h"
#include "runtime/text/ftext.h"

// Reads hotspot and weld line data from the model database, resolving field names to table and
// field numbers on every call, so nothing is cached here. Readers check that the field and the
// record exist before reading, and fall back to zeros, a false return or a cleared flag. Hotspot
// coordinates feed the extrapolation of two sets of stress values; weld normals are reached from
// an owner found by name, through its link to a line record, and then turned per position.
sf::ModelField sf::LookupField(std::string_view name) {
  ModelField f;
  int kind = 0, status = 0;
  DSNAME(FPadded(name, 16), f.tab, f.fld, kind, status);
  f.found = status == 0;
  return f;
}

namespace {

std::string Text(const sf::ModelField& f, int rec, int len) {
  std::string s(static_cast<size_t>(len), ' ');
  int nchar = len;
  DSCVA1(JGET, f.tab, rec, f.fld, FText(s), nchar);
  return s;
}

// Blanks go in front: "12" with n = 8 becomes six blanks and "12". Longer text keeps its first n
// characters.
std::string RightAdjusted(std::string_view text, size_t n) {
  std::string_view t = FTrimBoth(text);
  if (t.size() >= n) return std::string(t.substr(0, n));
  return std::string(n - t.size(), ' ') + std::string(t);
}

}  // namespace

double sf::HotspotZeta(int hotrec, int kindno) {
  static constexpr const char* names[3] = {"HOT.XIH", "HOT.XII", "HOT.XIJ"};
  // Kinds outside 1 to 3 take the nearest field: 0 reads HOT.XIH, 7 reads HOT.XIJ.
  const sf::ModelField f = sf::LookupField(names[std::clamp(kindno, 1, 3) - 1]);
  if (!f.found || !DSADOK(hotrec, f.tab)) return 0;
  double xi[4] = {0, 0, 0, 0};
  int used = 0;
  DSDAR1(JGET, f.tab, hotrec, f.fld, xi, 4, used);
  // Zero also stands for a missing field, a missing record or fewer than three stored values, so
  // callers cannot tell these from a true zero.
  return used >= 3 ? xi[2] : 0;
}

bool sf::ReadHotspotPoints(int hotrec, double* h, double* i, double* j) {
  const char* names[3] = {"HOT.COH", "HOT.COI", "HOT.COJ"};
  double* out[3] = {h, i, j};
  for (int k = 0; k < 3; ++k) {
    // Cleared one array at a time: when a lookup fails, the arrays after it are left untouched, so
    // the contents count only on a true return.
    std::fill(out[k], out[k] + 3, 0.0);
    const sf::ModelField f = sf::LookupField(names[k]);
    if (!f.found || !DSADOK(hotrec, f.tab)) return false;
    int used = 0;
    DSDAR1(JGET, f.tab, hotrec, f.fld, out[k], 3, used);
  }
  return true;
}

void SFHCOR(int hotrec, int n, const float* vi, const float* vj, float* vh) {
  double h[3], i[3], j[3];
  if (!sf::ReadHotspotPoints(hotrec, h, i, j)) {
    // Without coordinates the t/2 values stand.
    std::copy(vi, vi + n, vh);
    return;
  }
  sf::HotspotExtrapolation(h, i, j, n, vi, vj, vh);
}

void SFHEXT(int hotrec, const float* vi, const float* vj, float* vh, int& status) {
  // Twelve values per call; STATUS is 0 even when the coordinates are missing and VI is copied.
  SFHCOR(hotrec, 12, vi, vj, vh);
  status = 0;
}

void SFWNLD(int npos, std::string_view kind, std::string_view element, std::string_view hotname, const float* matrices,
            int& flag, float& angle, float* dirs) {
  flag = 0;
  std::fill(dirs, dirs + 30, 0.0f);
  const bool hotspots = FEqual(FPadded(kind, 8), "HOTSPOTS");
  // The owner and its weld normal line.
  const sf::ModelField key = sf::LookupField(hotspots ? "HOT.NME" : "MEM.NAM"),
                       link = sf::LookupField(hotspots ? "HOT.WNL" : "MEM.WNL");
  if (!key.found || !link.found) return;
  int ipos = 0, owner = -1;
  // The key must match the stored form: hotspot names are trimmed and padded to 12, element names
  // right-adjusted in 8.
  DSFCKY(key.tab, key.fld, hotspots ? FPadded(FTrimBoth(hotname), 12) : RightAdjusted(element, 8), ipos, owner);
  if (owner <= 0 || !DSADOK(owner, key.tab)) return;
  int line = 0;
  DSIVA1(JGET, link.tab, owner, link.fld, line);
  const sf::ModelField sta = sf::LookupField("WNL.STA"), cos = sf::LookupField("WNL.COS"),
                       ang = sf::LookupField("WNL.ANG"), ref = sf::LookupField("WNL.REF");
  if (line <= 0 || !sta.found || !cos.found || !ang.found || !ref.found || !DSADOK(line, cos.tab)) return;
  float d[3] = {0, 0, 0};
  int used = 0;
  DSRAR1(JGET, cos.tab, line, cos.fld, d, 3, used);
  // ANGLE is written before the activity test, so it can change while FLAG stays 0; earlier
  // returns leave it as it was. Test FLAG before using it.
  DSRVA1(JGET, ang.tab, line, ang.fld, angle);
  const std::string status = Text(sta, line, 12), system = Text(ref, line, 72);
  // The size limit also keeps the division by the norm below away from zero.
  if (FEqual(status, "INACTIVE") || std::max({std::abs(d[0]), std::abs(d[1]), std::abs(d[2])}) < 1e-6f) return;
  flag = 1;
  // A direction, whatever the length given.
  const float norm = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  for (float& v : d) v /= norm;
  // A line made in the top-level system is stored in the first-level one
  // already.
  const bool superelement = FEqual(system, "HiLevSup") || FEqual(system, "1.LevSup"), own = FEqual(system, "CurEle");
  // DIRS holds 30 values, three for each of ten positions; further positions get no direction.
  for (int p = 0; p < std::min(npos, 10); ++p) {
    const float* m = matrices + 9 * p;
    float* out = dirs + 3 * p;
    if (!hotspots && superelement) {
      // Matrix times direction, stored by columns: d = (1, 0, 0) gives m[0], m[1], m[2].
      for (int r = 0; r < 3; ++r) out[r] = m[r] * d[0] + m[r + 3] * d[1] + m[r + 6] * d[2];
    } else if (hotspots && own) {
      // The transposed product, turning the opposite way for a rotation matrix: d = (1, 0, 0)
      // gives m[0], m[3], m[6].
      for (int r = 0; r < 3; ++r) out[r] = m[3 * r] * d[0] + m[3 * r + 1] * d[1] + m[3 * r + 2] * d[2];
    } else {
      std::copy(d, d + 3, out);
    }
  }
}
