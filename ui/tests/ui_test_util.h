// Helpers of the environment tests: a fresh temporary folder, capture of
// the output channels and of the pending message lines.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/system/output.h"
#include "ui/message_calls.h"

namespace ui::test {

class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("VERGOL_TEST_TMP");
    std::filesystem::path root = base && *base ? base : std::filesystem::temp_directory_path().string();
    std::filesystem::create_directories(root);
    std::string templ = (root / "ui-XXXXXX").string();
    if (!::mkdtemp(templ.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = templ;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Collects everything written to the output channels while alive.
class OutputCapture {
 public:
  OutputCapture() {
    old_ = rt::SetOutputHook([this](int ch, std::string_view t) { text_[ch] += t; });
  }
  ~OutputCapture() { rt::SetOutputHook(old_); }
  std::string Chan(int ch) { return text_[ch]; }
  void Clear() { text_.clear(); }

 private:
  std::map<int, std::string> text_;
  rt::OutputHook old_;
};

// Takes every pending message line out of the message buffer.
inline std::vector<std::string> TakeMessageLines() {
  std::vector<std::string> v;
  while (char* l = MsgGetLine(0)) {
    v.emplace_back(l);
    std::free(l);
  }
  return v;
}

inline std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& l : v) s += l + "|";
  return s;
}

}  // namespace ui::test
