// The 3-D surface package (routines 700-790): a height matrix over a regular
// grid drawn as a mesh with its hidden lines removed, the viewing direction
// and scales, 3-D axes and wall grids, lines the surface can hide, contour
// maps, and the resampling of scattered points and irregular grids onto a
// regular matrix. Matrices are stored column by column; a height at or above
// the undefined-value marker (or not finite) is undefined.
#pragma once

// ---- Viewing ----
// Viewing direction: azimuth A from -y toward +x, elevation B (radians);
// D > 0 a perspective view, 0 a parallel one.
void VUANG(float a, float b, float d);
void VUAND(float a, float b, float d);  // degrees
void VUSCA(float s, int iax);           // scale of data axis IAX (1-3)
// Composes the view into the current kernel transformation.
void M3TRN();
void M3TRNC();

// ---- Regular matrices ----
void PTSMAT(const float* x, const float* y, const float* z, int n, float* zmat, int mx, int my, float* work, float xmin,
            float xmax, float ymin, float ymax);
void IRRMAT(const float* x, int nx, const float* y, int ny, const float* z, float* zmat, int mx, int my, int* iwork,
            float xmin, float xmax, float ymin, float ymax);

// ---- Surfaces ----
// WORK holds the visibility codes (ceil(NX*NY/16) words at least) that
// AXIS3, M3GRID and M3LIN reuse.
void PLOMA3(const float* z, int nx, int ny, float xmin, float xmax, float ymin, float ymax, int* work, int lwork);
void AXIS3(int iax);
void M3GRID(int iwalls, int n1, int n2, int n3, int iside, int iskirt, const float* z, int nx, int* work);
void M3LIN(float x, float y, float z, int ipen, const float* zmat, int nx, int* work);

// ---- Contour maps ----
void PLOCON(const float* z, int mx, int my, float first, float last, float step, int kline, int* iwork, int lwork);
