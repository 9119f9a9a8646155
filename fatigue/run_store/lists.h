// What a run leaves besides its detailed results: one usage-factor record
// per checked element or hotspot point, the run's address lists, and the
// element-type summary and member list of the run's element selection; the
// element-selection resolver that the run and the print, display and file
// commands share, and the refresh of the dialogs' run lists.
#pragma once

#include <string_view>
#include <vector>

namespace sf {

// The values of one usage-factor record.
struct UseValues {
  std::string_view kind = "MEMBER";  // "JOINT" also stores the joint name
  std::string_view joint = "$NONE", member, result_case = "$NONE";
  float usage = 0, cycles = 0;
  int position = 1;
  const float* weibull = nullptr;  // 3
  int worst_record = -1;
  std::string_view points;  // the fatigue check points
  int surface = 0;
  int run_record = 0;
  std::string_view sn_curve;
  const float* scf = nullptr;    // 3
  const float* thick = nullptr;  // 10
  int hot_record = -1, point_number = 0, point_index = 1;
  int element_class = 0;
  float sea_usage = 0, sea_cycles = 0;
  int sea_state = 0, sea_position = 0;
};

// The number of blocks of 5000 that COUNT list entries fill.
inline int AddressBlocks(int count) { return count > 0 ? (count - 1) / 5000 + 1 : 0; }

// The VTF element keyword and node order of treated element type slot K
// (1 to 10); the type number of the slot.
std::string_view VtfKeyword(int k);
int TreatedType(int k);

// The first COUNT entries of the member list of RUN record RUN_RECORD
// (fewer when fewer are stored); entries that are no MEM record are 0
// (reported).
std::vector<int> RunMembers(int run_record, int count);

// Asks the dialogs' run lists (executed, element, hotspot and saved runs)
// and the lists of the current run's long-term components to refill at
// their next update: after a run is made or deleted.
void RefreshRunLists();

}  // namespace sf

// Stores a new USE record of V; RUN_MAX and SEA_MAX (in/out) and the
// settings "MAX FACTOR" and "MAX SEA USAGE FACTOR" are raised to the
// largest absolute values stored.
void SFPUSE(const sf::UseValues& v, float& run_max, float& sea_max);

// Appends COUNT record addresses to the list KIND ("RES", "MEM", "HOT",
// "LCS") of RUN record IRUN; another kind appends nothing.
void SFRADR(std::string_view kind, int irun, const int* addresses, int count);

// The element-type summary of the current element selection into the run
// parameters and its members, grouped by type, onto RUN.MEM of the current
// run. STATUS 0.
void SFETYP(int& status);
namespace sf {
struct RunParameters;
// SFETYP into the run parameters P.
void ElementTypeSummary(RunParameters& p, int& status);
}  // namespace sf

// The number of values of the dynamic integer-array field IFLD of record
// IREC of table ITAB (0 when it holds none).
void SFFREC(int itab, int irec, int ifld, int& count);

// Starts the iteration of the members of SELECTION: blank, " Current" or
// " CURRENT" the current selection (the set " DEFAULT" when none is kept;
// none for a hotspot run), "ALL"/"All" every element, otherwise the element
// or the set of that name. RESULT 0 for a set or all elements, the MEM
// record of a single element, -1 when nothing is selected (reported).
void SFGSEL(std::string_view selection, int& result);
namespace sf {
// SFGSEL for the run of the parameters P (its check kind).
void ResolveSelection(const RunParameters& p, std::string_view selection, int& result);
// The number of elements of the process's own selection, the one CURRENT
// takes (the set a selection of this process made current, else DEFAULT),
// counted as a run walks it; -1 when it is not defined (told). In a
// database where no DEFAULT is stored CURRENT takes every element, and the
// count that selections stored decides whether there is one: 0 when none
// was ever made, which a run refuses.
int SelectedElementCount();
}  // namespace sf
