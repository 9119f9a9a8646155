/*
 * Runs two assignment dialogs over a chosen set of elements: SFMSCF multiplies five partial
 * factors into K-factors and stores them on the elements, and SFMSNC gives their check positions
 * an SN curve. In both, the update actions fill dialog keys and the accept actions read those keys
 * back, walk the elements named by the "MemNam" field and write to the database. One static
 * AssignState lives across calls, holding the factors, the first-time flags and the position texts
 * that a later fill action delivers. A walk begun with FSMBEG is closed with FSMEND on each way
 * out, before messages or further dialog puts.
 */
#include "fatigue/hotspots/kfactors.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "fatigue/core/lookup.h"
#include "fatigue/core/records.h"
#include "fatigue/hotspots/hotspots_internal.h"
#include "frame/helpers.h"
#include "frame/selections.h"
#include "interface_files/tables/eltype.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "runtime/system/failures.h"
#include "ui/appif.h"

namespace sf {
namespace {

// The 24 factors form four groups of six: plain, axial, bending, shear. The code uses slots 1 to 5
// of a group and leaves slot 0 alone, so the bending factors are at 13 to 17.
struct AssignState {
  std::array<float, 24> factors{};
  bool loaded = false;
  bool first_plain = true, first_type = true;
  bool one_element = false;  // the last walk of SFMSNC met exactly one element
  std::vector<std::string> position_texts;
};

AssignState& State() {
  static AssignState s;
  return s;
}

// The order within each five must match the slots of the factor array, since keys and values are
// paired by index alone. The type keys hold the axial, bending and shear blocks in that order.
const char* const kPlainKeys[5] = {"Kgf", "Kwf", "Kef", "Kmf", "Klf"};
const char* const kTypeKeys[15] = {"AxiKgf", "AxiKwf", "AxiKef", "AxiKmf", "AxiKlf", "BndKgf", "BndKwf", "BndKef",
                                   "BndKmf", "BndKlf", "ShrKgf", "ShrKwf", "ShrKef", "ShrKmf", "ShrKlf"};

// Reads the stored defaults once. Later calls return early, so values that Product has taken from
// the dialog are not overwritten.
void LoadFactors() {
  AssignState& s = State();
  if (s.loaded) return;
  int n = 24, st = 0;
  DAGERA("SHELL SCF", 24, 1, n, s.factors.data(), st);
  s.loaded = true;
}

// The element field under "MemNam" (right-adjusted in 8).
std::string ElementField() {
  // The status is dropped because a key without a value gives blanks, and the callers treat a
  // blank field as a case of its own.
  int st = 0;
  return hs::BufferRight("MemNam", 8, st);
}

// Touches status only on failure, so callers must have set it to 0 before and can test it
// afterwards.
bool PutElementField(std::string_view who, const std::string& text, int& status) {
  int st = 0;
  XSPTXT("MemNam", Right(text, 8), st);
  if (st != 0) {
    Say(2, {std::string(who) + " Error from DS"});
    status = 1;
    return false;
  }
  return true;
}

// Forces "Current" when asked to; otherwise puts back what the field already holds, with "Current"
// in place of blanks.
void PrimeElementField(std::string_view who, bool current, int& status) {
  std::string field = current ? "Current" : ElementField();
  if (FTrim(field).empty()) field = "Current";
  PutElementField(who, field, status);
}

// Puts group values into the factor keys; clears FLAG when the last put
// succeeded.
void PrimeFactors(bool stress_types, int& status) {
  // The plain and the stress-type keys have separate flags, so each set is filled once and factors
  // typed by the user survive later updates of the dialog.
  AssignState& s = State();
  bool& flag = stress_types ? s.first_type : s.first_plain;
  if (!flag) return;
  LoadFactors();
  int st = 0;
  if (stress_types) {
    // Keys advance by five per group but slots by six. For g = 1 and k = 2 the key is number 7,
    // "BndKef", and the slot is 7 + 6 + 2 = 15, the same slot Product(2) uses for that key.
    for (int g = 0; g < 3; ++g)
      for (int k = 0; k < 5; ++k) XSPREA(kTypeKeys[5 * g + k], s.factors[static_cast<size_t>(7 + 6 * g + k)], st);
  } else {
    for (int k = 0; k < 5; ++k) XSPREA(kPlainKeys[k], s.factors[static_cast<size_t>(1 + k)], st);
  }
  if (st == 0) {
    flag = false;
  } else {
    hs::GlimroError("SFMSCF", "ISTAT", st);
    status = 1;
  }
}

// The product of the five factors of group G (0 plain, 1 axial, 2 bending,
// 3 shear) after reading their keys; a key without a value keeps the value
// held.
float Product(int g) {
  // Factors 1.5, 1.2, 1, 1 and 1 give 1.8. Values read are also kept in the state, as the fallback
  // for the next call. LoadFactors must have run first, or a key without a value would multiply by
  // the initial 0.
  AssignState& s = State();
  float k = 1.0f;
  for (int i = 0; i < 5; ++i) {
    const char* key = g == 0 ? kPlainKeys[i] : kTypeKeys[5 * (g - 1) + i];
    float& v = s.factors[static_cast<size_t>(6 * g + 1 + i)];
    float read = v;
    int st = 0;
    XSGREA(key, read, st);
    if (st == 0) v = read;
    k *= v;
  }
  return k;
}

// "Element $$$$$$$$ does not exist." for the field (blank: "selected").
void NoElement(const std::string& field) {
  MSGPUT("Element $$$$$$$$ does not exist.");
  MSGTXT(FTrim(field).empty() ? "selected" : field);
  MSGUSE(1);
}

// Computes the products before the walk, so all elements of the selection get the same factors.
// Without stress types the one plain product serves as axial, bending and shear alike.
void AssignFactors(bool stress_types, int& status) {
  LoadFactors();
  float axial = 0, bending = 0, shear = 0;
  if (stress_types) {
    axial = Product(1);
    bending = Product(2);
    shear = Product(3);
  } else {
    axial = bending = shear = Product(0);
  }
  const std::string field = ElementField();
  int st = 0;
  FSMBEG(field, st);
  int rec = -1;
  // A negative status from FSMBEG leaves rec at -1, so a refused field and an empty selection end
  // in the same message.
  if (st >= 0) FSMNXT(rec);
  if (rec == -1) {
    FSMEND();
    MSGPUT("Element");
    if (FTrim(field).empty()) {
      MSGATX(1, "selected does not exist");
    } else {
      MSGATX(1, field);
      MSGATX(1, "does not exist.");
    }
    MSGUSE(1);
    status = 1;
    return;
  }
  const Fld nam = F("MEM.NAM"), typ = F("MEM.TYP"), kfc = F("MEM.KFC");
  int count = 0;
  std::string name;
  for (; rec != -1; FSMNXT(rec)) {
    name = Text(nam, rec, 8);
    int eclass = 0, es = 0;
    ELTCLS(Int(typ, rec), eclass, es);
    // Only element class 2 keeps the three factors apart. With axial 1.8, bending 1.2 and shear
    // 1.0 it stores 1.8, 1.2, 1.0, while any other class stores 1.8 three times.
    const float shell[3] = {axial, bending, shear};
    const float other[3] = {axial, axial, axial};
    SetReals(kfc, rec, eclass == 2 ? shell : other);
    ++count;
  }
  FSMEND();
  MSGPUT("K-factors assigned to");
  if (count == 1) {
    MSGATX(1, "element");
    MSGATX(1, name);
  } else {
    MSGAIN(1, count);
    MSGATX(1, "elements.");
  }
  MSGUSE(0);
}

// The check-position record of an element: texts, codes, values, curves,
// factor and damage records, safety factors.
struct Positions {
  std::vector<std::string> txt, cod, snc;
  std::vector<float> val, fsf;
  std::vector<int> scf, fpd;
  int n = 0;
};

// The field look-ups happen on construction, so AssignCurve makes one object ahead of its loop and
// reuses it for each element.
struct PosFields {
  Fld val = F("POS.VAL"), txt = F("POS.TXT"), cod = F("POS.COD"), snc = F("POS.SNC"), scf = F("POS.SCF"),
      fpd = F("POS.FPD"), fsf = F("POS.FSF");
};

Positions ReadPositions(const PosFields& f, int rec) {
  Positions p;
  p.txt = Texts(f.txt, rec, 16, 10);
  p.cod = Texts(f.cod, rec, 4, 10);
  p.val = Reals(f.val, rec, 10);
  p.snc = Texts(f.snc, rec, 8, 10);
  p.scf = Ints(f.scf, rec, 10);
  p.fpd = Ints(f.fpd, rec, 10);
  p.fsf = Reals(f.fsf, rec, 10);
  // The longest of texts, values and curves sets the count, and all seven lists are then padded or
  // cut to it. With 3 texts, 2 values and 5 scf entries n is 3: the third value becomes 0 and two
  // scf entries are dropped. Missing scf and fpd entries become -1, not 0.
  p.n = static_cast<int>(std::max({p.txt.size(), p.val.size(), p.snc.size()}));
  p.txt.resize(static_cast<size_t>(p.n), std::string(16, ' '));
  p.cod.resize(static_cast<size_t>(p.n), std::string(4, ' '));
  p.val.resize(static_cast<size_t>(p.n), 0.0f);
  p.snc.resize(static_cast<size_t>(p.n), std::string(8, ' '));
  p.scf.resize(static_cast<size_t>(p.n), -1);
  p.fpd.resize(static_cast<size_t>(p.n), -1);
  p.fsf.resize(static_cast<size_t>(p.n), 0.0f);
  return p;
}

// A new POS record holding P; -1 when the database refuses it.
int WritePositions(const PosFields& f, const Positions& p) {
  // Sizes and field ids are parallel arrays, and each field is sized to p.n, which is why
  // ReadPositions evens out the lists first. With no positions the new record is returned without
  // any values written.
  const int ids[7] = {f.val.fld, f.txt.fld, f.cod.fld, f.snc.fld, f.scf.fld, f.fpd.fld, f.fsf.fld};
  const int sizes[7] = {p.n, p.n, p.n, p.n, p.n, p.n, p.n};
  int rec = -1, st = 0;
  DSRECV(f.val.tab, 7, sizes, ids, rec, st);
  if (st != 0 || rec <= 0) return -1;
  if (p.n == 0) return rec;
  SetReals(f.val, rec, p.val);
  SetTexts(f.txt, rec, p.txt, 16);
  SetTexts(f.cod, rec, p.cod, 4);
  SetTexts(f.snc, rec, p.snc, 8);
  SetInts(f.scf, rec, p.scf);
  SetInts(f.fpd, rec, p.fpd);
  SetReals(f.fsf, rec, p.fsf);
  return rec;
}

// Takes curves and position texts from the first element of the selection only; the rest of the
// walk just settles one_element. A field that matches no element gives a message but leaves status
// unchanged.
void PrimeCurve(int& status) {
  AssignState& s = State();
  const std::string field = ElementField();
  int st = 0;
  FSMBEG(field, st);
  int rec = -1;
  if (st >= 0) FSMNXT(rec);
  if (rec == -1) {
    FSMEND();
    NoElement(field);
    return;
  }
  s.one_element = true;
  const Fld fck = F("MEM.FCK"), memsnc = F("MEM.SNC"), memfcc = F("MEM.FCC");
  std::vector<std::string> curves;
  std::vector<float> values;
  std::vector<std::string> texts;
  // With the MEM.FCK field, curves, values and texts come from the position record it points to,
  // and 0 or less means none. Without it they are held on the element itself, which has no texts,
  // so blank ones are paired with the values.
  if (fck.ok) {
    const int pos = Int(fck, rec);
    if (pos > 0) {
      const PosFields f;
      const Positions p = ReadPositions(f, pos);
      curves = p.snc;
      values = p.val;
      texts = p.txt;
    }
  } else {
    curves = Texts(memsnc, rec, 8, 10);
    values = Reals(memfcc, rec, 10);
    texts.assign(values.size(), std::string(16, ' '));
  }
  // The first non-blank curve is offered in the dialog; if there is none, the "DEFAULT SN CURVE"
  // setting is used further down.
  std::string curve;
  for (const std::string& c : curves)
    if (!FTrim(c).empty()) {
      curve = c;
      break;
    }
  // Built here, while the element is at hand, for the fill actions of SFMSNC, which put these
  // 24-character lines under "SNarray" without a walk of their own.
  s.position_texts.clear();
  for (size_t i = 0; i < texts.size(); ++i) {
    FField out(24);
    FWCTXT(texts[i], i < values.size() ? values[i] : 0.0f, out);
    s.position_texts.emplace_back(out.view());
  }
  // The first element is already consumed, so a record found at count 1 is the second one and
  // clears the flag.
  for (int count = 1;; ++count) {
    FSMNXT(rec);
    if (rec == -1) break;
    if (count == 1) s.one_element = false;
  }
  FSMEND();
  int stored = 0;
  if (!curves.empty()) {
    // The put takes one contiguous block with a fixed item width, so each name must be padded to
    // exactly 8; three curves make 24 characters.
    std::string block;
    for (const std::string& c : curves) block += Pad(c, 8);
    XSPTVC("SNarray", block.data(), 8, static_cast<int>(curves.size()), stored, st);
    if (st != 0) {
      hs::GlimroError("SFMSNC", "ISTAT", st);
      status = 1;
      return;
    }
  }
  if (FTrim(curve).empty()) {
    FField def(8);
    DAGETC("DEFAULT SN CURVE", def);
    curve = std::string(def.view());
  }
  XSPTXT("SNcurve", Pad(curve, 8), st);
  if (st != 0) {
    hs::GlimroError("SFMSNC", "ISTAT", st);
    status = 1;
  }
}

// Never edits a position record in place: it writes a copy with the new curve and points the
// element to it, so elements outside the selection that share the old record keep their curves.
void AssignCurve(int& status) {
  AssignState& s = State();
  int st = 0;
  const std::string curve = hs::BufferText("Name", 8, st);
  if (st != 0) {
    hs::GlimroError("SFMSNC", "ISTAT", st);
    status = 1;
    return;
  }
  int dir = 0, snc = -1, found = 0;
  // Checked before the walk starts, so an unknown curve name leaves every element untouched.
  SFCADR("SNC", curve, dir, snc, found);
  if (found == -2) {
    MSGPUT("SN curve");
    MSGATX(1, Left(curve));
    MSGATX(1, "does not exist.");
    MSGUSE(1);
    status = 1;
    return;
  }
  const std::string field = ElementField();
  FSMBEG(field, st);
  int rec = -1;
  if (st >= 0) FSMNXT(rec);
  if (rec == -1) {
    FSMEND();
    NoElement(field);
    status = 1;
    return;
  }
  s.one_element = true;
  const Fld nam = F("MEM.NAM"), fck = F("MEM.FCK"), memsnc = F("MEM.SNC");
  const PosFields f;
  int elements = 0, positions = 0, old_pos = 0, new_pos = -1, new_n = 0;
  std::string name;
  for (; rec != -1; FSMNXT(rec)) {
    if (elements == 1) s.one_element = false;
    name = Text(nam, rec, 8);
    ++elements;
    if (fck.ok) {
      const int pos = Int(fck, rec);
      if (pos <= 0) continue;
      // Neighbours in the walk that shared a record share its copy too. Old records 12, 12, 15
      // give two copies, but 12, 15, 12 give three, because only the last one is remembered.
      if (pos != old_pos || new_pos <= 0) {
        Positions p = ReadPositions(f, pos);
        for (std::string& c : p.snc) c = Pad(curve, 8);
        new_pos = WritePositions(f, p);
        if (new_pos <= 0) {
          FSMEND();
          Say(2, {"SFMSNC Error from DS"});
          status = 1;
          return;
        }
        // What the walk wrote stays, whatever ends it.
        rt::NoteChange();
        old_pos = pos;
        new_n = p.n;
      }
      positions += new_n;
      SetInt(fck, rec, new_pos);
    } else if (memsnc.ok) {
      // Replaces only the names already there, so an element without any gets none and adds
      // nothing to positions.
      std::vector<std::string> names = Texts(memsnc, rec, 8, 10);
      for (std::string& c : names) c = Pad(curve, 8);
      if (!names.empty()) {
        SetTexts(memsnc, rec, names, 8);
        rt::NoteChange();
      }
      positions += static_cast<int>(names.size());
    }
  }
  FSMEND();
  if (elements == 1 && positions > 0) {
    MSGPUT("SN curve assigned to");
    MSGATX(1, "element");
    MSGATX(1, Left(name) + ".");
    MSGUSE(0);
  } else if (positions > 1) {
    MSGPUT("SN curve assigned to");
    MSGAIN(1, elements);
    MSGATX(1, "elements.");
    MSGUSE(0);
  } else {
    MSGPUT("The Element");
    MSGATX(1, FTrim(field).empty() ? "selected" : Left(name));
    MSGATX(1, "has no Fatigue check positions.");
    MSGUSE(1);
    status = 1;
  }
}

bool Is(std::string_view a, std::initializer_list<std::string_view> texts) {
  for (std::string_view t : texts)
    if (a == t) return true;
  return false;
}

}  // namespace

void ResetAssignmentsForTests() { State() = AssignState{}; }

}  // namespace sf

void SFMSCF(FText action, int& status) {
  status = 0;
  const std::string a(action.trimmed());
  if (!sf::ModelOpen(status)) return;
  sf::DataSetGuard guard(2);
  sf::AssignState& s = sf::State();
  const bool sty = a.find("STy") != std::string::npos;
  // Tested first and as a substring, so any action containing "+Sho" goes to the overview; the
  // other branches need an exact match.
  if (a.find("+Sho") != std::string::npos) {
    sf::hs::Show(a, status);
  } else if (sf::Is(a, {"Ass+Fat+Mem+Upd", "Ass+Fat+Mem+STy+Upd"})) {
    // Must come before PrimeFactors, which clears the flags read here. While either is still set,
    // the field is forced to "Current".
    sf::PrimeElementField("SFMSCF", s.first_plain || s.first_type, status);
    if (status == 0) sf::PrimeFactors(sty, status);
  } else if (sf::Is(a, {"Ass+Fat+Mem+Nam+Upd", "Ass+Fat+Mem+STy+Nam+Upd"})) {
    sf::PrimeFactors(sty, status);
  } else if (sf::Is(a, {"Ass+Fat+Mem+Sel+Upd", "Ass+Fat+Mem+STy+Sel+Upd"})) {
    sf::PutElementField("SFMSCF", std::string(frm::kDefaultSet), status);
  } else if (sf::Is(a, {"Ass+Fat+Mem+Acc", "Ass+Fat+Mem+STy+Acc"})) {
    sf::AssignFactors(sty, status);
  } else {
    sf::hs::NotImplemented("SFMSCF", a);
  }
}

void SFMSNC(FText action, int& status) {
  status = 0;
  const std::string a(action.trimmed());
  if (!sf::ModelOpen(status)) return;
  sf::DataSetGuard guard(2);
  // A data set without MEM.NAM ends the command quietly with status 0, whatever the action.
  if (!sf::F("MEM.NAM").ok) return;
  sf::AssignState& s = sf::State();
  if (a == "Ass+Fat+Mem+Upd") {
    sf::PrimeElementField("SFMSNC", s.one_element, status);
    if (status == 0) sf::PrimeCurve(status);
  } else if (sf::Is(a,
                    {"Ass+Fat+Mem+Nam+Upd", "Ass+Fat+Mem+Sho+Upd", "Ass+Fat+Mem+SNc+Upd", "Ass+Fat+Mem+SNc+Sho+Upd"})) {
    sf::PrimeCurve(status);
  } else if (a == "Ass+Fat+Mem+Sel+Upd") {
    sf::PutElementField("SFMSNC", std::string(frm::kDefaultSet), status);
  } else if (sf::Is(a, {"Ass+Fat+Mem+Acc", "Ass+Fat+Mem+SNc+Acc"})) {
    sf::AssignCurve(status);
  } else if (sf::Is(a, {"Ass+Fat+Mem+Fil", "Ass+Fat+Mem+Nam+Fil", "Ass+Fat+Mem+Sho+Fil", "Ass+Fat+Mem+SNc+Fil",
                        "Ass+Fat+Mem+SNc+Sho+Fil"})) {
    // Relies on the texts left by the last PrimeCurve. With none, XSUNDF is called on the key
    // rather than putting an empty block.
    std::string block;
    for (const std::string& t : s.position_texts) block += sf::Pad(t, 24);
    int stored = 0, st = 0;
    if (s.position_texts.empty()) {
      XSUNDF("SNarray", st);
    } else {
      XSPTVC("SNarray", block.data(), 24, static_cast<int>(s.position_texts.size()), stored, st);
    }
    if (st != 0) {
      sf::hs::GlimroError("SFMSNC", "ISTAT", st);
      status = 1;
    }
  } else {
    sf::hs::NotImplemented("SFMSNC", a);
  }
}
