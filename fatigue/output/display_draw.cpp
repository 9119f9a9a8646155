// Drawing one result on the display being drawn: a hotspot as its two
// segments and three markers, an element of the model with its labels.
#include <array>
#include <string>
#include <vector>

#include "database/access/ds_entries.h"
#include "database/ds.h"
#include "fatigue/core/records.h"
#include "fatigue/output/display.h"
#include "fatigue/output/output_internal.h"
#include "frame/selections.h"
#include "graphics/display/colours.h"
#include "graphics/display/elements.h"
#include "graphics/display/primitives.h"
#include "graphics/kernel/kernel.h"
#include "interface_files/tables/eltype.h"
#include "runtime/messages/messag.h"

namespace sf {
namespace {

// The colours of the objects a result drawing changes, put back at the end.
class SavedColours {
 public:
  // The three colours are read here, so the object must exist before the first EdgeColour call.
  // Built later, it would keep the result's class colour and Restore would put that back.
  SavedColours() {
    for (size_t k = 0; k < kObjects.size(); ++k) DWOCOL("GET", kObjects[k], 1, colours_[k]);
  }
  void Restore() {
    for (size_t k = 0; k < kObjects.size(); ++k) DWOCOL("PUT", kObjects[k], 1, colours_[k]);
  }

 private:
  static constexpr std::array<const char*, 3> kObjects = {"ELEMENT-EDGE", "POLYGON-SURFACE", "LINE"};
  std::array<std::string, 3> colours_;
};

void EdgeColour(std::string_view colour) {
  std::string c = FPadded(colour, 72);
  DWOCOL("PUT", "ELEMENT-EDGE", 1, c);
}

// Label lines of 72 characters, one after the other.
struct Lines {
  std::string block;
  int n = 0;
  // The block stays a whole number of 72-character lines, because DWSLAB gets it with a line count
  // and the length 72: the second line starts at offset 72, a third at 144.
  void Add(std::string_view line) {
    block += FPadded(line, 72);
    ++n;
  }
};

std::string Number8(float v) { return FPadded(std::to_string(Nearest(v)), 8); }

// Shapes 0, 2 and 4 give edges, markers and labels, while DSPHOT adds its plain lines for 1 to 4.
// A hotspot with shape 2 or 4 therefore gets both, and with 1 or 3 just the lines.
bool Undeformed(int shape) { return shape == 0 || shape == 2 || shape == 4; }

void MemberError(int member, int& status) {
  MSGPUT("Error in SFPELE: Member address illegal");
  MSGPUT("IARMEM=$$$$$$$$");
  MSGINT(member);
  MSGUSE(1);
  status = -1;
}

}  // namespace

// A positive MODE is not an error: nothing is drawn and STATUS stays 0.
void SFMARK(int mode, const float p[3], int symbol, int& status) {
  status = 0;
  if (mode > 0) return;
  const int index = DWWGCO(4, dw::PrimitiveCode(4));
  // MARKER takes no coordinates, so the point has to be set by this call first.
  LINE3(p[0], p[1], p[2], 0);
  COTIND(index);
  MSIZE(0);  // the device's own mark, whatever size an earlier drawing left in the kernel
  MARKER(symbol);
}

void DSPHOT(int hot, const Labels& labels, const LabelSlots& slots, std::string_view colour, int shape, int& status) {
  status = 0;
  if (hot == -1) {
    MSGPUT("Error in DSPHOT: Hotspot address illegal");
    MSGPUT("IARHOT=$$$$$$$$");
    MSGINT(hot);
    MSGUSE(1);
    status = -1;
    return;
  }
  SavedColours saved;
  const std::string name = Text(F("HOT.NME"), hot, 12);
  static const char* const kCoord[3] = {"HOT.COH", "HOT.COI", "HOT.COJ"};
  static const char* const kElement[3] = {"HOT.ELH", "HOT.ELI", "HOT.ELJ"};
  float pt[3][3] = {};
  for (int k = 0; k < 3; ++k) {
    const Fld f = F(kCoord[k]);
    double d[3] = {};
    int used = 0;
    if (f.ok && DSADOK(hot, f.tab)) DSDAR1(JGET, f.tab, hot, f.fld, d, 3, used);
    for (int c = 0; c < 3; ++c) pt[k][c] = static_cast<float>(d[c]);
    // The selection of the point's element (ended after the last record).
    int bs = 0;
    FSMBEG(Text(F(kElement[k]), hot, 8), bs);
  }
  for (int k = 0; k < 3; ++k) {
    Lines l;
    if (labels.elements || labels.nodes) {
      l.n = 1;
      l.block = FPadded(k == 0 ? " " + std::string(FTrim(name)) : "", 72);
    }
    const size_t s = static_cast<size_t>(k + 1);
    // The leading blank uses one of the 72 characters, which leaves 71 for the text.
    if (slots.flag[s]) l.Add(" " + slots.text[s].substr(0, 71));
    if (Undeformed(shape) && l.n > 0) DWSLAB(hot, k + 1, l.n, l.block.data(), 72);
  }
  if (Undeformed(shape)) {
    EdgeColour(colour);
    for (int k = 0; k < 2; ++k) {
      int ids[2] = {1, 2};
      float xyz[6] = {pt[k][0], pt[k][1], pt[k][2], pt[k + 1][0], pt[k + 1][1], pt[k + 1][2]};
      int st = 0;
      DWDELE(hot, 2, ids, xyz, 15, st);
      if (st == -1) {
        status = -3;
        return;
      }
    }
    const int symbols[3] = {8, 4, 4};
    for (int k = 0; k < 3; ++k) {
      int ms = 0;
      SFMARK(0, pt[k], symbols[k], ms);
      if (ms == -1) {
        status = -3;
        return;
      }
    }
  }
  if (shape >= 1 && shape <= 4) {
    for (int k = 0; k < 2; ++k) {
      // DWDLIN takes the end points as one array per axis, unlike DWDELE above, which takes them
      // point by point.
      const float x[2] = {pt[k][0], pt[k + 1][0]}, y[2] = {pt[k][1], pt[k + 1][1]}, z[2] = {pt[k][2], pt[k + 1][2]};
      int st = 0;
      DWDLIN(hot, x, y, z, -1, st);
      if (st == -1) {
        status = -3;
        return;
      }
    }
  }
  saved.Restore();
}

void SFPELE(int member, const Labels& labels, const LabelSlots& slots, std::string_view colour, int shape,
            int& status) {
  status = 0;
  if (member == -1) return MemberError(member, status);
  SavedColours saved;
  // The first connected entry is the element number under which the model record is read. Without
  // it there is nothing to draw, and the member is reported as illegal.
  const std::vector<int> con = Ints(F("MEM.CON"), member, 5);
  FileRecord el;
  if (con.empty() || el.Read("GELMNT1", {con[0]}) != 0) return MemberError(member, status);
  // The order is element number, material, value. It matters because DWSLAB gets at most two of
  // these lines: with both settings on, the value would be the third and is not passed.
  Lines element;
  if (labels.elements) element.Add(" " + Number8(el.w(2)));
  if (labels.materials) {
    const std::vector<std::string> mats = Texts(F("MEM.MAT"), member, 8, 5);
    element.Add(" " + (mats.empty() ? std::string() : std::string(FTrimBoth(mats[0]))));
  }
  if (slots.flag[0]) element.Add(slots.text[0]);
  const int type = el.i(4);
  int nnod = 0, ierr = 0;
  ELTNND(type, nnod, ierr);
  // Node k uses label slot k and slot 0 belongs to the element, so 21 slots allow at most 20
  // nodes. A larger count would index past the slot arrays.
  if (ierr != 0 || nnod <= 0 || nnod > LabelSlots::kSlots - 1) return MemberError(member, status);
  std::vector<int> ids(static_cast<size_t>(nnod));
  std::vector<float> xyz(3 * static_cast<size_t>(nnod));
  for (int k = 1; k <= nnod; ++k) {
    const int node = el.i(5 + k);
    FileRecord co;
    if (co.Read("GCOORD", {node}) != 0) return MemberError(member, status);
    // Coordinates are packed node by node: node 1 fills entries 0 to 2, node 2 entries 3 to 5.
    for (int c = 0; c < 3; ++c) xyz[static_cast<size_t>(3 * (k - 1) + c)] = co.w(3 + c);
    ids[static_cast<size_t>(k - 1)] = node;
    Lines l;
    if (labels.nodes) {
      FileRecord no;
      no.Read("GNODE", {node});
      // The label shows the number held in the GNODE record, not the index NODE by which the
      // record is found.
      l.Add(Number8(no.w(2)));
    }
    if (slots.flag[static_cast<size_t>(k)]) l.Add(slots.text[static_cast<size_t>(k)]);
    if (Undeformed(shape)) {
      EdgeColour(colour);
      if (element.n > 0) DWSLAB(member, 0, std::min(element.n, 2), element.block.data(), 72);
      if (l.n > 0) DWSLAB(member, k, std::min(l.n, 2), l.block.data(), 72);
    }
  }
  if (Undeformed(shape)) {
    EdgeColour(colour);
    if (element.n > 0) DWSLAB(member, 0, std::min(element.n, 2), element.block.data(), 72);
    int st = 0;
    // The corner numbers and coordinates must be in the same order as the node places used for the
    // labels, since both count k from 1 along the element record.
    DWDELE(member, nnod, ids.data(), xyz.data(), type, st);
    if (st == -1) {
      status = -3;
      return;
    }
  }
  saved.Restore();
}

}  // namespace sf
