// Response variables derived from the transfer functions of the current
// data set: the motion of a point from the rigid-body motions, time
// derivatives, linear combinations, tables typed in by the user, mirrored
// directions and edited values. Complex values use the time factor
// exp(i w t); a derivative multiplies by i w_e, w_e the frequency of
// encounter. Directions are in degrees.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

// The CREATE step: "Name", "Descr", the alternative "RType" and the inputs
// of that kind. STATUS 0 done, 1 refused or failed.
void CRERVA(int& status);

// The motion of specific point POINT (common area) from the NR rigid-body
// motions RNAMES (8 characters each): MTYPE 1 acceleration, 2
// displacement, 3 velocity; RELABS 1 absolute, 2 relative to the wave; AMODE
// 1 X, 2 Y, 3 Z. KEEL 1 takes the point at (x, 0, 0) and returns its z in
// ZPOINT. Formed as RVCOMB forms a combination (with KEEL 1 a direction
// left out is not said: the slamming request checks its own), at the
// HEADINGS (degrees) alone when they are given; IERR as there.
void RVRIGM(std::string_view name, std::string_view descr, std::string_view point, const char* rnames, int nr,
            int mtype, int relabs, int amode, int keel, float& zpoint, int& ierr, std::span<const float> headings = {});

// OUT (2N values, real and imaginary parts) = T A, A the 6 x 2N motion matrix
// (column after column) at the N frequencies FRQ, T the row of the
// component AMODE at the point P (X, Y, Z), after the relative correction
// of the heave row and the time derivative of MTYPE. DIR in degrees.
void RIGTRF(int n, const float* p, float* a, const float* frq, float gravity, float depth, float dir, float froude,
            int mtype, int relabs, int amode, float* out);

// First and second time derivatives of SOURCE. IERR 0; 1 when the source is
// missing or a store failed (what was stored stays).
void RVDER1(std::string_view name, std::string_view descr, std::string_view source, int& ierr);
void RVDER2(std::string_view name, std::string_view descr, std::string_view source, int& ierr);

// The sum of FACTORS(i) times the variables NAMES(i) (72 characters each),
// at the directions and Froude numbers that every variable holds; one that
// a variable lacks is left out and said. The rows pair by frequency within
// "TOLERANCE FR", one to one; frequencies that do not pair refuse the
// variable. IERR 0; 1 formed with directions or Froude numbers left out;
// -1 refused or failed, nothing of NAME stored.
void RVCOMB(std::string_view name, std::string_view descr, const char* names, const float* factors, int n, int& ierr);

// A variable typed in as rows: SPEEDOPT "Zero-speed" reads "UDir", "UFreq",
// "Real", "Imag"; "Speed-included" also "SFronu" (keys "SUDir",
// "SUFreq", "SReal", "SImag"). IERR 0, 1 without rows or after a failed
// store.
void RVUSER(std::string_view name, std::string_view descr, float depth, std::string_view speedopt, int& ierr);

// IDX = 1..N; each run of KEY1 (sorted) whose entries differ from their
// predecessor by at most TOL is sorted by KEY2, ascending for OPT 1,
// descending otherwise, KEY2 and IDX moving.
void USRSRT(int opt, float tol, int n, const float* key1, float* key2, int* idx);

// Mirrors the N variables NAMES (20 characters each) onto 360 - d for every
// direction d but those at 0 and 180 degrees, the sign by the name. IERR 0,
// 1 when a store failed.
void MIRRVA(int n, const char* names, int& ierr);

// Replaces the values of variable NAME at "WavDir" (its own direction that
// names, see NamedDirection) and its Froude number (its only one, else the
// one of its own that "Froud" names, see NamedFroude) by "Freq", "RPart",
// "IPart". IERR 0; 1, nothing stored, when the table is empty or "Froud"
// names none of the variable's Froude numbers.
void EDIRVA(std::string_view name, std::string_view descr, int& ierr);

// DEGREES as lists of wave directions show it: at its hundredth of a
// degree, the environment's key of a direction.
float ShownDirection(float degrees);
// The direction of DIRS (degrees) nearest to CHOSEN of those at its
// hundredth of a degree, as lists of directions show them; else CHOSEN.
float NamedDirection(const std::vector<float>& dirs, float chosen);
// The Froude number of FROS nearest to CHOSEN of those within "TOLER
// FROUDE" of it, as the store matches them; none when none is.
std::optional<float> NamedFroude(const std::vector<float>& fros, float chosen);
