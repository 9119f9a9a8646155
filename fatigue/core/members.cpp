// Transfer of the elements of the treated types as members.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/core_internal.h"
#include "fatigue/core/transfer.h"
#include "frame/geometry.h"
#include "frame/state.h"
#include "interface_files/tables/eltype.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "runtime/messages/messag.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/text/ftext.h"

namespace {

// The report of the elements that are not treated: rows of up to six
// (number, type) pairs with the running count.
class Untreated {
 public:
  // The heading is written with the first untreated element, so a model without any gives no
  // table. A call to Flush must follow each Add to keep the row within six pairs.
  void Add(int external, int type) {
    if (count_ == 0) {
      MSGPUT("Elements not Treated by VERGOL");
      MSGATX(0, "....... :");
      MSGPUT(" ");
      MSGPUT("Elmnt Type Elmnt Type Elmnt Type Elmnt Type Elmnt Type Elmnt Type #EleAcc");
      MSGPUT("========== ========== ========== ========== ========== ========== =======");
      MSGUSE(0);
    }
    ++count_;
    char pair[32];
    // A pair is 7 + 1 + 3 = 11 characters wide as long as the numbers fit their fields; the
    // padding in Flush counts on this 11.
    std::snprintf(pair, sizeof pair, "%7d %-3d", external, type);
    row_.emplace_back(pair);
  }
  // Gives the row when it is full, or at the last element.
  void Flush(bool last) {
    // An empty row gives nothing even at the last element, so treated elements can call Flush
    // freely.
    if (row_.empty() || (!last && row_.size() < 6)) return;
    std::string line;
    for (const std::string& p : row_) line += (line.empty() ? "" : " ") + p;
    char n[16];
    std::snprintf(n, sizeof n, "%8d", count_);
    // The row may hold at most six pairs: with seven, 66 - 77 = -11 would turn into a huge length
    // in the cast to size_t.
    line += std::string(static_cast<size_t>(66 - 11 * static_cast<int>(row_.size())), ' ') + n;
    MSGPUT(line);
    MSGUSE(0);
    if (last) sf::Say(0, {" "});
    row_.clear();
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
  std::vector<std::string> row_;
};

// Puts member MEMBER into the member list of joint REC.
void LinkJoint(sf::Fld mem, int rec, int member, int node) {
  // A value of -1 marks a free place, and SFCJNT fills new lists with it. A list of 12, 15, -1, -1
  // that gets member 18 becomes 12, 15, 18, -1.
  std::vector<int> list = sf::Ints(mem, rec, sf::kMembersPerJoint);
  const auto free = std::find(list.begin(), list.end(), -1);
  if (list.size() >= static_cast<size_t>(sf::kMembersPerJoint) && free != list.end()) {
    *free = member;
  } else if (list.size() < static_cast<size_t>(sf::kMembersPerJoint)) {
    list.push_back(member);
  } else {
    // The list is full: the joint keeps its members, the new one is reported and not entered, and
    // the transfer goes on.
    int in = 5, out = 6;
    BRUNIT(2, in, out);
    rt::UnitLine(out, " Too many Members connected to Joint " + std::to_string(node));
    return;
  }
  sf::SetInts(mem, rec, list);
}

// The joints of the NODES nodes of element record E, stored for member
// record REC, which each joint lists in turn.
void LinkJoints(const sf::FileRecord& e, int nodes, int rec) {
  // Nodes are matched by JNT.INT, which SFCJNT fills, so the joints must be transferred before the
  // members.
  const sf::Fld jnt = sf::F("MEM.JNT"), jntint = sf::F("JNT.INT"), jntmem = sf::F("JNT.MEM");
  std::vector<int> joints(static_cast<size_t>(nodes), -1);
  for (int k = 0; k < nodes; ++k) {
    // The node numbers start at word 6: an element with two nodes has them in words 6 and 7.
    const int node = e.i(6 + k);
    const int j = sf::FindInt(jntint, node);
    if (j < 1) {
      MSGPUT("Node $$$$$$$$ is not Joint.");
      MSGINT(node);
      MSGUSE(0);
      // The place of a node without a joint stays -1, so the other joints keep their position
      // along the element.
      continue;
    }
    joints[static_cast<size_t>(k)] = j;
    LinkJoint(jntmem, j, rec, node);
  }
  sf::SetInts(jnt, rec, joints);
}

// The closing report of a transfer that did not fail: members without
// result transformation, missing points, and the counts (STATUS 1 when no
// member was transferred).
void ReportTransfer(int members, int untreated, int axesFailures, const std::string& axesMember, bool noPoints,
                    int& status) {
  if (axesFailures > 0) {
    MSGPUT("Result transformation not defined for");
    // Only the name of the last failing member is kept, so a name is given when there is exactly
    // one and a count otherwise.
    if (axesFailures > 1) {
      MSGAIN(1, axesFailures);
      MSGATX(1, "members.");
    } else {
      MSGATX(1, "the member:");
      MSGATX(1, sf::Left(axesMember));
    }
    MSGPUT("Using element transformation failed.");
    MSGPUT(" ");
    MSGUSE(2);
  }
  if (noPoints) sf::Say(2, {"SFCMEM: RDPOINTS missing on KIN-file.", "Please read QUISTENAL status list."});
  if (members > 0) {
    MSGPUT("Number of Elements Transferred....... :");
    MSGAIN(1, members);
    if (untreated > 0) {
      MSGPUT("Number of Non Vergol Elements........ :");
      MSGAIN(1, untreated);
    }
    MSGPUT(" ");
    MSGUSE(0);
  } else {
    sf::Say(0, {"No Elements Transferred"});
    // With members transferred, STATUS is left as the caller set it.
    status = 1;
  }
}

// The report of COUNT elements whose material was not found (STATUS -1).
void ReportMissingMaterials(int count, int& status) {
  MSGPUT("Erroneus material reference number for");
  MSGAIN(1, count);
  MSGATX(1, "elements read by Vergol.");
  MSGPUT("Note that Vergol");
  MSGATX(1, "reads only the MISOSEL material");
  MSGATX(1, "records on the KIN file, i.e.");
  MSGATX(1, "linear elastic isotropic");
  MSGATX(1, "materials. NO OTHER material types");
  MSGATX(1, "can be applied in Vergol.");
  MSGUSE(2);
  status = -1;
}

}  // namespace

// Runs through the GELMNT1 records by index and makes one MEM record for each treated element,
// then adds joints, material, eccentricities, transformation and axes from further records. It
// looks up JNT.INT and MAT.NAM, so SFCJNT and SFCMAT have to run first. A toolkit or database
// failure ends the loop with STATUS -1; records stored by then are not removed here.
void SFCMEM(int& status) {
  status = 0;
  if (frm::SessionIndex() <= 0) frm::SetSessionIndex(1);
  const int session = frm::SessionIndex();
  int types[200] = {}, ntypes = 200, st = 0;
  DAGEIA("VERGOL ELEMENTS", 200, 1, ntypes, types, st);
  sf::Say(0, {"Transferring Members................. : Please wait"});
  const sf::Fld nam = sf::F("MEM.NAM"), txt = sf::F("MEM.TXT"), typ = sf::F("MEM.TYP"), con = sf::F("MEM.CON"),
                sec = sf::F("MEM.SEC"), len = sf::F("MEM.LEN"), mat = sf::F("MEM.MAT"), ecc = sf::F("MEM.ECC"),
                loc = sf::F("MEM.LOC"), cos = sf::F("MEM.COS"), key = sf::F("MEM.KEY"), fck = sf::F("MEM.FCK"),
                chk = sf::F("MEM.CHK"), nsp = sf::F("MEM.NSP");
  const sf::Fld jntint = sf::F("JNT.INT"), matnam = sf::F("MAT.NAM"), posval = sf::F("POS.VAL");
  // The first two POS.VAL records, or -1 where there are fewer; members with nodes get the first
  // as MEM.CHK and the second as MEM.FCK.
  const int pos1 = sf::Next(posval, -1), pos2 = pos1 > 0 ? sf::Next(posval, pos1) : -1;
  int n = 0, maxref[3] = {}, nref = 0;
  GNRC73("GELMNT1", n, maxref, nref, st);
  // A failed count is handled as no elements: the loop is skipped and the closing report sets
  // STATUS 1.
  if (st != 0) n = 0;

  Untreated untreated;
  int members = 0, missingMaterials = 0, axesFailures = 0;
  bool noPoints = false, failed = false;
  std::string axesMember;
  sf::FileRecord e, g, p;
  for (int i = 1; i <= n && !failed; ++i) {
    st = e.Read("GELMNT1", {i});
    if (st == kif::kRecordEmpty) {
      // The row is also flushed for an empty record, since it may be the last one and a
      // part-filled row would otherwise be lost.
      untreated.Flush(i == n);
      continue;
    }
    // FAILED also suppresses the closing report after the loop.
    auto toolkitFailure = [&]() {
      MSGPUT("SFCMEM Error from KIFTOOL:");
      status = -1;
      failed = true;
    };
    if (st != 0) {
      toolkitFailure();
      break;
    }
    const int external = e.i(2), internal = e.i(3), type = e.i(4);
    int nodes = 0;
    // Type T is treated when place T - 1 of the table holds T itself, so type 15 needs types[14]
    // == 15. The range test must come first, as it guards the index.
    bool treated = type >= 1 && type <= 200 && types[type - 1] == type;
    if (treated) {
      int es = 0;
      ELBNNE(type, nodes, es);
      nodes = std::clamp(nodes, 0, 20);
      // An element of a treated type is still listed as untreated when word 5 is not 0.
      treated = e.i(5) == 0;
    }
    if (!treated) {
      untreated.Add(external, type);
      untreated.Flush(i == n);
      continue;
    }
    FField tname(8), tline(72);
    const FText lines[1] = {tline.text()};
    int nname = 0, nline = 0;
    GTXT73("TDELEMNT", &i, 1, tname, nname, 1, lines, nline, st);
    // These three statuses mean that the element has no text record. That is no error: the name is
    // then made from the external number and the text is "NONE".
    const bool noText = st == kif::kOutsidePointerTable || st == kif::kRecordEmpty || st == kif::kNoPointerTable;
    if (!noText && st != 0 && st != kif::kLongerThanBuffer) {
      toolkitFailure();
      break;
    }
    const std::string name = !noText && nname >= 1 ? std::string(tname.view()) : sf::NumberName(external);
    const std::string text = noText ? "NONE" : std::string(tline.trimmed());
    // Sizes and fields go in pairs, so both arrays need the same order. The 12 for MEM.COS matches
    // the 12 axis values stored further down.
    const int sizes[5] = {3, 3, 3, 3, 12};
    const int fields[5] = {con.fld, sec.fld, len.fld, mat.fld, cos.fld};
    int rec = -1;
    DSRECV(nam.tab, 5, sizes, fields, rec, st);
    if (st != 0) {
      MSGPUT("SFCMEM: Error from DSRECV:");
      status = -1;
      failed = true;
      break;
    }
    ++members;
    sf::SetText(nam, rec, name, 8);
    sf::SetText(txt, rec, text.empty() ? " " : text);
    sf::SetInt(typ, rec, type);
    sf::SetInt(key, rec, session);
    const int three[3] = {internal, internal, internal};
    sf::SetInts(con, rec, three);

    // Elements without nodes have no joints to link and get no MEM.FCK and MEM.CHK below.
    if (nodes > 0 && jntint.ok) LinkJoints(e, nodes, rec);

    st = g.Read("GELREF1", {i});
    if (st != 0 && st != kif::kLongerThanBuffer) {
      toolkitFailure();
      break;
    }
    const int matno = g.i(3);
    const std::string matname = sf::NumberName(matno);
    // SFCMAT names materials by NumberName, so the same text is searched for here. A missing
    // material does not stop the transfer: the name is stored all the same and the count is
    // reported after the loop.
    if (sf::FindText(matnam, matname) < 1) {
      MSGPUT("Material reference number");
      MSGAIN(1, matno);
      MSGATX(1, "for element");
      MSGATX(1, sf::Left(name));
      MSGATX(1, "is not found!!");
      MSGUSE(2);
      ++missingMaterials;
    }
    sf::SetTexts(mat, rec, {matname, matname, matname}, 8);
    // Per-node lists after word 13: those of GEONO, FIXNO, ECCNO and TRANSNO
    // that are negative, -k taking k words per node.
    const int geono = g.i(10), fixno = g.i(11), eccno = g.i(12), transno = g.i(13);
    auto words = [&](int v) { return v < 0 ? static_cast<long long>(-static_cast<long long>(v)) * nodes : 0LL; };
    // With two nodes, GEONO -1, FIXNO 0 and ECCNO -1, the GEONO list takes words 14 and 15, the
    // ECCNO list starts at 16 and the TRANSNO list at 18. The sums are in 64 bits so that large
    // counts do not overflow.
    long long at = 14 + words(geono) + words(fixno);
    if (eccno > 0) {
      const int one[1] = {eccno};
      sf::SetInts(ecc, rec, one);
    } else if (eccno < 0) {
      std::vector<int> list;
      // At most 20 eccentricity numbers are kept, but the step over the list below still uses its
      // full length.
      for (long long k = 0; k < words(eccno) && list.size() < 20; ++k)
        list.push_back(g.i(static_cast<int>(std::min(at + k, 2147483647LL))));
      sf::SetInts(ecc, rec, list);
    }
    at += words(eccno);
    if (transno > 0) sf::SetInt(loc, rec, transno);
    // Of a list per node, only the first entry is stored.
    if (transno < 0) sf::SetInt(loc, rec, g.i(static_cast<int>(std::min(at, 2147483647LL))));

    st = p.Read("RDPOINTS", {1, i});
    const bool points = st == 0 || st == kif::kLongerThanBuffer;
    if (!points) noPoints = true;
    const int npoints = points ? p.i(6) : 0;
    sf::SetInt(nsp, rec, npoints);
    std::vector<float> axes(12, 0.0f);
    if (points && p.i(8) > 0) {
      const int ijk = p.i(7);
      // IJK packs three factors in decimal digits, two each for the last two: 20301 gives 2 * 3 *
      // 1 = 6. With two points the axes then start at word 10 + 6 + 6 = 22 and end at word 33.
      const long long first =
          10LL + 3LL * npoints + static_cast<long long>(ijk / 10000) * (ijk / 100 % 100) * (ijk % 100);
      for (int k = 0; k < 12; ++k)
        axes[static_cast<size_t>(k)] = p.w(static_cast<int>(std::clamp(first + k, 0LL, 2147483647LL)));
    } else {
      int ax = 0;
      FGELAX(internal, axes.data(), ax);
      if (ax != 0) {
        ++axesFailures;
        axesMember = name;
      } else if (!points) {
        noPoints = false;
      }
    }
    sf::SetReals(cos, rec, axes);
    if (nodes > 0) {
      sf::SetInt(fck, rec, pos2);
      sf::SetInt(chk, rec, pos1);
    }
    untreated.Flush(i == n);
  }

  if (!failed) ReportTransfer(members, untreated.count(), axesFailures, axesMember, noPoints, status);
  // This comes after ReportTransfer so that STATUS -1 replaces the 0 or 1 set there. It also runs
  // when the loop was broken off.
  if (missingMaterials > 0) ReportMissingMaterials(missingMaterials, status);
}
