#include "fatigue/output/install.h"

#include "fatigue/run_store/engine_hooks.h"
#include "fatigue/core/standins.h"
#include "fatigue/engine/check.h"
#include "fatigue/output/commands.h"
#include "fatigue/output/display.h"
#include "fatigue/output/dump.h"
#include "fatigue/output/vtf.h"
#include "runtime/registry/jumvel.h"

namespace sf {
namespace {

void VtfFile(int icase, int mode, int icomp, int ipar, int idone, int& status) {
  SFVTFF(icase, mode, icomp, ipar, idone, status);
}

void VtfElement(int member, int npos, int nside, int ipass, int icol, const int* list, float life, const float* pdam,
                const float* thick, const float* scf, int& status) {
  SFVTFL(member, npos, nside, ipass, icol, list, life, pdam, thick, scf, status);
}

}  // namespace

void InstallOutput() {
  AIRGCB(1, rt::AsRoutine(&SFDUMR), "SFDUMR");
  AIRGCB(1, rt::AsRoutine(&SFDLTR), "SFDLTR");
  AIRGCB(1, rt::AsRoutine(&SFDVTF), "SFDVTF");
  AIRGCB(1, rt::AsRoutine(&SFDISP), "SFDISP");
  AIRGCB(1, rt::AsRoutine(&SFVIEW), "SFVIEW");
  SetVtfValues(&SFVTFR);
  SetVtfFile(&VtfFile);
  SetVtfLongTerm(&VtfElement);
  SetResultDump(&SFPDMP);
  SetDumpPrint(&SFDMPP);
  SetModelWindow(&NodeWindow);
}

}  // namespace sf
