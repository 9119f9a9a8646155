// The VTF result files of the outside result viewer: ContourPlot files with
// the model of a run and its fatigue results (header, node and element
// blocks, per-element and per-node result blocks, scalar and geometry
// blocks), written on unit 35 with the second shell surface gathered on a
// scratch file on unit 36.
//
// The file state lives in the run parameters (fatigue/core/run_parameters.h):
//   vtf_counters          element block, result block and geometry count
//   vtf_element_blocks    the geometry id list
//   vtf_values[0], [1]    both-surfaces flag, second-surface line count
//   vtf_value             second-surface flag (scratch file open)
//   vtf_switches[0..8]    VTF wanted, element results, point results,
//                         accumulated damage, part damage, per wave
//                         direction, per sea state, long-term response,
//                         new file
//   vtf_parameter         the VTF result code
//   vtf_direction         the selected wave direction index
//   output_choice[1], [2] the selected frequency index and sea state
//   output_choice_values  the selected direction angle and frequency
//   vtf_scale             the upper plot limit of fatigue life (0 none)
//   vtf_text_1            the run name written (13 characters)
//   vtf_direction_text    the long-term wave direction text
//   vtf_ltr_values[0]     the long-term wave direction index: 1 all, d + 1
//                         the d-th direction with a probability
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

namespace sf {

inline constexpr int kVtfUnit = 35;
inline constexpr int kVtfSecondUnit = 36;

// Indices of RunParameters::vtf_switches.
enum VtfSwitch : int {
  kVtfWanted = 0,
  kVtfElement = 1,
  kVtfPoint = 2,
  kVtfAccumulated = 3,
  kVtfPartDamage = 4,
  kVtfPerDirection = 5,
  kVtfPerSeaState = 6,
  kVtfLongTerm = 7,
  kVtfNewFile = 8,
};

// Program-start state of the VTF writers and of the VTF command.
void ResetVtfForTests();

// The name of VTF result code CODE in the header's parameter line (empty
// for a code that is not a long-term parameter).
std::string_view VtfParameterName(int code);

}  // namespace sf

// Opens the VTF file named by the "VTF FIL" settings and writes the header.
// STATUS in: "NEW" starts a file, anything else appends; out: "NEW",
// "APPEND", or "UNKNOWN" when the file could not be opened. KIND
// "ContourPlot" or "CurvePlot"; POINTS the stress location. IERR 0, the
// failing file operation's status, or 1 when an existing ContourPlot file
// does not end with a geometry block (the file is left as it was).
void SFVTFH(FText status, std::string_view kind, std::string_view points, int& ierr);

// The model part of a ContourPlot file: opening and header, the node block
// of a new file, the element block of the current run. IERR 0 or the first
// failing step's status (nothing is written after a failed open).
void SFVTFM(std::string_view points, int& ierr);
// The node block of the current superelement. IERR 0, 1 when the
// superelement is missing or has no nodes, or the failing read's status.
void SFVTFP(int& ierr);
// The element block of the current run (MODE 2: its stored type list).
// IERR 0, 1 superelement missing, -1 no elements or a record that cannot be
// read.
void Sfvtfe(int mode, int& ierr);

// The values of one element of the run: fills the value array of its NPOS
// positions for the VTF result code, picks the governing position and
// writes them (SFVTFB). NSIDE the number of sides, IPASS and ICOL passed to
// the long-term statistics, LIST the point of each position, DFL the design
// fatigue life, PDAM the part-damage values (10), THICK the thickness
// corrections (10), SCF the K-factors (3).
void SFVTFL(int member, int npos, int nside, int ipass, int icol, const int* list, float dfl, const float* pdam,
            const float* thick, const float* scf, int& ierr);
// Writes VALUES of the NPOS positions of element MEMBER to the current
// result block. IERR 0, -1 when the element cannot be read.
void SFVTFB(int member, int npos, int nside, float dfl, const float* values, int& ierr);
// Fetches the stored results of the current element and the part-damage
// values PDAM (10) of its positions. IERR 0, -6 no work array, or the fetch
// status.
void SFVTFS(float* pdam, int& ierr);
// The part-damage value of position J into PDAM(J) (when part damage of a
// point result goes to a VTF file).
void SFVTFR(int j, float* pdam);

// SFVTFF, SFVTFL, SFVTFB, SFVTFS and SFVTFR on RUN (the routines with fixed
// names work on the program's current run).
namespace sf {
struct Run;
class StoredRun;
// SFVTFF of the run the check writes the file of.
void WriteVtf(const Run& run, int icase, int mode, int icomp, int ipar, int idone, int& ierr);
// SFVTFF (mode 0) of the stored run STORED, opened as a value of its own
// with the VTF options of the print request.
void WriteStoredVtf(StoredRun& stored, int icase, int icomp, int ipar, int idone, int& ierr);
void VtfElementValues(const Run& run, int member, int npos, int nside, int ipass, int icol, const int* list, float dfl,
                      const float* pdam, const float* thick, const float* scf, int& ierr);
void VtfBlock(const Run& run, int member, int npos, int nside, float dfl, const float* values, int& ierr);
void VtfStoredResults(const Run& run, float* pdam, int& ierr);
void VtfPositionResult(const Run& run, int j, float* pdam);
// SFVTFH, SFVTFM, Sfvtfe and SFVTFG on RUN. OpenVtfFile opens the file NAME
// (without its extension) when one is given, else the file that the run's
// VTF options name (the next run's definition, or the print request), else
// the one of the settings "VTF FIL PRFX" and "VTF FIL NAME".
void OpenVtfFile(const Run& run, FText status, std::string_view kind, std::string_view points, int& ierr,
                 std::string_view name = {});
void WriteVtfModel(const Run& run, std::string_view points, int& ierr);
void WriteVtfElements(const Run& run, int mode, int& ierr);
void WriteVtfGeometry(const Run& run, int isurf, std::string_view points, int& ierr);
}  // namespace sf

// The VTF file of the run named in the run parameters: the run being
// checked, or in a print the stored run vtf_text_1 names, opened over the
// run parameters, which take its parameters as the run record fetch leaves
// them. MODE 1 opens the file and writes the model, 3 finishes it (scalar
// and geometry blocks), other values write it whole from the stored
// results. ICASE goes to the
// progress report, ICOMP selects the long-term component, IPAR the long-
// term parameter (1 also sets up its work array), IDONE not 0 gives the
// completion message. IERR 0 or the failing step's status.
void SFVTFF(int icase, int mode, int icomp, int ipar, int idone, int& ierr);

// The scalar block of the run's result block and, unless this is the first
// of two surfaces, the geometry block. ISURF 2 or 3; POINTS the stress
// location. IERR 0, or 1 when the superelement is missing (nothing
// written).
void SFVTFG(int isurf, std::string_view points, int& ierr);
