// Page-controlled line output on the print unit.
#include <string_view>

#include "print/page_print.h"
#include "print/page_print_internal.h"

namespace ts = prt::tabris_state;
using ts::S;

void CHGLIN(int n) {
  ts::CheckUnit("CHGLIN");
  ts::TabrisState& s = S();
  if (n > 0) {
    for (int i = 0; i < n; ++i) {
      // Checked for each skipped line, so a long skip can run over several pages.
      if (s.line >= s.nlpage) CHGPAG(0);
      ++s.line;
      ts::EmptyLine();
    }
  } else if (n < 0) {
    const int l = -n;
    if (l > s.nlpage) ILLUSE("CHGLIN", "LINE NUMBER EXCEEDS NLPAGE", l);
    if (l <= s.nhead) ILLUSE("CHGLIN", "LINE NUMBER WITHIN HEADING", l);
    if (l <= s.line) CHGPAG(0);
    while (s.line < l - 1) {
      ts::EmptyLine();
      ++s.line;
    }
  }
}

void WRLINE(std::string_view text, int len) {
  ts::WriteLineBody(text, len);
  ts::LineFeeds();
}

void WRLINE(FText text) {
  ts::WriteLineBody(text.view(), text.size());
  if (S().clear != 0) text.fill(' ');
  ts::LineFeeds();
}
