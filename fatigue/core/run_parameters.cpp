#include "fatigue/core/run_parameters.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/core_internal.h"
#include "fatigue/core/slot_map.h"
#include "fatigue/core/tables.h"
#include "frame/state.h"
#include "runtime/messages/messag.h"
#include "runtime/system/failures.h"
#include "runtime/text/ftext.h"

namespace sf {

RunParameters& RunPar() {
  static RunParameters p;
  return p;
}

void ResetRunParametersForTests() { RunPar() = RunParameters{}; }

int ExceedanceLevels(const RunParameters& p) {
  int levels = p.exceedence_levels;
  if (levels < 1) DAGEIC("EXCEEDENCE LEVELS", levels);
  return levels;
}

std::function<bool()> SnapshotRunParametersForTests() {
  return [kept = RunPar()] {
    RunPar() = kept;
    return true;
  };
}

namespace {

std::span<int> S(int& v) { return {&v, 1}; }
template <size_t N>
std::span<int> S(std::array<int, N>& a) {
  return a;
}
std::span<float> S(float& v) { return {&v, 1}; }
template <size_t N>
std::span<float> S(std::array<float, N>& a) {
  return a;
}
std::span<bool> S(bool& v) { return {&v, 1}; }
template <size_t N>
std::span<bool> S(std::array<bool, N>& a) {
  return a;
}
template <int L>
TextSlots T(Chars<L>& t) {
  return {t.c, 1, L};
}
template <int L, size_t N>
TextSlots T(std::array<Chars<L>, N>& a) {
  return {a[0].c, static_cast<int>(N), L};
}

// A group of slots from FIRST holding MEMBER; the _RUN and _OUT forms mark
// the session's definitions (the run's and the outputs'), listed here once.
#define SF_GROUP(first, member, holds, form)                      \
  {                                                               \
    first, [](RunParameters& p) { return form(p.member); }, holds \
  }
#define SF_SLOT(first, member) SF_GROUP(first, member, Holds::kState, S)
#define SF_SLOT_RUN(first, member) SF_GROUP(first, member, Holds::kRunDefinition, S)
#define SF_SLOT_OUT(first, member) SF_GROUP(first, member, Holds::kOutputDefinition, S)
#define SF_TEXT(first, member) SF_GROUP(first, member, Holds::kState, T)
#define SF_TEXT_RUN(first, member) SF_GROUP(first, member, Holds::kRunDefinition, T)
#define SF_TEXT_OUT(first, member) SF_GROUP(first, member, Holds::kOutputDefinition, T)

const SlotMap kMap = {
    {
        SF_SLOT(11, vtf_unit),
        SF_SLOT(12, vtf_counters),
        SF_SLOT_OUT(15, vtf_parameter),
        SF_SLOT_OUT(16, output_choice),
        SF_SLOT(19, vtf_unit_2),
        SF_SLOT(20, vtf_values),
        SF_SLOT_OUT(22, vtf_direction),
        SF_SLOT(23, run_record_count),
        SF_SLOT(24, vtf_value),
        SF_SLOT_RUN(25, weibull_parameters_switch),
        SF_SLOT_RUN(26, lt_exponent_count),
        SF_SLOT_RUN(27, lt_return_period_count),
        SF_SLOT_RUN(28, lt_exponents),
        SF_SLOT(33, element_type_block),
        SF_SLOT_RUN(307, static_load_case),
        SF_SLOT_RUN(308, static_added),
        SF_SLOT(309, selection_state),
        SF_SLOT(317, capacity_values),
        SF_SLOT(328, dir_pcs),
        SF_SLOT(329, dir_pds),
        SF_SLOT(330, dir_mm0),
        SF_SLOT(331, dir_mm1),
        SF_SLOT(332, dir_mm2),
        SF_SLOT(333, dir_mm4),
        SF_SLOT(334, dir_fs1),
        SF_SLOT(335, dir_fs2),
        SF_SLOT(336, dir_sta),
        SF_SLOT(337, pcs_growth_baseline),
        SF_SLOT(338, result_table_state),
        SF_SLOT(343, fs1_growth_baseline),
        SF_SLOT(344, result_table_state_2),
        SF_SLOT(346, capacity_report_state),
        SF_SLOT(382, run_record),
        SF_SLOT(383, elements_so_far),
        SF_SLOT(384, hotspot_count),
        SF_SLOT(385, check_object_record),
        SF_SLOT(386, check_object_number),
        SF_SLOT(387, check_object_index),
        SF_SLOT(388, point_index),
        SF_SLOT(389, NPOS),
        SF_SLOT(390, position_count),
        SF_SLOT(391, list_block_count),
        SF_SLOT(392, max_point),
        SF_SLOT(393, run_count),
        SF_SLOT(394, secured_element_count),
        SF_SLOT(395, capacity_state),
        SF_SLOT(396, member_total),
        SF_SLOT(397, stored_run_values),
        SF_SLOT(400, ltr_unit),
        SF_SLOT(401, component_dir_base),
        SF_SLOT_OUT(402, vtf_ltr_values),
        SF_SLOT_RUN(405, lt_component_count),
        SF_SLOT_RUN(406, lt_component_index),
        SF_SLOT(416, vtf_component_taken),
        SF_SLOT_OUT(417, vtf_chosen_component_count),
        SF_SLOT(418, vtf_written_component_count),
        SF_SLOT(419, lt_values),
        SF_SLOT_RUN(429, lt_level_count),
        SF_SLOT(430, vtf_output_unit),
        SF_SLOT(431, screen_unit),
        SF_SLOT(432, exceedance_unit),
        SF_SLOT(433, dump_unit),
        SF_SLOT(434, output_units),
        SF_SLOT_OUT(437, exceedence_levels),
        SF_SLOT(438, print_unit),
        SF_SLOT(439, plot_unit),
    },
    {
        SF_SLOT_OUT(1, output_choice_values),
        SF_SLOT_OUT(3, lt_vtf_exponent),
        SF_SLOT_OUT(4, lt_vtf_return_period),
        SF_SLOT_RUN(5, lt_return_periods),
        SF_SLOT(10, step_marks),
        SF_SLOT(38, max_stress_fraction),
        SF_SLOT(39, max_stress_found),
        SF_SLOT_RUN(40, static_load_factor),
        SF_SLOT_RUN(41, factor_limit_compression),
        SF_SLOT_RUN(42, factor_limit_tension),
        SF_SLOT(43, fatigue_life),
        SF_SLOT_OUT(44, vtf_scale),
    },
    {
        SF_SLOT(1, saved_flag),
        SF_SLOT(2, vtf_during_run),
        SF_SLOT(3, shell_present),
        SF_SLOT_OUT(4, dump_requested),
        SF_SLOT_OUT(5, vtf_requested),
        SF_SLOT(6, dump_in_progress),
        SF_SLOT(7, vtf_print_in_progress),
        SF_SLOT(8, library_curve),
        SF_SLOT(9, new_database),
        SF_SLOT(10, save_results),
        SF_SLOT(11, run_options),
        SF_SLOT(13, vtf_unsaved_run),
        SF_SLOT(14, driver_flag),
        SF_SLOT(15, driver_output_flag),
        SF_SLOT(16, vtf_option),
        SF_SLOT_OUT(17, vtf_switches),
        SF_SLOT(26, output_option),
        SF_SLOT_OUT(27, new_dump_file),
        SF_SLOT_OUT(28, lt_vtf_probability_mode),
        SF_SLOT(29, element_type_present),
        SF_SLOT_RUN(39, lt_definition_switch),
        SF_SLOT_RUN(40, wide_band_correction),
        SF_SLOT_RUN(41, static_stress_switch),
        SF_SLOT(42, weld_line_switch),
        SF_SLOT(43, run_output_options),
        SF_SLOT(49, ltr_print_probabilities),
        SF_SLOT(50, ltr_print_return_periods),
        SF_SLOT(51, output_options),
        SF_SLOT_OUT(64, dump_options),
        SF_SLOT_RUN(76, fatigue_flags),
        SF_SLOT_RUN(79, lt_global_system),
        SF_SLOT(80, object_flag),
        SF_SLOT(81, object_flag_2),
        SF_SLOT_RUN(82, lt_response_switch),
        SF_SLOT_RUN(83, lt_probability_switch),
        SF_SLOT_RUN(84, lt_return_switch),
        SF_SLOT_RUN(85, lt_probability_weibull_fit),
        SF_SLOT_RUN(86, lt_return_weibull_fit),
        SF_SLOT_RUN(87, lt_static_included),
        SF_SLOT_RUN(88, lt_stress_switch),
        SF_SLOT_RUN(89, lt_scf_applied),
        SF_SLOT(90, lt_flags),
        SF_SLOT(92, equal_factors),
    },
    {
        SF_TEXT(1, program_name),
        SF_TEXT(2, program_version),
        SF_TEXT(3, program_date),
        SF_TEXT(4, program_description),
        SF_TEXT_OUT(5, vtf_file_name),
        SF_TEXT_OUT(6, vtf_direction_text),
        SF_TEXT(7, element_block_names),
        SF_TEXT(17, vtf_parameter_name),
        SF_TEXT(18, saved_texts),
        SF_TEXT_OUT(28, dump_file_name),
        SF_TEXT_OUT(29, exceedance_file_name),
        SF_TEXT(30, check_kind),
        SF_TEXT(31, run_name),
        SF_TEXT(32, check_object_name),
        SF_TEXT(33, run_phase),
        SF_TEXT(34, vtf_text_1),
        SF_TEXT_RUN(35, element_side),
        SF_TEXT(36, vtf_text_2),
        SF_TEXT(37, vtf_text_3),
        SF_TEXT(38, vtf_text_4),
        SF_TEXT(39, ltr_file_texts),
        SF_TEXT_RUN(49, lt_component_names),
        SF_TEXT_OUT(59, vtf_chosen_components),
        SF_TEXT(69, vtf_written_components),
        SF_TEXT(79, component_labels),
        SF_TEXT_OUT(89, vtf_run_component),
        SF_TEXT(90, vtf_text_5),
    },
};

#undef SF_GROUP
#undef SF_SLOT
#undef SF_SLOT_RUN
#undef SF_SLOT_OUT
#undef SF_TEXT
#undef SF_TEXT_RUN
#undef SF_TEXT_OUT

template <class T>
void CopyGroups(const std::vector<SlotGroup<std::span<T>>>& groups, Holds what, RunParameters& from,
                RunParameters& to) {
  for (const auto& g : groups) {
    if (g.holds != what) continue;
    const std::span<T> a = g.at(from), b = g.at(to);
    std::copy(a.begin(), a.end(), b.begin());
  }
}

}  // namespace

const SlotMap& RunParameterSlots() { return kMap; }

void CopySlots(Holds what, RunParameters& from, RunParameters& to) {
  CopyGroups(kMap.ints, what, from, to);
  CopyGroups(kMap.reals, what, from, to);
  CopyGroups(kMap.logicals, what, from, to);
  for (const auto& g : kMap.texts) {
    if (g.holds != what) continue;
    const TextSlots a = g.at(from), b = g.at(to);
    std::copy(a.chars, a.chars + a.count * a.len, b.chars);
  }
}

}  // namespace sf

namespace {

using sf::RunPar;

constexpr int kIntSlots = 650, kRealSlots = 50, kLogSlots = 100, kTextSlots = 100, kTextLen = 72;
constexpr int kLastMappedInt = 439;

// Fills the integer, real, logical and text slot images from the run
// parameters, and back.
void ToSlots(sf::RunParameters& p, int* ints, float* reals, int* logs, char* texts) {
  const sf::SlotMap& m = sf::RunParameterSlots();
  for (const auto& g : m.ints) {
    std::span<int> v = g.at(p);
    for (size_t i = 0; i < v.size(); ++i) ints[g.first - 1 + static_cast<int>(i)] = v[i];
  }
  for (const auto& g : m.reals) {
    std::span<float> v = g.at(p);
    for (size_t i = 0; i < v.size(); ++i) reals[g.first - 1 + static_cast<int>(i)] = v[i];
  }
  for (const auto& g : m.logicals) {
    std::span<bool> v = g.at(p);
    for (size_t i = 0; i < v.size(); ++i)
      if (v[i]) logs[g.first - 1 + static_cast<int>(i)] = 0;
  }
  for (const auto& g : m.texts) {
    sf::TextSlots t = g.at(p);
    for (int i = 0; i < t.count; ++i)
      std::copy(t.chars + i * t.len, t.chars + (i + 1) * t.len, texts + (g.first - 1 + i) * kTextLen);
  }
}

void FromSlots(sf::RunParameters& p, const int* ints, const float* reals, const int* logs, const char* texts) {
  const sf::SlotMap& m = sf::RunParameterSlots();
  for (const auto& g : m.ints) {
    std::span<int> v = g.at(p);
    for (size_t i = 0; i < v.size(); ++i) v[i] = ints[g.first - 1 + static_cast<int>(i)];
  }
  for (const auto& g : m.reals) {
    std::span<float> v = g.at(p);
    for (size_t i = 0; i < v.size(); ++i) v[i] = reals[g.first - 1 + static_cast<int>(i)];
  }
  for (const auto& g : m.logicals) {
    std::span<bool> v = g.at(p);
    for (size_t i = 0; i < v.size(); ++i) v[i] = logs[g.first - 1 + static_cast<int>(i)] != 1;
  }
  for (const auto& g : m.texts) {
    sf::TextSlots t = g.at(p);
    for (int i = 0; i < t.count; ++i) {
      const char* from = texts + (g.first - 1 + i) * kTextLen;
      std::copy(from, from + t.len, t.chars + i * t.len);
    }
  }
}

// The record header: integer slots 1 to 5.
std::array<int, 5> Header(const sf::RunParameters& p) {
  return {p.weibull_parameters_switch, p.check_kind == "HOTSPOT" ? p.hotspot_count : p.elements_so_far,
          p.lt_component_count, 418, p.vtf_option ? 0 : 1};
}

// The five fields of a saved image of the run parameters in table TAB of
// the current directory.
struct ImageFields {
  sf::Fld irz, irs, rrs, lrs, trs;
  explicit ImageFields(const std::string& tab)
      : irz(sf::F(tab + ".IRZ")),
        irs(sf::F(tab + ".IRS")),
        rrs(sf::F(tab + ".RRS")),
        lrs(sf::F(tab + ".LRS")),
        trs(sf::F(tab + ".TRS")) {}
  bool ok() const { return irz.ok && irs.ok && rrs.ok && lrs.ok && trs.ok; }
};

// P into record REC: HEADER in the first integer slots, then the slot map,
// then the first BLOCKS VTF element blocks.
void PutImage(const ImageFields& f, int rec, sf::RunParameters& p, const std::array<int, 5>& header, int blocks) {
  std::vector<int> ints(kIntSlots, 0), logs(kLogSlots, 1);
  std::vector<float> reals(kRealSlots, 0.0f);
  std::string texts(static_cast<size_t>(kTextSlots * kTextLen), ' ');
  std::copy(header.begin(), header.end(), ints.begin());
  ToSlots(p, ints.data(), reals.data(), logs.data(), texts.data());
  for (int i = 0; i < blocks && i < static_cast<int>(p.vtf_element_blocks.size()); ++i)
    ints[kLastMappedInt + i] = p.vtf_element_blocks[static_cast<size_t>(i)];
  const int sizes[4] = {kLastMappedInt + blocks, 44, 92, 90};
  sf::SetInts(f.irs, rec, ints);
  sf::SetReals(f.rrs, rec, reals);
  sf::SetInts(f.lrs, rec, logs);
  int used = kTextSlots, nchar = kTextLen;
  DSCAR1(JPUT, f.trs.tab, rec, f.trs.fld, texts.data(), kTextLen, kTextSlots, used, nchar);
  sf::SetInts(f.irz, rec, sizes);
}

// The integer slots that size or index an array of the run parameters or
// of a run's work, with their rooms.
struct Room {
  int first, last;
  int low, high;
  const char* what;
};
constexpr Room kRooms[] = {
    {26, 26, 0, 5, "the number of probability exponents"},
    {27, 27, 0, 5, "the number of return periods"},
    {33, 33, 0, 10, "the number of element types"},
    {54, 96, 0, 10, "the index of an element type"},
    {405, 405, 0, 10, "the number of long-term stress components"},
    {406, 415, 0, 10, "the index of a long-term stress component"},
    {417, 418, 0, 10, "the number of stress components of the VTF file"},
    {429, 429, 0, 200, "the number of long-term exceedance levels"},
    {437, 437, 0, 201, "the number of exceedance levels"},
};

// The real slots of the map, with what they hold; none holds a value that
// is not a finite number.
struct RealsOf {
  int first, last;
  const char* what;
};
constexpr RealsOf kReals[] = {
    {1, 2, "a value chosen for the VTF file"},
    {3, 3, "the probability exponent of the long-term VTF file"},
    {4, 4, "the return period of the long-term VTF file"},
    {5, 9, "a return period"},
    {10, 37, "a clock reading"},
    {38, 39, "a value of the maximum-stress search"},
    {40, 40, "the static load factor"},
    {41, 42, "a factor limit of the static stress"},
    {43, 43, "the target fatigue life"},
    {44, 44, "the upper plot limit of fatigue life"},
};

// The lists whose values within their counts are above 0: the probability
// exponents (integer slots) and the return periods (real slots).
struct PositiveList {
  int count_slot, first;
  bool real;
  const char* what;
};
constexpr PositiveList kPositive[] = {
    {26, 28, false, "a probability exponent"},
    {27, 5, true, "a return period"},
};

// What damages a saved record: a count outside its room (what it counts,
// its value and its room), a real that is not a finite number (what it
// holds and its value), or a value of a list within its count that is not
// above 0 (what it is and its value).
struct Damage {
  enum Kind { kCount, kNotFinite, kNotAbove0, kOnWithoutValue, kDirectoryAbsent };
  const char* what = nullptr;
  int value = 0, low = 0, high = 0;
  Kind kind = kCount;
  float number = 0;
  bool integer = false;
};

// The first count of the record image (the saved arrays' sizes SIZES, the
// integers INTS) outside its room, else its first real (REALS) that is not
// a finite number, else the first value of a list within its count that is
// not above 0 (the slots beyond the count are not read); none when WHAT is
// null.
Damage Damaged(const int* sizes, const std::vector<int>& ints, const std::vector<float>& reals) {
  static constexpr int kRoomOf[4] = {kIntSlots, kRealSlots, kLogSlots, kTextSlots};
  static constexpr const char* kSizeOf[4] = {"the number of saved integers", "the number of saved reals",
                                             "the number of saved logicals", "the number of saved texts"};
  for (int i = 0; i < 4; ++i)
    if (sizes[i] < 0 || sizes[i] > kRoomOf[i]) return {kSizeOf[i], sizes[i], 0, kRoomOf[i]};
  for (const Room& r : kRooms)
    for (int slot = r.first; slot <= r.last; ++slot) {
      const int v = ints[static_cast<size_t>(slot - 1)];
      if (v < r.low || v > r.high) return {r.what, v, r.low, r.high};
    }
  for (const RealsOf& r : kReals)
    for (int slot = r.first; slot <= r.last; ++slot) {
      const float v = reals[static_cast<size_t>(slot - 1)];
      if (!std::isfinite(v)) return {.what = r.what, .kind = Damage::kNotFinite, .number = v};
    }
  for (const PositiveList& l : kPositive)
    for (int i = 0; i < ints[static_cast<size_t>(l.count_slot - 1)]; ++i) {
      const size_t slot = static_cast<size_t>(l.first - 1 + i);
      const float v = l.real ? reals[slot] : static_cast<float>(ints[slot]);
      if (!(v > 0)) return {.what = l.what, .kind = Damage::kNotAbove0, .number = v, .integer = !l.real};
    }
  return {};
}

// The slots of a run's record that name its result directories: of the
// spectral moments, part cycles and damages, stress results and static
// stress, and the base of those of the component moments.
constexpr int kDirectorySlots[] = {328, 329, 330, 331, 332, 333, 334, 335, 336, 401};

// The first result directory of the run's record INTS that the database
// does not hold open (a run an older program left unfinished names none);
// none when WHAT is null.
Damage AbsentDirectory(const std::vector<int>& ints) {
  for (const int slot : kDirectorySlots) {
    const int dir = ints[static_cast<size_t>(slot - 1)];
    if (!sf::DataSetOpen(dir)) return {.what = "the result directory", .value = dir, .kind = Damage::kDirectoryAbsent};
  }
  return {};
}

// Tells that the saved record of OWNER is damaged by D; a run's record
// (RUN its name) whose result directory is absent also tells the mend.
void SayDamaged(const std::string& owner, const Damage& d, std::string_view run = {}) {
  MSGPUT("The saved record of " + owner + " is damaged:");
  MSGATX(1, d.what);
  if (d.kind == Damage::kNotFinite) {
    MSGATX(1, std::isnan(d.number) ? "NaN" : d.number > 0 ? "Infinity" : "-Infinity");
    MSGATX(1, "is not a finite number");
  } else if (d.kind == Damage::kNotAbove0) {
    if (d.integer)
      MSGAIN(1, static_cast<int>(d.number));
    else
      MSGATX(1, sf::Pretty(d.number, 6));
    MSGATX(1, "is not above 0");
  } else if (d.kind == Damage::kOnWithoutValue) {
    MSGATX(1, "are On without a value");
  } else if (d.kind == Damage::kDirectoryAbsent) {
    MSGAIN(1, d.value);
    MSGATX(1, "is absent; delete the run with DELETE RUN-CASE");
    MSGATX(1, run);
  } else {
    MSGAIN(1, d.value);
    MSGATX(1, "lies outside");
    MSGAIN(1, d.low);
    MSGATX(1, "to");
    MSGAIN(1, d.high);
  }
  MSGATX(0, ".");
  MSGUSE(2);
}

// P from record REC, with the first BLOCKS VTF element blocks. False, P
// left as it was, when a count of the record lies outside its room or a
// real of it is not a finite number: the record (OWNER: "run R1", ...) is
// damaged, which is told and counted as a failed command; so is the record
// of the run RUN (empty: none) that names a result directory the database
// does not hold.
bool GetImage(const ImageFields& f, int rec, sf::RunParameters& p, int blocks, const std::string& owner,
              std::string_view run = {}) {
  std::vector<int> ints(kIntSlots, 0), logs(kLogSlots, 1);
  std::vector<float> reals(kRealSlots, 0.0f);
  std::string texts(static_cast<size_t>(kTextSlots * kTextLen), ' ');
  int sizes[4] = {0, 0, 0, 0};
  int n = 0;
  DSIAR1(JGET, f.irz.tab, rec, f.irz.fld, sizes, 4, n);
  DSIAR1(JGET, f.irs.tab, rec, f.irs.fld, ints.data(), kIntSlots, n);
  DSRAR1(JGET, f.rrs.tab, rec, f.rrs.fld, reals.data(), kRealSlots, n);
  Damage d = Damaged(sizes, ints, reals);
  if (!d.what && !run.empty()) d = AbsentDirectory(ints);
  if (d.what) {
    SayDamaged(owner, d, run);
    rt::CountFailure();
    return false;
  }
  DSIAR1(JGET, f.lrs.tab, rec, f.lrs.fld, logs.data(), kLogSlots, n);
  int nchar = kTextLen;
  DSCAR1(JGET, f.trs.tab, rec, f.trs.fld, texts.data(), kTextLen, kTextSlots, n, nchar);
  FromSlots(p, ints.data(), reals.data(), logs.data(), texts.data());
  if (static_cast<int>(p.vtf_element_blocks.size()) < blocks) p.vtf_element_blocks.resize(static_cast<size_t>(blocks));
  for (int i = 0; i < blocks; ++i) p.vtf_element_blocks[static_cast<size_t>(i)] = ints[kLastMappedInt + i];
  return true;
}

// The session's definitions of FROM into TO.
void CopyDefinitions(sf::RunParameters& from, sf::RunParameters& to) {
  sf::CopySlots(sf::Holds::kRunDefinition, from, to);
  sf::CopySlots(sf::Holds::kOutputDefinition, from, to);
}

// The first long-term list of P that is On without a value (no accepted
// dialog leaves one so; a command's ";" cannot show it): what it is, else
// null.
const char* ListOnWithoutValue(const sf::RunParameters& p) {
  if (p.lt_return_switch && p.lt_return_period_count <= 0) return "the long-term return periods";
  if (p.lt_probability_switch && p.lt_exponent_count <= 0) return "the long-term probability exponents";
  if (p.lt_stress_switch && p.lt_component_count <= 0) return "the long-term stress components";
  return nullptr;
}

// Whether the lists of the definitions P restored from the saved record of
// OWNER hold values; one On without a value damages the record, which is
// told and counted as a failed command.
bool ListsHoldValues(const sf::RunParameters& p, const std::string& owner) {
  const char* list = ListOnWithoutValue(p);
  if (!list) return true;
  SayDamaged(owner, {.what = list, .kind = Damage::kOnWithoutValue});
  rt::CountFailure();
  return false;
}

// The record of the session's definitions (0: none).
int DefinitionsAt(const ImageFields& f) { return f.ok() ? sf::Next(f.irz, -1) : 0; }

}  // namespace

void SFRPAR(std::string_view mode, int iarec) { sf::RunRecord(mode, iarec, sf::RunPar()); }

bool sf::RunRecord(std::string_view mode, int iarec, RunParameters& p) {
  const bool put = mode == "PUT" || mode == "Put";
  const bool get = mode == "GET" || mode == "Get";
  if (!put && !get) return true;
  sf::DataSetGuard guard(2);
  const sf::Fld nam = sf::F("RUN.NAM"), hot = sf::F("RUN.HOT");
  const ImageFields f("RUN");
  const int nrun = sf::Count(nam);
  if (nrun == 0 || !f.ok()) return true;
  if (!DSADOK(iarec, nam.tab)) return true;
  const int nblocks = std::min(nrun, sf::kSavedElementBlocks);
  if (get) {
    const std::string run(FTrimBoth(sf::Text(nam, iarec, 8)));
    return GetImage(f, iarec, p, nblocks, "run " + run, run);
  }
  p.run_record_count = nrun;
  if (p.check_kind == "HOTSPOT") {
    int n = 0;
    if (hot.ok) DEDYNE(hot.tab, iarec, hot.fld, n);
    p.hotspot_count = std::max(n, 0);
  }
  float life = p.fatigue_life;
  DAGERC("FATIGUE LIFE", life);
  p.fatigue_life = life;
  PutImage(f, iarec, p, Header(p), nblocks);
  return true;
}

bool sf::DefinitionRecord(std::string_view mode, RunParameters& p) {
  if (!sf::DataSetOpen(2)) return false;
  sf::DataSetGuard guard(2);
  if (!sf::F("RUN.NAM").ok) return false;
  ImageFields f("DEF");
  int rec = DefinitionsAt(f);
  if (mode == "GET") {
    if (rec < 1) return false;
    RunParameters image;
    const std::string owner = "the session's definitions";
    if (!GetImage(f, rec, image, 0, owner) || !ListsHoldValues(image, owner)) return false;
    CopyDefinitions(image, p);
    return true;
  }
  if (!f.ok()) {
    int st = 0;
    SFDDEF(st);
    if (st == 0) DEDCID(st);
    f = ImageFields("DEF");
    if (st != 0 || !f.ok()) return false;
  }
  if (rec < 1) {
    int st = 0;
    DSRECN(f.irz.tab, rec, st);
    if (st != 0 || rec < 1) return false;
  }
  // The definitions only: the other slots as a fresh program has them.
  RunParameters image;
  CopyDefinitions(p, image);
  PutImage(f, rec, image, Header(image), 0);
  return true;
}

bool sf::RunDefinitionsHoldValues(RunParameters& p, RunParameters& fallback, std::string_view run) {
  if (ListsHoldValues(p, "run " + std::string(FTrimBoth(run)))) return true;
  CopyDefinitions(fallback, p);
  return false;
}

bool sf::SavedRealFinite(std::string_view owner, const char* what, float value) {
  if (std::isfinite(value)) return true;
  SayDamaged(std::string(owner), {.what = what, .kind = Damage::kNotFinite, .number = value});
  rt::CountFailure();
  return false;
}

bool sf::SavedDesignLife() {
  float life = 0;
  DAGERC("FATIGUE LIFE", life);
  if (std::isfinite(life) && life > kLongestLife) {
    MSGPUT("The target fatigue life of the shell fatigue constants,");
    MSGATX(1, Pretty(life, 6));
    MSGATX(1, "years, is longer than a run carries:");
    MSGATX(1, Pretty(kLongestLife, 6));
    MSGATX(1, "years. Define a shorter life with DEFINE SHELL-FATIGUE-CONSTANTS.");
    MSGUSE(2);
    return false;
  }
  if (std::isfinite(life) && life > 0) return true;
  SayDamaged("the shell fatigue constants", {.what = "the target fatigue life",
                                             .kind = std::isfinite(life) ? Damage::kNotAbove0 : Damage::kNotFinite,
                                             .number = life});
  return false;
}

void sf::MakeCurrentRun(int record, std::string_view name) {
  RunParameters& p = RunPar();
  p.run_record = record;
  p.run_name.set(Right(name, 8));
}

bool sf::SameButCurrentRun(RunParameters& a, RunParameters& b) {
  struct Image {
    std::vector<int> ints = std::vector<int>(kIntSlots, 0), logs = std::vector<int>(kLogSlots, 1);
    std::vector<float> reals = std::vector<float>(kRealSlots, 0.0f);
    std::string texts = std::string(static_cast<size_t>(kTextSlots * kTextLen), ' ');
    explicit Image(RunParameters p) { ToSlots(p, ints.data(), reals.data(), logs.data(), texts.data()); }
  };
  RunParameters other = b;
  other.run_record = a.run_record;
  other.run_name = a.run_name;
  const Image x(a), y(other);
  return x.ints == y.ints && x.logs == y.logs && x.texts == y.texts &&
         std::memcmp(x.reals.data(), y.reals.data(), x.reals.size() * sizeof(float)) == 0 &&
         a.vtf_element_blocks == b.vtf_element_blocks;
}

sf::OutputScope::OutputScope() : kept_(RunPar()), session_(frm::SessionIndex()) {}

sf::OutputScope::~OutputScope() {
  assert(SameButCurrentRun(RunPar(), kept_) && "an output of stored runs changed the run parameters");
  assert(frm::SessionIndex() == session_ && "an output of stored runs changed the session index");
}
