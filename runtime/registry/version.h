// Version routines of the run-time modules and the helper that fills the
// six texts of a version record.
#pragma once

#include <string_view>

#include "runtime/text/ftext.h"

namespace rt {

// The texts a module reports; the implementation update and the fifth text
// are blank in every module.
struct VersionInfo {
  std::string_view module;
  std::string_view subtitle;
  std::string_view version;
  std::string_view date;  // 11 characters, " 8-OCT-2009" for a one-digit day
};

// Moves the texts of info into the six fields, blank-padded (cut to a field
// that is too short); update and fifth are blanked.
void FillVersion(FText module, FText subtitle, FText version, FText update, FText fifth, FText date,
                 const VersionInfo& info);

}  // namespace rt

// MESSAG, message module.
void VERSION_9(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);
// POLKAV, memory blocks.
void VERSION_13(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);
// BRESKO, utility module.
void VERSION_14(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);
// WORFEL, text handling routines.
void VERSION_16(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);
// JUMVEL, routine registry.
void VERSION_18(FText module, FText subtitle, FText version, FText update, FText fifth, FText date);
