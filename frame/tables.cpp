/*
 * Creates the tables of a model database from lists of field descriptions. One shared helper
 * creates the table, then adds its fields in list order, choosing the call and the key arguments
 * from the kind of each field. Check results and node results come in groups of tables that differ
 * only by name, so each group has a builder that puts the table name before the field names. No
 * data set is selected before a table is defined, so the caller must have made the right one
 * current. A separate routine at the end packs a text field into two integers for sorting.
 */
#include "frame/tables.h"

#include <cstdint>
#include <initializer_list>
#include <string>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "frame/frame_internal.h"
#include "runtime/text/ftext.h"

namespace {

// Define hands this on unchanged as a size, and also uses it for the key arguments of fields that
// are no key.
constexpr int N = JNONE;

// One field of a table definition; JNONE where a size does not apply.
struct Def {
  // Full name with the table prefix, padded to 16 characters by Define; XTR.DIS.FLG, the longest
  // here, has 11.
  const char* name;
  // Decides which call defines the field and whether it gets key arguments.
  int kind;
  // Number of elements of a fixed array or of an array key: 3 for JNT.XYZ, 2 for FRC.KEY.
  int array;
  // Length in characters of a text, or of one entry of a text array. Not passed on for dynamic
  // kinds.
  int text;
  const char* description;
};

// Fields of these kinds take another call in Define, one without size or key arguments.
bool IsDynamic(int kind) { return kind == JIARD || kind == JRARD || kind == JDARD || kind == JCARD; }
bool IsKey(int kind) { return kind == JCKEY || kind == JIKEY || kind == JIAKY; }

// Neither field call is given idtab: the table appears there only as the prefix of the field name,
// so that prefix must match the table argument.
void Define(int& status, const char* table, const char* description, std::initializer_list<Def> fields) {
  status = 0;
  int idtab = 0;
  DSTAB(idtab, table, JINIT, FPadded(description, 72));
  for (const Def& f : fields) {
    // Starts at 0 for each field, so no number from the previous field reaches the next call.
    int idfld = 0;
    const std::string name = FPadded(f.name, 16), text = FPadded(f.description, 72);
    if (IsDynamic(f.kind)) {
      DEDYFD(idfld, name, f.kind, text);
      continue;
    }
    // A key gets 0 and 1000 here, other fields JNONE twice. RIF.IDX thus passes 0, 1000, JNONE,
    // JNONE, and JNT.XYZ passes JNONE, JNONE, 3, JNONE.
    int iktab = IsKey(f.kind) ? 0 : N;
    DSFLD(idfld, name, f.kind, iktab, IsKey(f.kind) ? 1000 : N, f.array, f.text, text);
  }
}

}  // namespace

// Has two keys, the file index and the loadset name. The name is 16 characters long like LST.NAM,
// so the two lengths must change together.
void FDFRIF(int& status) {
  Define(status, "RIF", "Results Interface file table name is RIF",
         {{"RIF.IDX", JIKEY, N, N, "Results file index (JIKEY)"},
          {"RIF.LSN", JCKEY, N, 16, "Loadset name (JCKEY)"},
          {"RIF.PRF", JCVAF, N, 80, "Results Interface File prefix (JCVAF)"},
          {"RIF.NAM", JCVAF, N, 80, "Results Interface File name (JCVAF)"},
          {"RIF.DAT", JCVAF, N, 72, "Results Interface File date (JCVAF)"}});
}

// LST.REC is the one dynamic array here, so a loadset can take up loadcases without a size being
// fixed in the definition.
void FDFLST(int& status) {
  Define(status, "LST", "Loadset table name is LST",
         {{"LST.NAM", JCKEY, N, 16, "Loadset name (JCKEY)"},
          {"LST.TXT", JCVAF, N, 72, "Loadset text (JCVAF)"},
          {"LST.TYP", JIVAR, N, N, "Loadset type (JIVAR)"},
          {"LST.CMP", JIVAR, N, N, "Loadset complex flag (JIVAR)"},
          {"LST.REC", JIARD, N, N, "Record addresses of loadcases within loadset JIARV"},
          {"LST.USE", JIVAR, N, N, "Loadset usability flag (JIVAR)"},
          {"LST.UTS", JIVAR, N, N, "Loadset units (JIVAR)"}});
}

// Records can be looked up by name or by internal number, as both are keys. The last three fields
// are dynamic arrays that describe the parts of a combination, with RES.CNB as their count.
void FDFRES(int& status) {
  Define(status, "RES", "Loadcase table name is RES",
         {{"RES.NAM", JCKEY, N, 8, "Loadcase name (JCKEY)"},
          {"RES.TXT", JCVAF, N, 72, "Loadcase text (JCVAF)"},
          {"RES.RIF", JIVAR, N, N, "Results Interface File Index (JIVAR)"},
          {"RES.IRS", JIKEY, N, N, "KALIX Internal loadcase number (JIKEY)"},
          {"RES.CAL", JIVAR, N, N, "Loadcase type (JIVAR)"},
          {"RES.CPX", JIVAR, N, N, "Loadcase complex flag (JIVAR)"},
          {"RES.TAG", JIVAR, N, N, "Loadcase tag (JIVAR)"},
          {"RES.LIM", JCVAF, N, 6, "Loadcase factors name (JCVAF)"},
          {"RES.FAC", JRVAR, N, N, "Loadcase factor (JRVAR)"},
          {"RES.ATR", JIARV, N, N, "Loadcase attributes (JIARV)"},
          {"RES.IDR", JIARV, N, N, "Loadcase attribute Identifications (JIARV)"},
          {"RES.REF", JRARV, N, N, "Loadcase attribute reference values (JRARV)"},
          {"RES.CNB", JIVAR, N, N, "Combination: Number of basic loadcases (JIVAR)"},
          {"RES.CNM", JIARD, N, N, "Combination: Basic loadcase names"},
          {"RES.CFC", JRARD, N, N, "Combination: Basic loadcase factors"},
          {"RES.CPH", JRARD, N, N, "Combination: Basic loadcase phase angles"}});
}

void FDFMAT(int& status) {
  Define(status, "MAT", "Material table name is MAT",
         {{"MAT.NAM", JCKEY, N, 8, "Material name (JCKEY)"},
          {"MAT.IDX", JIKEY, N, N, "Material index (JIKEY)"},
          {"MAT.TXT", JCVAF, N, 72, "Material text (JCVAF)"},
          {"MAT.TYP", JCVAF, N, 72, "Material type (JCVAF)"},
          {"MAT.PRO", JRARV, N, N, "Material properties (JRARV)"},
          {"MAT.VIS", JIVAR, N, N, "Material visibility (JIVAR)"},
          {"MAT.KEY", JIVAR, N, N, "Material session index (JIVAR)"},
          {"MAT.UTS", JIVAR, N, N, "Material units index (JIVAR)"}});
}

// Fixed arrays state their size here. The two JAARV fields do not: the size comes when a record is
// created, as the display tests do by passing DSRECV a size for both.
void FDFJNT(int& status) {
  Define(status, "JNT", "Joint table name is JNT",
         {{"JNT.NAM", JCKEY, N, 8, "Joint external name (JCKEY)"},
          {"JNT.INT", JIKEY, N, N, "Joint internal number (JIKEY)"},
          {"JNT.TXT", JCVAF, N, 72, "Joint text (JCVAF)"},
          {"JNT.TYP", JIVAR, N, N, "Joint type (JIVAR)"},
          {"JNT.XYZ", JRARF, 3, N, "Joint coordinates (JRARF)"},
          {"JNT.BCO", JRARF, 6, N, "Boundary conditions (JRARF)"},
          {"JNT.TRA", JAVAR, N, N, "Record address of transformation matrix (JAVAR)"},
          {"JNT.MEM", JAARV, N, N, "Address of members connected to joint (JAARV)"},
          {"JNT.ME2", JAARV, N, N, "Address of basic memb connected to joint (JAARV)"},
          {"JNT.CHO", JIARF, 2, N, "Address of Chord & Aligned member (JIARF)"},
          {"JNT.CH2", JIARF, 2, N, "Address of Chord & Aligned member (JIARF)"},
          {"JNT.KEY", JIVAR, N, N, "Joint session index (JIVAR)"}});
}

// No field is a key, so a record has to be reached by its address.
void FDFPOS(int& status) {
  Define(status, "POS", "Position table name is POS",
         {{"POS.VAL", JRARV, N, N, "Position values (JRARV)"},
          {"POS.TXT", JCAVF, N, 16, "Position text array. (JCAVF)"},
          {"POS.COD", JCAVF, N, 4, "Position code flag. (JCAVF)"},
          {"POS.SNC", JCAVF, N, 8, "SN Curve Name array. (JCAVF)"},
          {"POS.SCF", JAARV, N, N, "Stress Concentration Factor record adresses. (JAARV)"},
          {"POS.FPD", JAARV, N, N, "Fatigue Part Damage record adresses. (JAARV)"},
          {"POS.FSF", JRARV, N, N, "Position values of Fatigue Safety Factors (JRARV)"}});
}

// The limit of 20 values is not part of the definition: a display test stores 25 in SEC.GEO and
// gets 20 back from FGTMRF.
void FDFSEC(int& status) {
  Define(status, "SEC", "Section table name is SEC",
         {{"SEC.NAM", JCKEY, N, 8, "Section name (JCKEY)"},
          {"SEC.TXT", JCVAF, N, 72, "Section text (JCVAF)"},
          {"SEC.TYP", JCVAF, N, 8, "Section type (JCVAF)"},
          {"SEC.GEO", JRARV, N, N, "Section dimension values (JRARV)"},
          {"SEC.PRO", JRARV, N, N, "Section property values (JRARV)"},
          {"SEC.VIS", JIVAR, N, N, "Section visibility (JIVAR)"}});
}

void FDFECC(int& status) {
  Define(status, "ECC", "Eccentricity table name is ECC",
         {{"ECC.NUM", JIKEY, N, N, "Eccentricity number (JIKEY)"},
          {"ECC.VEC", JRARF, 3, N, "Eccentricity vector (JRARF)"}});
}

// The text arrays fix the length of an entry but not the number of entries, so runs with different
// numbers of fields fit the same table.
void FDFCTB(int& status) {
  Define(status, "CTB", "Check result table definition table name is CTB",
         {{"CTB.NAM", JCKEY, N, 8, "Run name (JCKEY)"},
          {"CTB.HDG", JCAVF, N, 72, "Table headings (JCAVF)"},
          {"CTB.FFR", JCAVF, N, 1, "Field format codes (JCAVF)"},
          {"CTB.FNM", JCAVF, N, 10, "Field names (JCAVF)"},
          {"CTB.FTX", JCAVF, N, 72, "Field texts (JCAVF)"},
          {"CTB.MFL", JIVAR, N, N, "Number of fields per line (JIVAR)"},
          {"CTB.FUL", JIARV, N, N, "Fields of the full layout (JIARV)"},
          {"CTB.SUM", JIARV, N, N, "Fields of the summary layout (JIARV)"},
          {"CTB.MED", JIARV, N, N, "Fields of the medium layout (JIARV)"},
          {"CTB.BRF", JIARV, N, N, "Fields of the brief layout (JIARV)"}});
}

namespace {
// The field names are temporary strings, and Def keeps only pointers to them. They last until
// Define returns, so the list must stay inside the call and not be moved to a variable.
void CheckResults(int& status, const char* t) {
  const std::string tab(t);
  Define(status, t, ("Check results table name is " + tab).c_str(),
         {{(tab + ".NAM").c_str(), JCKEY, N, 8, "Member or joint name (JCKEY)"},
          {(tab + ".RUN").c_str(), JCVAF, N, 8, "Run name (JCVAF)"},
          {(tab + ".LCS").c_str(), JCVAF, N, 8, "Loadcase name (JCVAF)"},
          {(tab + ".VAL").c_str(), JRARD, N, N, "Result values (JRARD)"}});
}

// The key is a pair of integers, so one node has a separate record for each result case.
void NodeResults(int& status, const char* t) {
  const std::string tab(t);
  Define(status, t, ("Node results table name is " + tab).c_str(),
         {{(tab + ".KEY").c_str(), JIAKY, 2, N, "Result case and internal node number (JIAKY)"},
          {(tab + ".VEC").c_str(), JRARV, N, N, "Result vector (JRARV)"}});
}
}  // namespace

void FDFCHK(int& status) { CheckResults(status, "CHK"); }
void FDFPCH(int& status) { CheckResults(status, "PCH"); }
void FDFDIS(int& status) { NodeResults(status, "DIS"); }
void FDFVEL(int& status) { NodeResults(status, "VEL"); }
void FDFACC(int& status) { NodeResults(status, "ACC"); }

// FRC.VEC grows with the points: 3 points take 18 values for a real loadcase and 36 for a complex
// one.
void FDFFRC(int& status) {
  Define(status, "FRC", "Element force table name is FRC",
         {{"FRC.KEY", JIAKY, 2, N, "Result case and internal element number (JIAKY)"},
          {"FRC.POS", JRARV, N, N, "Result point coordinates (JRARV)"},
          {"FRC.VEC", JRARV, N, N, "Force values per result point (JRARV)"}});
}

void FDFXTR(int& status) {
  Define(status, "XTR", "Display extremes table name is XTR",
         {{"XTR.NAM", JCKEY, N, 8, "Loadcase name (JCKEY)"},
          {"XTR.DIS.FLG", JIVAR, N, N, "Displacement extremes stored (JIVAR)"},
          {"XTR.DIS.MIN", JRARF, 14, N, "Displacement minima (JRARF)"},
          {"XTR.DIS.MAX", JRARF, 14, N, "Displacement maxima (JRARF)"},
          {"XTR.FRC.FLG", JIVAR, N, N, "Force extremes stored (JIVAR)"},
          {"XTR.FRC.MIN", JRARF, 12, N, "Force minima (JRARF)"},
          {"XTR.FRC.MAX", JRARF, 12, N, "Force maxima (JRARF)"},
          {"XTR.SRC", JCVAF, N, 160, "Results file of the extremes (JCVAF)"},
          {"XTR.KEY", JIARF, 5, N, "File index, case, components, file size (JIARF)"}});
}

// Blanks count as characters: "      M1" gives 538976288 (four blanks) and 538987825 (two blanks,
// M, 1). Right-adjusted names therefore sort by length first.
void FSNKEY(int& ids, int&, int& idtab, int& iarec, int& idfld, int* key) {
  // Must come before the read, since the table, record and field numbers apply to data set IDS.
  frm::DataSetSwitch sw(ids);
  key[0] = key[1] = 0;
  std::string buf(8, ' ');
  int n = 8;
  DSCVA1(JGET, idtab, iarec, idfld, FText(buf), n);
  // The cap keeps the index inside buf and w. With a length of 0 the loop does not run and both
  // keys are 0.
  n = std::min(n, 8);
  std::uint32_t w[2] = {0, 0};
  for (int i = 0; i < n; ++i) {
    std::uint32_t c = static_cast<unsigned char>(buf[static_cast<size_t>(i)]);
    // Turns m (109) into M (77). Other codes from 96 up are shifted as well, so { (123) becomes [
    // (91).
    if (c >= 96) c -= 32;
    std::uint32_t& k = w[i / 4];
    // Unsigned, so a high first byte cannot overflow. A shorter text is not filled up: "AB" gives
    // 65 * 256 + 66 = 16706 in the first word and 0 in the second.
    k = k * 256 + c;
  }
  key[0] = static_cast<int>(w[0]);
  key[1] = static_cast<int>(w[1]);
}
