// Helpers of the environment tests: a fresh temporary folder, capture of
// the output channels and of the pending message lines.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "testing/message_capture.h"
#include "testing/temp_dir.h"

namespace ui::test {

using TempDir = vtest::TempDir;

inline std::string ReadFile(const std::string& path) { return vtest::ReadWholeFile(path); }
inline void WriteFile(const std::string& path, const std::string& text) { vtest::WriteWholeFile(path, text); }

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
#include "ui/process/prtalk.h"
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
  ui::process::ResetForTests();
  rt::jumvel::ResetForTests();
  rt::args::ResetForTests();
  rt::OutputResetForTests();
  ui::Windows() = ui::WindowLayer();
  ui::Journal() = ui::JournalLink();
  ui::Help() = ui::HelpLink();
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
