// Member display, member pickers, picking and the model display of the
// frame member library, drawn through the display module on the frame
// display "FCDISP" (members) or on the caller's display (the model).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "runtime/text/ftext.h"

// ---- Picking and the model display ----

// Pick callback of the element name item: the member under "PickX",
// "PickY" into "PickHitValue" (names) and "PickHitDesc" (descriptions), or
// both undefined. STATUS 0, 1 failed (not a pick action, a data-buffer
// failure).
void FCXMEM(FText action, int& status);
// The name of member record IAREC (8 characters), blank for an invalid or
// skipped record; OPTION "B..." or "C..." filters by the member's status
// where the member table holds one.
void FGMPNM(int iarec, std::string_view option, FText name);
// Draws the model of the results file on the display being drawn: MODE
// "Wireframe" or "Hidden Surface" (shaded with RESOLUTION), element and
// node numbers as labels when ELNO and NONO are set. STATUS stays 0;
// failures are shown on the display.
void FWHIDD(std::string_view mode, float resolution, int elno, int nono, int& status);

// ---- Member display ----

namespace frm {

// The frame display's state: all zero at start; the owner of the display
// "FCDISP" (a 3D display) sets it up and marks it established.
struct FrameDisplay {
  int kind = 0;         // 2 solids, else lines
  int shape = 0;        // 0 undeformed .. 4 (see DSPMEM)
  int loadcase = 0;     // record address of the deformed shape's loadcase
  int hidden = 0;       // FSMDIS draws only while 0
  int established = 0;  // FSMDIS draws only while not 0
  int drawing_begun = 0, display_begun = 0;
  int member_labels[3] = {};  // name, section line, material line
  int joint_labels[5] = {};   // 1 names, 5 markers
  int value_labels[3] = {};   // member, joint 1, joint 2
  std::string value_texts[3];
  float scale = 0, phase = 0;
  float positions[300] = {};
  float values[302] = {};
  std::string colours[6];
};
FrameDisplay& Display();
void ResetDisplayForTests();
std::function<bool()> SnapshotDisplayForTests();
// The colour of OBJECT ("LINE", "ELEMENT-EDGE", ...) of the selected
// display (72 characters), and setting it.
std::string GetColour(std::string_view object);
void PutColour(std::string_view object, const std::string& colour);

// What DSPMEM draws of a member.
struct MemberDrawing {
  int kind = 0;
  int member_labels[3] = {};
  int joint_labels[5] = {};
  int value_labels[3] = {};
  std::string value_texts[3];
  std::string colours[6];  // undeformed, deformed, end segment, deformed end, cone, -
  int shape = 0;           // 0 undeformed; 1/3 deformed only; 2/4 both; 1, 2 rigid, 3, 4 total
  int loadcase = 0;
  float scale = 0, phase = 0;
  float resolution = 0;
  int value_mode = 0;  // 1..3; 4..6 the same with low values critical
  int nvalues = 0;
  const float* positions = nullptr;  // relative 0..1
  const float* values = nullptr;     // limits at entries 301 and 302
  int orientation = 0;
  float orientation_length = 0;
};

}  // namespace frm

// Redraws member IAREC on the frame display in the colours of MODE
// ("Include", "Only", "Exclude"). STATUS 1 when the drawing or the display
// cannot begin, else 0.
void FSMDIS(std::string_view mode, int iarec, int& status);
// Draws member IAREC on the display being drawn. STATUS 0, -1 illegal
// member, -2 illegal joint, -3 a drawing failed, -4 the displacements could
// not be read (drawn with what was read).
void DSPMEM(int iarec, const frm::MemberDrawing& d, int& status);
// Eccentricity vectors of the member's ends (6), zero unless the setting
// "ECCENTRICITY USED" is 1. STATUS -1 for IAREC -1.
void FGMECC(int iarec, float* ecc, int& status);
// The member's segments: N, element numbers, lengths, relative start
// positions (N + 1) and MEM.LEN entries (from 1).
void FGMSGL(int iarec, int& n, int* elements, float* lengths, float* relpos, int* entries);
// Section ("GEO", "PRO") or material ("MAT") values of record IAREC in data
// set IDS: TYPE, VALUES (at most 20), N.
void FGTMRF(std::string_view option, int iarec, int ids, FText type, float* values, int& n);
// Colour coding: "GET" reads the settings; another option gives the colour
// of VALUE's level (and makes it the Line colour when LINE is 1).
void FWCCOD(std::string_view option, float value, int& on, int& levels, int& show, int& legend, std::string* colours,
            float* limits, int line, float& width, std::string& colour);
// DWDELE with the outline of a line element drawn WIDTH wide.
void FWDELW(int id, int nids, const int* ids, float* coords, int type, float width, int& status);
// The joint mark at P.
void FWJMRK(const float p[3]);
// Draws the deformed segment from (X[0], Y[0], Z[0]) to (X[1], Y[1], Z[1])
// under identifier IAREC: a tube of radius R1 (R1 > 0), a cone from R1 to R2
// (both > 0), else the NPL plate mid-lines (PY, PZ as FGSOUT gives them)
// swept along; V the orientation, XI the natural coordinates of the two
// points, D the displacements (six at natural coordinate -1, six at +1, in
// global axes) interpolated by SHAPE; facets finer with the resolution
// factor F0 and the segment's size in the display's window. STATUS 0, -1 a
// facet could not be drawn or the plates have no orientation.
void FWDBED(int iarec, const float* x, const float* y, const float* z, const float* v, float r1, float r2, int npl,
            const float* py, const float* pz, const float* thickness, std::string_view shape, const float* xi,
            const float* d, float f0, int& status);

// ---- Member pickers ----
// Add ("Include", "Only") or remove ("Exclude") members of set ISET (data
// set IDS, sub-directory IDS2) and redraw each: by marks in the display
// (FSMPNT, refused while the frame display is not established), by the
// display window (FSMWIN), by a line between the joints "Start" and "End"
// within "Tolerance" (FSMJLN) and by the section "Sec" (FSMSEC). STATUS 0,
// 1 refused (message); FSMSEC passes a negative data-buffer status on.
void FSMPNT(std::string_view mode, int iset, int ids, int ids2, int& status);
void FSMWIN(std::string_view mode, int iset, int ids, int ids2, int& status);
void FSMJLN(std::string_view mode, int iset, int ids, int ids2, int& status);
void FSMSEC(std::string_view mode, int iset, int ids, int ids2, int& status);
