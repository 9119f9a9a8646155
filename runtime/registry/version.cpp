/*
 * Reports fixed version data: each VERSION_n routine hands the caller's six fields and a record of
 * literals to one shared helper, which does the writing. The parameter list is the one that
 * version routines are cast back to at the call, so it must stay the same in all of them.
 */
#include "runtime/registry/version.h"

namespace rt {

void FillVersion(FText module, FText subtitle, FText version, FText update, FText fifth, FText date,
                 const VersionInfo& info) {
  module.assign(info.module);
  subtitle.assign(info.subtitle);
  version.assign(info.version);
  // The record has no member for these two texts, so they are blanked here; otherwise the caller
  // would see whatever its fields held before.
  update.fill();
  fifth.fill();
  date.assign(info.date);
}

}  // namespace rt

void VERSION_9(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  rt::FillVersion(module, subtitle, version, update, fifth, date,
                  {"MESSAG", "Message and simple error handling", "6.1-06", "18-MAR-2005"});
}

void VERSION_13(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  // The empty subtitle comes back as a field of blanks.
  rt::FillVersion(module, subtitle, version, update, fifth, date, {"POLKAV", "", "2.1-03", "10-FEB-2004"});
}

void VERSION_14(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  rt::FillVersion(module, subtitle, version, update, fifth, date,
                  {"BRESKO", "Utility module", "8.2-01", "29-NOV-2007"});
}

void VERSION_16(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  rt::FillVersion(module, subtitle, version, update, fifth, date,
                  {"WORFEL", "Text handling routines", "2.5-01", "10-FEB-2004"});
}

void VERSION_18(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  rt::FillVersion(module, subtitle, version, update, fifth, date, {"JUMVEL", "", "1.3-03", "10-FEB-2004"});
}
