/*
 * Carries out the "Def" callbacks of the settings dialogs: an action ending in "+Upd" shows stored
 * settings in the input fields, one ending in "+Acc" reads the fields and stores them. FCSDEF cuts
 * the group out of the action code and passes it to a special pair of routines (material, fatigue,
 * colours, sections), to the print flags, or to a list of Items that Update and Accept interpret
 * by type. Held keeps the values between calls; an accept starts from them, so the update of the
 * same group is expected first. Accept routines that check their input return at the first refusal
 * with status 1.
 */
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "database/settings/zenfor.h"
#include "frame/commands.h"
#include "frame/frame_internal.h"
#include "frame/helpers.h"
#include "frame/runs.h"
#include "frame/state.h"
#include "graphics/display/texts.h"
#include "runtime/messages/messag.h"
#include "runtime/text/wf_padded.h"
#include "ui/appif.h"

namespace {

// Marks the entry of a show list that fits any value. The search stops there, so it has to be the
// last entry.
constexpr int kOther = INT_MIN;
constexpr float kPi = 3.1415927f;

// Decides which field call and which database call an item uses. Logicals and options are both
// stored as integers, an element is one place in a real array, and Update and Accept do nothing
// for a flag.
enum class Type { kReal, kInt, kLogical, kText, kOption, kElement, kFlag };

// Option text of a value ("+Upd") and value of an option text ("+Acc").
struct Choice {
  int value;
  const char* text;
};

// Ties one input field to one setting: ident names the field and the held value, key the setting
// in the database. The meaning of count depends on the type.
struct Item {
  const char* ident;
  Type type;
  const char* key = nullptr;
  int count = 0;               // array elements (kElement) or text length (kText)
  int index = 0;               // element, from 1
  std::vector<Choice> show{};  // value -> text; kOther the text of any other value
  std::vector<Choice> take{};  // text -> value; kOther (text nullptr) the value of any other text
  int prefix = 0;              // compare only the first characters of the text
  bool off_on = false;         // compare with "OFF" and "ON" regardless of case
  bool keep_other = false;     // any other text keeps the value last read
};

Item Real(const char* ident, const char* key) { return {ident, Type::kReal, key}; }
Item Int(const char* ident, const char* key) { return {ident, Type::kInt, key}; }
Item Logical(const char* ident, const char* key) { return {ident, Type::kLogical, key}; }
Item Element(const char* ident, const char* key, int count, int index) {
  return {ident, Type::kElement, key, count, index};
}
// The two lists are separate because the directions can differ. ELAST CAPA ONLY shows ON for any
// value but 0, while any text but ON is stored as 0.
Item Option(const char* ident, const char* key, std::vector<Choice> show, std::vector<Choice> take, int prefix = 0) {
  Item i{ident, Type::kOption, key};
  i.show = std::move(show);
  i.take = std::move(take);
  i.prefix = prefix;
  return i;
}
// An option whose texts are the same both ways, the last for any other
// value.
Item Same(const char* ident, const char* key, std::vector<Choice> texts, int prefix = 0) {
  // The copy is taken before the last entry of texts loses its value, since take needs that value
  // and show needs kOther. With ON 0, OFF 1, SHEAR 2, COMBINED 3, a stored 7 shows as COMBINED and
  // an unknown text is stored as 3. The list must not be empty.
  std::vector<Choice> take = texts;
  take.back().text = nullptr;
  texts.back().value = kOther;
  return Option(ident, key, texts, take, prefix);
}
// "Off" and "On" shown, compared as "OFF" and "ON".
Item OffOn(const char* ident, const char* key, std::vector<Choice> show) {
  // The take list stays empty because OptionValue handles these items before it looks at that
  // list.
  Item i = Option(ident, key, std::move(show), {});
  i.off_on = true;
  return i;
}

// The values the command last held, by Ident.
struct Held {
  std::map<std::string, float> reals;
  std::map<std::string, int> ints;
  std::map<std::string, std::string> texts;
  // Number of phase angles last shown or stored; MaterialAccept deletes the stored array only when
  // this is above 0.
  int phase_count = 0;
  // Room for 500 names of 8 characters, back to back without separators. Name i, from 0, starts at
  // i * 8.
  std::string sections = std::string(500 * 8, ' ');
};

// One state for the whole process, made on the first call. Entries of its maps start as 0 or empty
// text when first asked for.
Held& H() {
  static Held h;
  return h;
}

// The first match wins, and a value with no match and no kOther entry shows as a blank.
std::string OptionText(const Item& item, int value) {
  for (const Choice& c : item.show)
    if (c.value == value || c.value == kOther) return c.text;
  return " ";
}

// Turns the text of a field into the value to store. LAST is the held value, returned when the
// text settles nothing.
int OptionValue(const Item& item, const std::string& text, int last) {
  const std::string t = FPadded(text, 18);
  if (item.off_on) {
    std::string u(FTrim(t));
    std::transform(u.begin(), u.end(), u.begin(), [](unsigned char c) { return std::toupper(c); });
    // The loadcase name has three states: OFF is 0, ON is 1 and any other text, such as "Split",
    // is 2. The other fields of this kind have two, so everything but OFF is 1.
    const bool lc = std::string_view(item.ident) == "Lc_Nam";
    if (u == "OFF") return 0;
    if (u == "ON" && lc) return 1;
    return lc ? 2 : 1;
  }
  for (const Choice& c : item.take) {
    // An entry without text ends the search: it supplies its own value for any unknown text, or
    // the held value when the item asks for that.
    if (!c.text) return item.keep_other ? last : c.value;
    const std::string want = FPadded(c.text, 18);
    // Both texts are padded to 18 characters, so without a prefix trailing blanks do not matter.
    // With prefix 3, "CAN" is enough to match "CAN REINFORCED".
    const size_t n = item.prefix > 0 ? static_cast<size_t>(item.prefix) : 18;
    if (t.compare(0, n, want, 0, n) == 0) return c.value;
  }
  return last;
}

// Array settings: the values read into the held reals of the group's
// elements.
void GetArray(const char* key, int count, std::vector<float>& v) {
  // Filled with zeros first, so that elements the read does not supply show as 0.
  v.assign(static_cast<size_t>(count), 0.0f);
  int n = count, st = 0;
  DAGERA(key, count, 1, n, v.data(), st);
}

// Reads each setting into the held values and shows it in its field, in list order.
void Update(const std::vector<Item>& items) {
  Held& h = H();
  int st = 0;
  // Arrays already read in this call, by key, so that the elements of one array cost a single
  // read.
  std::map<std::string, std::vector<float>> arrays;
  for (const Item& item : items) {
    switch (item.type) {
      case Type::kReal: {
        float& v = h.reals[item.ident];
        DAGERC(item.key, v);
        XSPREA(item.ident, v, st);
        break;
      }
      case Type::kInt:
      case Type::kLogical:
      case Type::kOption: {
        int& v = h.ints[item.ident];
        DAGEIC(item.key, v);
        if (item.type == Type::kInt)
          XSPINT(item.ident, v, st);
        else if (item.type == Type::kLogical)
          XSPLOG(item.ident, v != 0 ? 1 : 0, st);
        else
          XSPALT(item.ident, OptionText(item, v), st);
        break;
      }
      case Type::kText: {
        std::string& v = h.texts[item.ident];
        // DAGETC writes into the string through FText, so the string must have its full length
        // before the call.
        v.resize(static_cast<size_t>(item.count), ' ');
        DAGETC(item.key, FText(v));
        std::string shown = v;
        // The edit is made on the copy, so the held text keeps the characters that were stored.
        if (std::string_view(item.ident) == "GMROpt") WFEDIT(FText(shown), "Initial");
        XSPTXT(item.ident, shown, st);
        break;
      }
      case Type::kElement: {
        auto hit = arrays.find(item.key);
        if (hit == arrays.end()) GetArray(item.key, item.count, arrays[item.key]);
        float& v = h.reals[item.ident];
        v = arrays[item.key][static_cast<size_t>(item.index - 1)];
        XSPREA(item.ident, v, st);
        break;
      }
      case Type::kFlag: break;
    }
  }
}

// Reads and stores one item.
void Accept(const Item& item, std::map<std::string, std::vector<float>>& arrays) {
  // The held value is changed in place and then stored. When a logical, option or ordinary text
  // field gives a non-zero status, the last value is therefore stored again.
  Held& h = H();
  int st = 0;
  switch (item.type) {
    case Type::kReal: {
      float& v = h.reals[item.ident];
      XSGREA(item.ident, v, st);
      DACHRC(item.key, v);
      break;
    }
    case Type::kInt: {
      int& v = h.ints[item.ident];
      XSGINT(item.ident, v, st);
      DACHIC(item.key, v);
      break;
    }
    case Type::kLogical: {
      int& v = h.ints[item.ident];
      int l = v != 0 ? 1 : 0;
      XSGLOG(item.ident, l, st);
      // Reduces the answer to 0 or 1, so a held 5 becomes 1 after a successful read.
      if (st == 0) v = l != 0 ? 1 : 0;
      DACHIC(item.key, v);
      break;
    }
    case Type::kOption: {
      int& v = h.ints[item.ident];
      std::string text(18, ' ');
      XSGALT(item.ident, FText(text), st);
      if (st == 0) v = OptionValue(item, text, v);
      DACHIC(item.key, v);
      // The display module labels by the alignment stored.
      if (std::string_view(item.ident) == "LabAlig") DWSLAL(v);
      break;
    }
    case Type::kText: {
      std::string& v = h.texts[item.ident];
      v.resize(static_cast<size_t>(item.count), ' ');
      std::string text = v;
      XSGTXT(item.ident, FText(text), st);
      // The field is read into a copy, so the held text changes only on success, and is then put
      // in upper case before it is stored.
      if (st == 0) {
        v = text;
        WFEDIT(FText(v), "Upper");
      } else if (std::string_view(item.ident) == "GMROpt") {
        // Leaves the switch without storing: the minimum gap control in the database stays
        // untouched when its field cannot be read.
        break;
      }
      DACHTC(item.key, v);
      break;
    }
    case Type::kElement: {
      float& v = h.reals[item.ident];
      XSGREA(item.ident, v, st);
      // The elements gather here until the last one arrives, and then the whole array is stored at
      // once. For GLOBAL SCF, GSax and GSipb only wait, and GSopb, element 3 of 3, triggers the
      // write. The items of an array must therefore come in ascending order.
      std::vector<float>& a = arrays[item.key];
      a.resize(static_cast<size_t>(item.count), 0.0f);
      a[static_cast<size_t>(item.index - 1)] = v;
      if (item.index == item.count) DACHRA(item.key, item.count, a.data(), 1, st);
      break;
    }
    case Type::kFlag: break;
  }
}

void AcceptAll(const std::vector<Item>& items) {
  // Shared by all items of the list. The elements of one array have to be in the same list, since
  // the collected values are gone when this returns.
  std::map<std::string, std::vector<float>> arrays;
  for (const Item& item : items) Accept(item, arrays);
}

// Makes one item per ident, numbered from 1. The order of the idents is the layout of the stored
// array, so moving one changes the element it reads and writes.
std::vector<Item> Elements(const char* key, std::initializer_list<const char*> idents) {
  std::vector<Item> v;
  int i = 0;
  const int n = static_cast<int>(idents.size());
  for (const char* id : idents) v.push_back(Element(id, key, n, ++i));
  return v;
}

std::vector<Item> Join(std::initializer_list<std::vector<Item>> parts) {
  std::vector<Item> v;
  for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
  return v;
}

// The groups of plain and option items, by action part.
const std::map<std::string, std::vector<Item>>& Groups() {
  // Built on the first call and shared afterwards. The map key is what FCSDEF leaves of the action
  // code: "Def+JPm+Upd" and "Def+JPm+Acc" both lead to "+JPm".
  static const std::map<std::string, std::vector<Item>> g = [] {
    std::map<std::string, std::vector<Item>> m;
    // For a text item the 4 is the length of the text, not a number of elements.
    Item gap{"GMROpt", Type::kText, "MIN. GAP CONTROL", 4};
    m["+JPm"] = {Real("MFCan", "FREE CAN LENGTH"),
                 Real("MFStb", "FREE STUB LENGTH"),
                 Real("SFrac", "STUB FRACTION"),
                 Real("CFrac", "CAN FRACTION"),
                 Real("MFrac", "MERGE FRACTION"),
                 Real("MinGap", "MINIMUM GAP LENGTH"),
                 gap};
    m["+CPm"] = {Real("FTole", "CONE FAB TOLER")};
    m["+MPm"] = {Real("UniLF", "UNIT LEN FACTOR"),
                 Real("RefEksi", "REF EMOD KSI"),
                 Real("RefEMPa", "REF EMOD MPA"),
                 Option("CalcM", "CALC HYDRO METHOD", {{0, "A"}, {kOther, "B"}}, {{0, "A"}, {1, nullptr}}),
                 Same("CvMise", "INCL VMIS CHECK", {{0, "ON"}, {1, "OFF"}, {2, "ONLY"}}),
                 Same("SectCC", "SECT CAPA CHECK", {{0, "ON"}, {1, "OFF"}, {2, "SHEAR"}, {3, "COMBINED"}}),
                 Same("StabCC", "STABIL CAP CHECK", {{0, "ON"}, {1, "OFF"}, {2, "AUTO"}}),
                 Option("ElClass", "ELAST CAPA ONLY", {{0, "OFF"}, {kOther, "ON"}}, {{1, "ON"}, {0, nullptr}})};
    // One array of 23 factors, from PTens as element 1 to PXopb as element 23. Accept stores it
    // when PXopb is reached.
    m["+RFL"] =
        Elements("LRFD RES FACTORS", {"PTens",   "PComp",  "PBend",  "PShea",  "PHydr",  "NTens", "NComp", "NBend",
                                      "NShea",   "PYiel",  "PWeld",  "PKTens", "PKComp", "PKipb", "PKopb", "PTYTens",
                                      "PTYComp", "PTYipb", "PTYopb", "PXTens", "PXComp", "PXipb", "PXopb"});
    m["+Sov"] = {Logical("SOve", "SECTION OVERWRITE")};
    m["+GVR"] = {Logical("GVR", "GEOMETRY VALIDITY")};
    m["+JTV"] = {Logical("JTV", "JOINT TYPE VER")};
    m["+RCO"] = {Logical("RCO", "CONCEPT READ")};
    m["+PBS"] = {Logical("PBsd", "POSITION BOTHSIDE")};
    m["+Ecc"] = {Logical("Ecc", "ECCENTRICITY USED")};
    // Three characters are enough to tell the texts of each field apart, so what follows them in
    // the field is not compared.
    m["+BSp"] = {
        Same("BspStru", "BEAM SPLIT STUCT", {{0, "NONE"}, {1, "CAN REINFORCED"}, {2, "ALL JOINTS"}}, 3),
        Option("BspSct", "BEAM SPLIT SECTION", {{0, "ALL"}, {kOther, "PIPE ONLY"}}, {{0, "ALL"}, {1, nullptr}}, 3)};
    // For both settings only 1 gives the first text. Any other stored value shows the second, and
    // any unknown text is stored as 0.
    m["+LYC"] = {
        Option("CmpStre", "LRFD USE FC", {{1, "CRITICAL"}, {kOther, "YIELD"}}, {{1, "CRITICAL"}, {0, nullptr}}, 3),
        Option("SectH2", "LRFD SCT H2", {{1, "INCLUDE"}, {kOther, "EXCLUDE"}}, {{1, "INCLUDE"}, {0, nullptr}}, 3)};
    m["+HEOL"] = {Option("ExtrLoc", "EXTREME FIBRE", {{1, "ON"}, {kOther, "OFF"}}, {{1, "ON"}, {0, nullptr}})};
    // The eight CBS fields stay together in one Elements list, because CBSBOS, the last of them,
    // triggers the write. For the influence method 0 is C, 1 is B and anything else A, stored as
    // 2.
    m["+PSl"] = Join(
        {{Same("SCFLim", "PARAM SCF LIMITS", {{0, "Actual"}, {1, "Limits"}, {2, "Maximum"}}),
          Same("RNGLim", "RING STIFF EFF", {{0, "Actual"}, {1, "Limits"}, {2, "Neglect"}}),
          Same("RNGPar", "RNG STIFF PAR", {{0, "Actual"}, {1, "Limits"}}), Real("ActBF", "ACTIVE BRACE FOOT"),
          Same("SadPar", "UNSTIFF SADDLE", {{0, "On"}, {1, "Overrule"}}),
          Same("SadCro", "SADDLE CROWN MAX", {{0, "On"}, {1, "Off"}}),
          Same("CBSepar", "SCF CHORD BRACE", {{0, "On"}, {1, "Off"}})},
         Elements("MIN SCF SEPARATE", {"CBSCAC", "CBSCAS", "CBSCIC", "CBSCOS", "CBSBAC", "CBSBAS", "CBSBIC", "CBSBOS"}),
         {Option("IFMethod", "SCF INFLUENCE METHOD", {{0, "C"}, {1, "B"}, {kOther, "A"}},
                 {{0, "C"}, {1, "B"}, {2, nullptr}})}});
    m["+FaPa"] = {Same("ThkEffe", "SN THICKNESS EFFECT", {{0, "Default"}, {1, "Optional"}})};
    m["+LNC"] = {
        Same("NamCon", "LOAD NAME CONV",
             {{0, "Internal Result Id"}, {1, "Load Case Name"}, {2, "Result Case Name"}, {3, "External Result Id"}})};
    m["+RNS"] = {
        Same("RNamSet", "NAMED SET READ", {{0, "NONE"}, {1, "JOINTS ONLY"}, {2, "ELEMENTS ONLY"}, {3, "ALL"}})};
    Item pha = Same("PhaAng", "STRESS TABLE PHA", {{0, "Max"}, {1, "All"}});
    // Replaces the list made by Same, in which "All" stood for every unknown text. Now both texts
    // must match, and keep_other makes anything else keep the held value; the last entry merely
    // ends the search, its 0 is not used.
    pha.take = {{0, "Max"}, {1, "All"}, {0, nullptr}};
    pha.keep_other = true;
    m["+Pre+Str"] = {pha,
                     Same("Comp", "STRESS TABLE COM",
                          {{0, "Hotspot"}, {1, "Section"}, {2, "Active"}, {3, "MaxTension"}, {4, "MaxCompression"}}),
                     Same("SpriFor", "STRESS TBL FORMAT", {{0, "Default"}, {1, "Optional"}})};
    m["+Pre+Prt"] = {OffOn("PrtSimp", "PRINT ALTERNATIVE", {{0, "Off"}, {kOther, "On"}}),
                     Same("PunDat", "PUNCH CHK DATA", {{0, "FULL"}, {1, "BRIEF"}})};
    // Four characters, "Load" or "Join", decide the support reaction choice.
    m["+Pre+Res"] = {Same("ResPre", "RESULT MEMB PRES", {{0, "All"}, {1, "Selected"}}),
                     Same("ResSum", "RESULT PRINT SUM", {{0, "Off"}, {1, "All Positions"}, {2, "Max per Element"}}),
                     Same("EleNum", "RESULT ELEMENT PRINT", {{0, "Off"}, {1, "On"}}),
                     Same("DisPre", "RESULT DISPL PRES", {{0, "Off"}, {1, "Maxcomp"}, {2, "Total"}}),
                     Real("PhaJR", "JOINT REAC PHASE"),
                     Same("SupRea", "SUPPORT REACTION PRINT", {{0, "Loadcasewise"}, {1, "Jointwise"}}, 4)};
    // The restore setting runs the other way round from its neighbours: 0 shows as On and any
    // other value as Off, while for RedMod, LocTyp and AllOpt 0 is Off.
    m["+MRe+Opt"] = {Same("RedMod", "MEMBER REDESIGN", {{0, "Off"}, {1, "On"}}),
                     Same("LocTyp", "MEMBER RED STYP", {{0, "Off"}, {1, "On"}}),
                     Option("AssSec", "MEMBER RED RESTORE", {{0, "On"}, {kOther, "Off"}}, {{1, "Off"}, {0, nullptr}}),
                     Same("AllOpt", "MEMBER RED OPTIMIZE", {{0, "Off"}, {1, "On"}}),
                     Real("TarUF", "MEMBER RED TARGET")};
    // Force components and search modes count from 1. The last text of each also stands for
    // unknown values: MZ is stored as 6 and Envelop as 5.
    m["+Pre+For"] = {
        Same("SumOpt", "RESULT SUM OPTION", {{0, "Off"}, {1, "Each Load Case"}, {2, "All Load Cases"}}),
        Option("ForCom", "RESULT FORCE COMP", {{1, "PX"}, {2, "QY"}, {3, "QZ"}, {4, "MX"}, {5, "MY"}, {kOther, "MZ"}},
               {{1, "PX"}, {2, "QY"}, {3, "QZ"}, {4, "MX"}, {5, "MY"}, {6, nullptr}}),
        Option("SeaOpt", "RESULT FORCE SEARCH",
               {{1, "Absolute Maximum"}, {2, "Minimum"}, {3, "Maximum"}, {4, "Max and Min"}, {kOther, "Envelop"}},
               {{1, "Absolute Maximum"}, {2, "Minimum"}, {3, "Maximum"}, {4, "Max and Min"}, {5, nullptr}}),
        Same("FPhaAng", "FORCE TABLE PHA", {{0, "Max"}, {1, "All"}}), Int("DiaSP", "DIAGRAM SPLIT")};
    // The reaction search offers three modes with the same numbers as the force search. Here
    // Maximum, 3, is the catch-all, so a stored 4 shows as Maximum.
    m["+Pre+Rea"] = {
        Same("RSumOpt", "REACTION SUM OPTION", {{0, "Off"}, {1, "On"}}),
        Option("RForCom", "REACTION FORCE COMP",
               {{1, "FX"}, {2, "FY"}, {3, "FZ"}, {4, "MX"}, {5, "MY"}, {kOther, "MZ"}},
               {{1, "FX"}, {2, "FY"}, {3, "FZ"}, {4, "MX"}, {5, "MY"}, {6, nullptr}}),
        Option("RSeaOpt", "REACTION FORCE SEARCH", {{1, "Absolute Maximum"}, {2, "Minimum"}, {kOther, "Maximum"}},
               {{1, "Absolute Maximum"}, {2, "Minimum"}, {3, nullptr}}),
        Same("RPhaAng", "REACTION TABLE PHA", {{0, "Max"}, {1, "All"}})};
    return m;
  }();
  return g;
}

// Level names of the colour coding.
const char* const kLevelKeys[9] = {"ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
// Runs parallel to kLevelKeys. "Fir" with "Lev" added is the colour field of level ONE, and with
// "Lim" and a number one of its limit fields.
const char* const kLevelIdents[9] = {"Fir", "Sec", "Thr", "Fou", "Fiv", "Six", "Sev", "Eig", "Nin"};
// The position in this list, counted from 1, is the number at the end of a limit field: BLUE is
// entry 8, so its limit for the first level is in "FirLim8". A change of order breaks that link.
const char* const kColours[12] = {"RED",    "ORANGE", "YELLOW",          "GREEN",    "CYAN",          "MAGENTA",
                                  "VIOLET", "BLUE",   "ANTI-BACKGROUND", "ABSINTHE", "REDDISH-BROWN", "DARK-GREEN"};

// Kept apart from ColourTail because the nine levels are handled between the two, so a refused
// limit leaves the tail settings unstored.
std::vector<Item> ColourHead() {
  return {OffOn("TnsLab", "TENSION LABEL", {{0, "Off"}, {kOther, "On"}}),
          OffOn("Lc_Nam", "LOADCASE NAME", {{0, "Off"}, {1, "On"}, {kOther, "Split"}}),
          OffOn("LabAlig", "LABEL ALIGNMENT", {{0, "Off"}, {kOther, "On"}}),
          OffOn("Col_Cod", "COLOR CODING", {{0, "Off"}, {kOther, "On"}})};
}

std::vector<Item> ColourTail() {
  return {Int("ColLev", "COLCOD NOFLEV"), Real("ColWid", "CCLINE WIDTH"),
          OffOn("Shw_Val", "COLCOD VALUE", {{0, "Off"}, {kOther, "On"}}),
          Option("Legend", "COLCOD LEGEND", {{1, "UPPER LEFT"}, {2, "LOWER LEFT"}, {kOther, "LOWER RIGHT"}},
                 {{1, "UPPER LEFT"}, {2, "LOWER LEFT"}, {3, nullptr}})};
}

// Reports the refusal to the dialog and the caller's status. It does not end the caller, which has
// to return by itself.
void Refuse(int& status) {
  XSNTRY(1);
  status = 1;
}

// Shows the general colour settings, then nine colours with their limits, then the remaining
// settings.
void ColoursUpdate() {
  Held& h = H();
  Update(ColourHead());
  int st = 0;
  for (int n = 0; n < 9; ++n) {
    const std::string lev = std::string(kLevelIdents[n]) + "Lev";
    std::string& colour = h.texts[lev];
    colour.resize(18, ' ');
    DAGETC(std::string("COLOR ") + kLevelKeys[n], FText(colour));
    XSPALT(lev, colour, st);
    // Nine colours need only eight limits between them, so the ninth level has none.
    if (n == 8) break;
    float& limit = h.reals[std::string(kLevelIdents[n]) + "Lim"];
    DAGERC(std::string("CCLIM ") + kLevelKeys[n], limit);
    // Each level has one limit field per colour, and all twelve get the same value. Whichever
    // colour is then chosen, its field already shows the current limit.
    for (int k = 1; k <= 12; ++k) XSPREA(std::string(kLevelIdents[n]) + "Lim" + std::to_string(k), limit, st);
  }
  Update(ColourTail());
}

// STATUS 1 when the limits are not descending.
void ColoursAccept(int& status) {
  Held& h = H();
  std::map<std::string, std::vector<float>> arrays;
  for (const Item& item : ColourHead()) Accept(item, arrays);
  int st = 0;
  float previous = 0;
  for (int n = 0; n < 9; ++n) {
    const std::string lev = std::string(kLevelIdents[n]) + "Lev";
    std::string& colour = h.texts[lev];
    colour.resize(18, ' ');
    std::string text = colour;
    XSGALT(lev, FText(text), st);
    if (st == 0) colour = text;
    DACHTC(std::string("COLOR ") + kLevelKeys[n], colour);
    if (n == 8) break;
    float& limit = h.reals[std::string(kLevelIdents[n]) + "Lim"];
    for (int k = 0; k < 12; ++k) {
      // Reads only the limit field that belongs to the chosen colour. With CYAN for the first
      // level that is "FirLim5"; with a colour outside the list the held limit is kept.
      if (FTrim(colour) != kColours[k]) continue;
      XSGREA(std::string(kLevelIdents[n]) + "Lim" + std::to_string(k + 1), limit, st);
      break;
    }
    DACHRC(std::string("CCLIM ") + kLevelKeys[n], limit);
    // The first level has nothing to be compared with, and equal neighbours pass: 0.9, 0.9, 0.7 is
    // accepted, 0.8, 0.9 is refused.
    if (n > 0 && limit > previous) {
      MSGPUT("Limit values must be in descending order");
      MSGUSE(1);
      Refuse(status);
      return;
    }
    previous = limit;
  }
  for (const Item& item : ColourTail()) Accept(item, arrays);
}

// The message of a refused accumulate run: WORDS appended to "The Run
// Name:" one blank apart.
void RunRefused(std::initializer_list<std::string> words, int& status) {
  MSGPUT(" ");
  MSGPUT("The Run Name:");
  for (const std::string& w : words) {
    // An empty word, such as an empty run type, is left out so that it adds no extra blank.
    if (w.empty()) continue;
    if (w == "Please try again.")
      MSGATX(2, w);
    else
      MSGATX(1, w);
  }
  MSGPUT(" ");
  MSGUSE(1);
  // Carries out what the message announces: the stored run becomes NONE although the input is
  // refused.
  DACHTC("ACCUMULATE FATIGUE RUN", FPadded("NONE", 8));
  Refuse(status);
}

void FatigueUpdate() {
  Update({Real("Fat", "FATIGUE LIFE"), Real("FatExp", "FATIGUE EXPOSURE")});
  // The two names are shown by the general code, but FatigueAccept reads them itself because it
  // has to check them against the database.
  Update({Item{"DSN", Type::kText, "DEFAULT SN CURVE", 8}, Item{"FatAcc", Type::kText, "ACCUMULATE FATIGUE RUN", 8}});
  Update(Join({{Real("FatSF", "DEFAULT FATIGUE SF"), Real("FPDUni", "GLOBAL FPD"), Real("FGFab", "GLOBAL FAB TOL"),
                Real("Mar", "MARSHALL FACTOR")},
               Elements("BENDING SCF FAC", {"BSFipb", "BSFopb"}),
               Elements("MINIMUM SCF", {"Mpa", "MSipb", "MSopb"}),
               Elements("GLOBAL SCF", {"GSax", "GSipb", "GSopb"})}));
}

// Works in steps: general factors, accumulate run, S-N curve, remaining factors. A refusal returns
// at once, so settings stored by earlier steps stay and later ones are not touched.
void FatigueAccept(int& status) {
  AcceptAll({Real("Fat", "FATIGUE LIFE"), Real("FatExp", "FATIGUE EXPOSURE"), Real("FatSF", "DEFAULT FATIGUE SF"),
             Real("FPDUni", "GLOBAL FPD"), Real("FGFab", "GLOBAL FAB TOL")});
  // The accumulate run.
  std::string r(8, ' ');
  int st = 0;
  FGTXTR("FatAcc", FText(r), st);
  const std::string_view t = FTrimBoth(r);
  // A blank field, the word NONE and status 1 all mean that no run is accumulated.
  if (st == 1 || t.empty() || t == "NONE") {
    r = FPadded("NONE", 8);
  } else if (r != "USERSPEC" && r != "Userspec") {
    // Stays -1 when no run has that name. USERSPEC, in the two spellings tested above, is stored
    // without this lookup.
    int run = -1;
    const std::string typ = frm::RunCheckType(r, run);
    if (run == -1) {
      RunRefused({std::string(t), "you have defined to be added to the", "total accumulated fatigue, does not",
                  "exist. Accumulate fatigue run is", "reset to NONE.  Please try again."},
                 status);
      return;
    }
    // The run exists but holds something else; its type goes into the message.
    if (typ != "FATIGUE") {
      RunRefused({std::string(t), "you have defined to be added to the", "total accumulated fatigue, is a", typ,
                  "run, not a FATIGUE run. Accumulate", "fatigue run is reset to NONE.", "Please try again."},
                 status);
      return;
    }
  }
  DACHTC("ACCUMULATE FATIGUE RUN", r);
  // The default S-N curve.
  std::string c(8, ' ');
  XSGTXT("DSN", FText(c), st);
  // A blank or unreadable field stores "$NONE" in place of a curve name and skips the lookup.
  if (st != 0 || FUsedLength(c) == 0) {
    c = FPadded("$NONE", 8);
  } else {
    int ids = 0, a = 0, found = 0;
    FGCADR("SNC", c, ids, a, found);
    // A negative result refuses the curve; -1 tells a deleted one from one that does not exist.
    if (found < 0) {
      MSGPUT("SN curve");
      MSGATX(1, FTrim(c));
      MSGATX(1, found == -1 ? "has been deleted." : "does not exist.");
      MSGUSE(1);
      Refuse(status);
      return;
    }
  }
  DACHTC("DEFAULT SN CURVE", c);
  // Reached only when both the run and the curve have passed.
  AcceptAll(Join({{Real("Mar", "MARSHALL FACTOR")},
                  Elements("MINIMUM SCF", {"Mpa", "MSipb", "MSopb"}),
                  Elements("GLOBAL SCF", {"GSax", "GSipb", "GSopb"}),
                  Elements("BENDING SCF FAC", {"BSFipb", "BSFopb"})}));
}

void MaterialUpdate() {
  Held& h = H();
  int st = 0;
  Update({Real("MFac", "MATERIAL FACTOR"), Real("Gra", "GRAVITY")});
  float& ang = h.reals["Ang"];
  DAGERC("BRACE TOLERANCE", ang);
  // The tolerance is held and stored in radians and shown in degrees: 0.5235988 appears as 30.
  XSPREA("Ang", ang * 180 / kPi, st);
  float phi[50];
  int n = 50;
  DAGERA("PHASE ANGLES", 50, 1, n, phi, st);
  // Keeps the count within PHI, which has 50 places. Status -1 below counts as no angles.
  if (st != 0 && st != -1 && n > 50) n = 50;
  if (st == -1) n = 0;
  h.phase_count = std::clamp(n, 0, 50);
  // The factor is 180 / pi, so a stored 1.5707963 shows as 90.
  for (int i = 0; i < h.phase_count; ++i) phi[i] *= 57.29578f;
  int stored = 0;
  XSPRVC("Phi", phi, h.phase_count, stored, st);
}

// Reads angles in degrees and stores them in radians, the reverse of MaterialUpdate.
void MaterialAccept() {
  Held& h = H();
  int st = 0;
  AcceptAll({Real("MFac", "MATERIAL FACTOR"), Real("Gra", "GRAVITY")});
  float& ang = h.reals["Ang"];
  float deg = ang * 180 / kPi;
  XSGREA("Ang", deg, st);
  // The held radians change only after a successful read; otherwise the old value is stored again
  // without passing through degrees.
  if (st == 0) ang = deg * kPi / 180;
  DACHRC("BRACE TOLERANCE", ang);
  // The old array goes first because the new one may have another length. When the field is empty
  // the routine returns below, and the setting stays deleted.
  if (h.phase_count > 0) DADLRA("PHASE ANGLES");
  float phi[50];
  int n = 0;
  XSGRVC("Phi", phi, 50, n, st);
  n = std::clamp(n, 0, 50);
  h.phase_count = n;
  if (n == 0) return;
  // Sorting puts equal angles next to each other, which the comparison of neighbours below depends
  // on.
  std::sort(phi, phi + n);
  float kept[50];
  int m = 0;
  // Drops an angle at most 0.01 degrees above its neighbour in the sorted list and converts the
  // others to radians: 45, 10, 10.005 is stored as 10 and 45 degrees. The first angle is always
  // kept.
  for (int i = 0; i < n; ++i)
    if (i == 0 || phi[i] - phi[i - 1] > 0.01f) kept[m++] = phi[i] * 0.01745329f;
  DACHRA("PHASE ANGLES", m, kept, 1, st);
  // The held count is that of the stored array, after duplicates are dropped.
  h.phase_count = m;
}

// The database holds only the number of sections; the names come from the held text. With a count
// of 0 or no such setting the field is left alone.
void SectionsUpdate() {
  Held& h = H();
  int n = 0, st = 0;
  if (DAKEYX("IC", "MEMBER RED ANTSEC")) DAGEIC("MEMBER RED ANTSEC", n);
  if (n <= 0) return;
  n = std::min(n, 500);
  std::string names = h.sections.substr(0, static_cast<size_t>(n) * 8);
  // Left-adjusts the names in the copy, so the held names keep their own alignment.
  for (int i = 0; i < n; ++i) FWLJUS(FText(names.data() + static_cast<std::ptrdiff_t>(i) * 8, 8));
  int stored = 0;
  XSPTVC("MSecTab", names.data(), 8, n, stored, st);
}

void SectionsAccept(int& status) {
  Held& h = H();
  int total = 0, len = 0, st = 0;
  XSGNVL("MSecTab", total, len, st);
  // Checked before the names are read, since the buffer has room for 500: 501 names are refused,
  // not cut off.
  if (st == 0 && total > 500) {
    MSGPUT("Maximum allowed number of sections is $$$$.");
    MSGINT(500);
    MSGUSE(1);
    Refuse(status);
    return;
  }
  std::string names(500 * 8, ' ');
  int count = 0;
  FGTVCR("MSecTab", names.data(), 8, 500, count, st);
  count = std::clamp(count, 0, 500);
  // Puts each name in upper case and looks it up. The first unknown or deleted section refuses the
  // whole list.
  for (int i = 0; i < count; ++i) {
    FText name(names.data() + static_cast<std::ptrdiff_t>(i) * 8, 8);
    WFEDIT(name, "Upper");
    int ids = 0, a = 0, found = 0;
    FGCADR("SEC", name.view(), ids, a, found);
    if (found < 0) {
      MSGPUT(found == -1 ? "Section $$$$$$$$ has been deleted." : "Section $$$$$$$$ does not exist.");
      MSGTXT(name.trimmed());
      MSGUSE(1);
      Refuse(status);
      return;
    }
  }
  // Reached only when every name has passed, so a refused list leaves the held one as it was.
  // Three names replace the first 24 characters; text behind them remains and is not covered by
  // the count.
  h.sections.replace(0, static_cast<size_t>(count) * 8, names.substr(0, static_cast<size_t>(count) * 8));
  // The setting may not exist yet: it is changed when present and defined otherwise.
  if (DAKEYX("IC", "MEMBER RED ANTSEC"))
    DACHIC("MEMBER RED ANTSEC", count);
  else
    DADEIC("MEMBER RED ANTSEC", count, " ", st);
}

void Illegal(std::string_view action, const char* what, int severity) {
  MSGPUT(what);
  MSGATX(1, "Action code :");
  MSGATX(1, FTrim(action));
  MSGUSE(severity);
}

}  // namespace

void frm::ResetSettingsCommandForTests() { H() = Held{}; }
// The returned function owns a copy of the held values and puts it back each time it is called.
std::function<bool()> frm::SnapshotSettingsCommandForTests() {
  return [kept = H()] {
    H() = kept;
    return true;
  };
}

// Points into the held text itself. Only as many 8-character names count as MEMBER RED ANTSEC
// says; what follows may be blanks or names of an earlier, longer list.
const char* frm::RedesignSections() { return H().sections.c_str(); }

// Splits the action code and calls the routine for its group. The special groups are tested before
// the item table, and a code that fits nowhere gives a message and status 1.
void FCSDEF(FText action, int& status) {
  status = 0;
  const std::string a(action.trimmed());
  int st = 0;
  auto ends = [&](std::string_view tail) {
    return a.size() >= tail.size() && a.substr(a.size() - tail.size()) == tail;
  };
  const bool upd = ends("+Upd"), acc = ends("+Acc");
  // Takes off "Def" and the 4-character ending: "Def+Pre+CCP+Acc" gives "+Pre+CCP", and "Def+Upd"
  // gives an empty part, the material group. Codes of another form give "?", which matches no
  // group.
  const std::string part = (upd || acc) && a.substr(0, 3) == "Def" ? a.substr(3, a.size() - 7) : std::string("?");
  // A database made before these settings were defined gets them now.
  int defined = 0;
  frm::DefineSettings(defined);
  frm::PrintFlags& flags = frm::RunPrintFlags();
  // These three parts switch print flags of the run, not settings in the database. For any other
  // part the pointer is null.
  int* flag = part == "+Pfi" ? &flags.pfi : part == "+Bdu" ? &flags.bdu : part == "+MCd" ? &flags.mcd : nullptr;
  if (part.empty() && upd) {
    MaterialUpdate();
  } else if (part.empty() && acc) {
    MaterialAccept();
  } else if (part == "+Fat") {
    if (upd)
      FatigueUpdate();
    else
      FatigueAccept(status);
  } else if (part == "+Pre+CCP") {
    if (upd)
      ColoursUpdate();
    else
      ColoursAccept(status);
  } else if (part == "+MRe+Sec") {
    if (upd)
      SectionsUpdate();
    else
      SectionsAccept(status);
  } else if (flag) {
    // Without its plus sign the part is the name of the field: "+Pfi" becomes "Pfi".
    const std::string ident = part.substr(1);
    if (upd) {
      XSPLOG(ident, *flag != 0 ? 1 : 0, st);
    } else {
      int v = *flag;
      XSGLOG(ident, v, st);
      if (st == 0) *flag = v != 0 ? 1 : 0;
    }
  } else if (a == "Def+Pri+Acc") {
    std::string phase(8, ' ');
    float mx = 0, mn = 0;
    XSGTXT("Phase", FText(phase), st);
    XSGREA("Max", mx, st);
    XSGREA("Min", mn, st);
  } else if (a == "Def+Uni+Acc") {
    const char* lines[3][2] = {
        {"Length", "Length unit      :"}, {"Force", "Force unit       :"}, {"Temp", "Temperature unit :"}};
    for (const auto& l : lines) {
      std::string text(16, ' ');
      XSGTXT(l[0], FText(text), st);
      MSGPUT(l[1]);
      MSGATX(2, FTrim(text));
    }
    MSGUSE(0);
    Illegal(a, "Callback to S/R FCSDEF is not implemented.", 5);
    status = 1;
  } else if (auto g = Groups().find(part); g != Groups().end() && (upd || acc)) {
    if (upd)
      Update(g->second);
    else
      AcceptAll(g->second);
  } else {
    Illegal(a, "Callback to S/R FCSDEF is illegal.", 5);
    status = 1;
  }
}
