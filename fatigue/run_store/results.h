// The result records of a checked element or hotspot: the eight tables FS1,
// FS2, PCS, PDS, MM0, MM1, MM2 and MM4, each in its own result directory,
// keyed by the run, the checked object's record and its external number
// (run parameters run_record, check_object_record, check_object_number),
// moved between the database and the work arrays of a run (sf::Run).
//
// What a put or get of a run reads besides: its parameters (the key above,
// the directory of each table, dir_fs1 ..., the check kind and name, NPOS,
// the positions a put writes, and the count of secured elements, whose
// records need no room check); its wave view (the sizes of the records,
// from NOMG, NDIR, NDIRP, NSEA and each sea state's direction; a get takes
// the positions from the record but the other sizes from the view); its
// work arrays (the arrays written and read, and NPOS, the most positions a
// get accepts). A stored run opened as a run of its own (sf::StoredRun)
// brings its environment and arrays; the routines with fixed names below
// work on the program's current run (sf::CurrentRun()), whose environment
// is the one SFGENV bound last.
#pragma once

#include <array>
#include <string>
#include <string_view>

// Capacity and used space of the directory of data set DATASET and the
// free space between them. STATUS that of making the data set current; the
// outputs are left as they were when it is not 0.
void SFDBSP(int dataset, int& capacity, int& used, int& free, int& status);

// OPTION "PUT" stores the eight records of the current element or hotspot
// from the work arrays (STATUS 0; 1 when a directory has no room, after the
// capacity report; else the status of the failed record creation). "GET"
// reads them back into the work arrays and sums cycles and damage per
// direction and in total (STATUS -1 when a record is missing, -2 when one
// holds more positions than the work arrays, else left as it was). Other
// options do nothing.
void SFDSPG(std::string_view option, int& status);

// OPTION "GET" reads FS1, FS2, PCS and PDS of the current element or
// hotspot for the display and marks the position of largest total damage
// (sf::LargestDamagePosition()). STATUS -1 when a record is missing.
void SFDSPD(std::string_view option, int& status);

// The long-term stress component records of the current element or
// hotspot: per component its moments m0 and m2 per sea state and position
// (in the component's M0 and M2 tables) and its static stresses and worst
// sea states (STA), keyed as the result records with the component's place
// in the run's list as key word 4.
// "PUT" (COMPONENT 0 from the checks) stores the run's components when
// long-term stresses are on: the first chosen VTF component during a VTF
// output of a run, all of them when results are saved; with no component
// in the run one STA record of the first slot. STATUS 0 when records were
// created, 1 after a capacity report, the creation's status when one failed;
// unchanged when nothing was written.
// "GET" reads the chosen VTF component COMPONENT (1 to 10) back: a
// component's tables into the read arrays, or for the principal stress
// (code 0) MM0, MM2, STA and the worst sea states of FS1. STATUS -1 after a
// report of a missing record or a name not among the run's components, -2
// for a record with more positions than the work arrays, else unchanged.
// Other options do nothing.
void SFDSLT(std::string_view option, int component, int& status);

namespace sf {
struct Run;
// SFDSPG "PUT" and "GET", SFDSPD "GET" and SFDSLT "PUT" and "GET" on RUN.
void PutResults(const Run& run, int& status);
void GetResults(const Run& run, int& status);
void GetDisplayResults(const Run& run, int& status);
void PutComponents(const Run& run, int component, int& status);
void GetComponent(const Run& run, int component, int& status);
// The long-term stress components a stored run was made with: their count,
// component codes and names, as its RUN record holds them.
struct LongTermComponents {
  int count = 0;
  std::array<int, 10> codes{};
  std::array<std::string, 10> names;
};
// The components of the run at RUN_RECORD; false when its record cannot be
// read.
bool StoredLongTermComponents(int run_record, LongTermComponents& components);
// Reads, as SFDSLT "GET" does, the long-term component NAME of the current
// element or hotspot of RUN, found among the components that run was made
// with (the current ones when its record cannot be read).
void ReadRunComponent(const Run& run, std::string_view name, int& status);
// The position marked by the last SFDSPD get.
int LargestDamagePosition();
// Program-start state: the growth baselines are derived anew (result and
// component records).
void ResetResultRecordsForTests();
}  // namespace sf
