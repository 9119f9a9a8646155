// The run parameters: the program-wide named variables of the fatigue
// application (the current run, its options, the result directory numbers
// and the file units), saved into and restored from the run's RUN record
// (fields IRZ, IRS, RRS, LRS, TRS) through one slot map.
//
// Texts are blank-padded fields of fixed length; logicals are bool and are
// saved as 0 (true) and 1 (false).
#pragma once

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "runtime/text/ftext.h"

namespace sf {

// A blank-padded text of N characters.
template <int N>
struct Chars {
  char c[N];
  Chars() { std::fill(c, c + N, ' '); }
  FText text() { return FText(c, N); }
  std::string_view view() const { return {c, static_cast<size_t>(N)}; }
  std::string_view trimmed() const { return FTrim(view()); }
  void set(std::string_view s) { text().assign(s); }
  bool operator==(std::string_view s) const { return FEqual(view(), s); }
};

// The object under check: the element or hotspot point a run is at, as
// naming and reading it leave it. A run's parameters hold the object
// where the check stands; a reader running ahead of the storing names and
// reads objects in parameters of its own, and each object read goes with
// its job to the storing, where it becomes the run's.
struct CheckObject {
  int check_object_record = 0;  // IRS 385: MEM (element) or HOT (hotspot) record
  int check_object_number = 0;  // IRS 386: external number, or the point's index
  int check_object_index = 0;   // IRS 387: objects read so far in the run
  int point_index = 0;          // IRS 388: 1 the hotspot, 2 t/2, 3 3t/2
  int NPOS = 0;                 // IRS 389
  int position_count = 0;       // IRS 390
  bool library_curve = false;   // LRS 8: its S-N curve is a library curve
  bool object_flag = false;     // LRS 80
  bool equal_factors = false;   // LRS 92: its three SCFs are equal
  Chars<12> check_object_name;  // TRS 32
};

struct RunParameters : CheckObject {
  // ---- integers (RUN.IRS) ----
  int vtf_unit = 0;                             // 11: VTF result file, 35
  std::array<int, 3> vtf_counters{};            // 12-14: VTF block counters
  int vtf_parameter = 0;                        // 15
  std::array<int, 3> output_choice{};           // 16-18: direction, frequency, sea state
  int vtf_unit_2 = 0;                           // 19: second VTF unit, 36
  std::array<int, 2> vtf_values{};              // 20-21
  int vtf_direction = 0;                        // 22
  int run_record_count = 0;                     // 23: RUN records at the last save/restore
  int vtf_value = 0;                            // 24
  int weibull_parameters_switch = 0;            // 25
  int lt_exponent_count = 0;                    // 26
  int lt_return_period_count = 0;               // 27
  std::array<int, 5> lt_exponents{};            // 28-32
  std::array<int, 274> element_type_block{};    // 33-306: element-type summary of the run
  int static_load_case = 0;                     // 307
  int static_added = 0;                         // 308
  std::array<int, 8> selection_state{};         // 309-316
  std::array<int, 11> capacity_values{};        // 317-327 (318 store words, 323 page length)
  int dir_pcs = 0, dir_pds = 0, dir_mm0 = 0;    // 328-330: result directories
  int dir_mm1 = 0, dir_mm2 = 0, dir_mm4 = 0;    // 331-333
  int dir_fs1 = 0, dir_fs2 = 0, dir_sta = 0;    // 334-336
  int pcs_growth_baseline = 0;                  // 337
  std::array<int, 5> result_table_state{};      // 338-342
  int fs1_growth_baseline = 0;                  // 343
  std::array<int, 2> result_table_state_2{};    // 344-345
  std::array<int, 36> capacity_report_state{};  // 346-381
  int run_record = -1;                          // 382: the current run in RUN
  int elements_so_far = 0;                      // 383
  int hotspot_count = 0;                        // 384
  // 385-390: the object under check
  int list_block_count = 0;                  // 391
  int max_point = 0;                         // 392
  int run_count = 0;                         // 393: runs stored; above 0 saves at exit
  int secured_element_count = 0;             // 394
  int capacity_state = 0;                    // 395
  int member_total = 0;                      // 396
  std::array<int, 3> stored_run_values{};    // 397-399
  int ltr_unit = 0;                          // 400: long-term response file, 37
  int component_dir_base = 0;                // 401
  std::array<int, 3> vtf_ltr_values{};       // 402-404
  int lt_component_count = 0;                // 405
  std::array<int, 10> lt_component_index{};  // 406-415
  int vtf_component_taken = 0;               // 416
  int vtf_chosen_component_count = 0;        // 417
  int vtf_written_component_count = 0;       // 418
  std::array<int, 10> lt_values{};           // 419-428
  int lt_level_count = 0;                    // 429
  int vtf_output_unit = 0;                   // 430
  int screen_unit = 0;                       // 431: 6
  int exceedance_unit = 0;                   // 432: 31
  int dump_unit = 0;                         // 433: 89
  std::array<int, 3> output_units{};         // 434-436
  int exceedence_levels = 0;                 // 437
  int print_unit = 0;                        // 438
  int plot_unit = 0;                         // 439: 18, 0 after a failed start
  std::vector<int> vtf_element_blocks;       // 440...: element blocks of the VTF file

  // ---- reals (RUN.RRS) ----
  std::array<float, 2> output_choice_values{};  // 1-2
  float lt_vtf_exponent = 0;                    // 3
  float lt_vtf_return_period = 0;               // 4
  std::array<float, 5> lt_return_periods{};     // 5-9
  std::array<float, 28> step_marks{};           // 10-37
  float max_stress_fraction = 0;                // 38
  float max_stress_found = 0;                   // 39
  float static_load_factor = 0;                 // 40
  // The weights of the compressive and tensile parts of the stress
  // ranges under a static stress that scales the dynamic loads: none
  // until the user types one.
  float factor_limit_compression = 1;  // 41
  float factor_limit_tension = 1;      // 42
  float fatigue_life = 0;              // 43
  float vtf_scale = 0;                 // 44

  // ---- logicals (RUN.LRS) ----
  bool saved_flag = false;             // 1
  bool vtf_during_run = false;         // 2
  bool shell_present = false;          // 3
  bool dump_requested = false;         // 4
  bool vtf_requested = false;          // 5
  bool dump_in_progress = false;       // 6
  bool vtf_print_in_progress = false;  // 7
  // 8: the object under check
  bool new_database = false;                    // 9
  bool save_results = false;                    // 10
  std::array<bool, 2> run_options{};            // 11-12
  bool vtf_unsaved_run = false;                 // 13
  bool driver_flag = false;                     // 14
  bool driver_output_flag = false;              // 15
  bool vtf_option = false;                      // 16
  std::array<bool, 9> vtf_switches{};           // 17-25
  bool output_option = false;                   // 26
  bool new_dump_file = false;                   // 27
  bool lt_vtf_probability_mode = false;         // 28
  std::array<bool, 10> element_type_present{};  // 29-38
  bool lt_definition_switch = false;            // 39
  bool wide_band_correction = false;            // 40
  bool static_stress_switch = false;            // 41
  bool weld_line_switch = false;                // 42: the check uses the weld normal lines assigned
  std::array<bool, 6> run_output_options{};     // 43-48
  bool ltr_print_probabilities = false;         // 49
  bool ltr_print_return_periods = false;        // 50
  std::array<bool, 13> output_options{};        // 51-63
  std::array<bool, 12> dump_options{};          // 64-75
  std::array<bool, 3> fatigue_flags{};          // 76-78 (76: "Pfi")
  bool lt_global_system = false;                // 79
  // 80: the object under check
  bool object_flag_2 = false;               // 81
  bool lt_response_switch = false;          // 82
  bool lt_probability_switch = false;       // 83
  bool lt_return_switch = false;            // 84
  bool lt_probability_weibull_fit = false;  // 85
  bool lt_return_weibull_fit = false;       // 86
  bool lt_static_included = false;          // 87
  bool lt_stress_switch = false;            // 88
  bool lt_scf_applied = false;              // 89
  std::array<bool, 2> lt_flags{};           // 90-91
  // 92: the object under check

  // ---- texts (RUN.TRS) ----
  Chars<11> program_name;                         // 1
  Chars<11> program_version;                      // 2
  Chars<11> program_date;                         // 3
  Chars<72> program_description;                  // 4
  Chars<72> vtf_file_name;                        // 5
  Chars<8> vtf_direction_text;                    // 6
  std::array<Chars<20>, 10> element_block_names;  // 7-16
  Chars<20> vtf_parameter_name;                   // 17
  std::array<Chars<20>, 10> saved_texts;          // 18-27
  Chars<72> dump_file_name;                       // 28
  Chars<72> exceedance_file_name;                 // 29
  Chars<8> check_kind;                            // 30: "ELEMENT " or "HOTSPOT "
  Chars<8> run_name;                              // 31: right-adjusted
  // 32: the object under check
  Chars<3> run_phase;                               // 33: "ANA" or "POS"
  Chars<13> vtf_text_1;                             // 34
  Chars<8> element_side;                            // 35
  Chars<72> vtf_text_2;                             // 36
  Chars<13> vtf_text_3;                             // 37
  Chars<8> vtf_text_4;                              // 38
  std::array<Chars<20>, 10> ltr_file_texts;         // 39-48
  std::array<Chars<3>, 10> lt_component_names;      // 49-58
  std::array<Chars<3>, 10> vtf_chosen_components;   // 59-68
  std::array<Chars<3>, 10> vtf_written_components;  // 69-78
  std::array<Chars<3>, 10> component_labels;        // 79-88
  Chars<3> vtf_run_component;                       // 89
  Chars<10> vtf_text_5;                             // 90
};

// The program's run parameters.
RunParameters& RunPar();

// Real slot SLOT (10 to 37) of the step marks of P.
inline float& StepMark(RunParameters& p, int slot) { return p.step_marks[static_cast<size_t>(slot - 10)]; }

// The largest number of vtf_element_blocks entries a RUN record keeps.
inline constexpr int kSavedElementBlocks = 650 - 439;

// Every run parameter as at program start.
void ResetRunParametersForTests();

// The number of exceedance levels in force, which the shell fatigue
// constants and the dump options both show and define: the run parameter,
// which the next run prints with, or the setting "EXCEEDENCE LEVELS" while
// the run parameter holds none.
int ExceedanceLevels(const RunParameters& p);

// SFRPAR on the run parameters P. False when a GET finds the record
// damaged: a count that sizes or indexes an array of the run parameters or
// of a run's work lies outside its room (the long-term stress components
// and their indices at most 10, the probability exponents and return
// periods at most 5, the element types and their indices, the long-term
// and exceedance levels, the VTF file's stress components, the saved
// arrays' sizes), or a real of the map is not a finite number (NaN or
// Infinity: a return period, the target life, the long-term, static stress
// and VTF reals). The damage is told once, naming the run, and counted as
// a failed command; P is left as it was.
bool RunRecord(std::string_view mode, int iarec, RunParameters& p);

// The record of the session's definitions (the slot groups that hold
// definitions, slot_map.h), kept beside
// the runs' records in a table of its own, DEF, with the RUN record's five
// saved fields. MODE "PUT" saves the definitions of P into it (its other
// slots as a fresh program has them; the table is defined when the
// database has none); "GET" replaces the definitions of P by those saved,
// and nothing else. False when there is none, or no model, or when the
// record is damaged (told as RunRecord tells it; P left as it was), also
// by a long-term list On without a value (the return periods, the
// probability exponents, the stress components), which a ";" of its
// command could not show.
bool DefinitionRecord(std::string_view mode, RunParameters& p);

// Whether the definitions P, restored from the record of run RUN for want
// of sound saved definitions, have their long-term lists that are On hold
// values; one On without a value damages that record as the session's
// definitions: told, counted as a failed command, and the definitions of
// FALLBACK taken into P.
bool RunDefinitionsHoldValues(RunParameters& p, RunParameters& fallback, std::string_view run);

// Whether VALUE, a real that the saved record of OWNER ("run R1") holds as
// WHAT ("the failure level"), is a finite number; one that is not damages
// the record, which is told and counted as a failed command.
bool SavedRealFinite(std::string_view owner, const char* what, float value);

// The longest design life a run carries, in years: its seconds, and so the
// stress cycles of a sea state, fit the single-precision reals.
inline constexpr float kLongestLife = 1e31f;

// Whether the design life "FATIGUE LIFE" of the settings is above 0 and at
// most kLongestLife. When it is not above 0 (or is not a finite number)
// the saved shell fatigue constants are damaged; either is told, and the
// caller refuses what needs the life.
bool SavedDesignLife();

// Whether COMPRESSION and TENSION, the weights of the compressive and
// tensile parts of the stress ranges under a static stress that scales
// the dynamic loads, can weight them: finite, 0 or above and not both 0
// (which would scale every stress range to 0).
bool StaticWeightsUsable(float compression, float tension);

// Whether the static stress in force in P lets a run weight the stress
// ranges: off, added to the dynamic loads, or scaling them by usable
// weights. One that scales them by others (0 and 0, an older version's
// start values) is told, naming it, and the caller refuses the run.
bool StaticStressUsable(const RunParameters& p);

// Makes the run of record RECORD named NAME (right-adjusted in 8) the
// program's current run: the one thing an output of stored runs leaves in
// the run parameters, the run that later dialogs offer first.
void MakeCurrentRun(int record, std::string_view name);

// The check of an output of stored runs (a print, a file, a display): the
// output works on the runs it opens as values (sf::StoredRun), so that in
// the debug build the end of the scope asserts that the run parameters and
// the session index are as it found them, but for the current run's record
// and name (MakeCurrentRun).
class OutputScope {
 public:
  OutputScope();
  ~OutputScope();
  OutputScope(const OutputScope&) = delete;
  OutputScope& operator=(const OutputScope&) = delete;

 private:
  RunParameters kept_;
  int session_;
};
// True when A and B hold the same value in every slot of the RUN record but
// the current run's record and name.
bool SameButCurrentRun(RunParameters& a, RunParameters& b);

}  // namespace sf

// MODE "PUT"/"Put" saves the run parameters into record IAREC of RUN in
// data set 2, "GET"/"Get" restores them from it; other texts and a data set
// without RUN records do nothing.
void SFRPAR(std::string_view mode, int iarec);
