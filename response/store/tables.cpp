/*
 * Defines the database tables of the response statistics. Each DEF routine holds one table's
 * layout as a list of field rows and hands it to Define, which creates the table first and then
 * its fields one by one in the current directory, so the caller must make the wanted directory
 * current beforehand. DEFSUP serves the common directory alone, while RSDTAB runs the definers of
 * the tables that body directories have too. The identifiers the database returns are dropped
 * here; accessors look fields up again by their names, so a renamed field must be renamed there as
 * well.
 */
#include "response/store/tables.h"

#include <initializer_list>
#include <string>

#include "database/ds.h"
#include "response/store/store_internal.h"
#include "runtime/registry/version.h"

void VERSION_5(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  // Four texts serve six outputs, so update and fifth come back blank. The leading blank in the
  // date keeps its day two columns wide.
  rt::FillVersion(module, subtitle, version, update, fifth, date,
                  {"DALMURIN", "Postprocessor for General Response Statistics", "6.2-04", " 5-DEC-2007"});
}

namespace {

// Short alias that keeps the field rows below readable as columns; it stands wherever a length has
// no meaning for the kind.
constexpr int N = JNONE;

// One field of a table definition: kind, fixed array length and text length
// (JNONE where they do not apply) and the description.
struct FieldDef {
  // Full name with the table's prefix, such as "LTC.DIR". It is the string by which Fields finds
  // the identifiers.
  const char* name;
  // Decides how Define creates the field: as a dynamic list, as a key or as a plain field.
  int kind;
  // Number of elements of a fixed array. Define ignores it for dynamic kinds, whose length belongs
  // to each record.
  int array;
  // Characters per text. Define ignores it too for dynamic kinds, so a JCARD row carries none and
  // readers choose the length themselves, as with LEN of Names.
  int text;
  const char* description;
};

// True for the kinds that grow record by record and need DEDYFD. The variable arrays JIARV and
// JRARV are not among them and go through DSFLD with JNONE as array length.
bool Dynamic(int kind) { return kind == JIARD || kind == JRARD || kind == JDARD || kind == JCARD; }

// Creates one table and its fields in the order of the rows. The status is set to 0 at the start
// and no later step changes it, so a caller can't learn from it whether the database accepted the
// descriptions.
void Define(int& status, const char* table, const char* description, std::initializer_list<FieldDef> fields) {
  status = 0;
  int idtab = 0;
  // The table has to exist before its fields are added. Names are blank-padded to 16 characters
  // and descriptions to 72.
  DSTAB(idtab, FPadded(table, 16), JINIT, FPadded(description, 72));
  for (const FieldDef& f : fields) {
    int idfld = 0;
    const std::string name = FPadded(f.name, 16), text = FPadded(f.description, 72);
    if (Dynamic(f.kind)) {
      DEDYFD(idfld, name, f.kind, text);
      // A dynamic list takes neither a length nor key data, so the DSFLD call below must be
      // skipped.
      continue;
    }
    // Both key kinds get 0 and 1000 as their key arguments, where other fields pass JNONE twice. A
    // table may have more than one key: SUP has a text key and an integer key.
    const bool key = f.kind == JCKEY || f.kind == JIKEY;
    int iktab = key ? 0 : N;
    DSFLD(idfld, name, f.kind, iktab, key ? 1000 : N, f.array, f.text, text);
  }
}

}  // namespace

// SUP.NAM has 16 characters, while most control tables use 8, so a lookup must pad to the length
// of its own table. SUP.DDS holds the directory of the data set, which SETBOD makes current; a
// number whose directory is not open is answered with kDamagedStatus.
void DEFSUP(int& status) {
  Define(status, "SUP", "Superelement table name is SUP",
         {{"SUP.NAM", JCKEY, N, 16, "Superelement name (JCKEY)"},
          {"SUP.TYP", JIKEY, N, N, "Superelement type (JIKEY)"},
          {"SUP.IDX", JIVAR, N, N, "Superelement index (JIVAR)"},
          {"SUP.TXT", JCVAF, N, 72, "Superelement text (JCVAF)"},
          {"SUP.HIE", JIVAR, N, N, "Superelement hierarchy reference number (JIVAR)"},
          {"SUP.DDS", JIVAR, N, N, "Superelement DS directory JIVAR"},
          {"SUP.DAT", JCVAF, N, 72, "Superelement data (JCVAF)"},
          {"SUP.RIF", JIVAR, N, N, "Results Interface file number (JIVAR)"}});
  // The wave spectra are defined here because RSDTAB leaves them out; body directories therefore
  // get no DWC or DWF.
  DEFDWC(status);
  DEFDWF(status);
}

// The text is a fixed array of 3 lines of 72 characters, 216 in all, and a caller's buffer is
// measured against that. DWC.WFD holds addresses of DWF records.
void DEFDWC(int& status) {
  Define(status, "DWC", "Directional wave spectrum table name is DWC",
         {{"DWC.NAM", JCKEY, N, 8, "Directional wave spectrum name (JCKEY)"},
          {"DWC.TYP", JCVAF, N, 16, "Directional wave spectrum type (JCVAF)"},
          {"DWC.TXT", JCAFF, 3, 72, "Directional wave spectrum text (JCAFF)"},
          {"DWC.SCL", JIARF, 2, N, "Axes scale (JIARF)"},
          {"DWC.PAR", JRARV, N, N, "Directional wave spectrum parameters (JRARV)"},
          {"DWC.DIR", JRARD, N, N, "Directional wave spectrum wave directions (JRARD)"},
          {"DWC.WFD", JIARD, N, N, "Directional wave spectrum data record addresses (JIARD)"}});
}

// Like the other data tables, DWF has no key field: a record can be reached only through the
// address kept in its control record.
void DEFDWF(int& status) {
  Define(status, "DWF", "Directional wave spectrum data table name is DWF",
         {{"DWF.FRQ", JRARD, N, N, "Directional wave spectrum frequencies (JRARD)"},
          {"DWF.DNS", JRARD, N, N, "Directional wave spectrum densities (JRARD)"}});
}

// Runs the definers one after the other on the directory that is current now; it must be called
// once for each directory that needs the tables.
void RSDTAB(int& status) {
  // A new table shared by all directories needs its definer in this list, otherwise it is declared
  // but never created.
  for (void (*define)(int&) : {DEFBOD, DEFLTC, DEFLTD, DEFMAC, DEFMAD, DEFSPP, DEFTIC, DEFTRC, DEFTRD, DEF2TC, DEF2TD,
                               DEFWAC, DEFWAD, DEFFAC, DEFFAD, DEFSPD, DEFSPC}) {
    define(status);
  }
  status = 0;
}

// BOD.PNM and BOD.PAR both have 31 elements, so that name k can label value k; change the two
// lengths together.
void DEFBOD(int& status) {
  Define(status, "BOD", "Body characteristics table name is BOD",
         {{"BOD.NAM", JCKEY, N, 16, "Body characteristics name (JCKEY)"},
          {"BOD.TXT", JCVAF, N, 72, "Body characteristics text (JCVAF)"},
          {"BOD.DAT", JCAFF, 10, 72, "Date records (JCAFF)"},
          {"BOD.TEX", JCAFF, 10, 72, "Text records (JCAFF)"},
          {"BOD.PNM", JCAFF, 31, 72, "Names of parameters (JCAFF)"},
          {"BOD.PAR", JRARF, 31, N, "Body characteristics parameters (JRARF)"}});
}

// LTC.DIR, LTC.FWS and LTC.LTD run in parallel, one element per stored pair. Two directions at one
// Froude number give two elements in each list, the second Froude number repeating the first.
void DEFLTC(int& status) {
  Define(status, "LTC", "Long Term Response table name is LTC",
         {{"LTC.NAM", JCKEY, N, 8, "Long Term Response name (JCKEY)"},
          {"LTC.TXT", JCAFF, 3, 72, "Long Term Response text (JCAFF)"},
          {"LTC.TYP", JCVAF, N, 16, "Long Term Response type (JCVAF)"},
          {"LTC.DIR", JRARD, N, N, "Long Term Response wave directions (JRARD)"},
          {"LTC.FWS", JRARD, N, N, "Long Term Response forward speeds (JRARD)"},
          {"LTC.LTD", JIARD, N, N, "Long Term Response data record addresses (JIARD)"}});
}

// LTD.QJF and LTD.XDM are parallel: element k of XDM is the response value at probability level k.
// LTD.PAR has a length of its own.
void DEFLTD(int& status) {
  Define(status, "LTD", "Long Term response Data table name is LTD",
         {{"LTD.PAR", JRARD, N, N, "Long Term Response parameters (JRARD)"},
          {"LTD.QJF", JRARD, N, N, "Long Term Response probabilities (JRARD)"},
          {"LTD.XDM", JRARD, N, N, "Long Term Response values (JRARD)"}});
}

// MAC.FRQ serves for frequencies or wave directions, so the list alone does not tell which of them
// an entry means.
void DEFMAC(int& status) {
  Define(status, "MAC", "Global matrix control data table name is MAC",
         {{"MAC.NAM", JCKEY, N, 8, "Global matrix name (JCKEY)"},
          {"MAC.TXT", JCAFF, 2, 72, "Global matrix text (JCAFF)"},
          {"MAC.PAR", JRARF, 8, N, "Global matrix parameters (JRARF)"},
          {"MAC.FRQ", JRARD, N, N, "Frequencies or wave directions (JRARD)"},
          {"MAC.MAD", JIARD, N, N, "Global matrix data record addresses (JIARD)"}});
}

// The values form one flat list, so MAD.DIM is needed to give them a shape: 36 values could be 6
// by 6 or 4 by 9.
void DEFMAD(int& status) {
  Define(status, "MAD", "Global matrices data table name is MAD",
         {{"MAD.DIM", JIARF, 2, N, "Global matrices dimension (JIARF)"},
          {"MAD.MAT", JRARD, N, N, "Global matrix values (JRARD)"}});
}

void DEFSPP(int& status) {
  Define(status, "SPP", "Specific point table name is SPP",
         {{"SPP.NAM", JCKEY, N, 8, "Specific point name (JCKEY)"},
          {"SPP.TXT", JCVAF, N, 72, "Specific point text (JCVAF)"},
          {"SPP.PAR", JRARF, 3, N, "Specific point coordinates (JRARF)"}});
}

void DEFTIC(int& status) {
  Define(status, "TIC", "Time domain control data table name is TIC",
         {{"TIC.NAM", JCKEY, N, 8, "Specific point name (JCKEY)"},
          {"TIC.IAR", JIARV, N, N, "Time domain control integer data (JIARV)"},
          {"TIC.RAR", JRARV, N, N, "Time domain control real data (JRARV)"}});
}

void DEFTRC(int& status) {
  Define(status, "TRC", "Transfer function table name is TRC",
         {{"TRC.NAM", JCKEY, N, 8, "Transfer function name (JCKEY)"},
          {"TRC.TXT", JCAFF, 3, 72, "Transfer function text (JCAFF)"},
          {"TRC.TYP", JCVAF, N, 16, "Transfer function type (JCVAF)"},
          {"TRC.CPX", JIVAR, N, N, "Transfer function complex flag (JIVAR)"},
          {"TRC.DEP", JRVAR, N, N, "Transfer function water depth (JRVAR)"},
          {"TRC.DIR", JRARD, N, N, "Transfer function wave directions (JRARD)"},
          {"TRC.FWS", JRARD, N, N, "Transfer function forward speeds (JRARD)"},
          {"TRC.TFD", JIARD, N, N, "Transfer function data record addresses (JIARD)"}});
}

// Element k of the three lists belongs together: one frequency with the real and imaginary part of
// the response there.
void DEFTRD(int& status) {
  Define(status, "TRD", "Transfer function data table name is TRD",
         {{"TRD.FRQ", JRARD, N, N, "Transfer function frequency (JRARD)"},
          {"TRD.REA", JRARD, N, N, "Transfer function real values (JRARD)"},
          {"TRD.IMA", JRARD, N, N, "Transfer function imaginary values (JRARD)"}});
}

// An entry here is picked by two directions and a speed, so the table does not fit PairTable,
// which has room for one direction list.
void DEF2TC(int& status) {
  Define(status, "2TC", "Second order transfer function table name is 2TC",
         {{"2TC.NAM", JCKEY, N, 8, "Second order transfer function name (JCKEY)"},
          {"2TC.TXT", JCAFF, 3, 72, "Second order transfer function text (JCAFF)"},
          {"2TC.TYP", JCVAF, N, 16, "Second order transfer function type (JCVAF)"},
          {"2TC.CPX", JIVAR, N, N, "Second order transfer function complex flag (JIVAR)"},
          {"2TC.DEP", JRVAR, N, N, "Second order transfer function water depth (JRVAR)"},
          {"2TC.DI1", JRARD, N, N, "Second order transfer function wave dir. 1 (JRARD)"},
          {"2TC.DI2", JRARD, N, N, "Second order transfer function wave dir. 2 (JRARD)"},
          {"2TC.FWS", JRARD, N, N, "Second order transfer function forward speeds (JRARD)"},
          {"2TC.TFD", JIARD, N, N, "Second order transfer function data rec. addr. (JIARD)"}});
}

void DEF2TD(int& status) {
  Define(status, "2TD", "Second order transfer function data table name is 2TD",
         {{"2TD.FR1", JRARD, N, N, "Second order transfer function frequency 1 (JRARD)"},
          {"2TD.FR2", JRARD, N, N, "Second order transfer function frequency 2 (JRARD)"},
          {"2TD.REA", JRARD, N, N, "Second order transfer function real values (JRARD)"},
          {"2TD.IMA", JRARD, N, N, "Second order transfer function imag. values (JRARD)"}});
}

void DEFWAC(int& status) {
  Define(status, "WAC", "Workability Analysis table name is WAC",
         {{"WAC.NAM", JCKEY, N, 8, "Workability Analysis name (JCKEY)"},
          {"WAC.TXT", JCVAF, N, 72, "Workability Analysis text (JCVAF)"},
          {"WAC.DIR", JRARD, N, N, "Wave directions used (JRARD)"},
          {"WAC.SCA", JCARD, N, N, "Scatter diagrams assign to each directions (JCARD)"},
          {"WAC.OCC", JRARD, N, N, "Total nubmer of occrurencies"},
          {"WAC.RVA", JCARD, N, N, "Workability Analysis response variables (JCARD)"},
          {"WAC.RMS", JRARD, N, N, "Workability Analysis allowable level (JRARD)"},
          {"WAC.WAD", JIARD, N, N, "Workability Analysis data record addresses (JIARD)"}});
}

void DEFWAD(int& status) {
  Define(status, "WAD", "Workability Analysis Data table name is WAD",
         {{"WAD.WAM", JRARD, N, N, "Workability Analysis values (JRARD)"}});
}

// FAC.TDM is a dynamic list of the whole record, and FACACC may store several values in it. The
// six lists from FAC.DIR to FAC.FAD are parallel instead, one element per direction and Froude
// number; a store of a new pair must append to all six.
void DEFFAC(int& status) {
  Define(status, "FAC", "Long term fatigue table name is FAC",
         {{"FAC.NAM", JCKEY, N, 8, "Long term fatigue name (JCKEY)"},
          {"FAC.TXT", JCVAF, N, 72, "Long term fatigue text (JCVAF)"},
          {"FAC.SNC", JCVAF, N, 8, "SN curve used in long term fatigue (JCVAF)"},
          {"FAC.TDM", JRARD, N, N, "Long term fatigue total damage (JRVAR)"},
          {"FAC.DIR", JRARD, N, N, "Wave directions used (JRARD)"},
          {"FAC.FWS", JRARD, N, N, "Forwards speeds used (JRARD)"},
          {"FAC.SCA", JCARD, N, N, "Scatter diagrams assign to each directions (JCARD)"},
          {"FAC.PRO", JRARD, N, N, "Wave direction probability (JRARD)"},
          {"FAC.SDM", JRARD, N, N, "Damage for each wave direction (JRARD)"},
          {"FAC.FAD", JIARD, N, N, "Long term fatigue data record addresses (JIARD)"}});
}

// The four lists describe the cells of a scatter diagram: element k gives wave height, period,
// occurrence and partial damage of the same cell.
void DEFFAD(int& status) {
  Define(status, "FAD", "Long term fatigue data table name is FAD",
         {{"FAD.HSV", JRARD, N, N, "Significant wave height values (JRARD)"},
          {"FAD.TZV", JRARD, N, N, "Zero up-crossing period values (JRARD)"},
          {"FAD.OCC", JRARD, N, N, "Number of occurences in each cell (JRARD)"},
          {"FAD.PDM", JRARD, N, N, "Long term partial fatigue damage (JRARD)"}});
}

void DEFSPD(int& status) {
  Define(status, "SPD", "speed-reduction curve data table name is SPD",
         {{"SPD.NAM", JCKEY, N, 8, "Speed-reduction curve name (JCKEY)"},
          {"SPD.TXT", JCAFF, 3, 72, "Speed-reduction curve text (JCAFF)"},
          {"SPD.HS", JRARD, N, N, "speed-reduction curve frequency (JRARD)"},
          {"SPD.FRO", JRARD, N, N, "speed-reduction curve real values (JRARD)"}});
}

// SPC has no list of data record addresses, unlike the other control tables with directions. Its
// directions must not go through the radian conversion used for those.
void DEFSPC(int& status) {
  Define(status, "SPC", "speed-reduction curve table name is SPC",
         {{"SPC.NAM", JCKEY, N, 8, "speed-reduction curve name (JCKEY)"},
          {"SPC.DIR", JRARD, N, N, "speed-reduction curve wave directions (JRARD)"}});
}
