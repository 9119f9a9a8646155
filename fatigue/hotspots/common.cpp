/*
 * Small helpers shared by the hotspot commands: reading dialog fields into fixed-width strings,
 * composing messages and testing element types. The readers return the status to the caller and
 * still give a string of N characters, while the message helpers follow one pattern of collecting
 * text first and sending it with a severity through MSGUSE.
 */
#include <algorithm>

#include "database/settings/zenfor.h"
#include "fatigue/hotspots/hotspots_internal.h"
#include "frame/helpers.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/jumvel.h"
#include "runtime/text/ftext.h"
#include "ui/appif.h"

namespace sf::hs {

std::string BufferText(std::string_view key, int n, int& status) {
  FField t(n);
  XSGTXT(key, t, status);
  // After a nonzero status the field is blanked, so a caller that ignores the status sees an empty
  // text.
  if (status != 0) t.text().fill(' ');
  return std::string(t.view());
}

std::string BufferRight(std::string_view key, int n, int& status) {
  FField t(n);
  FGTXTR(key, t, status);
  return std::string(t.view());
}

std::string BufferAlt(std::string_view key, int n, int& status) {
  FField t(n);
  XSGALT(key, t, status);
  if (status != 0) t.text().fill(' ');
  return std::string(t.view());
}

void GlimroError(std::string_view who, std::string_view label, int status) {
  MSGPUT(std::string(who) + " Error from Glimro  " + std::string(label) + ":");
  MSGAIN(1, status);
  MSGUSE(2);
}

// Collects the pieces without sending them; the caller must follow with MSGUSE, as Line does.
void Pieces(std::initializer_list<std::string_view> pieces) {
  bool first = true;
  for (std::string_view p : pieces) {
    if (first) {
      MSGPUT(p);
    } else {
      MSGATX(1, p);
    }
    first = false;
  }
}

void Line(int sev, std::initializer_list<std::string_view> pieces) {
  Pieces(pieces);
  MSGUSE(sev);
}

void Show(std::string_view action, int& status) {
  FField text(80, action);
  JVCALI("SFPRIU", text, status);
}

void NotImplemented(std::string_view who, std::string_view action) {
  MSGPUT(std::string(who) + " Action not implemented:");
  MSGATX(1, FTrim(action));
  MSGUSE(1);
}

// The list starts as 200 zeros, so entries that are not read match no type in Treated.
std::vector<int> TreatedTypes() {
  std::vector<int> v(200, 0);
  int n = 0, st = 0;
  DAGEIA("VERGOL ELEMENTS", 200, 1, n, v.data(), st);
  return v;
}

// A type N is treated when entry N holds N itself: type 24 needs the value 24 at index 23.
bool Treated(const std::vector<int>& types, int type) {
  return type >= 1 && type <= static_cast<int>(types.size()) && types[static_cast<size_t>(type - 1)] == type;
}

}  // namespace sf::hs
