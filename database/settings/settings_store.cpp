// The settings store: typed settings under keys in eight tables of the
// settings directory.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "database/settings/zenfor.h"
#include "database/settings/zenfor_internal.h"
#include "runtime/messages/messag.h"
#include "runtime/registry/version.h"
#include "runtime/text/wf_padded.h"

namespace db::settings {
namespace {

// One state serves the whole module: the installed settings directory, and the unit and directory
// that were current when "DA" ran. "RESET" needs the saved pair, so it counts only while switched
// is true. A directory of -1 means that none has been installed.
struct SwitchState {
  int directory = -1;
  bool switched = false;
  int saved_unit = -1;
  int saved_dir = -1;
};

// A local static, built at the first call, so code that runs during program start can already
// install a directory.
SwitchState& S() {
  static SwitchState s;
  return s;
}

// The status of a creation or a list store when no settings tables can be
// reached (no database open).
constexpr int kNoSettings = -1;

}  // namespace

void ResetForTests() { S() = SwitchState{}; }

// The state is copied into the function object when the snapshot is taken, so later switches do
// not alter it and the result may be called more than once. Only the switch state is kept, not the
// settings in the database.
std::function<bool()> SnapshotForTests() {
  return [kept = S()] {
    S() = kept;
    return true;
  };
}

// Stored keys and searched keys both go through here, so they compare equal whatever their case or
// trailing blanks. Key("abc", 16) gives "ABC" and 13 blanks. Only a-z is changed, by arithmetic
// and not by locale. A longer key is cut, so two keys that differ only after character N are one
// key.
std::string Key(std::string_view key, int n) {
  std::string k(key.substr(0, std::min<std::size_t>(key.size(), static_cast<std::size_t>(n))));
  k.resize(static_cast<std::size_t>(n), ' ');
  for (char& c : k) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return k;
}

// Looks up each field by its full name, such as "DIC.CUR", in the directory that is current, so a
// Switched object must already be alive. One failed lookup clears ok for good. The field numbers
// that do not belong to the chosen kind of table stay 0: arr for a value table; def, cur and res
// for a list table.
Table Ids(const char* name, bool array) {
  Table t;
  t.ok = true;
  int kind = 0;
  const std::string stem = std::string(name) + ".";
  auto look = [&](const char* field, int& id) {
    int status = 0;
    DSNAME(stem + field, t.tab, id, kind, status);
    t.ok = t.ok && status == 0;
  };
  look("NFL", t.nfl);
  look("KEY", t.key);
  if (array) {
    look("ARR", t.arr);
  } else {
    look("DEF", t.def);
    look("CUR", t.cur);
    look("RES", t.res);
  }
  return t;
}

int Find(const Table& t, const std::string& key) {
  int ipos = 0, a = JNOADR;
  // An unusable table looks like a missing key here. Callers that would create a record must
  // therefore test t.ok themselves first.
  if (!t.ok) return a;
  DSFCKY(t.tab, t.key, key, ipos, a);
  return a;
}

// The result of the switch is dropped; operations learn of absent tables through Table::ok.
// Switches do not nest: an inner object finds the switch already made, and its destructor switches
// back while the outer one is still alive.
Switched::Switched() {
  int v = 0;
  DASDIR("DA", v);
}

Switched::~Switched() {
  int v = 0;
  DASDIR("RESET", v);
}

}  // namespace db::settings

using namespace db::settings;

void DASDIR(std::string_view option, int& ival) {
  SwitchState& s = S();
  if (FEqual(option, "INSTALL")) {
    // Takes effect at the next "DA". Install outside a DA and RESET pair, because RESET compares
    // the saved directory with the one installed at that time.
    s.directory = ival;
    return;
  }
  if (FEqual(option, "DA")) {
    ival = 0;
    // A second "DA" must not save again: it would record the settings directory as the one to
    // return to.
    if (s.switched) return;
    DSCDIR(s.saved_unit, s.saved_dir);
    // Set before the checks below, so that a "DA" that ends with -1 is still closed by its "RESET"
    // and the next "DA" saves afresh.
    s.switched = true;
    // Already in the settings directory: nothing to change, and RESET makes the same comparison
    // and changes nothing either.
    if (s.saved_dir == s.directory) return;
    // With no directory current the settings directory is the model
    // database's.
    const int unit = s.saved_unit != 0 ? s.saved_unit : db::ModelDatabaseUnit();
    // No settings directory, or its database is not open (yet or any more):
    // the operation finds no settings.
    if (s.directory == -1 || !db::DirectoryOpen(unit, s.directory)) {
      ival = -1;
      return;
    }
    int status = 0;
    DSDIRC(unit, s.directory, status);
    return;
  }
  if (FEqual(option, "RESET")) {
    ival = 0;
    if (!s.switched) return;
    s.switched = false;
    if (s.saved_dir != s.directory) {
      int status = 0;
      DSDIRC(s.saved_unit, s.saved_dir, status);
    }
    return;
  }
  ival = -2;
}

// Each pass of the loop defines one table: NFL and KEY for both sorts, then one dynamic field ARR
// for a list, or DEF, CUR and RES for a single value. Ids() looks up these same field names, so a
// field renamed here must be renamed there.
void DADCTB(int& status) {
  status = 0;
  struct Def {
    const char* name;
    const char* text;
    const char* nfl_text;
    int value_kind;  // JIVAR, JRVAR, JDVAR, JCVAF; or the dynamic kind of a list
    bool array;
    const char* key_text;
  };
  const Def defs[] = {
      {"DIC", "Integer value", "Number of fields in the integer value table", JIVAR, false, "Identification of value"},
      {"DRC", "Real value", "Number of fields in the Real value table", JRVAR, false, "Identification of value"},
      {"DDC", "Double precision value", "Number of fields in the Double prc value table", JDVAR, false,
       "Identification of value"},
      {"DCC", "Text value", "Number of fields in the Text value table", JCVAF, false, "Identification of value"},
      {"DIA", "Integer array", "Number of fields in the integer array table", JIARD, true, "Identification of array"},
      {"DRA", "Real array", "Number of fields in the real array table", JRARD, true, "Identification of array"},
      {"DDA", "Double presicion array", "Number of fields in the double pres. array table", JDARD, true,
       "Identification of array"},
      {"DCA", "Text array", "Number of fields in the text array table", JCARD, true, "Identification of array"},
  };
  for (const Def& d : defs) {
    int tab = 0;
    DSTAB(tab, d.name, JINIT, d.text);
    const std::string stem = std::string(d.name) + ".";
    auto field = [&](const char* f, int kind, int keytab, int block, int lsfld, const char* text) {
      int id = 0, kt = keytab;
      DSFLD(id, stem + f, kind, kt, block, JNONE, lsfld, text);
    };
    field("NFL", JIVAR, JNONE, JNONE, JNONE, d.nfl_text);
    // The key lengths must agree with the Key(key, 16) and Key(key, 24) calls of the operations
    // below.
    field("KEY", JCKEY, 0, 500, d.array ? 24 : 16, d.key_text);
    if (d.array) {
      int id = 0;
      DEDYFD(id, stem + "ARR", d.value_kind, "Used array");
    } else {
      // Only text fields have a length. Its 80 is the same as in Text80() and in the buffer of
      // DAGETC.
      const int ls = d.value_kind == JCVAF ? 80 : JNONE;
      field("DEF", d.value_kind, JNONE, JNONE, ls, "Initial value");
      field("CUR", d.value_kind, JNONE, JNONE, ls, "Current value");
      field("RES", JIVAR, JNONE, JNONE, JNONE, "1: Reset to default at start. 0: Keep current");
    }
  }
}

// ---------------------------------------------------------- single values

namespace {

// The key as the caller gave it, in a field of 16 that a longer key widens.
std::string KeyText(std::string_view key) {
  std::string k(FTrim(key));
  if (k.size() < 16) k.resize(16, ' ');
  return k;
}

// The first six characters of HEAD are the routine's name and are repeated on the key line, so
// each head must start with a name of that length, as "DAGEIC" does.
void Missing(const char* head, std::string_view key) {
  const std::string r(head, 6);
  MSGPUT(head);
  MSGPUT(r + ": Key: " + std::string(FTrim(key)));
  MSGUSE(-1);
}

// The line of the value follows.
void MissingChange(const char* head, std::string_view key) {
  // MSGUSE is left to the caller, which first adds the value to the message.
  const std::string r(head, 6);
  MSGPUT(head);
  MSGPUT(r + ": Key: " + KeyText(key) + "   Value:");
}

// Runs BODY on the record of KEY in the value table NAME; false when the key
// is missing.
template <class Body>
bool OnValue(const char* name, std::string_view key, Body body) {
  // Declared before the lookup and alive until the return, so BODY also runs in the settings
  // directory. The caller reports a missing key only after the directory has been switched back.
  Switched sw;
  const Table t = Ids(name, false);
  const int a = Find(t, Key(key, 16));
  if (a == JNOADR) return false;
  body(t, a);
  return true;
}

// Brings a text to the exact length of the DEF and CUR fields, cutting or blank-padding it.
std::string Text80(std::string_view text) {
  std::string s(text.substr(0, std::min<std::size_t>(text.size(), 80)));
  s.resize(80, ' ');
  return s;
}

}  // namespace

void DAGEIC(std::string_view key, int& ival) {
  if (!OnValue("DIC", key, [&](const Table& t, int a) { DSIVA1(JGET, t.tab, a, t.cur, ival); })) {
    Missing("DAGEIC: Attempt to get a non-existing Integer Value", key);
  }
}

void DAGERC(std::string_view key, float& rval) {
  if (!OnValue("DRC", key, [&](const Table& t, int a) { DSRVA1(JGET, t.tab, a, t.cur, rval); })) {
    Missing("DAGERC: Attempt to get a non-existing Real Value", key);
  }
}

void DAGEDC(std::string_view key, double& dval) {
  if (!OnValue("DDC", key, [&](const Table& t, int a) { DSDVA1(JGET, t.tab, a, t.cur, dval); })) {
    Missing("DAGEDC: Attempt to get a non-existing Double prec. Value", key);
  }
}

void DAGETC(std::string_view key, FText text) {
  if (!OnValue("DCC", key, [&](const Table& t, int a) {
        // Read through a buffer of the field's length, because the caller's text may have another
        // length. All 80 characters are handed on, trailing blanks included.
        char buf[80];
        int nchar = 0;
        DSCVA1(JGET, t.tab, a, t.cur, FText(buf), nchar);
        text.assign(std::string_view(buf, 80));
      })) {
    Missing("DAGETC: Attempt to get a non-existing Text Value", key);
  }
}

// Like the other changes of single values, this writes CUR alone; DEF keeps the value given at
// creation.
void DACHIC(std::string_view key, int ival) {
  if (!OnValue("DIC", key, [&](const Table& t, int a) { DSIVA1(JPUT, t.tab, a, t.cur, ival); })) {
    MissingChange("DACHIC: Attempt to change a non-existing Integer Value", key);
    std::string v = std::to_string(ival);
    // Right-aligned in ten columns: 42 gets eight blanks in front. The test keeps the unsigned
    // subtraction from wrapping for longer numbers, such as -2147483648 with its 11 characters.
    MSGATX(1, std::string(v.size() < 10 ? 10 - v.size() : 0, ' ') + v);
    MSGUSE(-1);
  }
}

void DACHRC(std::string_view key, float rval) {
  if (!OnValue("DRC", key, [&](const Table& t, int a) { DSRVA1(JPUT, t.tab, a, t.cur, rval); })) {
    MissingChange("DACHRC: Attempt to change a non-existing Real Value", key);
    MSGARE(1, rval, "Pretty", 0);
    MSGUSE(-1);
  }
}

void DACHDC(std::string_view key, double dval) {
  if (!OnValue("DDC", key, [&](const Table& t, int a) { DSDVA1(JPUT, t.tab, a, t.cur, dval); })) {
    MissingChange("DACHDC: Attempt to change a non-existing Double prec. Value", key);
    MSGADP(1, dval, "Pretty", 0);
    MSGUSE(-1);
  }
}

void DACHTC(std::string_view key, std::string_view text) {
  // The stored value is cut to 80 characters, while the message below shows the caller's text at
  // full length without its trailing blanks.
  std::string value = Text80(text);
  if (!OnValue("DCC", key, [&](const Table& t, int a) {
        int nchar = 80;
        DSCVA1(JPUT, t.tab, a, t.cur, FText(value), nchar);
      })) {
    MSGPUT("DACHTC: Attempt to change a non-existing Text Value");
    MSGPUT("DACHTC: Key: " + std::string(FTrim(key)));
    MSGPUT("DACHTC: Value: " + std::string(FTrim(text)));
    MSGUSE(-1);
  }
}

namespace {

// Creates the value record of KEY in table NAME unless it exists; PUT
// writes DEF and CUR.
template <class Put>
void Create(const char* name, std::string_view key, std::string_view option, int& status, Put put) {
  Switched sw;
  const Table t = Ids(name, false);
  // Must come before Find(), which also answers JNOADR for an unusable table and would lead to a
  // creation in it.
  if (!t.ok) {
    status = kNoSettings;
    return;
  }
  std::string k = Key(key, 16);
  // An existing setting keeps its default, current value and reset flag, and STATUS is not
  // touched, so callers should set STATUS before the call.
  if (Find(t, k) != JNOADR) return;
  int a = JNOADR;
  DSRECN(t.tab, a, status);
  if (status != 0) return;
  int nchar = 16;
  DSCVA1(JPUT, t.tab, a, t.key, FText(k), nchar);
  // Five is the number of fields in a value record: NFL, KEY, DEF, CUR and RES. It must follow any
  // change of the layout in DADCTB.
  int nfl = 5, res = FEqual(option, "RESET") ? 1 : 0;
  DSIVA2(JPUT, t.tab, a, t.nfl, nfl, t.res, res);
  put(t, a);
}

}  // namespace

void DADEIC(std::string_view key, int ival, std::string_view option, int& status) {
  Create("DIC", key, option, status, [&](const Table& t, int a) {
    // One variable for each field, since the access entry takes its values by reference: the same
    // kind of entry also reads into them.
    int v1 = ival, v2 = ival;
    DSIVA2(JPUT, t.tab, a, t.def, v1, t.cur, v2);
  });
}

void DADERC(std::string_view key, float rval, std::string_view option, int& status) {
  Create("DRC", key, option, status, [&](const Table& t, int a) {
    float v1 = rval, v2 = rval;
    DSRVA2(JPUT, t.tab, a, t.def, v1, t.cur, v2);
  });
}

void DADEDC(std::string_view key, double dval, std::string_view option, int& status) {
  Create("DDC", key, option, status, [&](const Table& t, int a) {
    double v1 = dval, v2 = dval;
    DSDVA2(JPUT, t.tab, a, t.def, v1, t.cur, v2);
  });
}

void DADETC(std::string_view key, std::string_view text, std::string_view option, int& status) {
  Create("DCC", key, option, status, [&](const Table& t, int a) {
    std::string v1 = Text80(text), v2 = v1;
    int n1 = 80, n2 = 80;
    DSCVA2(JPUT, t.tab, a, t.def, FText(v1), n1, t.cur, FText(v2), n2);
  });
}

bool DAKEYX(std::string_view type, std::string_view key) {
  static const struct {
    const char* type;
    const char* table;
    bool array;
  } kTypes[] = {{"IC", "DIC", false}, {"RC", "DRC", false}, {"DC", "DDC", false}, {"TC", "DCC", false},
                {"IA", "DIA", true},  {"RA", "DRA", true},  {"DA", "DDA", true},  {"TA", "DCA", true}};
  // Only the first two characters select the table, so longer type texts with the same start are
  // accepted.
  const std::string_view ty = type.substr(0, std::min<std::size_t>(type.size(), 2));
  for (const auto& k : kTypes) {
    if (!FEqual(ty, k.type)) continue;
    // Reached only for a known type; an unknown one gives false without a directory switch.
    Switched sw;
    const Table t = Ids(k.table, k.array);
    return Find(t, Key(key, k.array ? 24 : 16)) != JNOADR;
  }
  return false;
}

// ------------------------------------------------------------------ lists

namespace {

// Works out how many values to move and lets OP(t, a, position, count) move them. With 10 stored
// and IPOS 4, 7 are available; N 0 asks for all 7, and MAXN 5 then gives STATUS 2 and 5 values. N
// 3 would give 3 values and STATUS 0.
template <class Op>
void GetList(const char* name, std::string_view key, int maxn, int ipos, int& n, int& status, Op op) {
  status = 0;
  const int p = std::max(ipos, 1);
  Switched sw;
  const Table t = Ids(name, true);
  const int a = Find(t, Key(key, 24));
  if (a == JNOADR) {
    status = -1;
    n = 0;
    return;
  }
  int stored = 0;
  DEDYNE(t.tab, a, t.arr, stored);
  const int avail = stored - p + 1;
  // An empty list or a position past its end is no error: N becomes 0 and STATUS stays 0.
  if (avail <= 0) {
    n = 0;
    return;
  }
  int count = n > 0 ? std::min(avail, n) : avail;
  if (count > maxn) {
    // Set before the count is cut, so with no room at all N comes back 0 and STATUS still tells
    // how many values there were to fetch.
    status = count - maxn;
    count = std::max(maxn, 0);
  }
  if (count < 1) {
    n = 0;
    return;
  }
  op(t, a, p, count);
  // OP receives the count by reference and may change it, so N is taken from it only afterwards.
  n = std::max(count, 0);
}

// Stores N values at IPOS. PUT(t, a, first value, count, position) and
// APP(t, a, first value, count) move the values.
template <class Put, class App>
void StoreList(const char* name, std::string_view key, int n, int ipos, int& status, Put put, App app) {
  status = 0;
  Switched sw;
  const Table t = Ids(name, true);
  if (!t.ok) {
    status = kNoSettings;
    return;
  }
  std::string k = Key(key, 24);
  int a = Find(t, k);
  // A missing list is created even when N is 0 or less; it then has a key but no values.
  if (a == JNOADR) {
    DERECN(t.tab, a, status);
    if (status != 0) return;
    // Three fields in a list record: NFL, KEY and ARR.
    int nchar = 24, nfl = 3;
    DSCVA1(JPUT, t.tab, a, t.key, FText(k), nchar);
    DSIVA1(JPUT, t.tab, a, t.nfl, nfl);
    if (n > 0) put(t, a, 0, n, std::max(ipos, 1));
    return;
  }
  // Storing nothing leaves an existing list as it is; it does not empty it.
  if (n <= 0) return;
  int stored = 0;
  DEDYNE(t.tab, a, t.arr, stored);
  if (ipos >= 1 && ipos <= stored) {
    // Added in 64 bits, since IPOS plus N can exceed the range of int.
    if (static_cast<long long>(ipos) + n - 1 <= stored) {
      put(t, a, 0, n, ipos);
    } else {
      // The values straddle the end. With 10 stored, IPOS 8 and N 5, k1 is 3: three values replace
      // positions 8 to 10 and the other two are appended as 11 and 12.
      const int k1 = stored - ipos + 1;
      put(t, a, 0, k1, ipos);
      app(t, a, k1, n - k1);
    }
  } else {
    // Also taken for an existing empty list. With 10 stored and IPOS 15 the values start at
    // position 11, so no gap arises.
    app(t, a, 0, n);
  }
}

}  // namespace

void DAGEIA(std::string_view key, int maxn, int ipos, int& n, int* ivals, int& status) {
  GetList("DIA", key, maxn, ipos, n, status, [&](const Table& t, int a, int p, int& count) {
    // The span covers just the count GetList settled on, which is at most MAXN; IVALS must have
    // room for that many.
    DEDYIA(JGET, t.tab, a, t.arr, p, count, std::span<int>(ivals, static_cast<std::size_t>(count)));
  });
}

void DAGERA(std::string_view key, int maxn, int ipos, int& n, float* rvals, int& status) {
  GetList("DRA", key, maxn, ipos, n, status, [&](const Table& t, int a, int p, int& count) {
    DEDYAR(JGET, t.tab, a, t.arr, p, count, std::span<float>(rvals, static_cast<std::size_t>(count)));
  });
}

void DAGECA(std::string_view key, int maxn, int ipos, int& n, char* texts, int ltext, int& status) {
  GetList("DCA", key, maxn, ipos, n, status, [&](const Table& t, int a, int p, int& count) {
    // Only the texts about to be fetched are blanked; those after them in the caller's array stay
    // as they were.
    std::memset(texts, ' ', static_cast<std::size_t>(count) * static_cast<std::size_t>(std::max(ltext, 0)));
    DEDYAC(JGET, t.tab, a, t.arr, p, count, db::TextArray{texts, count, ltext});
  });
}

void DACHIA(std::string_view key, int n, const int* ivals, int ipos, int& status) {
  // A writable copy, because the same entry serves reading and storing and takes a span of
  // non-const values. A negative N gives an empty copy.
  std::vector<int> v(ivals, ivals + std::max(n, 0));
  StoreList(
      "DIA", key, n, ipos, status,
      [&](const Table& t, int a, int from, int count, int pos) {
        DEDYIA(JPUT, t.tab, a, t.arr, pos, count, std::span<int>(v.data() + from, static_cast<std::size_t>(count)));
      },
      [&](const Table& t, int a, int from, int count) {
        DEDYIA(JAPP, t.tab, a, t.arr, 0, count, std::span<int>(v.data() + from, static_cast<std::size_t>(count)));
      });
}

void DACHRA(std::string_view key, int n, const float* rvals, int ipos, int& status) {
  std::vector<float> v(rvals, rvals + std::max(n, 0));
  StoreList(
      "DRA", key, n, ipos, status,
      [&](const Table& t, int a, int from, int count, int pos) {
        DEDYAR(JPUT, t.tab, a, t.arr, pos, count, std::span<float>(v.data() + from, static_cast<std::size_t>(count)));
      },
      [&](const Table& t, int a, int from, int count) {
        DEDYAR(JAPP, t.tab, a, t.arr, 0, count, std::span<float>(v.data() + from, static_cast<std::size_t>(count)));
      });
}

void DACHCA(std::string_view key, int n, const char* texts, int ltext, int ipos, int& status) {
  const std::size_t len = static_cast<std::size_t>(std::max(ltext, 0));
  std::vector<char> v(texts, texts + static_cast<std::size_t>(std::max(n, 0)) * len);
  // Text number FROM, counted from 0, starts at FROM times the text length: with texts of 8
  // characters, text 3 starts at offset 24.
  auto at = [&](int from, int count) {
    return db::TextArray{v.data() + static_cast<std::size_t>(from) * len, count, ltext};
  };
  StoreList(
      "DCA", key, n, ipos, status,
      [&](const Table& t, int a, int from, int count, int pos) {
        DEDYAC(JPUT, t.tab, a, t.arr, pos, count, at(from, count));
      },
      [&](const Table& t, int a, int from, int count) { DEDYAC(JAPP, t.tab, a, t.arr, 0, count, at(from, count)); });
}

// --------------------------------------------------- deletion by pattern

namespace {

// The stored key goes through Key() again because DADLPT accepts any table, whose keys need not be
// in upper case as the pattern is.
std::string UpperKey(int idtab, int idkey, int a) {
  char buf[24];
  int nchar = 0;
  DSCVA1(JGET, idtab, a, idkey, FText(buf), nchar);
  return Key(std::string_view(buf, 24), 24);
}

bool Matches(const std::string& key, const std::string& pattern) {
  // Lengths without trailing blanks, so the padding of key and pattern takes no part in the match.
  const int lk = FUsedLength(key), lp = FUsedLength(pattern);
  return WFMTCH(key, lk, pattern, lp) == 1;
}

void DeleteList(const char* name, std::string_view pattern) {
  Switched sw;
  const Table t = Ids(name, true);
  // The switch lasts through the deletion; DADLPT makes none of its own and works in whatever
  // directory is current.
  if (t.ok) DADLPT(pattern, t.tab, t.key);
}

}  // namespace

// Takes one of three ways by the place of the first wildcard: none means one search by key, at the
// start means a walk over the whole table, and further on means a walk over the part of the key
// order that shares the prefix. "AB*C" has the prefix "AB".
void DADLPT(std::string_view pattern, int idtab, int idkey) {
  std::string p(pattern.substr(0, std::min<std::size_t>(pattern.size(), 24)));
  p.resize(24, ' ');
  WFEDIT(FText(p), "Upper");
  const std::size_t wild = p.find_first_of("*&");
  if (wild == std::string::npos) {
    int ipos = 0, a = JNOADR;
    DSFCKY(idtab, idkey, p, ipos, a);
    if (a != JNOADR) DEDELR(idtab, a);
    return;
  }
  if (wild == 0) {
    int a = JNOADR;
    DSADAD(idtab, JALLNX, a);
    while (a != JNOADR) {
      // The successor is fetched before the record may be deleted, as the walk could not step on
      // from a deleted one.
      int next = a;
      DSADAD(idtab, JALLNX, next);
      if (Matches(UpperKey(idtab, idkey, a), p)) DEDELR(idtab, a);
      a = next;
    }
    return;
  }
  const std::string prefix = p.substr(0, wild);
  std::string located = prefix;
  located.resize(24, ' ');
  constexpr std::size_t kGroup = 20;
  std::vector<int> selected;
  // Deletion waits until a scan has ended, because removing records would shift the index
  // positions the scan counts through.
  auto flush = [&] {
    for (int a : selected) DEDELR(idtab, a);
    selected.clear();
  };
  // Each round searches again from the prefix and takes at most 20 records. With 45 matches the
  // rounds take 20, 20 and 5, and the last 5 go in the flush after the loop. A full round always
  // removes matches, so the next one has fewer to find.
  for (;;) {
    int ipos = 0, a = JNOADR, nrec = 0;
    DSFCKY(idtab, idkey, located, ipos, a);
    // Counted anew each round, since the previous flush made the table smaller.
    DSNREC(idtab, nrec);
    if (ipos < 1 || ipos > nrec) break;
    bool full = false;
    for (int pos = ipos; pos <= nrec; ++pos) {
      int r = JNOADR;
      DSADIX(idtab, idkey, JNONE, pos, r);
      const std::string key = UpperKey(idtab, idkey, r);
      if (Matches(key, p)) {
        selected.push_back(r);
        if (selected.size() == kGroup) {
          full = true;
          break;
        }
      } else if (key.compare(0, prefix.size(), prefix) != 0) {
        break;
      }
    }
    if (!full) break;
    flush();
  }
  flush();
}

void DADLIA(std::string_view pattern) { DeleteList("DIA", pattern); }
void DADLRA(std::string_view pattern) { DeleteList("DRA", pattern); }
void DADLCA(std::string_view pattern) { DeleteList("DCA", pattern); }

void VERSION_6(FText module, FText subtitle, FText version, FText update, FText fifth, FText date) {
  rt::FillVersion(module, subtitle, version, update, fifth, date,
                  {"ZENFOR", "DS Auxiliary library", "1.5-04", "22-MAR-2004"});
}
