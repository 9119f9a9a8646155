// The bundled example (an element run and a hotspot run) in new processes
// on one, two and eight threads: the same printed lines, journal, result
// files and database.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>

#include "app/tests/example_runs.h"

namespace sf::test {
namespace {

namespace fs = std::filesystem;

// The printed lines without their clock times.
std::string Untimed(const std::string& out) {
  return std::regex_replace(out, std::regex("[0-9]+:[0-9][0-9]:[0-9][0-9](\\.[0-9])?"), "h:mm:ss");
}

// Every file of FOLDER by name.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> m;
  for (const fs::directory_entry& f : fs::directory_iterator(folder)) {
    std::ifstream in(f.path(), std::ios::binary);
    m[f.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return m;
}

class ThreadCounts : public ExampleRuns {};

TEST_F(ThreadCounts, ExampleRunsAlikeOnOneTwoAndEightThreads) {
  std::string out;
  std::map<std::string, std::string> files;
  for (const char* threads : {"1", "2", "8"}) {
    SCOPED_TRACE(threads);
    const fs::path folder = Folder(std::string("t") + threads, example::ExampleOptions(), "EXAMPLE");
    setenv("VERGOL_THREADS", threads, 1);
    const RunResult r = Run(folder, "commands.inp");
    unsetenv("VERGOL_THREADS");
    ASSERT_EQ(r.code, 0) << r.out;
    ASSERT_NE(r.out.find("Run H1 completed."), std::string::npos) << r.out;
    const std::map<std::string, std::string> f = Files(folder);
    if (out.empty()) {
      out = Untimed(r.out);
      files = f;
      continue;
    }
    EXPECT_EQ(Untimed(r.out), out);
    ASSERT_EQ(f.size(), files.size());
    for (const auto& [name, bytes] : files) EXPECT_TRUE(f.at(name) == bytes) << name;
  }
}

}  // namespace
}  // namespace sf::test
