/*
 * Lists the superelements of the open results file, stores superelement and loadset records, and
 * decides which loadsets can be used. FCSELR drives the checking: it passes the file of each RIF
 * record to CheckFile, writes the outcome to LST.USE, then selects one file with SRES73 and calls
 * FGSUPH to select the superelement in it. FPTLST stores a new loadset as usable, and FCSELR later
 * revises that mark. SUPDIR with SET stores the setting that FGSUPH reads for a blank name, and so
 * steers what FCSELR selects. SUPLST fills the arrays that FPRSUP prints.
 */
#include "frame/superelements.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "dhs/dhs.h"
#include "frame/frame_internal.h"
#include "frame/state.h"
#include "interface_files/toolkit/kif_queries.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"

namespace {

using frm::Found;
using frm::Round;
using frm::Word;

// Null in normal running, which makes CheckFile call OPEN73; a test can put its own opener here
// and must set it back to null afterwards.
frm::ResultsFileOpener& Opener() {
  static frm::ResultsFileOpener opener = nullptr;
  return opener;
}

// A found record of the toolkit: the statuses that deliver a record.

void ReadFailure(const char* routine, int status) {
  MSGPUT("An error occured during the reading of Results File");
  // The $ fields are filled from left to right by the calls that follow, so MSGTXT and MSGINT must
  // keep the order of the fields.
  MSGPUT("Routine SUPLST, Call to $$$$$$, Status = $$$$$");
  MSGTXT(routine);
  MSGINT(status);
  MSGPUT("Please contact your local KALIX representative");
  MSGUSE(0);
}

void PutMessageText(std::string_view line, std::string_view value) {
  MSGPUT(line);
  MSGTXT(FTrim(value));
}

bool HasControlCharacters(std::string_view s) {
  // Without the cast, a platform with signed char would see bytes above 127 as negative and count
  // accented letters as control characters.
  return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
}

}  // namespace

void frm::SetResultsFileOpenerForTests(ResultsFileOpener opener) { Opener() = opener; }

// The arrays need room for one entry even when n is 0, because that case writes entry 0 and sets n
// to 1. After a failed read, the entries before the failing one stay filled and n is unchanged.
void SUPLST(int& n, const int* isup, int* key, int* typ, int* idx, int* hie, char* text, int ltext, int& ierr) {
  ierr = 0;
  std::vector<float> buf(2000);
  auto put_text = [&](int i, std::string_view t) {
    FText(text + static_cast<std::ptrdiff_t>(i) * ltext, ltext).assign(t);
  };
  if (n == 0) {
    int nw = 0, one = 1, st = 0;
    GRES73("IDENT", nw, &one, 1, buf.data(), 2000, st);
    if (!Found(st)) {
      ReadFailure("GRES73", st);
      ierr = st;
      return;
    }
    key[0] = 1;
    // The record holds its integers as reals, hence the rounding. A record shorter than three
    // words gives type 0 instead of a value left in buf from before.
    typ[0] = nw >= 3 ? Round(buf[2]) : 0;
    idx[0] = 0;
    hie[0] = 0;
    put_text(0, "First level superelement");
    n = 1;
    return;
  }
  for (int i = 0; i < n; ++i) {
    hie[i] = isup[i];
    int nw = 0, ref = isup[i], st = 0;
    GRES73("HIERARCH", nw, &ref, 1, buf.data(), 2000, st);
    if (!Found(st)) {
      ReadFailure("GRES73", st);
      ierr = st;
      return;
    }
    typ[i] = nw >= 3 ? Round(buf[2]) : 0;
    idx[i] = nw >= 4 ? Round(buf[3]) : 0;
    key[i] = i + 1;
    // Word 7 is the reference passed to GRROUT as the other end of the route; a shorter record
    // passes 0.
    const int above = nw >= 7 ? Round(buf[6]) : 0;
    int route[100], nroute = 0;
    GRROUT(hie[i], above, 0, route, 100, nroute, st);
    if (st != 0) {
      ReadFailure("GRROUT", st);
      ierr = st;
      return;
    }
    std::string t(150, ' ');
    // Fifty fields of 3 characters fill the 150 of t exactly, so a longer route is cut here; the
    // clamp also turns a negative count into an empty route.
    const int nr = std::clamp(nroute, 0, 50);
    for (int k = 0; k < nr; ++k) {
      std::string v = std::to_string(route[k]);
      if (v.size() > 3) v = "***";
      // Right-adjusts entry k in columns 3k to 3k+2. For k = 1 and the value 12 the start is 3 + 3
      // - 2 = 4, so the digits land in columns 4 and 5. A number of more than three digits was
      // replaced by asterisks above, which keeps the columns aligned.
      t.replace(static_cast<size_t>(3 * k + 3) - v.size(), v.size(), v);
    }
    t[0] = '+';
    int sel = hie[i];
    // Selecting the superelement is itself the test for the sign: a status other than 0 turns the
    // plus into a minus.
    CSEL73(sel, st);
    if (st != 0) t[0] = '-';
    int zero = 0;
    // Takes the trial selection back to 0. A selection made before SUPLST is not restored, so the
    // caller has to select again.
    CSEL73(zero, st);
    put_text(i, t);
  }
}

void FPRSUP(int n, const int* typ, const int* idx, const int* hie, const char* text, int ltext, char* names,
            int lnames) {
  MSGPUT(" ");
  MSGUSE(0);
  MSGPUT("---------------------------------------------------------------");
  MSGPUT("|         THE CONTENTS OF YOUR RESULTS FILE IS AS FOLLOWS     |");
  MSGPUT("--------------------------------------------------------------|");
  MSGUSE(0);
  MSGPUT("|    S U P E R E L E M E N T                       | F I L E  |");
  MSGPUT("|-------------------------------------------------------------|");
  MSGPUT("|  Key   Type  Index  Text/Route                   |  Ref-Id  |");
  MSGPUT("|-------------------------------------------------------------|");
  MSGUSE(0);
  for (int i = 0; i < n; ++i) {
    FText(names + static_cast<std::ptrdiff_t>(i) * lnames, lnames).assign("Unknown");
    std::string index = "N/A";
    // Index 0 means that there is none. The column is filled as text in both cases so that N/A
    // fits in it.
    if (idx[i] != 0) index = frm::RightAdjusted(std::to_string(idx[i]), 3);
    MSGPUT("|  $$$   $$$$   $$$   $$$$$$$$$$$$$$$$$$$$$$$$$$$$ |  $$$$    |");
    MSGINT(i + 1);
    MSGINT(typ[i]);
    MSGTXT(index);
    // The texts lie end to end without terminators, so each view is given its length explicitly.
    MSGTXT(FTrim(std::string_view(text + static_cast<std::ptrdiff_t>(i) * ltext, static_cast<size_t>(ltext))));
    MSGINT(hie[i]);
    MSGUSE(0);
  }
  MSGPUT("---------------------------------------------------------------");
  MSGUSE(0);
  MSGPUT(" ");
  MSGUSE(0);
}

void FPTSUP(std::string_view nam, int typ, int idx, std::string_view txt, int hie, int dds, std::string_view dat,
            int rif, int& ierr) {
  // The switch lasts as long as this object, so it must stay a named local: the lookups and writes
  // below need data set 1, and the early return has to leave it too.
  frm::DataSetSwitch sw(1);
  frm::Field f = frm::Lookup("SUP.NAM");
  int a = -1;
  // Delivers the address of the new record in a. Nothing is written before the status is checked,
  // since a is still -1 when the call fails.
  DSRECN(f.tab, a, ierr);
  if (ierr != 0) return;
  frm::PutText(f.tab, a, f.fld, FTrim(nam));
  frm::PutText(f.tab, a, frm::Lookup("SUP.TXT").fld, FTrim(txt));
  frm::PutText(f.tab, a, frm::Lookup("SUP.DAT").fld, FTrim(dat));
  frm::PutInt(f.tab, a, frm::Lookup("SUP.TYP").fld, typ);
  frm::PutInt(f.tab, a, frm::Lookup("SUP.IDX").fld, idx);
  frm::PutInt(f.tab, a, frm::Lookup("SUP.HIE").fld, hie);
  frm::PutInt(f.tab, a, frm::Lookup("SUP.DDS").fld, dds);
  frm::PutInt(f.tab, a, frm::Lookup("SUP.RIF").fld, rif);
}

void FPTLST(std::string_view nam, std::string_view txt, int typ, int cmp, int n, const int* rec, int& ierr) {
  frm::DataSetSwitch sw(1);
  frm::Field f = frm::Lookup("LST.NAM");
  int a = -1;
  DERECN(f.tab, a, ierr);
  if (ierr != 0) return;
  frm::PutText(f.tab, a, f.fld, nam);
  frm::PutText(f.tab, a, frm::Lookup("LST.TXT").fld, txt);
  frm::PutInt(f.tab, a, frm::Lookup("LST.TYP").fld, typ);
  frm::PutInt(f.tab, a, frm::Lookup("LST.CMP").fld, cmp);
  // With no loadcases the list is left unwritten and rec is not touched, so it may be null. FCSELR
  // then falls back on the file found by RIF.LSN.
  if (n > 0) {
    std::vector<int> v(rec, rec + n);
    int count = n;
    DEDYIA(JPUT, f.tab, a, frm::Lookup("LST.REC").fld, 1, count, v);
  }
  // New loadsets start as usable; the next FCSELR call checks their results file and may change
  // this to 1.
  frm::PutInt(f.tab, a, frm::Lookup("LST.USE").fld, 0);
  frm::PutInt(f.tab, a, frm::Lookup("LST.UTS").fld, frm::UnitsIndex());
}

namespace {

void CannotUse(const std::string& lsn, bool closing_blank) {
  MSGPUT(" ");
  MSGPUT("IMPORTANT : You cannot use Loadset $$$$$$$$$$$$$$$$");
  MSGTXT(FTrim(lsn));
  if (closing_blank) MSGPUT(" ");
  MSGUSE(0);
}

void Details(const std::string& prf, const std::string& nam) {
  PutMessageText("Prefix  : $$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$", prf);
  PutMessageText("Name    : $$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$$", nam);
}

// Opens results file IDX and reports a file that cannot be used; true when
// it holds results.
bool CheckFile(int idx, const std::string& prf, const std::string& nam, const std::string& lsn,
               const std::string& dat) {
  // Carries the access mode in and the outcome out, so it has to be set again before each opening.
  std::string status = FPadded("READ", 20);
  // Taken before the opening: if the count has changed afterwards, an ERROR came from a file that
  // could not be written, not from a missing results file.
  const DhsInt failed_writes = dhs::FailedWrites();
  if (HasControlCharacters(FTrim(prf)) || HasControlCharacters(FTrim(nam))) {
    // Such a name is never passed to the opener. The write count is unchanged, so the file is
    // reported as not found.
    status = FPadded("ERROR", 20);
  } else {
    const std::string ext = FPadded(".KIN", 72);
    if (Opener())
      Opener()(idx, prf, nam, ext, FText(status));
    else
      OPEN73(idx, prf, nam, ext, FText(status));
  }
  const std::string_view st = FTrim(status);
  if (st == "RESULTS") return true;
  if (st == "ERROR" && dhs::FailedWrites() != failed_writes) {
    // The file is there: one that the toolkit writes on the way (a scratch
    // file on a full disk) could not be written.
    const dhs::FailedWrite& w = dhs::LastFailedWrite();
    PutMessageText("Results File associated with Loadset $$$$$$$$$$$$$$$$ cannot be opened", lsn);
    MSGPUT("The Results File details are as follows:");
    Details(prf, nam);
    MSGPUT(w.scratch ? "Scratch file that could not be written:" : "File that could not be written:");
    MSGATX(1, w.file);
    if (!w.reason.empty()) MSGPUT(w.reason);
    MSGUSE(2);
    CannotUse(lsn, true);
    return false;
  }
  if (st == "ERROR") {
    PutMessageText("I Cannot Find Results File associated with Loadset $$$$$$$$$$$$$$$$", lsn);
    MSGPUT("The Results File details are as follows:");
    Details(prf, nam);
    PutMessageText("Created : $$$$$$$$$$$$$$ ", dat);
    MSGUSE(2);
    CannotUse(lsn, true);
    return false;
  }
  if (st == "EMPTY")
    PutMessageText("Results file associated with Loadset $$$$$$$$$$$$$$$$ is empty", lsn);
  else
    PutMessageText("Results file associated with Loadset $$$$$$$$$$$$$$$$contains no Results", lsn);
  MSGPUT("Someone might have tampered with the original Results File ");
  MSGPUT("The Original Results File details are as follows:");
  Details(prf, nam);
  MSGUSE(2);
  PutMessageText("Created : $$$$$$$$$$$$$$ ", dat);
  CannotUse(lsn, st == "EMPTY");
  return false;
}

}  // namespace

// A blank name only runs the check of the files. An unknown or unusable loadset leaves ierr at 0,
// so the caller must also look at the name for the None text.
void FCSELR(FText name, int& ierr) {
  frm::DataSetSwitch sw(1);
  ierr = 0;
  frm::Field idx = frm::Lookup("RIF.IDX"), lst = frm::Lookup("LST.NAM");
  int name_file = -1;  // results file of loadset NAME by RIF.LSN
  if (idx.found) {
    const int tab = idx.tab;
    const int fprf = frm::Lookup("RIF.PRF").fld, fnam = frm::Lookup("RIF.NAM").fld;
    const int flsn = frm::Lookup("RIF.LSN").fld, fdat = frm::Lookup("RIF.DAT").fld;
    const int fuse = frm::Lookup("LST.USE").fld;
    for (int a = -1;;) {
      // Starting from -1 the call steps to the next record, and it gives -1 again after the last
      // one.
      DSADAD(tab, JALLNX, a);
      if (a == -1) break;
      const int number = frm::GetInt(tab, a, idx.fld);
      const std::string prf = frm::GetText(tab, a, fprf, 80), nam = frm::GetText(tab, a, fnam, 80);
      const std::string lsn = frm::GetText(tab, a, flsn, 16), dat = frm::GetText(tab, a, fdat, 72);
      if (FEqual(lsn, name.view())) name_file = number;
      // A file whose loadset has no record is still checked and reported, but there is nothing to
      // mark.
      const int ls = lst.found ? frm::FindByKey(lst.tab, lst.fld, lsn) : -1;
      const bool usable = CheckFile(number, prf, nam, lsn, dat);
      // Writing 0 as well as 1 lets a loadset become usable again once its file can be opened.
      if (ls != -1) frm::PutInt(lst.tab, ls, fuse, usable ? 0 : 1);
    }
  }
  if (name.used() == 0) return;
  const int ls = lst.found ? frm::FindByKey(lst.tab, lst.fld, FPadded(name.view(), 16)) : -1;
  if (ls == -1) {
    MSGPUT("I cannot Find Loadset $$$$$$$$$$$$$$$$");
    MSGTXT(name.trimmed());
    MSGPUT("Your database is corrupted. You are advised to re-create");
    MSGPUT("your database just to be on the safe side");
    MSGUSE(1);
    name.assign("** None **");
    return;
  }
  // Reads the mark that the loop above has just renewed, so this test must come after it.
  if (frm::GetInt(lst.tab, ls, frm::Lookup("LST.USE").fld) != 0) {
    name.assign("** None **");
    return;
  }
  // The results file of the loadset's first loadcase.
  int number = name_file;
  const int frec = frm::Lookup("LST.REC").fld;
  int nrec = 0;
  DEDYNE(lst.tab, ls, frec, nrec);
  if (nrec > 0) {
    int first = -1, one = 1;
    DEDYIA(JGET, lst.tab, ls, frec, 1, one, std::span<int>(&first, 1));
    frm::Field rif = frm::Lookup("RES.RIF");
    // The file number stored with the first loadcase takes precedence over the one found by name,
    // but only if the address still belongs to the table of RES.RIF.
    if (rif.found && DSADOK(first, rif.tab)) number = frm::GetInt(rif.tab, first, rif.fld);
  }
  // Without a positive file number both calls are skipped and the failure is reported with status
  // -1.
  int st = number > 0 ? 0 : -1;
  const char* failed = "SRES73";
  if (st == 0) {
    int in = number, out = number;
    SRES73(in, "TIRPEL", out, "TIRPEL", 0, st);
  }
  if (st == 0) {
    int hie = 0;
    // Must follow SRES73, because the superelement is selected in the results file that is
    // current. The blank name stands for the SUPERELEMENT setting.
    FGSUPH(" ", hie, st);
    failed = "FGSUPH";
  }
  if (st != 0) {
    MSGPUT("An error occured during The Loadset setting");
    MSGPUT("Routine FCSELR, Call to $$$$$$, Status = $$$$$");
    MSGTXT(failed);
    MSGINT(st);
    MSGPUT("Please contact your KALIX representative");
    MSGUSE(0);
    ierr = 1;
  }
}

void SUPDIR(std::string_view opt, std::string_view name, int& dds, int& ierr) {
  ierr = 0;
  // The data set is noted and restored by hand, since a DataSetSwitch would also undo the change
  // that SET is meant to leave behind.
  const int noted = frm::CurrentDataSet();
  int st = 0;
  SETCDR(1, st);
  const int a = frm::FindByName("SUP.NAM", FPadded(name, 16));
  if (a == -1) {
    MSGPUT("I Cannot Find Superelement $$$$$$$$$$$$$$$$");
    MSGTXT(FTrim(name));
    MSGPUT("Please try again!. If in doubt to the superelements");
    MSGPUT("stored in your database, use : PRINT SUPERELEMENTS");
    MSGUSE(1);
    if (noted > 0) SETCDR(noted, st);
    ierr = 1;
    return;
  }
  frm::Field f = frm::Lookup("SUP.DDS");
  // Read while data set 1 is still current, because the record lives there; each branch below
  // switches away.
  dds = frm::GetInt(f.tab, a, f.fld);
  const std::string_view o = FTrim(opt);
  if (o == "SET") {
    // The setting is stored before the switch to dds, while data set 1 is current.
    DACHTC("SUPERELEMENT", FPadded(name, 16));
    SETCDR(dds, st);
  } else if (o == "GET") {
    if (noted > 0) SETCDR(noted, st);
  } else {
    if (noted > 0) SETCDR(noted, st);
    MSGPUT("Programming error. Sorry!");
    MSGPUT("Routine SUPDIR with a $$$ argument.");
    MSGTXT(o);
    MSGPUT("Program deliberetly crashed for traceback");
    MSGPUT("Please contact your KALIX representative");
    MSGUSE(2);
    MSGSYS("SUPDIR");
  }
}

void FGSUPH(std::string_view name, int& hie, int& ierr) {
  ierr = 0;
  frm::DataSetSwitch sw(1);
  std::string n(16, ' ');
  if (FUsedLength(name) == 0)
    DAGETC("SUPERELEMENT", FText(n));
  else
    n = FPadded(name, 16);
  // When the name is not found, hie keeps the caller's value; when only the selection fails, it
  // already holds the reference.
  const int a = frm::FindByName("SUP.NAM", n);
  if (a == -1) {
    ierr = 1;
    return;
  }
  frm::Field f = frm::Lookup("SUP.HIE");
  hie = frm::GetInt(f.tab, a, f.fld);
  int sel = hie, st = 0;
  CSEL73(sel, st);
  // Any selection status becomes 1, so FCSELR reports 1 for an unknown superelement and for one
  // that cannot be selected.
  ierr = st != 0 ? 1 : 0;
}
