// The model tables of hotspots, elements and weld normal lines with the
// fields the engine reads, and records of them, for the engine tests.
#pragma once

#include <string>

#include "database/access/ds_access.h"
#include "database/access/ds_entries.h"
#include "database/ds.h"
#include "runtime/text/ftext.h"

namespace engine_test {

inline int FieldOf(const char* name) {
  int tab = 0, fld = 0, kind = 0, st = 0;
  DSNAME(FPadded(name, 16), tab, fld, kind, st);
  return fld;
}
inline int TableOf(const char* name) {
  int tab = 0, fld = 0, kind = 0, st = 0;
  DSNAME(FPadded(name, 16), tab, fld, kind, st);
  return tab;
}

// A new model database on UNIT in the file PATH, its first directory open
// and current with an empty name index; IERR 0 or the failing step's flag.
inline void OpenModelDatabase(int unit, const std::string& path, int& ierr) {
  DSINIT(33, 4, 4, 8, 5, 6, 6, 0);
  int mxdir = 4;
  ierr = 0;
  DSDBFO(unit, JNEW, path, mxdir, ierr);
  if (ierr != 0) return;
  db::SetModelDatabaseUnit(unit);
  std::string text(80, ' ');
  int mxtab = 0, mxfld = 256, msdir = 0;
  DSDIRO(unit, 1, JNEWRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
  if (ierr == 0) DEDIDT(ierr);
}

// HOT, MEM and HWNL in the current directory (whose name index exists).
inline void DefineWeldTables() {
  auto table = [](const char* name) {
    int t = 0;
    DSTAB(t, name, JINIT, std::string(72, ' '));
  };
  auto field = [](const char* name, int kind, int array = JNONE, int text = JNONE) {
    const bool key = kind == JCKEY;
    int f = 0, kt = key ? 0 : JNONE;
    DSFLD(f, FPadded(name, 16), kind, kt, key ? 100 : JNONE, array, text, std::string(72, ' '));
  };
  table("HOT");
  field("HOT.NME", JCKEY, JNONE, 12);
  field("HOT.REF", JCVAF, JNONE, 72);
  field("HOT.COH", JDARF, 3);
  field("HOT.COI", JDARF, 3);
  field("HOT.COJ", JDARF, 3);
  field("HOT.WNL", JIVAR);
  field("HOT.SUH", JIVAR);
  field("HOT.SUI", JIVAR);
  field("HOT.SUJ", JIVAR);
  field("HOT.XIH", JDARF, 4);
  field("HOT.XII", JDARF, 4);
  field("HOT.XIJ", JDARF, 4);
  table("MEM");
  field("MEM.NAM", JCKEY, JNONE, 8);
  field("MEM.WNL", JIVAR);
  field("MEM.KEY", JIVAR);
  field("MEM.CON", JIARF, 5);
  field("MEM.NSP", JIVAR);
  table("HWNL");
  field("WNL.STA", JCVAF, JNONE, 12);
  field("WNL.COS", JRARF, 3);
  field("WNL.ANG", JRVAR);
  field("WNL.REF", JCVAF, JNONE, 72);
  int ierr = 0;
  DEDCID(ierr);  // the names indexed
}

inline int NewRecord(const char* field) {
  int a = 0, st = 0;
  DSRECN(TableOf(field), a, st);
  return a;
}
inline void PutText(const char* field, int rec, const std::string& text, int len) {
  std::string s = FPadded(text, len);
  DSCVA1(JPUT, TableOf(field), rec, FieldOf(field), FText(s), len);
}

// A weld normal line: status, direction, sector angle, reference system.
inline int WeldLine(const std::string& status, float x, float y, float z, float angle, const std::string& ref) {
  const int a = NewRecord("WNL.STA");
  PutText("WNL.STA", a, status, 12);
  PutText("WNL.REF", a, ref, 72);
  float d[3] = {x, y, z};
  int used = 3;
  DSRAR1(JPUT, TableOf("WNL.COS"), a, FieldOf("WNL.COS"), d, 3, used);
  DSRVA1(JPUT, TableOf("WNL.ANG"), a, FieldOf("WNL.ANG"), angle);
  return a;
}

// A hotspot (name left-adjusted) with its three points, weld line and
// coordinate reference.
inline int Hotspot(const std::string& name, const double* h, const double* i, const double* j, int line = 0,
                   const std::string& ref = "CURRENT-SUPERELEMENT") {
  const int a = NewRecord("HOT.NME");
  PutText("HOT.NME", a, name, 12);
  const char* names[3] = {"HOT.COH", "HOT.COI", "HOT.COJ"};
  const double* pts[3] = {h, i, j};
  for (int k = 0; k < 3; ++k) {
    double v[3] = {pts[k][0], pts[k][1], pts[k][2]};
    int used = 3;
    DSDAR1(JPUT, TableOf(names[k]), a, FieldOf(names[k]), v, 3, used);
  }
  DSIVA1(JPUT, TableOf("HOT.WNL"), a, FieldOf("HOT.WNL"), line);
  PutText("HOT.REF", a, ref, 72);
  return a;
}

// An element (name right-adjusted to 8) with its weld line, internal
// element number ELEM and key.
inline int Element(const std::string& name, int line, int elem = 0, int key = 1) {
  const int a = NewRecord("MEM.NAM");
  PutText("MEM.NAM", a, std::string(8 - name.size(), ' ') + name, 8);
  DSIVA1(JPUT, TableOf("MEM.WNL"), a, FieldOf("MEM.WNL"), line);
  DSIVA1(JPUT, TableOf("MEM.KEY"), a, FieldOf("MEM.KEY"), key);
  int con[5] = {elem, 0, 0, 0, 0}, used = 5;
  DSIAR1(JPUT, TableOf("MEM.CON"), a, FieldOf("MEM.CON"), con, 5, used);
  return a;
}

}  // namespace engine_test
