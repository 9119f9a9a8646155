/*
 * Passes its six texts, with four fixed strings about this component, on to the runtime's
 * FillVersion.
 */
#include "runtime/registry/version.h"

#include "ui/env.h"

void VERSION_1(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  rt::FillVersion(module, subtitle, version, update, fifth, date,
                  {"GLIMROB", "KALIX User Interface Environment", "3.3-14", " 4-OCT-2004"});
}
