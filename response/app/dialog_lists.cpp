/*
 * Moves lists between the database, the data buffer and C++ vectors for the dialogs. Names and
 * numbers are read from key fields, the put functions hand vectors to the data buffer and reduce
 * its status to 0 or 1, and wave directions come from the common area. Reading the directions
 * changes the current directory, so a caller that needs its own must restore it.
 */
#include "response/app/dialog_lists.h"

#include <algorithm>

#include "database/access/ds_access.h"
#include "environment/helpers.h"
#include "environment/spreading.h"
#include "response/app/print_table.h"
#include "response/store/transfer_functions.h"
#include "ui/appif.h"

namespace resp::lists {

namespace {
constexpr int kRoom = 2000;
constexpr int kWidth = 72;
}  // namespace

std::vector<std::string> Names(std::string_view field, std::string_view type) {
  // RSTFNL fills one flat block of fixed-width rows: row K starts at K * 72, so the third name
  // begins at 144.
  std::string buf(static_cast<std::size_t>(kRoom) * kWidth, ' ');
  int n = 0;
  RSTFNL(field, type, kRoom, n, buf.data(), kWidth);
  std::vector<std::string> out;
  for (int k = 0; k < std::clamp(n, 0, kRoom); ++k)
    out.push_back(prn::Trim(std::string_view(buf).substr(static_cast<std::size_t>(k) * kWidth, kWidth)));
  return out;
}

std::vector<int> Numbers(std::string_view type) {
  std::vector<int> out;
  for (const std::string& name : Names("FUN.NAM", type)) {
    int v = 0, st = 0;
    EFTXIN(name, v, st);
    // Names from which EFTXIN gets no number are dropped, so the result can be shorter than the
    // list of names.
    if (st == 0) out.push_back(v);
  }
  return out;
}

int PutTexts(std::string_view ident, const std::vector<std::string>& texts, int width) {
  std::string buf;
  // Rows are joined without separators, so each must be padded to exactly WIDTH.
  for (const std::string& t : texts) buf += FPadded(t, width);
  int n = 0, st = 0;
  XSPTVC(ident, buf.data(), width, static_cast<int>(texts.size()), n, st);
  return st == 0 ? 0 : 1;
}

int PutInts(std::string_view ident, const std::vector<int>& values) {
  int n = 0, st = 0;
  XSPIVC(ident, values.data(), static_cast<int>(values.size()), n, st);
  return st == 0 ? 0 : 1;
}

int PutReals(std::string_view ident, const std::vector<float>& values) {
  int n = 0, st = 0;
  XSPRVC(ident, values.data(), static_cast<int>(values.size()), n, st);
  return st == 0 ? 0 : 1;
}

int PutDirections(std::string_view ident, const std::vector<float>& degrees) {
  int n = 0, st = 0;
  XSPDIR(ident, degrees.data(), static_cast<int>(degrees.size()), n, st);
  return st == 0 ? 0 : 1;
}

int Held(std::string_view ident) {
  int n = 0, len = 0, st = 0;
  XSGNVL(ident, n, len, st);
  return st == 0 ? n : 0;
}

void ToCommon() {
  int st = 0;
  SETCDR(1, st);
}

std::vector<float> CommonDirections(int* left) {
  ToCommon();
  std::vector<float> dirs(kRoom);
  int n = 0, rest = 0;
  EFGDIR(kRoom, n, dirs.data(), rest);
  // Cut to the directions actually delivered, so an empty vector means there are none.
  dirs.resize(static_cast<std::size_t>(std::clamp(n, 0, kRoom)));
  if (left) *left = rest;
  return dirs;
}

}  // namespace resp::lists
