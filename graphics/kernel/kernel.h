// Public routines of the graphics kernel: devices, windows, viewports and
// transformations, pictures and primitives, attributes, colour tables,
// inquiries, input and picture buffers.
//
// Every routine first passes the kernel's entry check (which initialises the
// kernel on the first call), then range-checks its arguments in order; an
// argument out of range is error 011 severity 3, which closes every device
// and stops the program. Coordinates are user coordinates: the current
// transformation maps them to window coordinates, the window to the viewport
// in normalised device coordinates (0 to 1).
#pragma once

#include <string_view>

// ---- Devices (device number = variant x 100 + type) ----

// Opens device DEVNO in a free slot (at most four open, one per type) and
// makes it current.
void NITDEV(int devno);
// Makes the open device of type DEVNO mod 100 current.
void SELDEV(int devno);
// Clears (mode 255) and releases the device; the device that was current
// stays current unless it was the one released.
void RLSDEV(int devno);
// Clears the device with MODE (0-255) and deletes its stored pictures.
void CLRDEV(int devno, int mode);
// ANSWER 1 when a driver serves device type TYPE, -1 when its position has
// none, -2 when no position holds the type.
void INQDRV(int type, int& answer);
// Brings the current device up to date (MODE 0-1).
void UPDAT(int mode);
// Integer options 1..N (N 0-10) of the next open; 0 beyond N.
void NITOPT(const int* iopt, int n);
// Options of the next open: NI > 0 integer options 1..NI, NI < 0 option -NI
// alone (|NI| <= 20); NR likewise for the reals; NT for the texts (|NT| <=
// 10, TEXTS holding |NT| fields of LTEXT characters).
void DEVOPT(const int* iopt, int ni, const float* ropt, int nr, const char* texts, int ltext, int nt);
// Device types 3 and 8: NAME becomes text option 1 and 99 is returned. Other
// types: the file NAME (trailing blanks dropped) is opened through the
// system interface and its descriptor returned, negative on failure.
int NITTTY(int type, std::string_view name);
// Device data of the current device: NI (0-80) integers, NR (0-40) reals.
void DATDEV(int* ival, int ni, float* rval, int nr);
// Re-initialises the kernel at once.
void VRAX();

// ---- Windows, viewports and transformations ----

void WINDW(const float limits[4]);   // xmin, xmax, ymin, ymax
void WINDW3(const float limits[6]);  // and zmin, zmax
void VPORT(const float limits[4]);   // in normalised device coordinates
void CLICTL(int on);
void IDEN();
void TRAN(const float m[16]);
void SAVTRN(float m[16]);
// 0: a new transformation acts first on points; 1: last.
void MODTRN(int order);
void COMP(const float m[16]);
// AXIS 0 scales x, y and z, 1-3 that axis only.
void SCAL(float s, int axis);
void XLAT3(float dx, float dy, float dz);
void ROTAD(float angle_degrees, int axis);
void PERS(float x, float y, float z);
void AXON(float x, float y, float z);
void BGNTRN();
void ENDTRN();
void NDCWIN(float xn, float yn, float zn, float& xw, float& yw, float& zw);
void WINNDC(float xw, float yw, float zw, float& xn, float& yn, float& zn);
void USRWIN(float xu, float yu, float zu, float& xw, float& yw, float& zw);
// MODE 1 inverts the current transformation (kept for later MODE 0 calls).
void WINUSR(int mode, float xw, float yw, float zw, float& xu, float& yu, float& zu);

// ---- Pictures, primitives and attributes ----

void BGNPIC(int n);
void ENDPIC();
// LTYPE 0 moves, 1-255 draws with that line type.
void LINE3(float x, float y, float z, int ltype);
void LINER(float dx, float dy, int ltype);
// KIND 1-2 plain polygon, 3-127 fill index. POLY keeps the current z.
void POLY(const float* x, const float* y, int n, int kind);
void POLY3(const float* x, const float* y, const float* z, int n, int kind);
void MARKER(int n);
void CHARC(std::string_view text);
void BGNNAM(int n);
void ENDNAM();
void COTIND(int index);
// Colour-table entries INDEX..INDEX+N-1 from red, green and blue fractions,
// or from hue (degrees), lightness and saturation.
void COTRGB(int index, const float* r, const float* g, const float* b, int n);
void COTHLS(int index, const float* h, const float* l, const float* s, int n);
void LINWID(float width);
void CSIZES(float width, float height);
void CROTA(float radians);
void CROTAD(float degrees);
void CJUST(float horizontal, float vertical);
void CFONT(int font);
void CESCAP(int character);
void MSIZE(float size);
void SOFCHA(int on);

// ---- Inquiries ----

int DATATR(int* ival, int ni, float* rval, int nr);
void DATCHR(int* ival, int ni, float* rval, int nr);
void DATUSR(float& x, float& y, float& z);
// EXTENT the widest line of TEXT as drawn with the current settings, N the
// number of lines.
void DATCXC(std::string_view text, float& extent, int& n);
void DATMAR(float& size);
void DATCIR(int& a, int& b);
void DATWIN(float limits[6]);

// ---- Input and device windows ----

void REQLOC(int tool, float& x, float& y);
// The hit under the cursor: the picture number, then the names, outermost
// first; at most N (1-10) into HITS, their number in NHITS.
void SMPHIT(int tool, int n, int* hits, int& nhits);
void SELDWI(int window);

// ---- Picture buffers ----

// Lends the N words at P (N >= 500) to the kernel until RLSBUF.
void NITBUF(int* p, int n);
void RLSBUF(int* p);
void RETAIN(int on);
void LPSPIC(int n, int on);
