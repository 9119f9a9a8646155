// Test support of the fatigue core: a model database started as the
// session starts it (SFINIT on a new database in a fresh folder, which is
// the current folder during the test), results interface files of one solid
// element written by the toolkit's fixture writer, dialog values and the
// callbacks.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/sets/travem.h"
#include "database/settings/zenfor.h"
#include "dhs/dhs.h"
#include "environment/tables.h"
#include "fatigue/core/core_internal.h"
#include "fatigue/core/parameters.h"
#include "fatigue/core/run_parameters.h"
#include "fatigue/core/session.h"
#include "fatigue/core/transfer.h"
#include "fatigue/core/wave_environment.h"
#include "frame/state.h"
#include "graphics/kernel/kernel_testing.h"
#include "interface_files/tests/kif_fixture.h"
#include "interface_files/toolkit/kif_toolkit.h"
#include "print/page_print.h"
#include "print/table_print.h"
#include "runtime/messages/messag.h"
#include "runtime/system/run_start.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "testing/message_capture.h"
#include "testing/temp_dir.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace sf::test {

namespace kf = kif::fixture;

// A results file of one LHEX21 solid (external number 1001) on eight nodes
// (external 101 to 108) with material 1, and NFREQ complex result cases per
// wave direction of ANGLES (radians): case number 100 d + f, frequency 0.2 f.
struct SolidFile {
  std::vector<double> angles = {0.5};
  int nfreq = 3;
  int case_base = 100;  // case number case_base (d + 1) + f
  // Static load cases: (case number, external number).
  std::vector<std::pair<int, int>> statics;
  // Beam elements (type 15, not treated) numbered after the solid, and the
  // solid last instead of first.
  int beams = 0;
  bool solid_last = false;
  double young = 2.1e11;
  bool sets = true;
  // Further groups added as they stand.
  std::vector<kf::Group> extra;
};

inline kf::Group Group(const std::string& name, int code, bool predefined = false) {
  kf::Group g;
  g.name = name;
  g.code = code;
  g.predefined = predefined;
  return g;
}

inline kf::Model SolidModel(const SolidFile& f) {
  kf::Superelement se;
  kf::Group node = Group("GNODE", 31, true), coord = Group("GCOORD", 21, true), bc = Group("BNBCD", 21);
  for (int n = 1; n <= 8; ++n) {
    node.records.push_back(kf::Numbers({100.0 + n, double(n), 6, 123456}));
    coord.records.push_back(
        kf::Numbers({double(n), double((n - 1) & 1), double(((n - 1) >> 1) & 1), double(((n - 1) >> 2) & 1)}));
  }
  bc.records.push_back(kf::Numbers({1, 6, 1, 1, 1, 1, 1, 1}));
  kf::Group tdnode = Group("TDNODE", 41, true);
  tdnode.records.push_back(kf::NameRecord(8, "corner", 8, {"The far corner"}, 40));
  kf::Group el = Group("GELMNT1", 31, true), ref = Group("GELREF1", 21, true);
  const int solid = f.solid_last ? f.beams + 1 : 1;
  for (int e = 1; e <= f.beams + 1; ++e) {
    if (e == solid) {
      el.records.push_back(kf::Numbers({1001, double(e), 21, 0, 1, 2, 4, 3, 5, 6, 8, 7}));
    } else {
      el.records.push_back(kf::Numbers({2000.0 + e, double(e), 15, 0, 1, 2}));
    }
    ref.records.push_back(kf::Numbers({double(e), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  }
  kf::Group mat = Group("MISOSEL", 21);
  mat.records.push_back(kf::Numbers({1, f.young, 0.3, 7850, 1.2e-5, 0, 0, 0, 0}));
  // RDPOINTS (1, element): 8 stress points in 2 x 2 x 2, the axes given.
  kf::Group points = Group("RDPOINTS", 2);
  std::vector<double> p = {1, double(solid), 0, 0, 8, 20202, 1, 0};
  while (p.size() < 40) p.push_back(0.5);
  for (int k = 1; k <= 12; ++k) p.push_back(k * 0.01);
  points.records.push_back(kf::Numbers(p));
  kf::Group rd = Group("RDRESREF", 1), wd = Group("WDRESREF", 1, true), td = Group("TDRESREF", 41, true);
  for (size_t d = 0; d < f.angles.size(); ++d)
    for (int q = 1; q <= f.nfreq; ++q) {
      const int c = f.case_base * static_cast<int>(d + 1) + q;
      rd.records.push_back(kf::Numbers({double(c), 0, double(c), 2, 1, 2, 5, 0, f.angles[d], 7, 0, 0.2 * q}));
      wd.records.push_back(kf::Numbers({double(c), 0, 1, 2, 0, 0.2 * q}));
      if (q == 1) td.records.push_back(kf::NameRecord(c, "FIRST" + std::to_string(d + 1), 8, {"First frequency"}, 40));
    }
  kf::Group ident = Group("IDENT", 1, true);
  ident.records.push_back(kf::Numbers({1, 1, 0}));
  for (auto [c, external] : f.statics) rd.records.push_back(kf::Numbers({double(c), 0, double(external), 0, 0, 0}));
  se.groups = {ident, node, coord, bc, tdnode, el, ref, mat, points, rd, wd, td};
  if (f.sets) {
    kf::Group members = Group("GSETMEMB", 2), names = Group("TDSETNAM", 41, true);
    members.records.push_back(kf::Numbers({1, 1, 2, 0, 1}));
    members.records.push_back(kf::Numbers({2, 1, 1, 0, 1, 2, 3, 99}));
    names.records.push_back(kf::NameRecord(1, "SOLIDS", 8, {}, 0));
    names.records.push_back(kf::NameRecord(2, "BASE", 8, {}, 0));
    se.groups.push_back(members);
    se.groups.push_back(names);
  }
  for (const kf::Group& g : f.extra) se.groups.push_back(g);
  kf::Model m;
  m.superelements.push_back(se);
  return m;
}

class CoreDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    test_stub::ClearCaptured();
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
  }
  void TearDown() override {
    SFCLOS();
    int st = 0;
    CLOS73(0, st);
    std::filesystem::current_path(old_);
    Reset();
  }

  static void Reset() {
    sf::ResetForTests();
    frm::ResetForTests();
    env::ResetForTests();
    db::ResetForTests();
    db::access::ResetForTests();
    db::settings::ResetForTests();
    db::sets::ResetForTests();
    kif::ResetForTests();
    dhs::ResetForTests();
    prt::tabris::ResetForTests();
    prt::tabrix::ResetForTests();
    gk::ResetForTests();
    ui::databuf::ResetForTests();
    rt::units::ResetForTests();
  }

  // Starts the session on a new (STATUS "New") or old database MODEL.
  int Start(const std::string& status = "New", const std::string& model = "T") {
    int st = 0;
    XSPTXT("Prefix", " ", st);
    XSPTXT("Model", model, st);
    XSPALT("Status", status, st);
    XSPTXT("Device", "Unknown", st);
    return Call(SFINIT, "Initiate+Acc");
  }
  // Ends the session as File > Exit does.
  void Exit() { Call(SFEXIT, "Fil+Exit+Acc"); }

  static int Call(void (*cbk)(FText, int&), const std::string& action) {
    std::string a = action;
    int status = -99;
    cbk(FText(a), status);
    return status;
  }
  static void Put(const std::string& key, const std::string& text) {
    int st = 0;
    XSPTXT(key, text, st);
  }
  static void PutAlt(const std::string& key, const std::string& text) {
    int st = 0;
    XSPALT(key, text, st);
  }
  static void PutInt(const std::string& key, int v) {
    FiAiDelete(key.c_str());
    int st = 0;
    XSPINT(key, v, st);
  }
  static void PutReal(const std::string& key, float v) {
    int st = 0;
    XSPREA(key, v, st);
  }

  // Writes the solid model as NAME.KIN in the test folder.
  static void WriteKin(const std::string& name, const SolidFile& f = {}) {
    ASSERT_TRUE(kf::WriteFile(name + ".KIN", kf::KinBytes(SolidModel(f))));
  }
  // FILE OPEN of NAME.KIN and FILE TRANSFER of its superelement as MODEL.
  static int Open(const std::string& name) {
    Put("Prefix", " ");
    Put("Name", name);
    PutAlt("Format", "KIN Direct Access");
    return Call(SFRESF, "Fil+Opn+Acc");
  }
  static int TransferModel(const std::string& model = "MODEL") {
    if (int st = Call(SFRESF, "Fil+Tra+Upd"); st != 0) return st;
    PutInt("Super", 1);
    Put("SupNam", model);
    Put("Text", "Wave loads");
    return Call(SFRESF, "Fil+Tra+Acc");
  }

  static bool Said(const std::string& text) { return test_stub::Captured(text); }
  static std::string Joined() {
    std::string s;
    for (const auto& l : test_stub::CapturedLines()) s += l + "\n";
    return s;
  }
  static void Clear() {
    test_stub::CapturedLines().clear();
    test_stub::CapturedSeverities().clear();
  }

  static std::string TextSetting(const std::string& key) {
    FField v(80);
    DAGETC(key, v);
    return v.str();
  }
  static float RealSetting(const std::string& key) {
    float v = -999;
    DAGERC(key, v);
    return v;
  }
  static int IntSetting(const std::string& key) {
    int v = -999;
    DAGEIC(key, v);
    return v;
  }

  vtest::TempDir dir_{"core"};
  std::filesystem::path old_;
};

}  // namespace sf::test
