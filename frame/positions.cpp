/*
 * Fills the default position records and gathers wave data for a fatigue analysis. FPTDPS writes
 * two records to the table that holds POS.VAL, in a values-only or a seven-field layout according
 * to whether POS.FSF is found. FGDWDS clears the shared list behind frm::DeterministicWaves and
 * rebuilds it with one entry per DWD record it steps through. The two routines do not call each
 * other, and both tell the caller through ierr whether their data can be used.
 */
#include "frame/positions.h"

#include <algorithm>
#include <string>

#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "frame/frame_internal.h"
#include "frame/state.h"
#include "runtime/messages/messag.h"

namespace {

// Joins the texts into equal slots of len characters, the layout PutTexts is given below with the
// same width and count.
std::string Block(std::initializer_list<const char*> texts, int len) {
  std::string b;
  for (const char* t : texts) b += FPadded(t, len);
  return b;
}

}  // namespace

void FPTDPS(int& ierr) {
  ierr = 0;
  const frm::Field val = frm::Lookup("POS.VAL");
  const int tab = val.tab;
  const frm::Field txt = frm::Lookup("POS.TXT"), cod = frm::Lookup("POS.COD"), snc = frm::Lookup("POS.SNC"),
                   scf = frm::Lookup("POS.SCF"), fpd = frm::Lookup("POS.FPD"), fsf = frm::Lookup("POS.FSF");
  // POS.FSF decides for the whole extended layout. Without it DSRECV gets only the first id and
  // size, so val.fld must stay first in ids.
  const bool full = fsf.found;
  const int ids[7] = {val.fld, txt.fld, cod.fld, snc.fld, scf.fld, fpd.fld, fsf.fld};
  const int nfld = full ? 7 : 1;
  // Record 1: the member positions.
  const int sizes1[7] = {3, 3, 3, 0, 0, 0, 0};
  int a = -1;
  DSRECV(tab, nfld, sizes1, ids, a, ierr);
  if (ierr != 0) return;
  const float v1[3] = {0.0f, 0.5f, 1.0f};
  frm::PutReals(tab, a, val.fld, v1, 3);
  if (full) {
    frm::PutTexts(tab, a, txt.fld, Block({"End 1", "Midpoint", "End 2"}, 16), 16, 3);
    frm::PutTexts(tab, a, cod.fld, Block({"E1", "PO", "E2"}, 4), 4, 3);
  }
  // Record 2: the chord and brace sides.
  const int sizes2[7] = {4, 4, 4, 4, 4, 4, 4};
  DSRECV(tab, nfld, sizes2, ids, a, ierr);
  if (ierr != 0) return;
  // Values, texts and codes pair by index: C1 and B1 lie at 0, B2 and C2 at 1.
  const float v2[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  frm::PutReals(tab, a, val.fld, v2, 4);
  if (!full) return;
  frm::PutTexts(tab, a, txt.fld, Block({"CHORD-SIDE", "BRACE-SIDE", "BRACE-SIDE", "CHORD-SIDE"}, 16), 16, 4);
  frm::PutTexts(tab, a, cod.fld, Block({"C1", "B1", "B2", "C2"}, 4), 4, 4);
  std::string curve(8, ' ');
  DAGETC("DEFAULT SN CURVE", FText(curve));
  std::string curves;
  for (int k = 0; k < 4; ++k) curves += curve;
  frm::PutTexts(tab, a, snc.fld, curves, 8, 4);
  const int none[4] = {-1, -1, -1, -1};
  frm::PutInts(tab, a, scf.fld, none, 4);
  frm::PutInts(tab, a, fpd.fld, none, 4);
  float sf = 0;
  DAGERC("DEFAULT FATIGUE SF", sf);
  const float sfs[4] = {sf, sf, sf, sf};
  frm::PutReals(tab, a, fsf.fld, sfs, 4);
}

void FGDWDS(int& nd, int& ierr) {
  ierr = 0;
  nd = 0;
  frm::DataSetSwitch sw(1);
  std::vector<frm::WaveDirection>& waves = frm::DeterministicWaves();
  waves.clear();
  const frm::Field dir = frm::Lookup("DWD.DIR");
  if (dir.found) DSNREC(dir.tab, nd);
  // nd is still 0 when DWD.DIR is not found, so this one test covers a missing table and an empty
  // one.
  if (nd == 0) {
    MSGPUT("No deterministic wave directions found");
    MSGPUT("Cannot perform a fatigue analysis");
    MSGUSE(2);
    ierr = -1;
    return;
  }
  const int tab = dir.tab;
  const int fang = frm::Lookup("DWD.ANG").fld, fres = frm::Lookup("DWD.RES").fld, focc = frm::Lookup("DWD.OCC").fld,
            fnst = frm::Lookup("DWD.NST").fld, fdaf = frm::Lookup("DWD.DAF").fld;
  float sum = 0;
  for (int a = -1;;) {
    DSADAD(tab, JALLNX, a);
    if (a == -1) break;
    frm::WaveDirection w;
    w.angle = frm::GetReal(tab, a, fang);
    int cases[360], steps[10];
    float occ[10], daf[10];
    w.cases.assign(cases, cases + frm::GetInts(tab, a, fres, cases, 360));
    // The waves are those of DWD.OCC; a missing DAF value counts as 1.
    const int n = frm::GetReals(tab, a, focc, occ, 10);
    const int nst = frm::GetInts(tab, a, fnst, steps, 10);
    const int ndaf = frm::GetReals(tab, a, fdaf, daf, 10);
    // Only the first count decides. Below 0.1 the direction is reported and its first count
    // zeroed, but it still gets its entry in the list.
    w.first = n > 0 ? occ[0] : 0.0f;
    if (w.first < 0.1f) {
      MSGPUT("Number of individual waves have not been defined");
      MSGPUT("Fatigue analysis not performed for wave direction $$$$$F$$");
      // Turns radians into degrees for the message: 1.5708 prints as about 90.
      MSGREA(w.angle * 57.295776f);
      MSGUSE(1);
      w.first = 0;
    }
    w.waves = n;
    for (int k = 0; k < n; ++k) {
      w.occurrences.push_back(k == 0 ? w.first : occ[k]);
      w.steps.push_back(k < nst ? steps[k] : 0);
      w.dafs.push_back(k < ndaf ? daf[k] : 1.0f);
    }
    sum += w.first;
    waves.push_back(std::move(w));
  }
  // Adds up first counts only, after the zeroing above. On this exit nd and the list stay filled,
  // so the caller must look at ierr.
  if (sum < 0.001f) {
    MSGPUT("Sum of wave occurrences over all wave directions is zero");
    MSGPUT("Cannot perform a fatigue analysis");
    MSGUSE(2);
    ierr = -1;
  }
}
