/*
 * Answers a pick in the display with the member under it, and draws the finite elements with
 * optional labels and hidden display. FCXMEM reads the pick position, finds the object there and
 * has FGMPNM turn it into a member name for the interface variables. FWHIDD works separately on
 * the results interface file, passing each element with its node coordinates to the display before
 * the hidden picture is built.
 */
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "frame/display.h"
#include "frame/frame_internal.h"
#include "graphics/display/elements.h"
#include "graphics/display/primitives.h"
#include "graphics/display/texts.h"
#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

void FCXMEM(FText action, int& status) {
  status = 0;
  if (!XSTEST("Pck", action.view())) {
    MSGPUT("FCXMEM Action not implemented: $$$$$$$$$$$$$$$$$$$$$$$$");
    MSGTXT(action.view());
    MSGUSE(1);
    status = 1;
    return;
  }
  // Puts the original code in the message only; the caller gets STATUS 1.
  auto failed = [&](int st) {
    MSGPUT("FCXMEM Error from Glimro  STATUS: $$$$$$$$");
    MSGINT(st);
    MSGUSE(2);
    status = 1;
  };
  int x = 0, y = 0, st = 0;
  XSGINT("PickX", x, st);
  if (st == 0) XSGINT("PickY", y, st);
  if (st != 0) return failed(st);
  int found = 0, object = 0;
  DWGHIT(static_cast<float>(x), static_cast<float>(y), 10, found, object);
  std::string names, descriptions;
  int kept = 0;
  if (found > 0) {
    std::string name(8, ' ');
    FGMPNM(object, " ", FText(name));
    // The hit object is used as a member record number. A blank name means it is no usable member,
    // and the pick then counts as a miss.
    if (!FTrim(name).empty()) {
      // Built before the name is edited, so it shows the name as stored. Both strings must keep
      // their fixed row widths of 72 and 8, which the store calls below rely on.
      descriptions += FPadded("Member: " + name, 72);
      WFEDIT(FText(name), "Left");
      names += name;
      ++kept;
    }
  }
  if (kept == 0) {
    // A miss undefines both variables, so the values of an earlier pick don't remain.
    XSUNDF("PickHitValue", st);
    if (st == 0) XSUNDF("PickHitDesc", st);
  } else {
    int stored = 0;
    XSPTVC("PickHitValue", names.data(), 8, kept, stored, st);
    if (st == 0) XSPTVC("PickHitDesc", descriptions.data(), 72, kept, stored, st);
  }
  if (st != 0) failed(st);
}

// NAME is blanked first and filled last, so each early return means "no such member" to the
// caller.
void FGMPNM(int iarec, std::string_view option, FText name) {
  name.fill(' ');
  const frm::Field nam = frm::Lookup("MEM.NAM"), key = frm::Lookup("MEM.KEY"), sta = frm::Lookup("MEM.STA");
  if (!nam.found) return;
  if (!DSADOK(iarec, nam.tab)) return;
  if (key.found && frm::GetInt(key.tab, iarec, key.fld) < 0) return;
  const char filter = option.empty() ? ' ' : option[0];
  // If MEM.STA doesn't exist the filter is ignored and the name is returned.
  if ((filter == 'B' || filter == 'C') && sta.found) {
    int s[2] = {0, 0};
    frm::GetInts(sta.tab, iarec, sta.fld, s, 2);
    // "B" needs a status of 2 or more at either position, "C" a positive one other than 2. So 2, 0
    // passes only "B", 1, 0 only "C" and 3, 0 both.
    if (filter == 'B' && s[0] < 2 && s[1] < 2) return;
    if (filter == 'C' && !((s[0] > 0 && s[0] != 2) || (s[1] > 0 && s[1] != 2))) return;
  }
  name.assign(frm::GetText(nam.tab, iarec, nam.fld, 8));
}

namespace {

// The record of GROUP with reference REF; its word count, -1 (STATUS 1)
// when it cannot be read.
int ReadRecord(const char* group, int ref, std::vector<float>& buf, int& status) {
  const int nw = frm::ReadRecord(group, ref, buf.data(), static_cast<int>(buf.size()));
  status = nw < 0 ? 1 : 0;
  return nw;
}

// Padded to the 8 characters that the label calls read from its data.
std::string Number(int v) {
  std::string t(8, ' ');
  int len = 0;
  WFITOC(v, "Left", FText(t), 8, len);
  return t;
}

}  // namespace

void FWHIDD(std::string_view mode, float resolution, int elno, int nono, int& status) {
  status = 0;
  std::string monitor;
  int nrec = 0, maxref[3] = {0, 0, 0}, nref = 0, st = 0;
  GNRC73("GELMNT1", nrec, maxref, nref, st);
  bool hidden = false;
  if (nrec <= 0) {
    monitor = "No elements available";
  } else {
    st = 0;
    const char first = mode.empty() ? ' ' : mode[0];
    // Hidden mode must be on before the first element is passed. The message is set in advance and
    // shown only if ST ends nonzero.
    if (first == 'H' || first == 'O') {
      DWSHID("ON", resolution, st);
      monitor = "Cannot produce hidden display.";
      hidden = st == 0;
    }
    std::vector<float> el(2000), co(2000), no(2000);
    for (int k = 1; k <= nrec; ++k) {
      const int nw = ReadRecord("GELMNT1", k, el, st);
      if (nw < 5) continue;
      if (elno) DWSLAB(k, 0, 1, Number(frm::Round(el[1])).data(), 8);
      int nnod = 0;
      ELTNND(frm::Round(el[3]), nnod, st);
      // The node numbers follow the first five words, so a type with 8 nodes needs a record of at
      // least 13.
      if (st != 0 || nnod <= 0 || nw < 5 + nnod) continue;
      std::vector<int> nodes(static_cast<std::size_t>(nnod));
      std::vector<float> coords(3 * static_cast<std::size_t>(nnod));
      bool ok = true;
      for (int j = 0; j < nnod && ok; ++j) {
        const int node = frm::Round(el[static_cast<std::size_t>(5 + j)]);
        nodes[static_cast<std::size_t>(j)] = node;
        // The coordinates are words 2 to 4 counted from 0, hence five words. One unreadable node
        // drops the whole element.
        ok = ReadRecord("GCOORD", node, co, st) >= 5;
        if (!ok) break;
        for (int c = 0; c < 3; ++c) coords[static_cast<std::size_t>(3 * j + c)] = co[static_cast<std::size_t>(2 + c)];
        // A missing GNODE record costs only the label; the element is still drawn.
        if (nono && ReadRecord("GNODE", node, no, st) >= 2) DWSLAB(k, j + 1, 1, Number(frm::Round(no[1])).data(), 8);
      }
      if (!ok) continue;
      DWDELE(k, nnod, nodes.data(), coords.data(), frm::Round(el[3]), st);
      if (st != 0) break;
    }
  }
  if (st != 0) {
    std::string line = FPadded(monitor, 60);
    int ms = 0;
    DWDMON(0.35f, 0.5f, monitor.empty() ? 0 : 1, line.data(), 60, ms);
  }
  // Called only when hidden mode was switched on, and after the loop, so that the elements are
  // already passed on.
  if (hidden) DWBHID();
}
