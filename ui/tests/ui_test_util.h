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

#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "testing/message_capture.h"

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

#include "runtime/registry/jumvel.h"
#include "runtime/system/args.h"
#include "ui/callback.h"
#include "ui/databuf/databuf.h"
#include "ui/debug.h"
#include "ui/env.h"
#include "ui/items/itemtypes.h"
#include "ui/items/lists.h"
#include "ui/menus/desc.h"
#include "ui/menus/menuitem.h"
#include "ui/winlayer.h"

namespace ui::test {

// Clears every module state of the environment.
inline void ResetEnvironment() {
  ui::databuf::ResetForTests();
  ui::menus::ResetForTests();
  ui::items::ResetForTests();
  ui::lists::ResetForTests();
  ui::callback::ResetForTests();
  ui::debug::ResetForTests();
  ui::env::ResetForTests();
  rt::jumvel::ResetForTests();
  rt::args::ResetForTests();
  rt::OutputResetForTests();
  ui::Windows() = ui::WindowLayer();
  ui::Journal() = ui::JournalLink();
  ui::LineMode() = ui::LineModeLink();
  ui::SetExitHandler(nullptr);
  test_stub::ClearCaptured();
  MSGCST();
}

// Reads a description text under a fresh Root; the Root is in root.
inline ui::menus::DescResult ReadText(const TempDir& dir, const std::string& text, MenuItem*& root,
                                      const std::string& name = "test.mnu") {
  std::string path = dir.file(name);
  WriteFile(path, text);
  root = FiMakeRoot();
  return ui::menus::ReadDescription(root->child, path.c_str());
}

// The first item in the subtree (pre-order) whose first label is label.
inline MenuItem* FindLabel(MenuItem* m, const std::string& label) {
  if (!m) return nullptr;
  if (!m->labels.empty() && m->labels[0] == label) return m;
  for (MenuItem* c = m->child; c; c = c->next)
    if (MenuItem* f = FindLabel(c, label)) return f;
  return nullptr;
}

}  // namespace ui::test
