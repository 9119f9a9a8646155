/*
 * Fills the name and direction lists that the menus read from the data buffer. EFCLST strips
 * "+Fil" from the action and hands the rest to Fill, which collects names through env::NameList or
 * angles through EFGDIR and EFGDWD and stores them under the same Ident. The database directory
 * "EF" is set before the lookups and reset afterwards, whether or not the list is known.
 * env::DirectionsChanged fills nothing itself: it leaves a mark under the two direction Idents.
 */
#include "environment/lists.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "environment/access.h"
#include "environment/env_internal.h"
#include "environment/spreading.h"
#include "environment/tables.h"
#include "runtime/messages/messag.h"
#include "ui/appif.h"

namespace {

constexpr int kRoom = 1000;

}  // namespace

// The names come back blank-padded to 8 characters, so PutNameList can join them without
// separators. A ROOM of zero or less gives an empty list without calling EFFLNA, which matters
// when earlier names have used up the space.
std::vector<std::string> env::NameList(std::string_view field, std::string_view prefix, int room) {
  std::vector<char> buf(static_cast<std::size_t>(std::max(room, 0)) * 8, ' ');
  int n = 0;
  if (room > 0) EFFLNA(field, prefix, room, n, buf.data(), 8);
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) out.emplace_back(buf.data() + 8 * i, 8);
  return out;
}

// Names must be exactly 8 characters long: they are joined end to end and XSPTVC is told width 8,
// so a shorter one would shift those after it.
int env::PutNameList(std::string_view ident, const std::vector<std::string>& names) {
  std::string flat;
  for (const std::string& s : names) flat += s;
  int stored = 0, st = 0;
  XSPTVC(ident, flat.data(), 8, static_cast<int>(names.size()), stored, st);
  return st != 0 ? 1 : 0;
}

namespace {

struct NamedList {
  std::string_view ident, field, prefix;
};
constexpr std::array<NamedList, 6> kNameLists = {{{"WaveSpr", "FUN.NAM", "WAV-SPR"},
                                                  {"WaveStat", "WST.NAM", ""},
                                                  {"WaveScat", "WST.NAM", "SCATTER"},
                                                  {"SNCurve", "SNC.NAM", ""},
                                                  {"EQDamp", "FUN.NAM", "EQU-DMP"},
                                                  {"EQSpec", "FUN.NAM", "EQU-SPC"}}};

// Returns 0 when stored, 1 when storing failed and -1 for an unknown Ident; EFCLST reports the
// last case and turns it into status 1.
int Fill(std::string_view ident) {
  for (const NamedList& l : kNameLists)
    if (l.ident == ident) return env::PutNameList(ident, env::NameList(l.field, l.prefix, kRoom));
  if (ident == "WaveSprN") {
    std::vector<std::string> names{"NONE    "};
    // One place less is asked for because NONE already takes the first, which keeps the total
    // within kRoom.
    for (std::string& s : env::NameList("FUN.NAM", "WAV-SPR", kRoom - 1)) names.push_back(std::move(s));
    return env::PutNameList(ident, names);
  }
  if (ident == "SNCuser") {
    std::vector<std::string> names;
    for (std::string_view type : {"USER", "LOGA", "STOCHASTIC"})
      for (std::string& s : env::NameList("SNC.NAM", type, kRoom - static_cast<int>(names.size())))
        names.push_back(std::move(s));
    // The three types were gathered one after the other; sorting merges them into a single
    // alphabetical list.
    std::sort(names.begin(), names.end());
    return env::PutNameList(ident, names);
  }
  if (ident == "WaveSpec") {
    std::vector<std::string> names = env::NameList("FUN.NAM", "WAV-SPC", kRoom);
    for (std::string& s : env::NameList("DWC.NAM", "", kRoom)) names.push_back(std::move(s));
    return env::PutNameList(ident, names);
  }
  if (ident == "WaveDirec") {
    std::vector<float> angles(kRoom);
    int n = 0, left = 0, stored = 0, st = 0;
    EFGDIR(kRoom, n, angles.data(), left);
    XSPDIR(ident, angles.data(), n, stored, st);
    return st != 0 ? 1 : 0;
  }
  if (ident == "WaveDirD") {
    std::vector<float> angles(kRoom);
    int n = 0, left = 0, stored = 0, st = 0;
    EFGDWD(kRoom, n, angles.data(), left);
    XSPDIR(ident, angles.data(), n, stored, st);
    return st != 0 ? 1 : 0;
  }
  return -1;
}

}  // namespace

void EFGDWD(int capacity, int& count, float* angles, int& left) {
  count = 0;
  left = 0;
  const env::Field dir = env::Lookup("DWD.DIR"), ang = env::Lookup("DWD.ANG");
  if (!dir.found || !ang.found) return;
  int n = 0;
  DSNREC(dir.tab, n);
  count = std::clamp(n, 0, std::max(capacity, 0));
  left = n - count;
  for (int k = 1; k <= count; ++k) {
    int a = -1;
    DSADIX(dir.tab, dir.fld, JNONE, k, a);
    float rad = 0;
    DSRVA1(JGET, dir.tab, a, ang.fld, rad);
    // Adding 36000 hundredths, a full turn, before rounding keeps the number positive for angles
    // above -360 degrees. For 0.7853982 rad: 4500 + 36000 = 40500, then 405 - 360 = 45.
    const double deg = static_cast<double>(std::lround(100.0 * rad * 57.29578 + 36000)) / 100.0 - 360.0;
    angles[k - 1] = std::fabs(deg) < 0.001 ? 0.0f : static_cast<float>(deg);
  }
}

void env::DirectionsChanged() {
  int st = 0;
  for (std::string_view ident : {"WaveDirec", "WaveDirD"}) XSPINT(ident, 1, st);
}

void EFCLST(FText action, int& status) {
  status = 0;
  int dst = 0;
  EFSDIR("EF", dst);
  const std::string_view act = FTrim(action);
  const int r = act.ends_with("+Fil") ? Fill(act.substr(0, act.size() - 4)) : -1;
  if (r < 0) {
    env::Illegal("EFCLST", act);
    status = 1;
  } else {
    status = r;
  }
  EFSDIR("RESET", dst);
}
