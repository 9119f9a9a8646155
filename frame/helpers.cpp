/*
 * Looks up named records in the data sets and shapes fixed-width text fields for the commands. The
 * record search tries the current data set first and then, for the kinds that may be shared, data
 * set 1. The text routines write into fields owned by the caller.
 */
#include "frame/helpers.h"

#include <algorithm>
#include <string>

#include "database/ds.h"
#include "frame/frame_internal.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

void FCHSUP(int& status) {
  status = 0;
  int unit = 0, dir = 0;
  DSCDIR(unit, dir);
  if (dir != 1) return;
  status = 1;
  MSGPUT(" ");
  MSGPUT("WARNING - This database does not contain any superelements.");
  MSGPUT("Use commands FILE OPEN and FILE TRANSFER to read .KIN file.");
  MSGPUT(" ");
  MSGUSE(2);
}

void FGTXTR(std::string_view ident, FText text, int& status) {
  // XSGTXT is given TEXT itself, so the old contents are copied first; after a failed read they
  // are put back and adjusted like a fresh value.
  const std::string old(text.view());
  XSGTXT(ident, text, status);
  if (status != 0) text.assign(old);
  WFEDIT(text, "Right");
}

void FGTVCR(std::string_view ident, char* texts, int width, int room, int& count, int& status) {
  count = 0;
  XSGTVC(ident, texts, width, room, count, status);
  // The loop bound is kept within 0 to ROOM so that no write lands outside TEXTS; COUNT itself
  // goes back as received.
  const int n = std::clamp(count, 0, room);
  for (int i = 0; i < n; ++i) WFEDIT(FText(texts + static_cast<std::ptrdiff_t>(i) * width, width), "Right");
}

void FGCADR(std::string_view kind, std::string_view name, int& ids, int& iarec, int& status) {
  ids = frm::CurrentDataSet();
  status = 0;
  iarec = -1;
  const std::string k(FCut(kind, 3));
  const std::string key = FPadded(name, 8);
  const bool here = k == "MEM" || k == "JNT" || k == "SEC" || k == "MAT";
  const bool common = k == "SEC" || k == "MAT" || k == "SNC";
  if (!here && !common) {
    MSGPUT("Programming error. Sorry!");
    MSGPUT("Routine FGCADR with a $$$ argument.");
    MSGTXT(k);
    MSGPUT("Program deliberately crashed for traceback");
    MSGPUT("Please contact your KALIX representative");
    MSGUSE(0);
    MSGSYS("FGCADR");
  }
  const std::string field = k + ".NAM";
  if (here) iarec = frm::FindByName(field, key);
  // SNC skips the first search, so IAREC is still -1 here. If this search fails too, IDS keeps the
  // number of the current data set.
  if (iarec == -1 && common) {
    frm::DataSetSwitch sw(1);
    iarec = frm::FindByName(field, key);
    if (iarec != -1) {
      ids = 1;
      status = 1;
    }
  }
  if (iarec == -1) {
    status = -2;
    return;
  }
  // A deleted record keeps its IAREC. Its -1 replaces the 0 or 1, so only IDS then tells where it
  // was found.
  if (k == "SEC" || k == "MAT") {
    frm::DataSetSwitch sw(ids);
    frm::Field vis = frm::Lookup(k + ".VIS");
    if (vis.found && frm::GetInt(vis.tab, iarec, vis.fld) == 1) status = -1;
  }
}

void FWLJUS(FText text) {
  const std::string_view t = text.view();
  const int e = FUsedLength(t);
  if (e == 0) return;
  const int f = static_cast<int>(t.find_first_not_of(' '));
  // "  AB" gives e = 4, f = 2 and k = 2. At most 132 characters are kept.
  const int k = std::min(e - f, 132);
  const std::string moved(t.substr(static_cast<size_t>(f), static_cast<size_t>(k)));
  text.assign(moved);
}

void FWINTR(int i, FText text, int w) {
  int len = 0;
  WFITOC(i, "Right", text, w, len);
}

void FWCTXT(std::string_view words, float value, FText out) {
  std::string o;
  for (int i = 1;; ++i) {
    std::string item(16, ' ');
    int st = 0;
    WFITEM(words, i, " ", FText(item), st);
    if (st != 0) break;
    if (i > 1) o += '-';
    o += FTrim(item);
  }
  // The full size of WORDS counts, trailing blanks included: with WORDS of 16 and OUT of 24
  // characters, "A B" and 0.5 give "A-B-0.5000".
  if (out.size() > static_cast<int>(words.size())) {
    std::string v(16, ' ');
    int len = 0;
    WFRTOC(value, "Left", "(F6.4)", 0, FText(v), 16, len);
    o += '-';
    o += FTrim(v);
  }
  out.assign(o);
}
