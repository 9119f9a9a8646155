// Test support: DALMURIN's bundled example made in a test's folder, its
// results file written and its command file run in line mode.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/tests/example_runs.h"
#include "examples/dalmurin/ship_model.h"

namespace sf::test {

// The example's folder and DALMURIN's menu description in it.
inline const std::filesystem::path kDalmurinExample =
    std::filesystem::path(VERGOL_SOURCE_DIR) / "examples" / "dalmurin";
inline const std::string kDalmurinMenuFile = (kDalmurinExample / "dalmurin.mnu").string();

// DALMURIN's example in FOLDER: its results file SHIP.KIF and its command
// file run in line mode on a new database FATIGUE. KALIX_WRK is set for the
// menu description's includes (the test unsets it when done).
inline void MakeDalmurin(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  ASSERT_TRUE(
      kf::WriteFile((folder / "SHIP.KIF").string(), kf::KifText(kf::HydroResults(example::ship::Model(false)))));
  setenv("KALIX_WRK", VERGOL_SOURCE_DIR, 1);
  const RunResult made =
      RunVergol(folder, "-L /MENUFILE=" + kDalmurinMenuFile + " /PREFIX=./ /NAME=FATIGUE /STATUS=New",
                (kDalmurinExample / "commands.inp").string());
  ASSERT_EQ(made.code, 0) << made.out;
}

}  // namespace sf::test
