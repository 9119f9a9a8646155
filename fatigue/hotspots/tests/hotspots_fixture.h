// Test support of the hotspot library: a session on a new database with the
// plate model transferred, every module state reset around each test, and
// the dialog callbacks driven with their values.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/sets/travem.h"
#include "fatigue/core/tests/core_fixture.h"
#include "fatigue/hotspots/testing_reset.h"
#include "fatigue/hotspots/tests/plate_model.h"

namespace sf::test {

class PlateDatabase : public CoreDatabase {
 protected:
  void SetUp() override {
    CoreDatabase::SetUp();
    ResetHotspotsForTests();
  }
  void TearDown() override {
    CoreDatabase::TearDown();
    ResetHotspotsForTests();
  }

  // The session started on PLATE; the messages so far cleared.
  void StartOn(const Plate& p) {
    ASSERT_EQ(StartPlate(p), 0) << Joined();
    Clear();
  }

  // The record of element EXTERNAL (-1 when none).
  static int Element(int external) { return FindText(F("MEM.NAM"), NumberName(external)); }

  // The external numbers of the members of the element set NAME, ascending.
  static std::vector<int> SetMembers(const std::string& name) {
    DataSetGuard guard(2);
    int iset = -1, found = 0;
    DMSETN(Right(name, 8), F("MEM.NAM").tab, iset, found);
    std::vector<int> out;
    if (found == 0) return out;
    for (int obj : db::sets::Members(iset, F("MEM.NAM").tab))
      out.push_back(std::stoi(Left(Text(F("MEM.NAM"), obj, 8))));
    std::sort(out.begin(), out.end());
    return out;
  }
};

}  // namespace sf::test
