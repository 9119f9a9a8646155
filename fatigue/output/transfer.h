// Stress transfer functions: the element check, the function of one point
// for one component and one wave direction, its curve series in a
// CurvePlot VTF file, and the display dialog "Stress Transfer Function".
#pragma once

#include <string>
#include <string_view>

#include "runtime/text/ftext.h"

// The element of external number ELEMENT in the results file: EXTERNAL
// found, INTERNAL number, TYPE, CLASS, NODES, DIMENSION and the number of
// result POINTS. STATUS 0; -1 no superelement or a number below 1
// (reported); 7200 a type the fatigue checks do not treat; 7210 no such
// element; 7220 the element records cannot be read.
void SFELCH(int element, int& external, int& internal, int& type, int& eclass, int& nodes, int& dimension, int& points,
            int& status);

// The transfer function of one point: for ORIGIN 0 (results-file point
// POINT), 1 (element point POINT at position kind POSITION 0-4 in the local
// (FRAME 0) or global (1) system) or 2 (hotspot record HOTREC, POINT 1 the
// hotspot, 2 its t/2, 3 its 3t/2 point, computed in the order 2, 3, 1),
// component COMPONENT (a short or long name; the short name is written
// back), wave DIRECTION (degrees): one value per frequency of the wave
// environment into VALUES. STATUS 0, 1 after a report, 2 no work space.
void SFDSTF(int origin, int frame, int position, int element, int hotrec, int point, FText component, float direction,
            float* values, int& status);
namespace sf {
struct Run;
// SFDSTF with the wave environment of RUN.
void TransferFunction(const Run& run, int origin, int frame, int position, int element, int hotrec, int point,
                      FText component, float direction, float* values, int& status);
}  // namespace sf

// Writes one function as a curve series of the open CurvePlot file on
// UNIT: a new 2-D plot series block (COUNTER raised) when the value kind
// changes. FILE_STATUS "NEW" or "APPEND" as the file was opened; "OLD"
// once a block is open. X and Y the N frequencies and values. STATUS 0.
void SFVTFT(FText file_status, int unit, int& counter, int origin, int element, std::string_view hotname, int frame,
            std::string_view location, int point, std::string_view component, float direction, std::string_view axis,
            int n, const float* x, const float* y, int& status);

// DISPLAY STRESS-TRANSFER-FUNCTION: every "Dis+Str" action of the display.
// STATUS 0, or 1 when the command is refused or aborted.
void SFDIST(FText action, int& status);

namespace sf {
// Program-start state of the transfer function display and its series.
void ResetStressTransferForTests();
void ResetSeriesForTests();
void ResetComputeForTests();
// The place (1-24) of a stress component given by its short or long name,
// in any case; 0 for another name. Its short name.
int ComponentIndex(std::string_view name);
std::string_view ComponentShortName(int index);
// The transfer value of component INDEX of the complex stress state with
// real parts RE and imaginary parts IM (xx, yy, zz, xy, zx, yz): a part of
// a component, a principal or the equivalent stress at the phase angle of
// its largest magnitude, or that angle in whole degrees in [0, 360).
double TransferValue(int index, const double* re, const double* im);
// The numbering of the series of an existing CurvePlot file: the last
// block id, series number and block group found in FILE.
void ContinueSeriesNumbering(const std::string& file, int& counter);
}  // namespace sf
