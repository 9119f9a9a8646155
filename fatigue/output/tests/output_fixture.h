// Test support of the result files: the run fixture's example model with
// the result printing and this library installed, a fixed clock and
// program identity, and a reader of the files written.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fatigue/output/dump.h"
#include "fatigue/output/install.h"
#include "fatigue/output/output_internal.h"
#include "fatigue/output/transfer.h"
#include "fatigue/output/vtf.h"
#include "fatigue/reports/install.h"
#include "fatigue/run/tests/run_fixture.h"
#include "ui/appif.h"

namespace sf::test {

// The lines of FILE ("" lines kept; none when it cannot be read).
inline std::vector<std::string> FileLines(const std::string& file) {
  std::vector<std::string> v;
  std::ifstream in(file);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

// The numbers among the words of LINE.
inline std::vector<double> Numbers(const std::string& line) {
  std::istringstream in(line);
  std::vector<double> v;
  for (std::string w; in >> w;) {
    char* end = nullptr;
    const double d = std::strtod(w.c_str(), &end);
    if (end != w.c_str() && *end == '\0') v.push_back(d);
  }
  return v;
}

// LINES against the golden file NAME beside these tests; with
// VERGOL_UPDATE_GOLDEN set they are written as the golden instead.
inline void ExpectGolden(const std::string& name, const std::vector<std::string>& lines) {
  const std::string path = std::string(VERGOL_SOURCE_DIR) + "/fatigue/output/tests/golden/" + name;
  if (std::getenv("VERGOL_UPDATE_GOLDEN")) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines) out << l << "\n";
    return;
  }
  const std::vector<std::string> golden = FileLines(path);
  ASSERT_FALSE(golden.empty()) << path;
  EXPECT_EQ(lines.size(), golden.size()) << name;
  for (size_t i = 0; i < std::min(lines.size(), golden.size()); ++i)
    ASSERT_EQ(lines[i], golden[i]) << name << ":" << i + 1;
}

// Puts the texts V (WIDTH each) under the dialog item KEY.
inline void PutTexts(const std::string& key, const std::vector<std::string>& v, int width) {
  std::string block;
  for (const std::string& s : v) block += FPadded(s, width);
  int stored = 0, st = 0;
  XSPTVC(key, block.data(), width, static_cast<int>(v.size()), stored, st);
}

class OutputRun : public FatigueRun {
 protected:
  void SetUp() override {
    FatigueRun::SetUp();
    ResetVtfForTests();
    ResetStressTransferForTests();
    dump::ResetPointDumpForTests();
    InstallReports();
    InstallOutput();
    out::SetClockForTests("11-DEC-2009", "14:05:09");
  }
  void TearDown() override {
    out::SetClockForTests("", "");
    ResetVtfForTests();
    FatigueRun::TearDown();
  }
  // Long-term stress components Sp1 and Sxx for the next run.
  static void Sp1AndSxxComponents() {
    RunParameters& p = RunPar();
    p.lt_stress_switch = true;
    p.lt_component_count = 2;
    p.lt_component_names[0].set("Sp1");
    p.lt_component_names[1].set("Sxx");
  }
  // The program identity of the headers.
  static void Identity() {
    RunParameters& p = RunPar();
    p.program_name.set("VERGOL");
    p.program_version.set("1.2-03");
    p.program_date.set(" 5-MAR-2001");
    p.program_description.set("Fatigue postprocessor");
  }
  // The VTF file NAME.vtf in the test folder, options for element results
  // of CODE (point results when POINT).
  static void VtfOptions(const std::string& name, int code, bool point = false, bool new_file = true) {
    DACHTC("VTF FIL PRFX", " ");
    DACHTC("VTF FIL NAME", name);
    DACHTC("VTF FIL EXT ", "vtf");
    RunParameters& p = RunPar();
    p.vtf_switches.fill(false);
    p.vtf_switches[kVtfWanted] = true;
    p.vtf_switches[point ? kVtfPoint : kVtfElement] = true;
    if (point) p.vtf_switches[kVtfAccumulated] = true;
    p.vtf_switches[kVtfNewFile] = new_file;
    p.vtf_parameter = code;
    p.vtf_file_name.set(name + ".vtf");
  }
};

}  // namespace sf::test
