// Choice of the current data set: the common area or a transferred
// superelement (or a body of the response statistics).
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/core_internal.h"
#include "fatigue/core/transfer.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "runtime/system/run_start.h"
#include "runtime/text/ftext.h"
#include "ui/appif.h"

namespace {

// The name of data set N: "COMMON" for the common area, else that of the
// SUP record whose directory is N.
std::string DataSetName(int n) {
  if (n <= 1) return sf::Pad("COMMON", 16);
  sf::DataSetGuard guard(1);
  const sf::Fld nam = sf::F("SUP.NAM"), dds = sf::F("SUP.DDS");
  for (int rec = sf::Next(nam, -1); rec > 0; rec = sf::Next(nam, rec))
    if (sf::Int(dds, rec) == n) return sf::Text(nam, rec, 16);
  return sf::Pad("", 16);
}

}  // namespace

void SFSELF(FText action, int& status) {
  status = 0;
  const int n = sf::CurrentDataSet();
  const std::string current = DataSetName(n);
  int st = 0;
  if (XSTEST("Upd", action.view())) {
    XSPTXT("Name", current, st);
  } else if (XSTEST("Fil", action.view())) {
    constexpr int kRoom = 2000, kLen = 72;
    std::string names(static_cast<size_t>(kRoom * kLen), ' ');
    int count = 0;
    {
      sf::DataSetGuard guard(1);
      RSTFNL("SUP.NAM", " ", kRoom, count, names.data(), kLen);
    }
    if (count <= 0) {
      MSGPUT("System error occured in S/R SFSELF");
      MSGPUT("No data sets or bodies exists");
      MSGPUT("Program execution terminated");
      MSGSYS("SFSELF");
    }
    std::string shown;
    for (int i = 0; i < count && i < kRoom; ++i) shown += names.substr(static_cast<size_t>(i * kLen), 16);
    int stored = 0;
    XSPTVC("Name", shown.data(), 16, std::min(count, kRoom), stored, st);
  } else if (XSTEST("Acc", action.view())) {
    SETCDR(1, st);
    FField name(16);
    XSGTXT("Name", name, st);
    if (st == 0) {
      BRUPCA(name);
      const sf::Fld nam = sf::F("SUP.NAM");
      const int rec = sf::FindText(nam, name.view());
      const int dds = rec > 0 ? sf::Int(sf::F("SUP.DDS"), rec) : 0;
      // The data set's directory open in any slot: a database opened again
      // opens its directories in the order of their names.
      if (rec < 1 || dds < 1 || !db::DirectoryOpen(db::ModelDatabaseUnit(), dds)) {
        MSGPUT("Data set or body $$$$$$$$$$$$$$$$ is not available.");
        MSGTXT(name.view());
        MSGUSE(1);
        status = 1;
        SETCDR(n, st);
        return;
      }
      int hie = sf::Int(sf::F("SUP.HIE"), rec);
      SETCDR(dds, st);
      DACHTC("BODY NAME", name.view());
      int ierr = 0;
      CSEL73(hie, ierr);
      MSGPUT("Current data set or body changed from");
      MSGPUT("$$$$$$$$$$$$$$$$  to  $$$$$$$$$$$$$$$$");
      MSGTXT(current);
      MSGTXT(name.view());
      MSGUSE(0);
      return;
    }
  } else {
    MSGPUT("Callback to S/R SFSELF is illegal. Action code:");
    MSGPUT(action.trimmed());
    MSGUSE(5);
    status = 1;
    return;
  }
  if (st != 0) {
    status = 1;
    SETCDR(n, st);
  }
}
