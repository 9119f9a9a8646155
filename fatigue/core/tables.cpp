/*
 * Defines the tables of the fatigue application in the current database directory, from field rows
 * written out in the SFD routines themselves. The common, member, usage, hotspot, run and
 * definition tables hand their rows to Define; the result tables go through DefineResult, which
 * puts the same three fields in front. Both define the table first and then add its fields in list
 * order, with names and texts padded to fixed widths. Nothing is kept between calls, so the caller
 * must make the right directory current beforehand. STATUS becomes 0 on entry and no later step
 * changes it.
 */
#include "fatigue/core/tables.h"

#include <initializer_list>
#include <string>

#include "database/ds.h"
#include "runtime/text/ftext.h"

namespace {

// Marks a dimension that a field does not have; the short name keeps the field rows below
// readable.
constexpr int N = JNONE;

// One row of a field list. The pointers are not owned: the texts must live until Define or
// DefineResult returns, which literals do and SFDCMP ensures with local strings.
struct FieldDef {
  // Joined to the table name with a point, so NAM in table ENV becomes ENV.NAM.
  const char* name;  // three letters after "TAB."
  int kind;
  // A text array of fixed size fills both this and the next member: 4 and 20 for RUN.WSP are four
  // texts of 20 characters. A single text such as RUN.NAM has N here and 8 there.
  int array;   // fixed-array length, or N
  int string;  // text length, or N
  const char* text;
};

// Covers text, integer and integer array keys. A field of another key kind would have to be added
// here, or it would be defined with the arguments of a plain field.
bool IsKey(int kind) { return kind == JCKEY || kind == JIKEY || kind == JIAKY; }
// These two kinds are defined through DEDYFD instead of DSFLD.
bool IsDynamic(int kind) { return kind == JIARD || kind == JCARD; }

// Defines table TAB with DESCRIPTION and its fields in order.
void Define(std::string_view tab, std::string_view description, std::initializer_list<FieldDef> fields) {
  int idtab = 0;
  // The table must exist before its fields, whose names begin with the table's name.
  DSTAB(idtab, FPadded(tab, 8), JINIT, FPadded(description, 72));
  for (const FieldDef& f : fields) {
    // The view is copied to a string so that the point and the field name can be appended before
    // padding to 16 characters.
    const std::string name = FPadded(std::string(tab) + "." + f.name, 16);
    const std::string text = FPadded(f.text, 72);
    // Declared inside the loop, so each field starts from 0 and nothing a call leaves here reaches
    // the next field.
    int idfld = 0;
    // DEDYFD takes no dimensions, so the array and string members of a dynamic row are ignored;
    // the rows of RUN give N for both.
    if (IsDynamic(f.kind)) {
      DEDYFD(idfld, name, f.kind, text);
      continue;
    }
    // A key field passes 0 here and 1000 in the call below, a plain field N in both places. The
    // two tests must stay in step.
    int iktab = IsKey(f.kind) ? 0 : N;
    DSFLD(idfld, name, f.kind, iktab, IsKey(f.kind) ? 1000 : N, f.array, f.string, text);
  }
}

// The three leading fields of a result table: IDT (a key of KEYLEN
// integers), FCC and NSZ.
void DefineResult(std::string_view tab, std::string_view description, int keylen, std::string_view idtText,
                  std::initializer_list<FieldDef> rest) {
  // The same steps as in Define, but without the branch for dynamic fields: a JIARD or JCARD row
  // in REST would go to DSFLD, so result tables must not use those kinds.
  int idtab = 0;
  DSTAB(idtab, FPadded(tab, 8), JINIT, FPadded(description, 72));
  const std::string t(tab);
  // IDT has no text of its own because its description differs from table to table; the null
  // pointer must not reach FPadded, and the call for IDT below passes idtText instead.
  const FieldDef head[] = {{"IDT", JIAKY, keylen, N, nullptr},
                           {"FCC", JCVAF, N, 8, "Fatigue check case of the run (JCVAF)"},
                           {"NSZ", JIARF, 1, N, "Array dimensions parameters (JIARF)"}};
  // Defines one field. The text is a separate argument so that IDT can use the caller's
  // description while the other fields use the one in their row.
  auto field = [&](const std::string& name, const FieldDef& f, std::string_view text) {
    int idfld = 0, iktab = IsKey(f.kind) ? 0 : N;
    DSFLD(idfld, FPadded(t + "." + name, 16), f.kind, iktab, IsKey(f.kind) ? 1000 : N, f.array, f.string,
          FPadded(text, 72));
  };
  // The three leading fields come first and in this order, so they stand at the same places in
  // every result table whatever REST holds.
  field("IDT", head[0], idtText);
  field("FCC", head[1], head[1].text);
  field("NSZ", head[2], head[2].text);
  for (const FieldDef& f : rest) field(f.name, f, f.text);
}

}  // namespace

// One record per run, found by the run name. NAM has 8 characters like RUN.NAM, so the same name
// can serve in both tables; change the two lengths together.
void SFDENV(int& status) {
  status = 0;
  Define("ENV", "Table identifying environmental data of a run",
         {{"NAM", JCKEY, N, 8, "RUN name (JCKEY)"},
          {"NSZ", JIARF, 8, N, "Array dimensions parameters (JIARF)"},
          {"PRD", JRARV, N, N, "Wave direction probabilities (JRARV)"},
          {"ANG", JRARV, N, N, "Wave directions of run (JRARV)"},
          {"SPR", JCAVF, N, 8, "Wave spreading functions (JCAVF)"},
          {"SPC", JCAVF, N, 8, "Wave spectrum shapes (JCAVF)"},
          {"TZC", JRARV, N, N, "Combinations of upcrossing periods (JRARV)"},
          {"HSC", JRARV, N, N, "Combinations of wave heights (JRARV)"},
          {"KTZ", JIARV, N, N, "Combinations number of TZ for seastates (JIARV)"},
          {"KDI", JIARV, N, N, "Combinations number of HS for seastates (JIARV)"},
          {"KMW", JIARV, N, N, "Wave direction number of seastates (JIARV)"},
          {"HSS", JRARV, N, N, "Wave heights of the seastates (JRARV)"},
          {"PRS", JRARV, N, N, "Wave direction probabilities of the seastates (JRARV)"},
          {"WDS", JCAVF, N, 8, "Wave direction statistics names(JCAVF)"}});
}

// The member name is the only key. SEC and MAT hold 8-character names that refer to other tables,
// while JNT, LOC, FCK, CHK and WNL hold addresses. JNT and ECC are fixed at 20 entries; CON, LEN
// and COS vary in length.
void SFDMEM(int& status) {
  status = 0;
  Define("MEM", "Member table name is MEM",
         {{"NAM", JCKEY, N, 8, "Member external name (JCKEY)"},
          {"TXT", JCVAF, N, 72, "Member description (JCVAF)"},
          {"TYP", JIVAR, N, N, "Member type (JIVAR)"},
          {"JNT", JAARF, 20, N, "Address of joints connected to Member (JAARF)"},
          {"CON", JIARV, N, N, "Internal element numbers making the member (JIARV)"},
          {"SEC", JCAVF, N, 8, "Section name referring to SEC table (JCAVF)"},
          {"LEN", JRARV, N, N, "Member segment length (JRARV)"},
          {"MAT", JCAVF, N, 8, "Material name referring to MAT table (JCAVF)"},
          {"ECC", JIARF, 20, N, "Eccentricity Vector Numbers (JIARF)"},
          {"LOC", JAVAR, N, N, "Address of transformation matrix (JAVAR)"},
          {"COS", JRARV, N, N, "Direction cosines (JRARV)"},
          {"KEY", JIVAR, N, N, "Member session index (JIVAR)"},
          {"FCK", JAVAR, N, N, "Member Fatigue check Positions record (JAVAR)"},
          {"CHK", JAVAR, N, N, "Member Code check Positions record (JAVAR)"},
          {"KFC", JRARF, 3, N, "K-factors (SCFs)  (JRARF)"},
          {"NSP", JIVAR, N, N, "Number of element result points (JIVAR)"},
          {"WNL", JAVAR, N, N, "Address of weld normal line (JAVAR)"}});
}

// There is no name key here: the keys are the integers INT, HOT, HTP and SSI. The usage factor is
// therefore stored twice, as the real REA and as the normalized integer INT that serves as key;
// SSU and SSI do the same for the worst sea state. Code that writes one of a pair has to write the
// other.
void SFDUSE(int& status) {
  status = 0;
  Define("USE", "Usage factor table name is USE",
         {{"JNT", JCVAF, N, 8, "Joint name (JCVAF)"},
          {"MEM", JCVAF, N, 8, "Member name (JCVAF)"},
          {"RES", JCVAF, N, 8, "Result case name (JCVAF)"},
          {"REA", JRVAR, N, N, "Real value of the usage factor (JRVAR)"},
          {"INT", JIKEY, N, N, "Integer (normalized) value of the Usage factor (JIKEY)"},
          {"REC", JIVAR, N, N, "Record address of worst result (JIVAR)"},
          {"CYC", JRVAR, N, N, "Number of cycles related to the usage factor (JRVAR)"},
          {"POS", JIVAR, N, N, "Element position related to the usage factor (JIVAR)"},
          {"WBU", JRARF, 3, N, "Parameters of Weibull distribution  (JRARF)"},
          {"FCP", JCVAF, N, 8, "Location of stress result points (JCVAF)"},
          {"SRF", JIVAR, N, N, "Element surface location of fatigue check point (JIVAR)"},
          {"RUN", JIVAR, N, N, "Record address of the run table (JIVAR)"},
          {"HOT", JIKEY, N, N, "Record address of hotspot in hotspot table (JIKEY)"},
          {"HTP", JIKEY, N, N, "Identifier of hotspot,integration points and hotspot number (JIKEY)"},
          {"SNC", JCVAF, N, 8, "SN curve name (JCVAF)"},
          {"SCF", JRARF, 3, N, "Axial-, bending- and shear stress K-factors (JRARF)"},
          {"THC", JRARF, 10, N, "Thickness correction factors (JRARF)"},
          {"SSU", JRVAR, N, N, "Usage factor of worst Sea State (JRVAR)"},
          {"SSC", JRVAR, N, N, "Number of cycles related to sea state usage factor (JRVAR)"},
          {"SSI", JIKEY, N, N, "Integer value of worst Sea State usage factor (JIKEY)"},
          {"SSM", JIVAR, N, N, "Sea State number of max sea state (JIVAR)"},
          {"SSP", JIVAR, N, N, "Element position of worst Sea State (JIVAR)"}});
}

void SFDHOT(int& status) {
  status = 0;
  Define("HOT", "Hotspot table name is HOT",
         {{"NME", JCKEY, N, 12, "Hotspot external name (JCKEY)"},
          {"TXT", JCVAF, N, 72, "Hotspot description (JCVAF)"},
          {"STA", JCVAF, N, 12, "Status of hotspot (JCVAF)"},
          {"TRN", JIVAR, N, N, "Flag for transformation of stresses (JIVAR)"},
          {"REF", JCVAF, N, 72, "Coordinate reference frame (JCVAF)"},
          {"NDH", JIVAR, N, N, "Node containing the hotspot (JIVAR)"},
          {"ELH", JCVAF, N, 12, "External name (number) containing the hotspot (JCVAF)"},
          {"COH", JDARF, 3, N, "Coordinates of the hotspot (JDARF)"},
          {"SUH", JIVAR, N, N, "Element surface index for hotspot (JIVAR)"},
          {"NDI", JIVAR, N, N, "Node containing interpolation point t/2 (JIVAR)"},
          {"ELI", JCVAF, N, 12, "External name (number) containing interpolation point t/2 (JCVAF)"},
          {"COI", JDARF, 3, N, "Coordinates of interpolation point t/2 (JDARF)"},
          {"SUI", JIVAR, N, N, "Surface index for interpolation point t/2 (JIVAR)"},
          {"NDJ", JIVAR, N, N, "Node containing interpolation point 3t/2 (JIVAR)"},
          {"ELJ", JCVAF, N, 12, "External name (number) containing interpolation point 3t/2 (JCVAF)"},
          {"COJ", JDARF, 3, N, "Coordinates of interpolation point 3t/2 (JDARF)"},
          {"SUJ", JIVAR, N, N, "Surface index for interpolation point 3t/2 (JIVAR)"},
          {"NDA", JIVAR, N, N, "Node containing auxiliary (JIVAR)"},
          {"COA", JDARF, 3, N, "Coordinates of auxiliary point (JDARF)"},
          {"XIH", JDARF, 4, N, "Neutral element coordinates of hotspot (JDARF)"},
          {"XII", JDARF, 4, N, "Natural element coordinates of point t/2 (JDARF)"},
          {"XIJ", JDARF, 4, N, "Natural element coordinates of point 3t/2 (JDARF)"},
          {"WNL", JAVAR, N, N, "Address of weld normal line (JAVAR)"},
          {"ALT", JIARF, 4, N, "Radio box options saved for restart purpose (JIARF)"},
          {"IAS", JCAFF, 6, 18, "IfAppState settings of hotspot points (JCAFF)"}});
  // The fields are named from the first argument, as in WNL.NME, and not from the name in the
  // description. HOT.WNL and MEM.WNL hold addresses of weld normal lines.
  Define("WNL", "Weld Normal Line table name is HWNL",
         {{"NME", JCKEY, N, 12, "Weld Normal Line external name (JCKEY)"},
          {"TXT", JCVAF, N, 132, "Weld Normal Line description (JCVAF)"},
          {"STA", JCVAF, N, 12, "Status of Weld Normal Line (JCVAF)"},
          {"NOD", JIARF, 4, N, "Nodes defining Weld Normal Line (JIARF)"},
          {"CRD", JRARF, 6, N, "Coordinates defining Weld Normal Line (JRARF)"},
          {"COS", JRARF, 3, N, "Direction cosines of Weld Normal Line (JRARF)"},
          {"ANG", JRVAR, N, N, "Angle defining stress sector of Weld Normal Line(JRVAR)"},
          {"REF", JCVAF, N, 72, "Coordinate reference frame (JCVAF)"},
          {"SET", JCVAF, N, 12, "Element / Set name assigned to Weld Normal Line (JCVAF)"}});
}

// The record addresses, the lists of what was checked and the messages are dynamic fields and take
// the DEDYFD branch of Define. IRS, RRS, LRS and TRS are fixed arrays for the saved run
// parameters, with room for 650 integers, 50 reals, 100 logicals and 100 texts of 72 characters; a
// slot map that grows past these sizes needs larger fields here.
void SFDRNS(int& status) {
  status = 0;
  Define("RUN", "RUN table name is RUN",
         {{"NAM", JCKEY, N, 8, "RUN name (JCKEY)"},
          {"TXT", JCVAF, N, 72, "Run description (JCVAF)"},
          {"COD", JCVAF, N, 16, "Code of practice used (JCVAF)"},
          {"TYP", JCVAF, N, 16, "Type of check performed (JCVAF)"},
          {"LSN", JCVAF, N, 16, "Name of Loadset used during run (JCVAF)"},
          {"RWS", JIARD, N, N, "Rec adr. of Worst member/joint in CHK/PCH table (JIARD)"},
          {"WST", JIARD, N, N, "Rec adr. of members in the CHK/PCH table (JIARD)"},
          {"BWS", JIARD, N, N, "Rec adr. of Worst brace /joint in CHK/PCH table (JIARD)"},
          {"WSB", JIARD, N, N, "Rec adr. of braces  in the CHK/PCH table (JIARD)"},
          {"RES", JIARD, N, N, "Run record addresses in CHK/PCH table (JIARD)"},
          {"NFL", JIVAR, N, N, "Number of members/joints failed (JIVAR)"},
          {"STR", JRVAR, N, N, "Minimum usage factor to store Results (JRVAR)"},
          {"KEY", JIVAR, N, N, "Session index (JIVAR)"},
          {"MSG", JCARD, N, N, "Message array for members not checked (JCARD)"},
          {"LCS", JIARD, N, N, "Rec adr. of loadcases checked (JIARD)"},
          {"MEM", JIARD, N, N, "Record adr. of members checked (JIARD)"},
          {"HOT", JIARD, N, N, "Record adr. of hotspots checked (JIARD)"},
          {"FCM", JCVAF, N, 20, "Fatigue calculation method used (JCVAF)"},
          {"WSP", JCAFF, 4, 20, "Wave spectra used (JCAFF)"},
          {"WBL", JIVAR, N, N, "Option for calculation of Weibull parameters (JIVAR)"},
          {"DFL", JRVAR, N, N, "Design fatigue life (JRVAR)"},
          {"CRS", JCVAF, N, 72, "Coordinate reference system (JCVAF)"},
          {"FLV", JRVAR, N, N, "Damage level of *FAIL* status in print table (JRVAR)"},
          {"CHK", JCVAF, N, 8, "Fatigue check case of the run (JCVAF)"},
          {"FCP", JCVAF, N, 8, "Fatigue check position of the run (JCVAF)"},
          {"IRS", JIARF, 650, N, "Integers of sfresv, sfunit (JIARF)"},
          {"RRS", JRARF, 50, N, "Real data of sfresu, sfunit (JRARF)"},
          {"LRS", JIARF, 100, N, "Logicals of sfresv, sfunit saved as integer 0/1 (JIARF)"},
          {"TRS", JCAFF, 100, 72, "Character strings of sfresv, sfunit (JCAFF)"},
          {"IRZ", JIARF, 4, N, "Size values of save arrays of sfresu data (JIARF)"},
          {"FCS", JCVAF, N, 8, "Fatigue check side of shell elements (JCVAF)"},
          {"SPE", JIARF, 5, N, "Stress range Probability Exponents (JIARF)"}});
}

// The five fields repeat those of RUN with the same names, kinds and lengths, so saved parameters
// have one layout in both tables. Change a length here only together with the one in SFDRNS. No
// field is a key, so a record cannot be looked up by name or number.
void SFDDEF(int& status) {
  status = 0;
  Define("DEF", "Session definitions of the next run table name is DEF",
         {{"IRS", JIARF, 650, N, "Integers of sfresv, sfunit (JIARF)"},
          {"RRS", JRARF, 50, N, "Real data of sfresu, sfunit (JRARF)"},
          {"LRS", JIARF, 100, N, "Logicals of sfresv, sfunit saved as integer 0/1 (JIARF)"},
          {"TRS", JCAFF, 100, 72, "Character strings of sfresv, sfunit (JCAFF)"},
          {"IRZ", JIARF, 4, N, "Size values of save arrays of sfresu data (JIARF)"}});
}

// DIR is an integer key made from the angle, 36000 plus hundredths of degrees: 90 degrees gives
// 36000 + 9000 = 45000. ANG holds the same direction in radians, so the two must be set together.
// The arrays vary in length because the number of wave heights differs between directions.
void SFDDWD(int& status) {
  status = 0;
  Define("DWD", "Deterministic wave directions table name is DWD",
         {{"DIR", JIKEY, N, N, "Wave direction number (JIKEY)"},
          {"TXT", JCVAF, N, 72, "Wave direction description (JCVAF)"},
          {"ANG", JRVAR, N, N, "Wave direction angle in radians (JRVAR)"},
          {"RES", JIARV, N, N, "Result case records by wave height (JIARV)"},
          {"DIS", JCVAF, N, 72, "Wave height distribution (JCVAF)"},
          {"HGT", JRARV, N, N, "Wave heights (JRARV)"},
          {"PER", JRARV, N, N, "Wave periods (JRARV)"},
          {"OCC", JRARV, N, N, "Wave occurrences (JRARV)"},
          {"NST", JIARV, N, N, "Number of result cases of each wave height (JIARV)"},
          {"DAF", JRARV, N, N, "Dynamic amplification factors (JRARV)"}});
}

// The principal stresses are split over two tables: P1 and P2 are here, P3 is in FS2. Both use an
// identification key of 3 integers.
void SFDFS1(int& status) {
  status = 0;
  DefineResult("FS1", "Fatigue Stress Results I table name is FS1", 3, "Stress vector identification array (JIAKY)",
               {{"SP1", JRARV, N, N, "Principal stress component P1 (JRARV)"},
                {"SP2", JRARV, N, N, "Principal stress component P2 (JRARV)"},
                {"SMX", JIARV, N, N, "Sea state of max stress amplitude indexes (JIARV)"}});
}

// The field STA of this table is FS2.STA and does not clash with the table STA that SFDSTA
// defines, since field names carry their table's name.
void SFDFS2(int& status) {
  status = 0;
  DefineResult("FS2", "Fatigue Stress Results II table name is FS2", 3, "Stress vector identification array (JIAKY)",
               {{"SP3", JRARV, N, N, "Principal stress component P3 (JRARV)"},
                {"SPM", JRARV, N, N, "Principal stress component P1max (JRARV)"},
                {"WBP", JRARV, N, N, "Weibull Parameters (JRARV)"},
                {"STA", JRARV, N, N, "Static stress components (JRARV)"}});
}

// The single value field has the name of its table, so its full name is PCS.PCS; the part damage
// and moment tables follow the same pattern.
void SFDPCS(int& status) {
  status = 0;
  DefineResult("PCS", "Fatigue Part Cycles of Sea states table name is PCS", 3,
               "Fatigue Part Cycles identification array (JIAKY)",
               {{"PCS", JRARV, N, N, "Part Cycles Sea states (JRARV)"}});
}

// Same layout as PCS, with damage in place of cycles under a key of the same length.
void SFDPDS(int& status) {
  status = 0;
  DefineResult("PDS", "Fatigue Part Damage of Sea Staes table name is PDS", 3,
               "Fatigue Part Damage identification array (JIAKY)",
               {{"PDS", JRARV, N, N, "Part Damage Sea states (JRARV)"}});
}

// The moments M0, M1, M2 and M4 have a table each, alike but for the name and texts, so a change
// of layout has to be made in all four routines.
void SFDMM0(int& status) {
  status = 0;
  DefineResult("MM0", "Response spectral moments M0, table name is MM0", 3,
               "Spectral moments M0,identification array (JIAKY)",
               {{"MM0", JRARV, N, N, "Response spectrum moment M0 (JRARV)"}});
}

// M1 has no counterpart among the component tables, which SFDCMP defines for M0 and M2 only.
void SFDMM1(int& status) {
  status = 0;
  DefineResult("MM1", "Response spectral moments M1, table name is MM1", 3,
               "Spectral moments M1,identification array (JIAKY)",
               {{"MM1", JRARV, N, N, "Response spectrum moment M1 (JRARV)"}});
}

void SFDMM2(int& status) {
  status = 0;
  DefineResult("MM2", "Response spectral moments M2, table name is MM2", 3,
               "Spectral moments M2,identification array (JIAKY)",
               {{"MM2", JRARV, N, N, "Response spectrum moment M2 (JRARV)"}});
}

void SFDMM4(int& status) {
  status = 0;
  DefineResult("MM4", "Response spectral moments M4, table name is MM4", 3,
               "Spectral moments M4,identification array (JIAKY)",
               {{"MM4", JRARV, N, N, "Response spectrum moment M4 (JRARV)"}});
}

// The key has 4 integers here, as in the component moment tables, against 3 in the other result
// tables. Code that builds keys must use the length of the table it addresses.
void SFDSTA(int& status) {
  status = 0;
  DefineResult("STA", "Static stress components, table name is STA", 4,
               "Static stress components,identification array (JIAKY)",
               {{"STR", JRARV, N, N, "Static stress components (JRARV)"},
                {"SMX", JIARV, N, N, "Sea state of max stress amplitude indexes (JIARV)"}});
}

// One routine serves all twenty component tables, working out moment and component from the
// directory number. CODE is not checked against that number, so the caller must pass the code that
// belongs to it.
void SFDCMP(int n, int base, std::string_view code, int& status) {
  status = 0;
  // Counts the tables from 1 above the base; the steps below expect 1 to 20.
  const int k = n - base;
  // The two moments of a component are neighbours, M0 on the odd number and M2 on the even one
  // after it.
  const std::string moment = k % 2 == 1 ? "M0" : "M2";
  // Integer division gives both tables of a pair the same component from 0: k = 5 and k = 6 give 4
  // / 2 = 2 and 5 / 2 = 2, which is Sxx, and k = 20 gives 19 / 2 = 9, the last one.
  const int comp = (k - 1) / 2;
  // A component outside the ten labels gives an empty label instead of a read past the array; the
  // table is still defined, only its description lacks the name.
  const std::string label = comp >= 0 && comp < 10 ? sf::kComponentLabels[comp] : "";
  // Blanks around the code are removed because it is joined with a point to the field name; left
  // in, they would end up inside the full name.
  const std::string c(FTrim(code));
  const std::string value = "Response spectrum moment " + moment + " (JRARV)";
  // The code is both table and field name, as in XX0.XX0. The row points into c and value, which
  // outlive the call; a temporary string kept in the row beyond its statement would leave a
  // dangling pointer.
  DefineResult(c, "Spectral moment " + moment + " of stress component " + label + ". Table " + c, 4,
               "Spectral moment " + moment + ",identification array (JIAKY)",
               {{c.c_str(), JRARV, N, N, value.c_str()}});
}
