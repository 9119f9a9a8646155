// The graphs of the response statistics, drawn into the GRAPH display
// "DALMURIN GRAPH" that the DISPLAY command has begun: long-term responses
// and sectional forces, response variables, matrix elements and specific
// points, spectra, short-term responses and speed-reduction curves, and
// second-order responses.
//
// Bodies are data-set names (none: the current data set); no Froude
// number means the single Froude number 0.0 and none in the texts. STATUS
// is 0, or the number of objects reported and left out; -1 when nothing
// was drawn or the final draw failed.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace resp::graph {
inline constexpr const char* kGraph = "DALMURIN GRAPH";
inline constexpr const char* kPhase = "PHASE";
using Texts = std::span<const std::string>;
using Reals = std::span<const float>;
using Ints = std::span<const int>;
}  // namespace resp::graph

// Long-term responses (SLAM false) or slamming at specific points against
// -log10 of the probability, one curve per name, Froude number and
// direction (and "All Inc." for a result over all directions).
void DISLTQ(bool slam, resp::graph::Texts bodies, resp::graph::Texts names, resp::graph::Reals dirs,
            resp::graph::Reals froude, int& status);
// The same against the stored wave directions at probability level PROB.
void DISLTD(bool slam, resp::graph::Texts bodies, resp::graph::Texts names, float prob, resp::graph::Reals froude,
            int& status);
// Long-term sectional force diagram of component DOF at level PROB over the
// sections LSEQ to USEQ.
void DISLTS(resp::graph::Texts bodies, int dof, float prob, resp::graph::Reals dirs, int lseq, int useq,
            resp::graph::Reals froude, int& status);
// Sectional force diagram per wave frequency at direction WDIR.
void DISSFD(resp::graph::Texts bodies, resp::graph::Reals freqs, int dof, float wdir, int lseq, int useq,
            resp::graph::Reals froude, int& status);

// Response variables against the abscissa of "ABSCISSA AXIS": amplitudes,
// amplitude and phase (split into two graphs, the phase in "PHASE"), or
// real and imaginary parts, by "ORDINATE VALUES".
void DISRVA(resp::graph::Texts bodies, resp::graph::Texts names, resp::graph::Reals dirs, resp::graph::Reals froude,
            int& status);

// Elements (row times 10 plus column) of the 6 by 6 matrix KIND of matrix
// OWNERS against frequency.
void DISMAT(resp::graph::Texts owners, std::string_view kind, resp::graph::Ints elems, int& status);
// Specific points in PLANE ("XY", "XZ", "YZ").
void DISSPP(resp::graph::Texts names, std::string_view plane, int& status);

// Response spectra (CROSS: co-spectra) of NUMBERS, at most seven curves,
// with the box of their parameters.
void DISRSP(bool cross, resp::graph::Texts bodies, resp::graph::Ints numbers, int& status);
// Short-term responses of NUMBERS.
void DISSTR(resp::graph::Texts bodies, resp::graph::Ints numbers, int& status);
// Speed-reduction curves NAMES.
void DISSPD(resp::graph::Texts bodies, resp::graph::Texts names, int& status);

// The amplitude of second-order response NAME over the two frequencies for
// the directions DIR1, DIR2: TYPE "Surface" or "Contour" (levels LOW, HIGH,
// STEP).
void DISRVS(std::string_view type, std::string_view body, std::string_view name, float dir1, float dir2, float low,
            float high, float step, int& status);
// Second-order amplitudes against one frequency quantity (IABSC) while
// another (IFIX: 1 first, 2 second frequency, 3 difference, 4 sum) is held
// at FIXVAL.
void DISRV2(resp::graph::Texts bodies, resp::graph::Texts names, resp::graph::Reals dirs1, resp::graph::Reals dirs2,
            int ifix, float fixval, int iabsc, int& status);
