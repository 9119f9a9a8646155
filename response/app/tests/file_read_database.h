// A new scratch model database on unit 10 as the fatigue application's
// start-up makes it, for the FILE READ benchmark and fuzz targets: directory
// 1 with the name index, the dynamic variables, the settings tables, the
// tables of the response statistics and the environment library, every
// default setting and the common data-set record.
#pragma once

#include <string>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "dhs/dhs.h"
#include "environment/tables.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "response/app/commands.h"
#include "response/app/file_read.h"
#include "response/store/bodies.h"
#include "response/store/settings.h"
#include "response/store/tables.h"
#include "runtime/system/output.h"
#include "runtime/system/units.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace resp::test {

inline void NewFileReadDatabase(const std::string& file, int mxdir) {
  rt::CloseUnit(10, false);
  db::ResetForTests();
  db::access::ResetForTests();
  db::settings::ResetForTests();
  env::ResetForTests();
  resp::cmd::ResetForTests();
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

// FILE READ of PREFIX + NAME in FORMAT through the command, into the
// database of NewFileReadDatabase: the command's status, and in LINES the
// number of output lines it gave. The toolkit's files and the database are
// closed afterwards.
inline int FileReadThroughCommand(const std::string& prefix, const std::string& name, const std::string& format,
                                  int& lines) {
  static int count = 0;
  rt::SetOutputHook([](int, std::string_view) { ++count; });
  int st = 0;
  XSPTXT("Prefix", prefix, st);
  XSPTXT("Name", name, st);
  XSPALT("Format", format, st);
  count = 0;
  std::string action = "Fil+Rea+Acc";
  action.resize(60, ' ');
  int status = 9;
  PCREAD(FText(action), status);
  lines = count;
  int ierr = 0;
  CLOS73(0, ierr);
  MACL02(0);
  DSDBFS(0, 0, ierr);
  return status;
}

}  // namespace resp::test
