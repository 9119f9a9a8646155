// Test support of the frame member library: a model database set up as the
// fatigue application sets it up (common area with SUP, RIF, LST, RES, DWD,
// the environment tables and a section table; superelement data sets with
// MAT, MEM, JNT, POS, the set tables, the runs with their result tables and
// the result tables of the model), the settings the library reads, and the
// results-file toolkit started on fixture files.
//
// The tables of the fatigue application (MEM, RUN, USE, DWD) and of the
// response statistics (SUP) are defined here with the fields the library
// reads of them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/sets/travem.h"
#include "database/settings/zenfor.h"
#include "dhs/dhs.h"
#include "environment/tables.h"
#include "frame/frame_internal.h"
#include "frame/state.h"
#include "frame/tables.h"
#include "interface_files/tests/kif_fixture.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "print/page_print.h"
#include "runtime/messages/messag.h"
#include "runtime/system/units.h"
#include "runtime/text/ftext.h"
#include "testing/message_capture.h"
#include "testing/temp_dir.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace frm::test {

inline std::string Pad(std::string_view s, int n) { return FPadded(s, n); }

// Field definition helpers of the tables defined here.
inline void Table(const char* name) {
  int t = 0;
  DSTAB(t, name, JINIT, std::string(72, ' '));
}
inline void Fld(const char* name, int kind, int array = JNONE, int text = JNONE) {
  const bool key = kind == JCKEY || kind == JIKEY || kind == JIAKY;
  int f = 0, kt = key ? 0 : JNONE;
  DSFLD(f, Pad(name, 16), kind, kt, key ? 1000 : JNONE, array, text, std::string(72, ' '));
}
inline void Dyn(const char* name, int kind) {
  int f = 0;
  DEDYFD(f, Pad(name, 16), kind, std::string(72, ' '));
}

// SUP of the response statistics.
inline void DefineSup() {
  Table("SUP");
  Fld("SUP.NAM", JCKEY, JNONE, 16);
  Fld("SUP.TYP", JIKEY);
  Fld("SUP.IDX", JIVAR);
  Fld("SUP.TXT", JCVAF, JNONE, 72);
  Fld("SUP.HIE", JIVAR);
  Fld("SUP.DDS", JIVAR);
  Fld("SUP.DAT", JCVAF, JNONE, 72);
  Fld("SUP.RIF", JIVAR);
}

// RUN and USE of the fatigue application (in a superelement's data set).
inline void DefineRunTables() {
  Table("RUN");
  Fld("RUN.NAM", JCKEY, JNONE, 8);
  Fld("RUN.TXT", JCVAF, JNONE, 72);
  Fld("RUN.COD", JCVAF, JNONE, 16);
  Fld("RUN.TYP", JCVAF, JNONE, 16);
  Fld("RUN.LSN", JCVAF, JNONE, 16);
  Fld("RUN.STR", JRVAR);
  Fld("RUN.KEY", JIVAR);
  Dyn("RUN.MEM", JIARD);
  Dyn("RUN.LCS", JIARD);
  Dyn("RUN.RES", JIARD);
  Table("USE");
  Fld("USE.INT", JIKEY);
  Fld("USE.VAL", JRVAR);
}

// DWD of the fatigue application (in the common area).
inline void DefineWaveTables() {
  Table("DWD");
  Fld("DWD.DIR", JIKEY);
  Fld("DWD.TXT", JCVAF, JNONE, 72);
  Fld("DWD.ANG", JRVAR);
  Fld("DWD.RES", JIARV);
  Fld("DWD.DIS", JCVAF, JNONE, 72);
  Fld("DWD.HGT", JRARV);
  Fld("DWD.PER", JRARV);
  Fld("DWD.OCC", JRARV);
  Fld("DWD.NST", JIARV);
  Fld("DWD.DAF", JRARV);
}

// MEM of the fatigue application.
inline void DefineMem() {
  Table("MEM");
  Fld("MEM.NAM", JCKEY, JNONE, 8);
  Fld("MEM.KEY", JIVAR);
  Fld("MEM.JNT", JAARF, 2);
  Fld("MEM.SEC", JCAVF, JNONE, 8);
  Fld("MEM.MAT", JCAVF, JNONE, 8);
  Fld("MEM.LEN", JRARV);
  Fld("MEM.CON", JIARV);
  Fld("MEM.COS", JRARF, 12);
  Fld("MEM.ECC", JIARF, 2);
  Fld("MEM.CHK", JAVAR);
  Fld("MEM.FCK", JAVAR);
}

class FrameDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    test_stub::ClearCaptured();
    DSINIT(33, 4, 4, 8, 5, 6, 6, 0);
    int mxdir = 8, ierr = 0;
    DSDBFO(10, JNEW, dir_.file("FRAME.MOD"), mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    db::SetModelDatabaseUnit(10);
    Open(1, JNEWRW);
    DEDIDT(ierr);
    DEDYDF(ierr);
    DADCTB(ierr);
    int one = 1;
    DASDIR("INSTALL", one);
    int st = 9;
    DefineSup();
    FDFRIF(st);
    EXPECT_EQ(st, 0);
    FDFLST(st);
    FDFRES(st);
    EFDFUN(st);
    EFDFWD(st);
    EFDSNC(st);
    EFDWST(st);
    DefineWaveTables();
    FDFSEC(st);
    DEDCID(ierr);
    ASSERT_EQ(ierr, 0);
    Settings();
  }
  void TearDown() override {
    int ierr = 0;
    if (toolkit_) {
      CLOS73(0, ierr);
      MACL02(0);
    }
    Reset();
  }

  static void Reset() {
    frm::ResetForTests();
    env::ResetForTests();
    db::ResetForTests();
    db::access::ResetForTests();
    db::settings::ResetForTests();
    db::sets::ResetForTests();
    kif::ResetForTests();
    dhs::ResetForTests();
    prt::tabris::ResetForTests();
    ui::databuf::ResetForTests();
    rt::units::ResetForTests();
  }

  // The settings of the fatigue application that the library reads.
  static void Settings() {
    int st = 0;
    DADETC("DEFAULT SN CURVE", Pad("ZQBC-I", 8), " ", st);
    DADERC("DEFAULT FATIGUE SF", 1.0f, " ", st);
    DADETC("SUPERELEMENT", Pad(" ", 16), " ", st);
    DADETC("LOADSET", Pad(" ", 16), " ", st);
    DADETC("ACCUMULATE FATIGUE RUN", Pad("NONE", 8), " ", st);
  }

  // Creates or opens directory DIR and makes it current.
  static void Open(int dir, int mode) {
    std::string text = Pad("Directory " + std::to_string(dir), 80);
    int mxtab = 120, mxfld = 400, msdir = 0, ierr = 0;
    DSDIRO(10, dir, mode, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
  }

  // A superelement data set DIR with the tables of the library.
  static void DataSet(int dir) {
    Open(dir, JNEWRW);
    int ierr = 0, st = 0;
    DEDIDT(ierr);
    DEDYDF(ierr);
    FDFMAT(st);
    DefineMem();
    FDFJNT(st);
    FDFPOS(st);
    D1BINI("INIT");
    DMINIT("INIT");
    FDFSEC(st);
    FDFECC(st);
    FDFDIS(st);
    FDFVEL(st);
    FDFACC(st);
    FDFFRC(st);
    FDFXTR(st);
    DefineRunTables();
    FDFCTB(st);
    FDFCHK(st);
    FDFPCH(st);
    DEDCID(ierr);
    ASSERT_EQ(ierr, 0);
  }

  static int Current() { return frm::CurrentDataSet(); }
  static void Switch(int dir) {
    int st = 0;
    SETCDR(dir, st);
  }

  // Starts the toolkit (file numbers 1 and 2 on MD-files).
  void StartToolkit() {
    rt::UnitOpen o;
    o.file = dir_.file("dhs.out");
    ASSERT_EQ(rt::OpenUnit(66, o), 0);
    o.file = dir_.file("print.lis");
    ASSERT_EQ(rt::OpenUnit(67, o), 0);
    INIPRT();
    INIUNI(67);
    int ncda = 10, cd[2] = {20, 21}, md[2] = {22, 23}, ierr = 9;
    KIFTOL(66, -1, ncda, cd, 2, md, ierr);
    ASSERT_EQ(ierr, 0);
    toolkit_ = true;
  }
  // Writes MODEL as NAME.KIN in the test folder.
  void WriteKin(const std::string& name, const kif::fixture::Model& model) {
    ASSERT_TRUE(kif::fixture::WriteFile(dir_.file(name + ".KIN"), kif::fixture::KinBytes(model)));
  }
  // Opens NAME.KIN as results file NUMBER and selects superelement SUP.
  void OpenKin(int number, const std::string& name, int sup = 1) {
    std::string st = Pad("READ", 20);
    OPEN73(number, dir_.dir(), name, Pad(".KIN", 72), FText(st));
    ASSERT_EQ(FTrim(st), "RESULTS");
    int isup = sup, ierr = 0;
    CSEL73(isup, ierr);
    ASSERT_EQ(ierr, 0);
  }

  // Starts the toolkit on MODEL, written as beam.KIN and opened as results
  // file 1.
  void OpenBeam(const kif::fixture::Model& model) {
    StartToolkit();
    WriteKin("beam", model);
    OpenKin(1, "beam");
  }

  static const std::vector<std::string>& Lines() { return test_stub::CapturedLines(); }
  static bool Said(const std::string& text) { return test_stub::Captured(text); }
  static std::string Joined() {
    std::string s;
    for (const auto& l : Lines()) s += l + "\n";
    return s;
  }

  vtest::TempDir dir_{"frame"};
  bool toolkit_ = false;
};

}  // namespace frm::test

namespace frm::test {

// A member record in the current data set: name, element numbers and
// segment lengths (one entry each), sections and materials per entry.
inline int Member(const std::string& name, const std::vector<int>& con, const std::vector<float>& len,
                  const std::vector<std::string>& sec = {}, int key = 1) {
  Field nam = Lookup("MEM.NAM");
  const int ids[4] = {Lookup("MEM.SEC").fld, Lookup("MEM.MAT").fld, Lookup("MEM.LEN").fld, Lookup("MEM.CON").fld};
  const int n = static_cast<int>(std::max(con.size(), len.size()));
  const int sizes[4] = {n, n, n, n};
  int a = -1, st = 0;
  DSRECV(nam.tab, 4, sizes, ids, a, st);
  PutText(nam.tab, a, nam.fld, Pad(name, 8));
  PutInt(nam.tab, a, Lookup("MEM.KEY").fld, key);
  PutReals(nam.tab, a, ids[2], len.data(), static_cast<int>(len.size()));
  PutInts(nam.tab, a, ids[3], con.data(), static_cast<int>(con.size()));
  std::string block;
  for (const std::string& s : sec) block += Pad(s, 8);
  PutTexts(nam.tab, a, ids[0], block, 8, static_cast<int>(sec.size()));
  const int none[2] = {-1, -1};
  PutInts(nam.tab, a, Lookup("MEM.JNT").fld, none, 2);
  PutInt(nam.tab, a, Lookup("MEM.CHK").fld, -1);
  PutInt(nam.tab, a, Lookup("MEM.FCK").fld, -1);
  return a;
}

}  // namespace frm::test

namespace frm::test {

// A loadcase record of the common area (made current for the call).
inline int Loadcase(const std::string& name, int rif, int irs, int cpx = 0, int cal = 0) {
  DataSetSwitch sw(1);
  Field res = Lookup("RES.NAM");
  const int sizes[3] = {0, 0, 0}, ids[3] = {Lookup("RES.ATR").fld, Lookup("RES.IDR").fld, Lookup("RES.REF").fld};
  int a = -1, st = 0;
  DERECV(res.tab, 3, sizes, ids, a, st);
  PutText(res.tab, a, res.fld, RightAdjusted(name, 8));
  PutInt(res.tab, a, Lookup("RES.RIF").fld, rif);
  PutInt(res.tab, a, Lookup("RES.IRS").fld, irs);
  PutInt(res.tab, a, Lookup("RES.CPX").fld, cpx);
  PutInt(res.tab, a, Lookup("RES.CAL").fld, cal);
  PutInt(res.tab, a, Lookup("RES.CNB").fld, 0);
  return a;
}

struct Part {
  int rec;
  float factor, phase;
};

// A load combination of the parts.
inline int Combination(const std::string& name, int cal, int cpx, const std::vector<Part>& parts) {
  const int a = Loadcase(name, 0, 0, cpx, cal);
  DataSetSwitch sw(1);
  Field res = Lookup("RES.NAM");
  std::vector<int> recs;
  std::vector<float> fac, pha;
  for (const Part& p : parts) {
    recs.push_back(p.rec);
    fac.push_back(p.factor);
    pha.push_back(p.phase);
  }
  int n = static_cast<int>(parts.size());
  PutInt(res.tab, a, Lookup("RES.CNB").fld, n);
  DEDYIA(JPUT, res.tab, a, Lookup("RES.CNM").fld, 1, n, recs);
  n = static_cast<int>(parts.size());
  DEDYAR(JPUT, res.tab, a, Lookup("RES.CFC").fld, 1, n, fac);
  n = static_cast<int>(parts.size());
  DEDYAR(JPUT, res.tab, a, Lookup("RES.CPH").fld, 1, n, pha);
  return a;
}

}  // namespace frm::test
