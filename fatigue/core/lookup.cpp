/*
 * Turns the name of a model object into its place in the database and words the message for a
 * failed read. SFCADR checks the kind, passes kinds other than "TYP" to FGCADR, and walks the
 * MEM.TYP values itself for a type. SFRMSG takes its wording and severity from Explain, a table
 * keyed by routine and status, and builds the message in pieces before the closing MSGUSE. Nothing
 * is kept between calls; SFCADR answers through its reference arguments.
 */
#include "fatigue/core/lookup.h"

#include <string>

#include "fatigue/core/records.h"
#include "frame/helpers.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/text/ftext.h"
#include "runtime/text/wf_padded.h"

void SFCADR(std::string_view kind, std::string_view name, int& directory, int& address, int& status) {
  const std::string k(FCut(kind, 3));
  if (k != "MEM" && k != "JNT" && k != "SEC" && k != "MAT" && k != "SNC" && k != "TYP") {
    MSGPUT("Programming error. Sorry!");
    MSGPUT("Routine FGCADR with a $$$ argument.");
    MSGTXT(k);
    MSGPUT("Program deliberately crashed for traceback");
    MSGPUT("Please contact your KALIX representative");
    MSGUSE(0);
    MSGSYS("SFCADR");
  }
  if (k != "TYP") {
    FGCADR(k, name, directory, address, status);
    // Status 1 of FGCADR counts as found here; other statuses go back to the caller unchanged.
    if (status == 1) status = 0;
    return;
  }
  directory = sf::CurrentDataSet();
  // Not found is set before NAME is converted, so a NAME that is not an integer returns with
  // address -1 and status -2.
  address = -1;
  status = -2;
  int st = 0;
  const int type = WFCTOI(name, st);
  if (st != 0) return;
  const sf::Fld typ = sf::F("MEM.TYP");
  // The walk starts from -1 and ends at -1; the first record of the type is taken, so later
  // members of the same type do not matter.
  for (int rec = sf::Next(typ, -1); rec != -1; rec = sf::Next(typ, rec))
    if (sf::Int(typ, rec) == type) {
      address = rec;
      status = 0;
      return;
    }
}

namespace {

struct Explanation {
  const char* text;
  bool warning;
};

// The sign of STATUS is part of the key: some toolkit codes are matched negated. A routine or
// status that is not listed gives an empty text with WARNING false, so SFRMSG still reports it, as
// an error.
Explanation Explain(std::string_view routine, int status) {
  const std::string r(FTrim(routine));
  if (r == "XSGDBL" || r == "XSGTXT" || r == "XSGINT" || r == "XSGREA") {
    switch (status) {
      case 1: return {"The Id value is undefined", false};
      case -1: return {"The Id identifier is not recognized", false};
      case -2: return {"Id holds a value of the wrong type", false};
      case -3: return {"The string holding value of Id is too short. The value is truncated", false};
      case -99: return {"Out of memory", false};
      default: break;
    }
  } else if (r == "GRES73") {
    switch (status) {
      case kif::kLongerThanBuffer:
        return {"Record is too long to fit in record array, only part of record was retrieved", true};
      case kif::kOutsidePointerTable: return {"Reference outside pointer table", true};
      case kif::kRecordEmpty: return {"Record is empty or not established", true};
      case -kif::kWrongFileType: return {"Impossible file type of operation", false};
      case kif::kNoPointerTable: return {"Pointer table is not established", true};
      case -kif::kReadTableFailed: return {"Error reading from pointer table", false};
      case kif::kWrongReferenceCount: return {"Wrong number of Reference  value", true};
      case kif::kMoreRecords: return {"More records with same identification", true};
      case kif::kLastRecord: return {"Last record with this identification", true};
      case -kif::kRecordDestroyed: return {"Record is empty or destroyed", false};
      default: break;
    }
  } else if (r == "GNRC73") {
    switch (status) {
      case kif::kNoPointerTable: return {"No record of this type", true};
      case kif::kUnknownGroupType: return {"Unknown data group type", true};
      case -kif::kWrongFileType: return {"Impossible file for operation", false};
      case -kif::kReadTableFailed: return {"Error reaqding pointer table", false};
      default: break;
    }
  }
  return {"", false};
}

}  // namespace

void SFRMSG(std::string_view routine, std::string_view caller, std::string_view ident, int status) {
  const Explanation e = Explain(routine, status);
  MSGPUT(e.warning ? "WARNING FROM" : "ERROR MESSAGE FROM");
  MSGATX(1, FTrim(routine));
  MSGATX(1, "CALLED BY");
  MSGATX(1, FTrim(caller));
  MSGATX(0, ", Id =");
  MSGATX(1, FTrim(ident));
  MSGATX(0, ":");
  MSGPUT(std::string(e.text).substr(0, 80));
  MSGUSE(e.warning ? 0 : 2);
}
