// Program-wide values of the frame member library that the fatigue
// application shares: the session and units indexes written into new
// records, the selection states of members, joints and loadcases, the
// three print flags of the run parameters, and the deterministic wave data
// gathered by FGDWDS.
#pragma once

#include <functional>
#include <vector>

namespace frm {

// Session index: written into RUN.KEY, MAT.KEY, JNT.KEY and MEM.KEY;
// FPTRUN "GET" sets it to the run's value.
int SessionIndex();
void SetSessionIndex(int value);
// Units index of the model: written into LST.UTS and MAT.UTS.
int UnitsIndex();
void SetUnitsIndex(int value);

// One selection state: the current set (> 0 a set record, 0 none, -1
// undefined), the cursor (a record address or -1), the mode (0 a single
// record, 1 a set or all records) and, in mode 1, what the open iteration
// walks (> 0 a set record, 0 all records, -1 nothing): the current set, or
// a set named for that iteration alone. All zero at program start.
struct Selection {
  int set = 0;
  int cursor = 0;
  int mode = 0;
  int walk = 0;
};
// The member state is shared with the element selection and iteration of
// the fatigue application.
Selection& MemberSelection();
Selection& JointSelection();
Selection& LoadcaseSelection();

// The logical print flags of the run parameters, under the Idents "Pfi",
// "Bdu" and "MCd".
struct PrintFlags {
  int pfi = 0;
  int bdu = 0;
  int mcd = 0;
};
PrintFlags& RunPrintFlags();

// Deterministic wave data of one wave direction.
struct WaveDirection {
  float angle = 0;  // radians
  int waves = 0;    // number of individual waves
  float first = 0;  // OCC(1)
  std::vector<float> occurrences, dafs;
  std::vector<int> steps;
  std::vector<int> cases;  // result case numbers
};
std::vector<WaveDirection>& DeterministicWaves();

// Every module state of the library as at program start.
void ResetForTests();
// Every module state of the library kept; calling the result puts them back.
std::function<bool()> SnapshotForTests();

}  // namespace frm
