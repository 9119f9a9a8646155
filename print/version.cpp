/*
 * Each routine passes its caller's six text fields to rt::FillVersion together with four fixed
 * texts describing one print module: TABRIX in VERSION_7, TABRIS in VERSION_8.
 */
#include "runtime/registry/version.h"

#include "print/page_print.h"
#include "print/table_print.h"

void VERSION_7(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  rt::FillVersion(module, subtitle, version, update, fifth, date,
                  {"TABRIX", "KALIX Extended Print Module", "5.5-04", "29-NOV-2007"});
}

void VERSION_8(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  rt::FillVersion(module, subtitle, version, update, fifth, date,
                  {"TABRIS", "KALIX low-level print module", "5.3-03", "27-AUG-2004"});
}
