// Transfer of the model of a superelement: materials, joints and named
// sets.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/sets/travem.h"
#include "fatigue/core/core_internal.h"
#include "fatigue/core/transfer.h"
#include "frame/state.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/system/run_start.h"
#include "runtime/text/ftext.h"

namespace sf {
namespace {

// The one store of the model extents, in the order smallest and largest of the first coordinate,
// then of the second and the third. It holds zeros until SFCJNT first runs.
std::array<float, 6>& Extents() {
  static std::array<float, 6> e{};
  return e;
}

// An index of 0 or less is set to 1 in the frame itself, so later callers see the same value.
int SessionKey() {
  if (frm::SessionIndex() <= 0) frm::SetSessionIndex(1);
  return frm::SessionIndex();
}

// A text record: its name (when it has one) and first line. FOUND false
// for 7305, 7306 and 7309; STATUS the toolkit's status.
struct NamedText {
  bool found = false, named = false;
  std::string name, line;
  int status = 0;
};

// A missing record comes back with STATUS 0 and FOUND false, and a text too long for the buffer
// counts as read. Other statuses are passed on, so callers test STATUS first and then NAMED; NAME
// means nothing unless NAMED is true.
NamedText ReadText(std::string_view group, int ref, int namelen) {
  NamedText t;
  FField name(namelen), line(72);
  const FText lines[1] = {line.text()};
  int nname = 0, nline = 0;
  GTXT73(group, &ref, 1, name, nname, 1, lines, nline, t.status);
  if (t.status == kif::kOutsidePointerTable || t.status == kif::kRecordEmpty || t.status == kif::kNoPointerTable) {
    t.status = 0;
    return t;
  }
  if (t.status == kif::kLongerThanBuffer) t.status = 0;
  t.found = t.status == 0;
  t.named = t.found && nname >= 1;
  t.name = std::string(name.view());
  t.line = std::string(line.view());
  return t;
}

void ModelError(std::string_view what, std::string_view routine, std::string_view call, int status) {
  MSGPUT(what);
  MSGPUT("Routine $$$$$$, Call to $$$$$$, Status = $$$$$");
  // The values are given in the order of the $ fields in the text: routine, call, status.
  MSGTXT(routine);
  MSGTXT(call);
  MSGINT(status);
  MSGPUT("Please contact your KALIX representative");
  MSGPUT(" ");
  MSGUSE(0);
}

}  // namespace

// The pointer leads into the shared store: it stays valid for the whole run, and the six values
// change when SFCJNT runs again.
const float* ModelExtents() { return Extents().data(); }
void ResetModelExtentsForTests() { Extents() = {}; }

std::function<bool()> SnapshotModelExtentsForTests() {
  // KEPT is a copy taken now, so the returned function puts back these values whatever has been
  // stored since.
  return [kept = Extents()] {
    Extents() = kept;
    return true;
  };
}

}  // namespace sf

// Reads the MISOSEL records in file order and makes one MAT record for each, named by the material
// number in word 2. SFCMEM later finds the material of an element by this name.
void SFCMAT(int& status) {
  status = 0;
  sf::Say(0, {"Transferring Materials............... : Please wait"});
  const sf::Fld nam = sf::F("MAT.NAM"), idx = sf::F("MAT.IDX"), txt = sf::F("MAT.TXT"), typ = sf::F("MAT.TYP"),
                pro = sf::F("MAT.PRO"), vis = sf::F("MAT.VIS"), key = sf::F("MAT.KEY"), uts = sf::F("MAT.UTS");
  int count = 0;
  int st = 0;
  POSI73("MISOSEL", 0, st);
  sf::FileRecord r;
  // A missing pointer table is turned into the normal end of the group before anything is read, so
  // such a file is reported as having no materials and not as an error.
  for (st = st == kif::kNoPointerTable ? kif::kEndOfGroupType : r.Next("MISOSEL");
       st == 0 || st == kif::kLongerThanBuffer; st = r.Next("MISOSEL")) {
    // Values from word 3 on: the record length less 1, at least 8; words
    // beyond the record are 0.
    const int n = std::max(r.nw - 1, 8);
    std::vector<float> v(static_cast<size_t>(n), 0.0f);
    for (int k = 0; k < n; ++k) v[static_cast<size_t>(k)] = r.w(3 + k);
    // These two values replace what was read from words 8 and 9, so they must follow the copy
    // loop; the minimum length of 8 ensures that both places exist. A first value of 2.1e11 gives
    // 2.0e8 and 3.0e8.
    v[5] = v[0] / 1050.0f;
    v[6] = 1.5f * v[5];
    int rec = -1, ds = 0;
    // The length of MAT.PRO is fixed here for each record, so N must be the size of the list
    // stored below.
    DSRECV(nam.tab, 1, &n, &pro.fld, rec, ds);
    if (ds != 0) break;
    sf::SetText(nam, rec, sf::NumberName(r.i(2)), 8);
    sf::SetInt(idx, rec, 1);
    sf::SetText(txt, rec, "NONE");
    sf::SetText(typ, rec, "MISOSEL");
    sf::SetReals(pro, rec, v);
    // A value of 1 would mark the material as deleted for SFCADR.
    sf::SetInt(vis, rec, 0);
    sf::SetInt(key, rec, sf::SessionKey());
    sf::SetInt(uts, rec, frm::UnitsIndex());
    ++count;
  }
  if (st != kif::kEndOfGroupType && st != kif::kNoPointerTable) {
    MSGPUT("An error has occured during the transfer of materials");
    MSGPUT("Routine SFCMAT, Call to $$$$$$, Status = $$$$$");
    MSGTXT("GREC73");
    MSGINT(st);
    MSGPUT("Please contact your KALIX representative");
    MSGPUT(" ");
    MSGUSE(0);
    return;
  }
  if (count == 0) {
    sf::Say(2, {"No materials found for this superelement.", " "});
    return;
  }
  MSGPUT("Number of Materials Transferred...... :");
  MSGAIN(1, count);
  MSGPUT("  ");
  MSGUSE(0);
}

// Makes one JNT record for each GNODE record, with name and text from TDNODE, coordinates from
// GCOORD and, where there are any, boundary values from BNBCD. It also gathers the extents of the
// model. The member lists are left empty for SFCMEM to fill.
void SFCJNT(int& status) {
  status = 0;
  std::array<float, 6>& ext = sf::Extents();
  // Smallest and largest start the wrong way round, so the first joint replaces both. They stay so
  // when no joint is read.
  ext = {1e10f, -1e10f, 1e10f, -1e10f, 1e10f, -1e10f};
  sf::Say(0, {"Transferring Joints.................. : Please wait"});
  const sf::Fld nam = sf::F("JNT.NAM"), in = sf::F("JNT.INT"), txt = sf::F("JNT.TXT"), xyz = sf::F("JNT.XYZ"),
                bco = sf::F("JNT.BCO"), mem = sf::F("JNT.MEM"), me2 = sf::F("JNT.ME2"), cho = sf::F("JNT.CHO"),
                ch2 = sf::F("JNT.CH2"), key = sf::F("JNT.KEY");
  int n = 0, maxref[3] = {}, nref = 0, st = 0;
  GNRC73("GNODE", n, maxref, nref, st);
  // Gives the message and hands the status to the caller; joints stored before the failure are not
  // removed here.
  auto fail = [&](std::string_view call, int s) {
    sf::ModelError("An error occurred during the transfer of joints", "SFCJNT", call, s);
    status = s;
  };
  // Without a node table the loop is skipped, and the routine ends with the "No joints found"
  // report and STATUS 1.
  if (st == kif::kNoPointerTable) n = 0;
  if (st != 0 && st != kif::kNoPointerTable) return fail("GNRC73", st);
  const int session = sf::SessionKey();
  // The value -1 is the free place that LinkJoint looks for, so the lists need their full length
  // from the start.
  const std::vector<int> none(sf::kMembersPerJoint, -1);
  const std::array<int, 2> unset = {-1, -1};
  int count = 0;
  sf::FileRecord r;
  for (int i = 1; i <= n; ++i) {
    st = r.Read("GNODE", {i});
    if (st == kif::kNoPointerTable) continue;
    if (st != 0) return fail("GRES73", st);
    const int external = r.i(2), internal = r.i(3);
    sf::NamedText t = sf::ReadText("TDNODE", internal, 8);
    if (t.status != 0) return fail("GTXT73", t.status);
    std::string name = sf::NumberName(external), text = "NONE";
    // The text line is taken only together with a name; a record with a text but no name leaves
    // "NONE".
    if (t.named) {
      FField upper(8, t.name);
      BRUPCA(upper);
      name = std::string(upper.view());
      text = t.line;
    }
    const int sizes[2] = {sf::kMembersPerJoint, sf::kMembersPerJoint};
    const int fields[2] = {mem.fld, me2.fld};
    int rec = -1;
    DSRECV(nam.tab, 2, sizes, fields, rec, st);
    if (st != 0) return fail("DSRECV", st);
    ++count;
    sf::SetText(nam, rec, name, 8);
    // LinkJoints finds the joint of an element node by this internal number.
    sf::SetInt(in, rec, internal);
    sf::SetInt(key, rec, session);
    sf::SetText(txt, rec, FTrim(text));
    sf::SetInts(mem, rec, none);
    sf::SetInts(me2, rec, none);
    st = r.Read("GCOORD", {i});
    if (st != 0) return fail("GRES73", st);
    const float c[3] = {r.w(3), r.w(4), r.w(5)};
    for (int k = 0; k < 3; ++k) {
      // Coordinate K uses places 2K and 2K + 1, so the second coordinate is in places 2 and 3.
      // Values 3 and then -2 give smallest -2 and largest 3.
      ext[static_cast<size_t>(2 * k)] = std::min(ext[static_cast<size_t>(2 * k)], c[k]);
      ext[static_cast<size_t>(2 * k + 1)] = std::max(ext[static_cast<size_t>(2 * k + 1)], c[k]);
    }
    sf::SetReals(xyz, rec, c);
    sf::SetInts(cho, rec, unset);
    sf::SetInts(ch2, rec, unset);
    st = r.Read("BNBCD", {i});
    if (st == 0 || st == kif::kLongerThanBuffer) {
      const float b[6] = {r.w(4), r.w(5), r.w(6), r.w(7), r.w(8), r.w(9)};
      sf::SetReals(bco, rec, b);
    } else if (st != kif::kOutsidePointerTable && st != kif::kRecordEmpty && st != kif::kNoPointerTable) {
      return fail("GRES73", st);
    }
  }
  if (count == 0) {
    sf::Say(0, {"Error......................No joints found", "Therefore..................Superelement ignored"});
    status = 1;
    return;
  }
  MSGPUT("Number of Joints Transferred......... :");
  MSGAIN(1, count);
  MSGUSE(0);
}

// Reads the GSETMEMB records in file order: word 2 is the set number, word 4 the kind (1 nodes, 2
// elements) and the members start at word 6. Records that follow each other with the same number
// belong to one set. The names are searched for in MEM.NAM and JNT.NAM, so joints and members must
// be transferred first.
void SFCSET(int& status) {
  status = 0;
  sf::Say(0, {"Transferring Named Sets.............. : Please wait"});
  int n = 0, maxref[3] = {}, nref = 0, st = 0;
  GNRC73("GSETMEMB", n, maxref, nref, st);
  if (st != 0 || n <= 0) {
    // A file without sets is no error; STATUS stays 0.
    sf::Say(0, {"No Sets Transferred", " "});
    return;
  }
  const sf::Fld memnam = sf::F("MEM.NAM"), jntnam = sf::F("JNT.NAM"), setnam = sf::F("SET.NAM");
  const int dataset = sf::CurrentDataSet();
  int elementSets = 0, nodeSets = 0;
  // The set being counted: its number, name, kind and member counts.
  int kind = 0, inFile = 0, found = 0;
  bool open = false;
  std::string name;
  auto report = [&]() {
    // Clearing OPEN makes a second call do nothing, so a set is reported once. With 10 members in
    // the file and 7 found, the line says that 7 are transferred.
    if (!open) return;
    open = false;
    char six[16];
    std::snprintf(six, sizeof six, "%6d", inFile);
    const bool elements = kind == 2;
    std::string line = "Set " + sf::Left(name) + " has " + six + " ";
    if (found == 0) {
      line += elements ? "elements. No  elements are transferred" : "joints.   No  joints   are transferred";
    } else if (found < inFile) {
      line += std::string(elements ? "elements." : "joints.  ") + " " + std::to_string(found) +
              (elements ? " elements are transferred" : " joints   are transferred");
    } else {
      line += elements ? "elements. All elements are transferred" : "joints.   All joints   are transferred";
    }
    MSGPUT(line);
    MSGUSE(0);
  };
  auto toolkitError = [&](int s) {
    MSGPUT("SFCSET Error from KIFTOOL: Status = $$$$$$$$");
    MSGINT(s);
    MSGUSE(1);
    status = -1;
  };
  POSI73("GSETMEMB", 0, st);
  if (st != 0) return toolkitError(st);
  int named = 0;  // the number of the last set whose name was found
  sf::FileRecord r, m;
  for (int rec = 1; rec <= n; ++rec) {
    st = r.Next("GSETMEMB");
    if (st == kif::kEndOfGroupType) break;
    if (st != 0 && st != kif::kLongerThanBuffer) return toolkitError(st);
    const int setno = r.i(2), setkind = r.i(4);
    if (setkind != 1 && setkind != 2) continue;
    // A record with the number of the last named set continues that set: the name is not read
    // again and the counts run on.
    if (setno != named) {
      sf::NamedText t = sf::ReadText("TDSETNAM", setno, 8);
      // Only negative statuses stop the transfer; a positive one leaves the set without a name,
      // and its record is skipped with the message below.
      if (t.status < 0) return toolkitError(t.status);
      if (!t.named) {
        MSGPUT("Missing name for set number");
        MSGAIN(1, setno);
        MSGATX(1, ", set will not be stored.");
        MSGPUT(" ");
        MSGUSE(1);
        continue;
      }
      // The previous set must be reported before its name, kind and counts are overwritten.
      report();
      named = setno;
      name = sf::Right(t.name, 8);
      inFile = found = 0;
      open = true;
      kind = setkind;
    }
    const sf::Fld key = setkind == 2 ? memnam : jntnam;
    int iset = -1;
    for (int k = 6; k <= r.nw; ++k) {
      const int member = r.i(k);
      ++inFile;
      // The set holds record indices, while the names come from external numbers, so the record is
      // read for its word 2. It goes into M because R still holds the member list being walked.
      st = m.Read(setkind == 2 ? "GELMNT1" : "GNODE", {member});
      if (st != 0 && st != kif::kLongerThanBuffer) {
        // The file's sets should name only its own elements and nodes.
        MSGPUT(setkind == 2 ? "Element $$$$$$$$ of set" : "Node $$$$$$$$ of set");
        MSGINT(member);
        MSGATX(1, sf::Left(name));
        MSGATX(1, "cannot be read; it is left out of the set.");
        MSGUSE(2);
        continue;
      }
      const int obj = sf::FindText(key, sf::NumberName(m.i(2)));
      // The object is in the file but was not transferred; it counts in INFILE and not in FOUND,
      // which shows in the report.
      if (obj < 1) continue;
      // The set is looked up or made only when a first member is found, so a set with nothing
      // transferred is not created. A continuation record finds the set by name and adds to it,
      // and the set is not counted twice.
      if (iset < 1) {
        int exists = 0;
        DMSETN(name, key.tab, iset, exists);
        if (!exists) {
          DMNEWS(iset);
          DMADDT(iset, dataset, 0, key.tab);
          sf::SetText(setnam, iset, name, 8);
          ++(setkind == 2 ? elementSets : nodeSets);
        }
      }
      DMADDO(iset, dataset, 0, key.tab, obj);
      ++found;
    }
  }
  // The last set has no following one to close it.
  report();
  if (elementSets == 0 && nodeSets == 0) {
    sf::Say(0, {"No Sets Transferred", " "});
    return;
  }
  sf::RefreshSetLists();
  MSGPUT("Number of Member Sets Transferred.... :");
  MSGAIN(1, elementSets);
  MSGPUT("Number of Joint Sets Transferred..... :");
  MSGAIN(1, nodeSets);
  MSGPUT(" ");
  MSGUSE(0);
}
