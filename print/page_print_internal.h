// Print unit state of the low-level print module, shared by its source
// files. Nothing outside print/ includes this header.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "print/page_print.h"

namespace prt::tabris_state {

inline constexpr int kMainLines = 5;
inline constexpr int kSubLines = 5;
inline constexpr int kTabLines = 15;
inline constexpr int kHeadWidth = 132;
inline constexpr int kTabWidth = 1310;
inline constexpr int kStartLine = 100000;

struct TabrisState {
  int clear = 1;
  int unit = 0;  // 0: INIPRT has not run
  int nlpage = 60;
  int width = 132;
  int nlfeed = 1;
  int line = kStartLine;
  int page = 0;
  int subpage = 0;
  int nmain = 0;
  int nsub = 0;
  int ntab = 0;
  int nhead = 0;
  int hmode = 0;
  char formfeed = '\f';
  int write_status = 0;  // the first failed write since the last TakeWriteStatus
  std::array<std::string, kMainLines> main;
  std::array<std::string, kSubLines> sub;
  std::array<std::string, kTabLines> tab;
  ScreenLineHook screen_line;
  StopButtonHook stop_button;

  TabrisState() {
    for (auto& s : main) s.assign(kHeadWidth, ' ');
    for (auto& s : sub) s.assign(kHeadWidth, ' ');
    for (auto& s : tab) s.assign(kTabWidth, ' ');
  }
};

TabrisState& S();

// Misuse stop when the module was never started.
void CheckUnit(std::string_view routine);
// A record of one blank.
void EmptyLine();
// WRLINE without the clear switch and the line feeds after the line.
void WriteLineBody(std::string_view text, int len);
// The empty lines that line feeds above 1 add after a line.
void LineFeeds();

}  // namespace prt::tabris_state
