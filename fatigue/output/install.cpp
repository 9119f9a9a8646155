#include "fatigue/output/install.h"

#include "fatigue/core/run/hooks.h"
#include "fatigue/engine/check.h"
#include "fatigue/output/vtf.h"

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
  SetVtfValues(&SFVTFR);
  SetVtfFile(&VtfFile);
  SetVtfLongTerm(&VtfElement);
}

}  // namespace sf
