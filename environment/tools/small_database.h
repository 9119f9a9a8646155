// A fresh model database of the fuzz targets and benchmarks: directory 1 with the
// environment tables and settings, and three frequency-domain wave
// directions (0, 20 and 90 degrees).
#pragma once

#include <string>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/env_internal.h"
#include "environment/tables.h"

namespace {

void NewDatabase(const std::string& file) {
  db::ResetForTests();
  db::access::ResetForTests();
  db::settings::ResetForTests();
  env::ResetForTests();
  DSINIT(33, 4, 4, 8, 5, 6, 6, 0);
  int mxdir = 4, ierr = 0;
  DSDBFO(10, JSCR, file, mxdir, ierr);
  db::SetModelDatabaseUnit(10);
  std::string text(80, ' ');
  int mxtab = 0, mxfld = 256, msdir = 0;
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  DEDIDT(ierr);
  DEDYDF(ierr);
  DADCTB(ierr);
  int one = 1, st = 0;
  DASDIR("INSTALL", one);
  EFDFUN(st);
  EFDFWD(st);
  EFDSNC(st);
  EFDWST(st);
  EFDEQD(st);
  DEDCID(ierr);
  EFDSET(st);
  DADERC("STRUCT ORIENT", 10.0f, " ", st);
  const env::Field dir = env::Lookup("FWD.DIR");
  const int sizes[2] = {1, 1}, fields[2] = {env::Lookup("FWD.OMG").fld, env::Lookup("FWD.RES").fld};
  for (int key : {36000, 38000, 45000}) {
    int a = -1, e = 0, k = key;
    DSRECV(dir.tab, 2, sizes, fields, a, e);
    DSIVA1(JPUT, dir.tab, a, dir.fld, k);
  }
}

}  // namespace
