// Records of the model's hotspots and weld normal lines that the checks
// read: the straight-line extrapolation of a hotspot's t/2 and 3t/2 values
// to the hotspot, and the weld-normal direction of the check positions.
#pragma once

#include <string_view>

namespace sf {
// A field of the model's tables, looked up by name in the current directory
// (on every call: the tables belong to the model that is open).
struct ModelField {
  int tab = 0, fld = 0;
  bool found = false;
};
ModelField LookupField(std::string_view name);

// The third natural coordinate of the point of kind KINDNO (1 the hotspot,
// 2 the t/2 point, 3 the 3t/2 point) of hotspot record HOTREC (HOT.XIH,
// HOT.XII, HOT.XIJ); 0 when it is not given.
double HotspotZeta(int hotrec, int kindno);

// The three points of hotspot record HOTREC (HOT.COH, HOT.COI, HOT.COJ:
// the hotspot, t/2, 3t/2); false when a field is missing or the record is
// not one of the table's.
bool ReadHotspotPoints(int hotrec, double* h, double* i, double* j);
}  // namespace sf

// Values VH at the hotspot of record HOTREC from the values VI at its t/2
// point and VJ at its 3t/2 point (N each), by the coordinates HOT.COH,
// HOT.COI and HOT.COJ of the record (see sf::HotspotExtrapolation).
void SFHCOR(int hotrec, int n, const float* vi, const float* vj, float* vh);
// The same for twelve values; STATUS 0.
void SFHEXT(int hotrec, const float* vi, const float* vj, float* vh, int& status);

// The weld normal line of the hotspot HOTNAME (kind "HOTSPOTS") or of the
// element ELEMENT (other kinds): FLAG 1 when an active line with a direction
// applies, its stress sector angle ANGLE (degrees) and its unit direction in the
// stress system of each of the NPOS (at most 10) check positions, three
// values each in DIRS (30 values, 0 when none); a line of the top-level
// system is stored in the first-level system. MATRICES: per position the
// 3 x 3 matrix (by columns) from the first-level superelement system to
// the position's local system.
void SFWNLD(int npos, std::string_view kind, std::string_view element, std::string_view hotname, const float* matrices,
            int& flag, float& angle, float* dirs);
inline void SFWNLS(int npos, std::string_view kind, std::string_view element, std::string_view hotname,
                   const float* matrices, int& flag, float& angle, float* dirs) {
  SFWNLD(npos, kind, element, hotname, matrices, flag, angle, dirs);
}
