// A new scratch model database on unit 10 as the fatigue application's
// start-up makes it, for the FILE READ benchmark and fuzz target: directory
// 1 with the name index, the dynamic variables, the settings tables, the
// tables of the response statistics and the environment library, every
// default setting and the common data-set record.
#pragma once

#include <string>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/tables.h"
#include "response/app/store/bodies.h"
#include "response/app/store/settings.h"
#include "response/app/store/tables.h"
#include "runtime/system/units.h"
#include "ui/databuf/databuf.h"

namespace resp::test {

inline void NewFileReadDatabase(const std::string& file, int mxdir) {
  rt::CloseUnit(10, false);
  db::ResetForTests();
  db::access::ResetForTests();
  db::settings::ResetForTests();
  env::ResetForTests();
  ui::databuf::ResetForTests();
  DSINIT(33, 4, 4, 8, 5, 6, 6, 0);
  int ierr = 0, st = 0;
  DSDBFO(10, JSCR, file, mxdir, ierr);
  db::SetModelDatabaseUnit(10);
  std::string text(80, ' ');
  int mxtab = 96, mxfld = 288, msdir = 0;
  DSDIRO(10, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  DEDIDT(ierr);
  DEDYDF(ierr);
  DADCTB(ierr);
  int one = 1;
  DASDIR("INSTALL", one);
  DEFSUP(st);
  RSDTAB(st);
  EFDFUN(st);
  EFDFWD(st);
  EFDSNC(st);
  EFDWST(st);
  DEDCID(ierr);
  RSINCD(14, st);
  DADEIC("FIL DBS UNIT", 10, " ", st);
  PUTSUP("COMMON", 0, 0, "Directory 1 for Common Data", 0, 1, " 8-OCT-2009", 0, st);
}

}  // namespace resp::test
