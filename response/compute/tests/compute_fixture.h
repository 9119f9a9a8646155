// A new model database as the fatigue application's start-up makes it
// (common area with the settings, the response statistics tables, the
// environment tables, every default setting and the common data-set
// record), with helpers that write the objects the computations read:
// transfer functions, wave statistics, functions, dialog values. Messages
// are captured.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/access/ds_entries.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "environment/access.h"
#include "environment/tables.h"
#include "response/compute/spectral_internal.h"
#include "response/store/bodies.h"
#include "response/store/settings.h"
#include "response/store/tables.h"
#include "response/store/transfer_functions.h"
#include "runtime/messages/messag.h"
#include "runtime/system/units.h"
#include "testing/message_capture.h"
#include "testing/temp_dir.h"
#include "ui/appif.h"
#include "ui/databuf/databuf.h"

namespace resp::test {

inline std::string Pad(std::string_view s, int n) {
  std::string t(s.substr(0, std::min(s.size(), static_cast<std::size_t>(n))));
  t.resize(static_cast<std::size_t>(n), ' ');
  return t;
}

class ComputeDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset();
    test_stub::ClearCaptured();
    int lun = 6, nstars = 5, mstaru = 5;
    MESSAG(lun, nstars, mstaru);
    DSINIT(33, 4, 4, 8, 5, 6, 6, 1 << 21);
    int mxdir = 16, ierr = 0;
    DSDBFO(10, JNEW, dir_.file("COMP.MOD"), mxdir, ierr);
    ASSERT_EQ(ierr, 0);
    db::SetModelDatabaseUnit(10);
    Open(1, JNEWRW, common_words_);
    DEDIDT(ierr);
    DEDYDF(ierr);
    DADCTB(ierr);
    int one = 1;
    DASDIR("INSTALL", one);
    int st = 0;
    DEFSUP(st);
    RSDTAB(st);
    EFDFUN(st);
    EFDFWD(st);
    EFDSNC(st);
    EFDWST(st);
    DEDCID(ierr);
    ASSERT_EQ(ierr, 0);
    RSINCD(14, st);
    ASSERT_EQ(st, 0);
    PUTSUP("COMMON", 0, 0, "Directory 1 for Common Data", 0, 1, " 8-OCT-2009", 0, st);
    ASSERT_EQ(st, 0);
    test_stub::ClearCaptured();
  }
  void TearDown() override { Reset(); }

  static void Reset() {
    // The request caches of a routine called here directly, which no
    // command ended.
    resp::compute::SetCaching(true);
    env::ResetForTests();
    db::ResetForTests();
    db::access::ResetForTests();
    db::settings::ResetForTests();
    rt::units::ResetForTests();
    ui::databuf::ResetForTests();
  }
  // Opens directory DIR; WORDS its room (0: the database's own).
  static void Open(int dir, int mode, int words = 0) {
    std::string text = Pad("Directory " + std::to_string(dir), 80);
    int mxtab = 96, mxfld = 288, msdir = words, ierr = 0;
    DSDIRO(10, dir, mode, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
  }
  // A body as FILE READ adds it; its directory is current afterwards.
  int AddBody(const std::string& name) {
    const int dir = ++last_dir_;
    Open(dir, JNEWRW);
    int ierr = 0, st = 0;
    DEDIDT(ierr);
    DEDYDF(ierr);
    RSDTAB(st);
    EFDFUN(st);
    DEDCID(ierr);
    SETCDR(1, st);
    PUTSUP(name, 1, dir, "Body " + name, 0, dir, " 1-JAN-2024", 1, st);
    SETCDR(dir, st);
    return dir;
  }
  static int Current() {
    int d = 0;
    GETCDR(d);
    return d;
  }
  static void Use(int dir) {
    int st = 0;
    SETCDR(dir, st);
  }

  // Dialog values.
  static void Text(const char* key, std::string_view v) {
    int st = 0;
    XSPTXT(key, v, st);
  }
  static void Real(const char* key, float v) {
    int st = 0;
    XSPREA(key, v, st);
  }
  static void Int(const char* key, int v) {
    int st = 0;
    XSPINT(key, v, st);
  }
  static void Reals(const char* key, const std::vector<float>& v) {
    int st = 0, n = 0;
    XSPRVC(key, v.data(), static_cast<int>(v.size()), n, st);
  }
  static void Texts(const char* key, const std::vector<std::string>& v, int width) {
    std::string buf;
    for (const auto& s : v) buf += Pad(s, width);
    int st = 0, n = 0;
    XSPTVC(key, buf.data(), width, static_cast<int>(v.size()), n, st);
  }

  // A transfer function of type TYP with one data record per direction
  // (Froude numbers FROS) of the values VALUE(direction, froude, w).
  template <class F>
  static void Transfer(const std::string& name, const std::string& typ, const std::vector<float>& dirs,
                       const std::vector<float>& fros, const std::vector<float>& w, F value, float depth = 0.0f) {
    std::string t = Pad(typ, 16), txt = Pad("test", 72) + Pad("", 72) + Pad("", 72);
    int cpx = 1, st = 0;
    TRCACC("PUT", name, FText(t), FText(txt), cpx, depth, st);
    ASSERT_EQ(st, 0);
    for (float d : dirs) {
      for (float f : fros) {
        std::vector<float> re, im;
        for (float x : w) {
          const std::pair<float, float> c = value(d, f, x);
          re.push_back(c.first);
          im.push_back(c.second);
        }
        int n = static_cast<int>(w.size());
        PUTTRF(name, d, f, n, w.data(), re.data(), im.data(), st);
        ASSERT_EQ(st, 0);
      }
    }
  }
  // The data of a transfer function.
  struct Data {
    std::vector<float> w, re, im;
  };
  static Data Get(const std::string& name, float dir, float fro) {
    Data d;
    d.w.resize(402);
    d.re.resize(402);
    d.im.resize(402);
    int n = 0, st = 0;
    GETTRD(name, dir, fro, n, d.w, d.re, d.im, st);
    d.w.resize(static_cast<std::size_t>(n));
    d.re.resize(static_cast<std::size_t>(n));
    d.im.resize(static_cast<std::size_t>(n));
    return d;
  }

  // A function record of the current directory.
  static void Function(const std::string& name, const std::string& typ, std::vector<float> par,
                       const std::vector<float>& x = {}, const std::vector<float>& y = {}) {
    std::string t = Pad(typ, 16), txt = Pad("f", 216);
    int scl[2] = {1, 1}, npar = static_cast<int>(par.size()), st = 0;
    EFPFUN("PUT", name, FText(t), FText(txt), scl, npar, par.data(), st);
    if (!x.empty()) EFGFRD(name, static_cast<int>(x.size()), x.data(), y.data(), st);
  }
  struct Fun {
    std::string type, text;
    std::vector<float> par, x, y;
    bool found = false;
  };
  static Fun GetFunction(const std::string& name) {
    Fun f;
    f.type = std::string(16, ' ');
    f.text = std::string(216, ' ');
    f.par.resize(20);
    int scl[2] = {0, 0}, npar = 20, st = 0;
    EFPFUN("GET", name, FText(f.type), FText(f.text), scl, npar, f.par.data(), st);
    f.found = st == 0;
    f.par.resize(static_cast<std::size_t>(std::max(npar, 0)));
    f.x.resize(201);
    f.y.resize(201);
    int n = 0;
    EFGFRA(name, n, f.x.data(), f.y.data(), st);
    f.x.resize(static_cast<std::size_t>(std::max(n, 0)));
    f.y.resize(static_cast<std::size_t>(std::max(n, 0)));
    return f;
  }

  // A wave statistics record of scatter cells (HS, TZ, P), spectrum shape
  // SHAPE and spreading SPR for every cell, in the current directory.
  static void Scatter(const std::string& name, const std::vector<float>& hs, const std::vector<float>& tz,
                      const std::vector<float>& p, const std::string& shape = "PM", const std::string& spr = "NONE",
                      const std::string& type = "SCATTER", std::vector<float> params = {}) {
    auto id = [](const char* f) {
      int t = 0, k = 0, fl = 0, st = 0;
      DSNAME(Pad(f, 16), t, fl, k, st);
      return std::pair{t, fl};
    };
    const auto nam = id("WST.NAM"), typ = id("WST.TYP"), par = id("WST.PAR"), hsi = id("WST.HSI"), tzi = id("WST.TZI"),
               prb = id("WST.PRB"), spc = id("WST.SPC"), sprf = id("WST.SPR");
    int room = std::max(3, static_cast<int>(params.size())), a = -1, ierr = 0;
    DERECV(nam.first, 1, &room, &par.second, a, ierr);
    ASSERT_EQ(ierr, 0);
    if (!params.empty()) {
      int np = static_cast<int>(params.size());
      DSRAR1(JPUT, nam.first, a, par.second, params.data(), np, np);
    }
    std::string n8 = Pad(name, 8), t16 = Pad(type, 72);
    int nc = 8;
    DSCVA1(JPUT, nam.first, a, nam.second, FText(n8), nc);
    nc = 72;
    DSCVA1(JPUT, nam.first, a, typ.second, FText(t16), nc);
    int n = static_cast<int>(hs.size());
    for (auto [fld, v] : {std::pair{hsi.second, &hs}, std::pair{tzi.second, &tz}, std::pair{prb.second, &p}}) {
      int m = n;
      std::vector<float> copy(*v);
      DEDYAR(JPUT, nam.first, a, fld, 1, m, std::span<float>(copy));
    }
    for (auto [fld, word] : {std::pair{spc.second, shape}, std::pair{sprf.second, spr}}) {
      std::string texts;
      for (int i = 0; i < n; ++i) texts += Pad(word, 8);
      int m = n;
      DEDYAC(JPUT, nam.first, a, fld, 1, m, db::TextArray{texts.data(), n, 8});
    }
  }
  // The FWD record of direction DIR with probability PRB and statistics STA.
  static void Direction(float dir, float prb, const std::string& sta) {
    std::string txt = Pad("", 72), s = Pad(sta, 8);
    int st = 0;
    FWDACC("PUT", dir, FText(txt), prb, FText(s), st);
  }

  static bool Said(const std::string& text) { return test_stub::Captured(text); }
  static const std::vector<std::string>& Lines() { return test_stub::CapturedLines(); }
  // The captured lines joined by blanks: a message's text as one, wherever
  // the message module broke it.
  static std::string Flowed() {
    std::string text;
    for (const std::string& l : test_stub::CapturedLines()) text += l + " ";
    return text;
  }

  vtest::TempDir dir_{"respc"};
  int last_dir_ = 1;
  int common_words_ = 0;  // the room of the common area (0: the database's own)
};

}  // namespace resp::test
