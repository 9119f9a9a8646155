// The environment and fatigue library's identity, the switch into its
// database directory, the definitions of its four tables and its named
// settings.
//
// Tables (defined in the current directory, every field found by name
// "TAB.FLD" through the name index):
//   FUN  functions: wave spectrum shapes, spreading functions, earthquake
//        spectra and damping, wave and response spectra;
//   FWD  frequency wave directions (key: NINT(100 * degrees) + 36000);
//   SNC  S-N curves (parameter layout in environment/sn_curves.h);
//   WST  wave statistics (scatter diagrams and parametric models).
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

// Version record: "KESMET", "Environment and Fatigue module", "3.5-11",
// two blank texts, "11-MAY-2009".
void VERSION_3(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);

// Directory switch. "EF" makes the module directory current after saving
// the caller's (calls do not nest), "RESET" restores the caller's,
// "INSTALL" marks the module directory as known without a directory.
// The module directory is the settings store's, fixed at the first call
// with another option; before the settings directory is installed that
// first call is a fatal programming error. STATUS 0; -1 when "EF" finds
// no module directory (nothing switched); -2 for any other option.
void EFSDIR(std::string_view option, int& status);

// Define the tables FUN, FWD, SNC and WST in the current directory.
// STATUS 0.
void EFDFUN(int& status);
void EFDFWD(int& status);
void EFDSNC(int& status);
void EFDWST(int& status);
// EQD: the earthquake damping function, spectrum and scale factor of each
// global direction ("X", "Y", "Z").
void EFDEQD(int& status);

// Creates the module's fifteen named settings with their defaults, in
// order. STATUS 0, or 1 at the first setting the store refuses (the ones
// before it remain).
void EFDSET(int& status);

namespace env {
// Every module state of the library as at program start.
void ResetForTests();
}  // namespace env
