// The stochastic fatigue check of one element at its check positions, the
// static stresses it weights the cycles with, the model's largest stress
// amplitude, and the lower edge the check stands on: the run options it
// reads, and the hooks of the result-case access, the result store, the
// dump print and the VTF values, set by the layers that own them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "fatigue/engine/stresses.h"

namespace sf {

// The run options the checks read (filled from the run parameters).
struct CheckOptions {
  int element_counter = 1;  // 1 for the run's first element
  bool static_stress = false;
  int static_case = 0;  // external load case number
  float static_factor = 1;
  bool weld_lines = false;
  bool save_results = false;
  bool vtf_output = false;
  bool component_output = false;
  std::vector<int> component_codes;          // 1 Sp1, 2 Seq, 3-8 Sxx..Syz, 9 Sp2, 10 Sp3
  std::vector<std::string> component_names;  // three characters each
  std::string vtf_component;
  int lt_fit = 0;
  bool dump = false, dump_print = false;
  bool same_statistics = false;
  bool wide_band = false;
  std::string element_text = "        ";  // the element's name (8)
  std::string element_side = "BOTH    ";
  int element_ref = 0;  // second reference of the element's stress records (0: 1)
  ArrangeFlags arrange;
  // The hotspot check: the kind of the point (1 the hotspot, 2 the t/2
  // point, 3 the 3t/2 point, called in the order 2, 3, 1), the hotspot's
  // record and name.
  int hot_kind = 1;
  int hot_record = 0;
  std::string hot_name = "            ";
  // The K-factors (axial, bending, shear) of the element that holds the
  // hotspot: the t/2 and 3t/2 points' stresses extrapolated to the hotspot
  // carry these, each point's own row its own element's (when not given,
  // the point's own serve both).
  struct HotFactors {
    bool given = false;
    float scf[3] = {1, 1, 1};
  } hot_factors;
  bool forward_speed = false;  // set by the check
};
CheckOptions& Check();

// The result case of RES record IREC: its kind, complex flag, result
// reference and, where its wave data give them, the direction, the wave
// frequency and the encounter frequency (left as they are otherwise).
using CaseAccess = void (*)(int irec, int& kind, int& icmplx, int& iresult, float& dir, float& omega, float& enc,
                            int& status);
// Stores the result records of the current element (component 0 the
// fatigue results, then the component and static stress records).
using ResultStore = void (*)(int component, int& status);
// Prints the current element to the dump files.
using DumpPrint = void (*)(std::string_view kind, int itype, int& status);
// Gathers the VTF values of position IPOS.
using VtfValues = void (*)(int ipos, float* values);
void SetCaseAccess(CaseAccess f);
void SetResultStore(ResultStore f);
void SetDumpPrint(DumpPrint f);
void SetVtfValues(VtfValues f);

// Static stresses of the positions (six each, room for ten) and of the
// component set.
struct StaticStresses {
  float first[60] = {}, second[60] = {};
};
StaticStresses& Statics();

void ResetCheckForTests();

// The element check SFSTOM in its three steps, for a driver that computes
// elements on other threads. Reading: the settings, the layout, the static
// stresses, the stress records arranged and extrapolated to the positions,
// the weld normals, with their reports (STATUS as SFSTOM's). Computing: the
// phase search, moments, damage and long-term levels from what the reading
// left in the context; it reads, stores and writes nothing but its
// messages. Completing: the VTF values (VTF), and the results stored or the
// dump printed.
void ReadElementCheck(int itype, const float* scf, int& iface, int& status);
void ComputeElementCheck(std::string_view snname, const float* snpar, const float* thick, int* ident, float& worst,
                         float& worst_cycles, int& worst_sea, int& worst_pos, int& status);
void CompleteElementCheck(int itype, float* vtf, int& status);

// The hotspot check SFSTOC in the same three steps. Reading: the settings,
// the static stresses, the stress records (the first arranged and
// interpolated at the point, with its reports), the hotspot's points.
// Computing: the later records arranged as the first, the extrapolation
// to the hotspot, the phase search, moments and damage. Completing: the
// results stored or the dump printed.
void ReadHotspotCheck(int itype, const float* scf, int& iface, int& status);
void ComputeHotspotCheck(std::string_view snname, const float* snpar, const float* thick, int* ident, float& worst,
                         float& worst_cycles, int& worst_sea, int& worst_pos, int& status);
void CompleteHotspotCheck(int itype, int& status);

}  // namespace sf

// The fatigue check of the current element (type ITYPE, S-N parameters
// SNPAR and thickness factors THICK of each position, SCFs SCF). IFACE the
// layout's face code, IDENT the identifiers of the positions; the worst
// sea state's damage, cycles, number and position. STATUS 0, or the
// failing step's status after a report.
void SFSTOM(int itype, std::string_view snname, const float* snpar, const float* thick, const float* scf, int& iface,
            int* ident, float* vtf, float& worst, float& worst_cycles, int& worst_sea, int& worst_pos, int& status);

// The fatigue check of one point of the current hotspot (kind
// sf::Check().hot_kind): the t/2 and 3t/2 points read the stresses of the
// element that holds them (type ITYPE, K-factors SCF) and interpolate them
// at the point; the 3t/2 point also extrapolates both to the hotspot, whose
// check reads nothing. Then as SFSTOM for its one position: IFACE the
// element's layout code, IDENT the stored-position flag, the worst sea
// state. STATUS 0, 1 after a rainflow failure, or the failing step's
// status after a report.
void SFSTOC(int itype, std::string_view snname, const float* snpar, const float* thick, const float* scf, int& iface,
            int* ident, float& worst, float& worst_cycles, int& worst_sea, int& worst_pos, int& status);

// Raises the largest stress amplitude AMAX to the largest over the stress
// records of the current element (mode 1). STATUS 0 or the read status.
void SFSMAX(int mode, int flag, float& amax, int& status);

// Narrow-band damage of a sea state over LIFE years (the run's wide-band
// correction). STATUS 0, 1 underflow, -1 none.
void SFDAMD(float life, float m0, float m2, float m4, std::string_view name, const float* par, float& damage,
            int& status);

// Static stresses of the current element at its NPOS positions (LIST):
// the run's static load case read, scaled and extrapolated. STATUS 1 when
// none were read (reported).
void Sfstar(int elemref, int itype, int npos, int eclass, int hotrec, int iface, const float* scf, const int* list,
            float* first, float* second, int& status);
namespace sf {
// Sfstar, and for a hotspot's t/2 or 3t/2 point given HOT_SCF also the
// point's static stresses (HOT_FIRST, HOT_SECOND: six each) with the
// factors HOT_SCF of the element that holds the hotspot.
void StaticStressesAt(int elemref, int itype, int npos, int eclass, int hotrec, int iface, const float* scf,
                      const int* list, float* first, float* second, const float* hot_scf, float* hot_first,
                      float* hot_second, int& status);
}  // namespace sf
// The static value of every requested component at every position.
void SFSTCP(const float* second, int npos, int& status);
// The same for the positions of the current object.
void SFLTSV(const float* second, int& status);
