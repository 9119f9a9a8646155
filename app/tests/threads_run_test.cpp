// The bundled example (an element run and a hotspot run) in new processes
// on one, two and eight threads: the same printed lines, journal and
// message log (their clock times taken out), and the same usage factors
// stored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "app/tests/example_runs.h"

namespace sf::test {
namespace {

namespace fs = std::filesystem;

// The printed lines without their clock times.
std::string Untimed(const std::string& out) {
  return std::regex_replace(out, std::regex("[0-9]+:[0-9][0-9]:[0-9][0-9](\\.[0-9])?"), "h:mm:ss");
}

// The text file NAME of FOLDER without its clock times.
std::string Untimed(const fs::path& folder, const std::string& name) {
  std::ifstream in(folder / name, std::ios::binary);
  return Untimed(std::string(std::istreambuf_iterator<char>(in), {}));
}

class ThreadCounts : public ExampleRuns {};

TEST_F(ThreadCounts, ExampleRunsAlikeOnOneTwoAndEightThreads) {
  std::vector<std::string> first;
  std::vector<Use> uses;
  for (const char* threads : {"1", "2", "8"}) {
    SCOPED_TRACE(threads);
    const fs::path folder = Folder(std::string("t") + threads, example::ExampleOptions(), "EXAMPLE");
    setenv("VERGOL_THREADS", threads, 1);
    const RunResult r = Run(folder, "commands.inp");
    unsetenv("VERGOL_THREADS");
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_NE(r.out.find("Run H1 completed."), std::string::npos) << r.out;
    const std::vector<std::string> texts = {Untimed(r.out), Untimed(folder, "FATIGUE.JNL"),
                                            Untimed(folder, "VERGOL.MLG")};
    Open(folder);
    std::vector<Use> stored = Uses("R1");
    for (const Use& u : Uses("H1")) stored.push_back(u);
    if (first.empty()) {
      first = texts;
      uses = stored;
      EXPECT_EQ(uses.size(), 7u);  // four elements, three hotspot points
      continue;
    }
    EXPECT_EQ(texts, first);
    EXPECT_EQ(stored, uses);
  }
}

}  // namespace
}  // namespace sf::test
