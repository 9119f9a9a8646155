// The damaged inputs of the fatigue core's fuzz target and of the saved
// records' (fatigue/engine/tools/saved_fuzz.cpp): the solid model of the
// tests (a static case, beams and sets) with record words set, records cut
// or lengthened, and a RUN record or the record of the session's
// definitions saved from the run parameters, damaged and restored.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "fatigue/core/run_parameters.h"
#include "fatigue/core/tests/session_driver.h"
#include "testing/fuzz_input.h"

namespace core_fuzz {

using namespace sf::test;

struct Input : vtest::FuzzInput {
  double value() {
    static constexpr double kSpecial[] = {
        0, -1, 1, 2, 3, 5, 7, 8, 9, 15, 20, 21, 100, 101, 1001, 20202, 1e30, 2147483647.0, -2147483647.0};
    return pick(kSpecial);
  }
};

// The solid model, damaged by the input.
kf::Model Damaged(Input& in) {
  SolidFile f;
  f.statics = {{900, 7}};
  f.beams = 2;
  kf::Model m = SolidModel(f);
  std::vector<kf::Group*> groups;
  for (kf::Group& g : m.superelements[0].groups) groups.push_back(&g);
  kf::DamageRecords(in, groups, 16, 40, 48);
  return m;
}

// A RUN record of data set 2, or the record of the session's definitions,
// saved from the run parameters, damaged by the input and restored.
void RunRecord(Input& in) {
  sf::DataSetGuard guard(2);
  const sf::Fld nam = sf::F("RUN.NAM");
  if (nam.tab == 0) return;
  sf::RunParameters& p = sf::RunPar();
  p.vtf_element_blocks.assign(in.byte() % 250, 3);
  if (in.byte() % 2) p.check_kind.set("HOTSPOT");
  const bool definitions = in.byte() % 2;
  int rec = -1, st = 0;
  if (definitions) {
    if (!sf::DefinitionRecord("PUT", p)) return;
    rec = sf::Next(sf::F("DEF.IRZ"), -1);
  } else {
    DERECN(nam.tab, rec, st);
    if (st != 0) return;
    sf::SetText(nam, rec, sf::Right("R1", 8), 8);
    SFRPAR("PUT", rec);
  }
  // The lists of the record have fixed rooms: their words are set.
  struct List {
    const char* name;
    int room;
  };
  static const List kLists[] = {{"IRZ", 4}, {"IRS", 650}, {"RRS", 50}, {"LRS", 100}, {"TRS", 100}};
  for (int edits = in.byte() % 12; edits > 0; --edits) {
    const List& l = kLists[in.byte() % 5];
    const sf::Fld f = sf::F(std::string(definitions ? "DEF." : "RUN.") + l.name);
    if (f.tab == 0) continue;
    const std::size_t w =
        static_cast<std::size_t>(in.byte() + 256 * (in.byte() % 3)) % static_cast<std::size_t>(l.room);
    if (l.name[0] == 'T') {
      std::vector<std::string> t = sf::Texts(f, rec, 72, l.room);
      if (w < t.size()) t[w] = std::string(72, static_cast<char>(in.byte()));
      sf::SetTexts(f, rec, t, 72);
    } else if (l.name[0] == 'R') {
      std::vector<float> v = sf::Reals(f, rec, l.room);
      if (w < v.size()) v[w] = in.byte() % 2 ? static_cast<float>(in.value()) : std::numeric_limits<float>::quiet_NaN();
      sf::SetReals(f, rec, v);
    } else {
      std::vector<int> v = sf::Ints(f, rec, l.room);
      if (w < v.size()) v[w] = static_cast<int>(std::clamp(in.value(), -2147483647.0, 2147483647.0));
      sf::SetInts(f, rec, v);
    }
  }
  sf::ResetRunParametersForTests();
  if (definitions) {
    sf::DefinitionRecord("GET", p);
  } else {
    SFRPAR("GET", rec);
  }
}

}  // namespace core_fuzz
