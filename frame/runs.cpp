/*
 * Stores and finds runs, writes the layout of their printed result tables, and deletes runs with
 * their results. FPTRUN with PUT writes a RUN record and then calls FPTCTB, which turns one entry
 * of a constant table into a CTB record of parallel arrays. FRMRUN finds the run through
 * frm::RunCheckType, works out from the check type how many result addresses to visit, deletes
 * those records, then the CTB record, and the RUN record last. FPTRUN, FPTCTB and FRMRUN each hold
 * a DataSetSwitch on frm::kRunDataSet. The session index is shared state, which a lookup by FPTRUN
 * replaces.
 */
#include "frame/runs.h"

#include <map>
#include <string>
#include <vector>

#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "frame/frame_internal.h"
#include "frame/state.h"
#include "runtime/messages/messag.h"

namespace {

// One result-table definition: code of practice ("*" the fatigue codes),
// check type, fields per line, heading 1 and the fields as "name|codes"
// (codes: the format letter, then "S" when in the summary layout).
struct Definition {
  // The "*" is never compared with a run's code as text; FPTCTB asks IsFatigueCode instead.
  const char* cod;
  const char* typ;
  // Goes unchanged into CTB.MFL. With 8, a list of 24 fields makes three lines and field 9 opens
  // the second.
  int mfl;
  // Empty for the fatigue entry, because FPTCTB builds that heading from the code of practice.
  const char* heading;
  // A field with an empty name, such as "|E", still takes a slot. It keeps the fields after it in
  // their columns, so dropping one would shift the rest of the table.
  const char* fields;
};

// FPTCTB takes the first entry whose code and type both match. For the three definitions that have
// a block in kTexts, the position of a field is also the index of its text, so a field added,
// moved or removed there needs the same change in its text block.
constexpr Definition kDefinitions[] = {
    {"API-AISC-WSD", "YIELD", 8, "YIELD Check Results, API/AISC-WSD, 21th/9th",
     "UsfNorm|FS;UsfSher|FS;UsfComb|FS;fa|E;fby|E;fbz|E;fv|E;MaxCom|E;Hot-Norm|AS;Hot-Sher|AS;Hot-Comb|AS;Fa|E;Fby|E;"
     "Fbz|E;Fv|E;FalCom|E"},
    {"API-AISC-WSD", "CONE", 8, "CONE Check Results, API/AISC-WSD, 21th/9th",
     "Usfact|FS;Yield|ES;Tensile|ES;LcFac|ES;fa|E;fbm|E;|E;|E;Usfcon|FS;Dia|ES;t|ES;tc|ES;fb|E;fhm|E;|E;|E;Usfcyl|FS;"
     "alpha|ES;|E;|E;ftot|E;Fhc|E;|E;|E"},
    {"API-AISC-WSD", "STABILITY", 8, "STABILITY Results, API/AISC-WSD, 21th/9th",
     "UsfTot|FS;UsfAx|FS;fa|E;fby|E;fbz|E;Fey|E;Ky|F;Ly|E;|FS;UsfMy|FS;Fa|E;Fby|E;Fbz|E;Fez|E;Kz|F;Lz|E;|FS;UsfMz|FS;|"
     "E;Cmy|F;Cmz|F;Cb|F;|E;Lb|E"},
    {"API-AISC-WSD", "MEMBER", 8, "MEMBER check: API/AISC-WSD, 21th/9th",
     "UFgove|FS;UFAx/1/C|FS;fa|E;fby|E;fbz|E;Fey/Fhe/M|E;Kly/Fxc|E;Sly/Sfx|E;UFnorm|FS;UFMy/2|FS;Fa/fh|E;Fby/Sly|E;Fbz/"
     "Slz|E;Fez/Fhc/A|E;Klz/Fxe|E;Slz/Sfb|E;UFshea|FS;UFMz/3|FS;Press|E;Cmy/fv/El|E;Cmz/Fv|E;Cb/Lh|E;MemLen|E;Lb/"
     "Sfh|E"},
    {"API-AISC-WSD", "PUNCH", 8, "PUNCH Results, API/AISC-WSD, 21th/9th",
     "Usfac1|FS;P|E;Moipb|E;Moopb|E;Alpha|F;Qup|F;Qfp|F;Dbrace|E;Usfac2|FS;Pa|E;Maipb|E;Maopb|E;Theta|F;Quipb|F;Qfipb|"
     "F;Dchord|E;Usfac3|FS;Method|A;Tchord|E;Tbrace|E;Gap|E;Quopb|F;Qfopb|F;Beta|F"},
    {"API-AISC-WSD", "HYDROSTATIC", 8, "HYDROSTATIC Results, API/AISC-WSD, 21th/9th",
     "UsfMax|FS;Usfac1|FS;Press|E;fa|E;fby|E;Fhe|E;Fxc|E;Sfx|F;|E;Usfac2|FS;Elev|E;fh|E;fbz|E;Fhc|E;Fxe|E;Sfb|F;|E;"
     "Usfac3|FS;|E;|E;|E;Lh|E;|E;Sfh|F"},
    {"API-AISC-LRFD", "YIELD", 8, "YIELD Results, API/AISC-LRFD, 1993/1999",
     "UsfNorm|FS;UsfSher|FS;UsfComb|FS;fa|E;fby|E;fbz|E;fv|E;MaxCom|E;Hot-Norm|AS;Hot-Sher|AS;Hot-Comb|AS;Fa|E;Fby|E;"
     "Fbz|E;Fv|E;FalCom|E"},
    {"API-AISC-LRFD", "CONE", 8, "CONE Check Results, API-LRFD, 1993",
     "Usfact|FS;Yield|ES;Tensile|ES;Dummy|ES;fc|E;fbm|E;|E;|E;Usfcon|FS;Dia|ES;t|ES;tc|ES;fb|E;fhm|E;|E;|E;Usfcyl|FS;"
     "alpha|ES;|E;|E;ftot|E;Fhc|E;|E;|E"},
    {"API-AISC-LRFD", "STABILITY", 8, "STABILITY Results, API/AISC-LRFD, 1993/1999",
     "UsfTot|FS;UsfAx|FS;fa|E;fby|E;fbz|E;Fey|E;Ky|F;Ly|E;|FS;UsfMy|FS;Fa|E;Fby|E;Fbz|E;Fez|E;Kz|F;Lz|E;|FS;UsfMz|FS;|"
     "E;Cmy|F;Cmz|F;Cb|F;|E;Lb|E"},
    {"API-AISC-LRFD", "MEMBER", 8, "MEMBER check: API/AISC-LRFD, 1993/1999",
     "UFgove|FS;UFAx/1/C|FS;fa|E;fby|E;fbz|E;Fey/Fxe/M|E;Kly/Phi-t|E;Sly/Phi-c|E;UFnorm|FS;UFMy/2|FS;Fa/fh|E;Fby/"
     "Sly|E;Fbz/Slz|E;Fez/Fhc/N|E;Klz/Phi-h|E;Slz/Phi-b|E;UFshea|FS;UFMz/3|FS;Press|E;Cmy/fv/El|E;Cmz/Fv|E;Cb/"
     "Lh|E;MemLen|E;Lb/gam-d|E"},
    {"API-AISC-LRFD", "PUNCH", 8, "PUNCH Results, API-LRFD, 1993",
     "Usfac1|FS;P|E;Moipb|E;Moopb|E;Alpha|F;Qup|F;Qfp|F;Dbrace|E;Usfac2|FS;Pa|E;Maipb|E;Maopb|E;Theta|F;Quipb|F;Qfipb|"
     "F;Dchord|E;|E;|E;|E;Method|A;Gap|E;Quopb|F;Qfopb|F;Beta|F"},
    {"API-AISC-LRFD", "HYDROSTATIC", 8, "HYDROSTATIC Results, API-LRFD, 1993",
     "UsfMax|FS;Usfac1|FS;Press|E;fa|E;fby|E;Fxe|E;Phi-t|FS;Phi-c|FS;|E;Usfac2|FS;Elev|E;fh|E;fbz|E;Fhc|E;Phi-h|FS;Phi-"
     "b|FS;|E;Usfac3|FS;gamma-d|FS;|E;|E;Lh|E;|E;|E"},
    {"NORSOK", "MEMBER", 8, "MEMBER check: NORSOK N-004, Rev.2, Oct. 2004",
     "Usfac|FS;fy|ES;Gamma-m|FS;Kly|E;Klz|E;fcle|E;fhe|E;spSd|E;UsfaN|FS;Nsd|ES;fc|ES;fcl|E;Ney|E;Nez|E;Nrd|E;fh|E;"
     "UsfaM|FS;MySd|ES;MzSd|ES;Cmy|F;Cmz|F;fm|E;Mrd|E;sqSd|E"},
    {"NORSOK", "PUNCH", 8, "PUNCH check: NORSOK N-004, Rev.2, Oct. 2004",
     "Usfac|FS;NSd|E;My,Sd|E;Mz,Sd|E;A**2|F;Qux|F;Qfx|F;L|E;UsfaN|FS;NRd|E;My,Rd|E;Mz,Rd|E;Theta|F;Quipb|F;Qfipb|F;NRd/"
     "Ncan|F;UsfaM|FS;Method|A;fy|E;Gamma-m|F;Gap|E;Quopb|F;Qfopb|F;Beta|F"},
    {"NORSOK", "CONE", 8, "CONE check: NORSOK N-004, Rev.2, Oct. 2004",
     "Usfact|FS;fy|ES;Gamma-m|F;sequSd|E;sacSd|E;smcSd|E;fclc|E;shSd|E;Usfcon|FS;Dj|ES;tc|E;satSd|E;smlcSd|E;shcSd|E;"
     "fcj|E;shjSd|E;Usfcyl|FS;alpha|FS;t|E;smtSd|E;smltSd|E;stotSd|E;fh|E;|E"},
    {"NOR-EURO", "MEMBER", 8, "MEMBER check: EC3/NS3472 ENV 1993-1-1/Ed 3",
     "UsfTot|FS;UsfAx|FS;N|E;Ndy(Nkdy)|E;My*ky|E;Mdy|E;Ky|F;Ly|E;|FS;UsfMy|FS;Fy|E;Ndz(Nkdy)|E;Mz*kz|E;Mdz|E;Kz|F;Lz|E;"
     "|FS;UsfMz|FS;Gamma-m|F;vMises|E;Lbuck|E;C1|F;BCrv y,z|A;Class w,f|A"},
    {"NPD-NS3472", "YIELD", 8, "YIELD Check Results, NPD/NS3472 Rev 3/Ed 2",
     "Usfac|FS;Seq|ES;Yield|ES;Gamma-m|ES;Sxx|E;Smx|E;|E;|E;Hotspot|IS;|E;|E;|E;Syy|E;Smy|E;|E;|E;|E;|E;|E;|E;Szz|E;"
     "Smz|E;|E;|E"},
    {"NPD-NS3472", "CONE", 8, "CONE Check Results, NPD Rev 3/Ed 2",
     "Usfact|FS;Yield|ES;Gamma-m|ES;Gamma-mk|ES;Sa|E;Sb1|E;|E;|E;Usfcon|FS;Dia|ES;t|ES;tc|ES;Sb|E;Stheta|E;|E;|E;"
     "Usfcyl|FS;alpha|ES;|E;|E;Stot|E;Sthetab|E;|E;|E"},
    {"NPD-NS3472", "STABILITY", 8, "STABILITY Results, NPD/NS3472 Rev 3/Ed 2",
     "UsfTot|FS;UsfAx|FS;fa|E;Dmy|E;Sigk|E;Pey|E;Ky|F;Ly|E;|FS;UsfMy|FS;Fy|E;Dmz|E;Sigv|E;Pez|E;Kz|F;Lz|E;|FS;UsfMz|FS;"
     "Fy-red.|E;sighoop|E;Lb|E;Cb|F;Bcurv-y|A;Bcurv-z|A"},
    {"NPD-NS3472", "PUNCH", 8, "PUNCH Results, NPD/NS3472 Rev 3/Ed 2",
     "Usfac|FS;P|E;Moipb|E;Moopb|E;Alpha|F;Qup|F;Qfp|F;Dbrace|E;|E;Pa|E;Maipb|E;Maopb|E;Theta|E;Quipb|F;Qfipb|F;Dchord|"
     "E;|E;|E;|E;Method|A;Gap|E;Quopb|F;Qfopb|F;Beta|F"},
    {"*", "FATIGUE", 9, "",
     "Damage|ES;Life|ES;WeldSide|AS;Hot|IS;SCFrule|AS;SCFax|FS;SCFipb|FS;SCFopb|FS;SNcurve|AS;|E;Alpha|F;Symmet|A;"
     "DiaBra|E;ThiBra|E;Gap|E;ThiFac|F;QR|F;Cycles|E;|E;Theta|F;Jtype|A;DiaCho|E;ThiCho|E;LenCho|E;FixCho|F;SCFaxC|F;"
     "SCFaxS|F"},
};

// Field texts of the YIELD (API-AISC-WSD), STABILITY (NPD-NS3472) and
// FATIGUE definitions, "|"-separated in field order; the other definitions
// take the text of a field of the same name from the first two.
constexpr const char* kTexts[3] = {
    "Usage factor due to acting normal stress|Usage factor due to acting shear stress|Usage factor due to combined "
    "stress (general sections only)|Acting axial stress|Acting bending stress about y-axis|Acting bending stress about "
    "z-axis|Acting shear stress|Maximum acting combined stress (general sections only)|Hotspot name corresponding to "
    "UsfNorm|Hotspot name corresponding to UsfSher|Hotspot name corresponding to UsfComb|Allowable axial "
    "stress|Allowable bending stress about y-axis|Allowable bending stress about z-axis|Allowable shear "
    "stress|Allowable combined stress (general sections only)",
    "Total usage factor: UsfTot = UsfAx + UsfMy + UsfMz|Usage factor due to axial stress|Acting axial stress|Design "
    "moment used for bending about y-axis|Characterstic buckling resistance|Euler buckling load for bending about "
    "y-axis|Effective length factor for bending about y-axis|Buckling length for bending about y-axis||Usage factor "
    "due to bending about y-axis, see Theory Manual sect. 6.3|Yield strength|Design moment used for bending about "
    "z-axis|Lateral buckling resistance (for I, H or channel sections only)|Euler buckling load for bending about "
    "z-axis|Effective length factor for bending about z-axis|Buckling length for bending about z-axis||Usage factor "
    "due to bending about z-axis, see Theory Manual sect. 6.3|Reduced yield strength due to local buckling (pipe "
    "section only)|Hoop stress due to hydrostatic pressure (pipe section only)|Unsupported flange length   (for I, H "
    "or channel sections only)|Lateral buckling factor     (for I, H or channel sections only)|Buckling curve for "
    "bending about y-axis|Buckling curve for bending about z-axis",
    "Accumulated damage|Fatigue life|Side of weld|Hotspot (stress point) with maximum damage|Method used for SCF "
    "calculation|SCF for axial force|SCF for in plane bending|SCF for out of plane bending|SN curve name||Moment "
    "transformation angle from local to in/out-of-plane co. system|Symmetry in SCF specifiation|Brace diameter|Brace "
    "thickness|Gap between braces|Thickness correction factor on SN-curve|Marchall reduction factor applied on "
    "SCFs|Total number of stress cycles||Angle between brace and chord in degrees|Joint type|Chord diameter|Chord "
    "thickness|Chord length|Chord end fixity parameter|SCF for axial force at Crown  (Hotspot 7)|SCF for axial force "
    "at Saddle (Hotspot 1)",
};

// Cuts s at each sep and keeps empty pieces, because an empty field or text still holds a
// position. "a||b" gives three pieces with an empty one in the middle, a trailing separator gives
// an empty last piece, and an empty input gives one empty piece rather than none.
std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    out.emplace_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

// The exact texts of a definition, or empty when it has none of its own.
std::vector<std::string> OwnTexts(const Definition& d) {
  // The views make the comparisons below work on contents rather than on pointers. The pairs
  // tested must stay in step with the order of the blocks in kTexts.
  const std::string_view cod = d.cod, typ = d.typ;
  if (cod == "API-AISC-WSD" && typ == "YIELD") return Split(kTexts[0], '|');
  if (cod == "NPD-NS3472" && typ == "STABILITY") return Split(kTexts[1], '|');
  if (cod == "*") return Split(kTexts[2], '|');
  return {};
}

// Field name to text, from the YIELD and STABILITY definitions.
const std::map<std::string, std::string>& CommonTexts() {
  // The map is built on the first call and kept for the rest of the program, so the references
  // FPTCTB gets from it stay valid.
  static const std::map<std::string, std::string> m = [] {
    std::map<std::string, std::string> t;
    for (const Definition& d : kDefinitions) {
      const std::vector<std::string> own = OwnTexts(d);
      // The fatigue texts are left out, so a field name that only the fatigue definition has finds
      // nothing here.
      if (own.empty() || std::string_view(d.cod) == "*") continue;
      const std::vector<std::string> f = Split(d.fields, ';');
      for (size_t i = 0; i < f.size() && i < own.size(); ++i) {
        const std::string name = f[i].substr(0, f[i].find('|'));
        // emplace keeps the first text given for a name. "fa" occurs in both definitions and keeps
        // the YIELD one, which comes first in kDefinitions. Names are case-sensitive: "fa" is the
        // acting stress and "Fa" the allowable one. Unnamed filler slots are skipped, as they
        // would all share one key.
        if (!name.empty()) t.emplace(name, own[i]);
      }
    }
    return t;
  }();
  return m;
}

// Both codes share the "*" definition. The whole text is compared, so padding must be trimmed
// first, as FPTCTB does.
bool IsFatigueCode(std::string_view cod) { return cod == "DETERMINISTIC" || cod == "STOCHASTIC"; }

}  // namespace

// Picks a definition, spreads its field list over parallel arrays with one entry per field, and
// writes them as one CTB record. ierr is assigned only when the code is known and the type is not,
// so the caller must set it beforehand, as FPTRUN does.
void FPTCTB(std::string_view nam, std::string_view cod, std::string_view typ, int& ierr) {
  frm::DataSetSwitch sw(frm::kRunDataSet);
  // Both strings get their full 16 characters first, because FText wraps existing storage for
  // DAGETC to fill.
  std::string se(16, ' '), ls(16, ' ');
  DAGETC("SUPERELEMENT", FText(se));
  DAGETC("LOADSET", FText(ls));
  const std::string_view c = FTrim(cod), t = FTrim(typ);
  // known depends on the code alone, def on code and type together. NORSOK with YIELD ends with
  // known true and def null, which leads to the message below.
  bool known = false;
  const Definition* def = nullptr;
  for (const Definition& d : kDefinitions) {
    const bool code = std::string_view(d.cod) == "*" ? IsFatigueCode(c) : c == d.cod;
    if (!code) continue;
    known = true;
    if (t == d.typ) {
      def = &d;
      break;
    }
  }
  if (!known) return;
  if (!def) {
    ierr = -1;
    MSGPUT("Cannot set up table definition for");
    MSGPUT("Check type $$$$$$$$$$$$$$$$$$$$$$$");
    MSGTXT(t);
    MSGPUT("Practice   $$$$$$$$$$$$$$$$$$$$$$$");
    MSGTXT(c);
    MSGUSE(2);
    return;
  }
  const std::vector<std::string> fields = Split(def->fields, ';');
  const std::vector<std::string> own = OwnTexts(*def);
  const int n = static_cast<int>(fields.size());
  // Fixed-width blocks in which field i starts at i times the width: 1 for the format letter, 10
  // for the name, 72 for the text. With 24 fields fnm has 240 characters and ftx 1728. The
  // PutTexts calls below must use the same widths.
  std::string hdg(3 * 72, ' '), ffr(static_cast<size_t>(n), 'E'), fnm(static_cast<size_t>(n) * 10, ' '),
      ftx(static_cast<size_t>(n) * 72, ' ');
  // ful stays 1 and med and brf stay 0 for every field; only sum is changed below.
  std::vector<int> ful(static_cast<size_t>(n), 1), sum(static_cast<size_t>(n), 0), med(static_cast<size_t>(n), 0),
      brf(static_cast<size_t>(n), 0);
  const std::string h1 = std::string_view(def->cod) == "*" ? std::string(cod) + " fatigue check results" : def->heading;
  hdg.replace(0, 72, FPadded(h1, 72));
  hdg.replace(72, 72, FPadded("Run:      Superelement:     Loadset:", 72));
  std::string h3(72, ' ');
  // The offsets 0, 10 and 28 are the columns where "Run:", "Superelement:" and "Loadset:" begin in
  // the second heading, so each value stands under its label. Changing that heading means changing
  // these too.
  h3.replace(0, 8, FPadded(nam, 8));
  h3.replace(10, 16, se.substr(0, 16));
  h3.replace(28, 16, ls.substr(0, 16));
  hdg.replace(144, 72, h3);
  for (int i = 0; i < n; ++i) {
    const std::string& f = fields[static_cast<size_t>(i)];
    // "Usfact|FS" gives the name Usfact, format F and summary 1; "|E" gives an empty name, format
    // E and summary 0. Every field must have its bar: without one, bar + 1 wraps round to 0 and
    // the name itself would be read as the codes.
    const size_t bar = f.find('|');
    const std::string name = f.substr(0, bar), codes = f.substr(bar + 1);
    ffr[static_cast<size_t>(i)] = codes[0];
    sum[static_cast<size_t>(i)] = codes.size() > 1 ? 1 : 0;
    fnm.replace(static_cast<size_t>(i) * 10, 10, FPadded(name, 10));
    std::string text;
    // Own texts are taken by position, which needs at least as many texts as fields. Other
    // definitions look the name up, so "fa" in a MEMBER table gets "Acting axial stress", while a
    // name that is not in the map gets a blank text.
    if (!own.empty()) {
      text = own[static_cast<size_t>(i)];
    } else if (!name.empty()) {
      auto hit = CommonTexts().find(name);
      if (hit != CommonTexts().end()) text = hit->second;
    }
    ftx.replace(static_cast<size_t>(i) * 72, 72, FPadded(text, 72));
  }
  // Puts the first field in the summary whatever its codes say. The definitions above all mark it
  // already, so this matters only for a new one that does not.
  sum[0] = 1;
  frm::Field key = frm::Lookup("CTB.NAM");
  const int tab = key.tab;
  const int fhdg = frm::Lookup("CTB.HDG").fld, fffr = frm::Lookup("CTB.FFR").fld, ffnm = frm::Lookup("CTB.FNM").fld,
            fftx = frm::Lookup("CTB.FTX").fld, fful = frm::Lookup("CTB.FUL").fld, fsum = frm::Lookup("CTB.SUM").fld,
            fmed = frm::Lookup("CTB.MED").fld, fbrf = frm::Lookup("CTB.BRF").fld;
  // Sizes and ids pair by index: three headings, then n entries for each per-field array. The run
  // name and CTB.MFL are single values and so are not listed; they are written once the record
  // exists.
  const int sizes[8] = {3, n, n, n, n, n, n, n};
  const int ids[8] = {fhdg, fffr, ffnm, fftx, fful, fsum, fmed, fbrf};
  int a = -1, st = 0;
  DSRECV(tab, 8, sizes, ids, a, st);
  if (st != 0) return;
  frm::PutText(tab, a, key.fld, FPadded(nam, 8));
  frm::PutTexts(tab, a, fhdg, hdg, 72, 3);
  frm::PutTexts(tab, a, fffr, ffr, 1, n);
  frm::PutTexts(tab, a, ffnm, fnm, 10, n);
  frm::PutTexts(tab, a, fftx, ftx, 72, n);
  frm::PutInt(tab, a, frm::Lookup("CTB.MFL").fld, def->mfl);
  frm::PutInts(tab, a, fful, ful.data(), n);
  frm::PutInts(tab, a, fsum, sum.data(), n);
  frm::PutInts(tab, a, fmed, med.data(), n);
  frm::PutInts(tab, a, fbrf, brf.data(), n);
}

void FPTRUN(std::string_view opt, std::string_view nam, FText txt, FText cod, FText typ, FText lsn, float& str,
            int& iarec) {
  frm::DataSetSwitch sw(frm::kRunDataSet);
  frm::Field key = frm::Lookup("RUN.NAM");
  const int tab = key.tab;
  const int ftxt = frm::Lookup("RUN.TXT").fld, fcod = frm::Lookup("RUN.COD").fld, ftyp = frm::Lookup("RUN.TYP").fld,
            flsn = frm::Lookup("RUN.LSN").fld, fstr = frm::Lookup("RUN.STR").fld, fkey = frm::Lookup("RUN.KEY").fld;
  if (FTrim(opt) == "PUT") {
    int st = 0;
    // A record that cannot be had gives iarec -1, the same answer as a failed lookup, and FPTCTB
    // is then not called.
    DERECN(tab, iarec, st);
    if (st != 0) {
      iarec = -1;
      return;
    }
    // Each text is padded to the width it is read back with. The name is padded to 8 here and in
    // the lookup below, so that the keys compare equal.
    frm::PutText(tab, iarec, key.fld, FPadded(nam, 8));
    frm::PutText(tab, iarec, ftxt, FPadded(txt.view(), 72));
    frm::PutText(tab, iarec, fcod, FPadded(cod.view(), 16));
    frm::PutText(tab, iarec, ftyp, FPadded(typ.view(), 16));
    frm::PutText(tab, iarec, flsn, FPadded(lsn.view(), 16));
    frm::PutReal(tab, iarec, fstr, str);
    frm::PutInt(tab, iarec, fkey, frm::SessionIndex());
    // The status of the definition ends here. A run whose check type has no definition is still
    // stored, and the message from FPTCTB is the only sign of it.
    int ierr = 0;
    FPTCTB(nam, cod.view(), typ.view(), ierr);
    return;
  }
  // Without a RUN.NAM field the run counts as not found, and the search is not tried.
  iarec = key.found ? frm::FindByKey(tab, key.fld, FPadded(nam, 8)) : -1;
  if (iarec == -1) return;
  txt.assign(FTrim(frm::GetText(tab, iarec, ftxt, 72)));
  cod.assign(FTrim(frm::GetText(tab, iarec, fcod, 16)));
  typ.assign(FTrim(frm::GetText(tab, iarec, ftyp, 16)));
  lsn.assign(FTrim(frm::GetText(tab, iarec, flsn, 16)));
  str = frm::GetReal(tab, iarec, fstr);
  // A lookup changes shared state: a later PUT would store this index with its run. Code that only
  // wants to inspect a run must save and restore the index, as frm::RunCheckType does.
  frm::SetSessionIndex(frm::GetInt(tab, iarec, fkey));
}

namespace {

// The values of an integer dynamic array of a record.
std::vector<int> DynamicInts(int tab, int rec, int fld) {
  // Asks for the length first, then reads from element 1 into a vector of that size. A length of
  // zero or less gives an empty vector and no read.
  int n = 0;
  DEDYNE(tab, rec, fld, n);
  std::vector<int> v(static_cast<size_t>(std::max(n, 0)));
  if (n > 0) DEDYIA(JGET, tab, rec, fld, 1, n, v);
  v.resize(static_cast<size_t>(std::max(n, 0)));
  return v;
}

}  // namespace

// Does a full lookup just to learn the type and the address, and puts the session index back
// afterwards so that the query leaves no trace. Test iarec rather than the text to see whether the
// run exists, since a stored blank type also comes back empty.
std::string frm::RunCheckType(std::string_view name, int& iarec) {
  std::string txt(72, ' '), cod(16, ' '), typ(16, ' '), lsn(16, ' ');
  float str = 0;
  iarec = -1;
  const int session = frm::SessionIndex();
  FPTRUN("GET", name, FText(txt), FText(cod), FText(typ), FText(lsn), str, iarec);
  frm::SetSessionIndex(session);
  return iarec == -1 ? std::string() : std::string(FTrim(typ));
}

void FRMRUN(std::string_view name, int& ierr) {
  ierr = 0;
  frm::DataSetSwitch sw(frm::kRunDataSet);
  int run = -1;
  const std::string typ = frm::RunCheckType(name, run);
  // A name that matches no run is not an error: ierr stays 0 and nothing is deleted.
  if (run == -1) return;
  frm::Field res = frm::Lookup("RUN.RES");
  const int tab = res.tab;
  // The result addresses are copied before anything is deleted. Of RUN.MEM and RUN.LCS only the
  // lengths are used, to work out how many addresses belong to the run.
  const std::vector<int> recs = DynamicInts(tab, run, res.fld);
  const size_t nmem = DynamicInts(tab, run, frm::Lookup("RUN.MEM").fld).size();
  const size_t nlcs = DynamicInts(tab, run, frm::Lookup("RUN.LCS").fld).size();
  const std::string_view t = typ;
  if (t == "EARTHQUAKE") {
    MSGPUT(" ");
    MSGPUT("Delete of member $$$$$$$$$$ check results not implemented");
    MSGTXT(t);
    MSGUSE(0);
    ierr = 1;
    return;
  }
  // Number of addresses to visit. With 10 members and 3 load cases it is 30 for YIELD, 10 for
  // FATIGUE and 60 for PUNCH. The loop also stops at the end of recs, so a shorter stored list is
  // not overrun. A check type outside these branches keeps count at 0 and skips the loop.
  size_t count = 0;
  frm::Field results;
  if (t == "HYDROSTATIC" || t == "YIELD" || t == "STABILITY") {
    count = nmem * nlcs;
    results = frm::Lookup("CHK.NAM");
  } else if (t == "FATIGUE") {
    count = nmem;
    results = frm::Lookup("CHK.NAM");
  } else if (t == "PUNCH") {
    count = 2 * nmem * nlcs;
    results = frm::Lookup("PCH.NAM");
  }
  // Only live records of the result table are deleted: an entry of -1, or
  // one that names no such record, is passed over.
  for (size_t k = 0; k < count && k < recs.size() && results.found; ++k) {
    const int a = recs[k];
    // -1 is ruled out first, so DSADOK is asked only about other values.
    if (a != -1 && DSADOK(a, results.tab)) DEDELR(results.tab, a);
  }
  frm::Field ctb = frm::Lookup("CTB.NAM");
  if (ctb.found) {
    // The key is padded to 8 just as FPTCTB stored it. A run without a definition has no such
    // record, and the miss is passed over.
    const int a = frm::FindByKey(ctb.tab, ctb.fld, FPadded(name, 8));
    if (a != -1) DSRECD(ctb.tab, a);
  }
  // A fatigue run goes with all that points at it, its RUN record included.
  int gone = 1;
  // gone starts at 1, so the RUN record is deleted below when no function is set or when it
  // reports a nonzero status. Status 0 means the function has already removed that record, and a
  // second delete must not follow. The name goes over right-adjusted, unlike the padded key used
  // for the CTB record.
  if (t == "FATIGUE" && frm::FatigueDeletion() != nullptr) frm::FatigueDeletion()(frm::RightAdjusted(name, 8), gone);
  if (gone != 0) DEDELR(tab, run);
}
