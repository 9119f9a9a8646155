// Inside the surface package: its state, the entry check and the view build,
// the grid description of the last surface or contour map, and the
// hidden-line machinery the mesh, the wall grids and the 3-D lines share.
#pragma once

#include <cmath>

namespace gk::srf {

struct Surface {
  int vkind = 0;  // 0 none, 2 default parallel, 3 perspective, 4 parallel
  float vvec[3] = {};
  float vscale[3] = {1, 1, 1};
  int vscset[3] = {};
  int vvalid = 0;
  int vparal = 1;
  float viewm[16] = {};
  float veye[4] = {};  // W, EX, EY, EZ
  float vfit = 1;
  int srfprs = 0;
  int hidon = 1;
  int sidopt = 0;
  int skirtx = 0, skirty = 0;
  int surface = 0;  // a surface's codes are stored (hiding possible)
  // Grid of the last surface or contour map.
  int gcol1 = 1, gcol2 = 2, grow1 = 1, grow2 = 2, gncol = 2, gnrow = 2;
  float gxmin = 0, gymin = 0, gxmax = 1, gymax = 1, gdx = 1, gdy = 1;
  float zlow = 0, zhigh = 1, zeps = 1.0e-4f, zbase = 0;
  float prvpnt[3] = {};
  int prvcod = 0;
  float clow = 0, chigh = 0, cstep = 0;
  int ptswin[2] = {2, 2};
  float ptspow = 2;
};

Surface& S();
void ResetForTests();

// Truncation toward zero of a value that may lie far out of range.
inline int Trunc(double v) {
  if (!(v == v)) return 0;
  if (v > 1.0e9) return 1000000000;
  if (v < -1.0e9) return -1000000000;
  return static_cast<int>(v);
}

void VX3ENT(int routine);
void VX3INI();
// Builds the view transformation; false (a warning reported) when its
// matrix is singular.
bool VX3VEW();

// The matrix, its leading dimension and the code bitmap of a surface.
struct Field {
  const float* z;
  int nx;
  int* work;
  float At(int i, int j) const { return z[static_cast<long>(j - 1) * nx + (i - 1)]; }
};

int VX3GET(const int* work, int i, int j);
void VX3PUT(int* work, int i, int j, int code);
int VX3VIS(const Field& f, float x, float y, float z);
void VX3SEG(const Field& f, float x, float y, float z, int i, int j, int pen);

}  // namespace gk::srf
