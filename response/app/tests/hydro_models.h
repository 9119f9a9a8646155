// The hydrodynamic models of the tests of the response statistics, written
// by the fixture writer.
#pragma once

#include "interface_files/tests/hydro_fixture.h"

namespace resp::test {

using kif::fixture::HydroModel;

inline constexpr float kSpeed = 5.0f;  // forward speed U of the second conditions

// Two bodies (conditions 1 and 2 of body 1, 3 and 4 of body 2, at speeds 0
// and U), headings written 90, 0, 180, every kind of the file.
inline HydroModel TwoBodies() {
  HydroModel h;
  h.gravity = 9.81;
  h.density = 1025;
  h.bodies = {{1, "Ship", "The ship", 1, {100.0}}, {2, "Barge", "The barge", 3, {50.0}}};
  h.conditions = {{1, 1, 0.0}, {2, 1, kSpeed}, {3, 2, 0.0}, {4, 2, kSpeed}};
  h.headings = {90, 0, 180};
  h.frequencies = {1.0, 0.5, 1.5};
  h.kinds = {"W1EXFORC", "W1MOTION", "W2HDRIFT", "W2MDRIFT", "W1SFORCE", "WFLUIDKN", "WGRESPON", "W1PANPRE"};
  h.complex = 0;  // W1EXFORC with flag 0
  h.sections = {{1, 1, 7}, {2, 1, 8}};
  h.points = {{1, 2, 0}, {3, 4, -5}};
  h.responses = {{6, 1, 12, 3}};
  h.panels = {{1234, 1}, {12, 2}};
  for (int type : {11, 31, 22, 32, 12, 21}) {
    h.matrices.push_back({type, 1, 1});
    h.matrices.push_back({type, 3, 3});
    h.matrices.push_back({type, 1, 3});
    h.matrices.push_back({type, 3, 1});
  }
  h.pairs = {{"W2EXFDIF", 1, 0, 0, 0.5, 0.6},     {"W2EXFDIF", 1, 0, 0, 0.4, 0.6},
             {"W2EXFDIF", 1, 0, 0.001, 0.3, 0.5}, {"W2EXFSUM", 1, 0, 90, 0.5, 0.5, 0},
             {"W2MOTDIF", 3, 180, 0, 1.0, 1.5},   {"W2MOTSUM", 4, 0, 0, 1.0, 1.0}};
  kif::fixture::Group scatter{"WSCATTER", 2, false, {}};
  scatter.records.push_back(kif::fixture::Numbers({1, 1, 0, 1, 1, 1, 3, 2.5, 6.5, 1.0}));
  h.extra = {scatter};
  return h;
}

}  // namespace resp::test
