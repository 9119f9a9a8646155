// Test support: what a model database holds, as text, for comparing what
// two sessions stored. Every record of every table of every directory,
// field by field in the order of its table, is read through the database
// routines in the test's own process; what the database keeps about its
// own use (the access history ADM, whose times differ from session to
// session, and the access counts and times of the directories, which are
// no records) is left out. A word of a stored record set, to damage it.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "database/access/ds_access.h"
#include "database/ds.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"
#include "runtime/system/units.h"

namespace vtest {

namespace stored_detail {

struct Field {
  int id = 0, kind = 0;
  std::string name;
};
struct Table {
  std::string name;
  std::vector<Field> fields;
};

// The tables of the current directory with their fields, as the
// database's dump of its tables table and fields table lists them.
inline std::map<int, Table> Tables(const std::filesystem::path& scratch) {
  constexpr int kUnit = 77;
  rt::UnitOpen spec;
  spec.file = scratch.string();
  spec.status = rt::UnitStatus::kUnknown;
  std::map<int, Table> tables;
  if (rt::OpenUnit(kUnit, spec) != 0) return tables;
  DSIDMS(kUnit, 3);
  DSIDMS(kUnit, 4);
  rt::CloseUnit(kUnit);
  std::ifstream in(scratch);
  int section = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.find("TABLES TABLE") != std::string::npos) section = 3;
    if (line.find("FIELDS TABLE") != std::string::npos) section = 4;
    std::istringstream words(line);
    int id = 0;
    std::string name;
    if (!(words >> id >> name)) continue;
    std::vector<int> v;
    for (int x = 0; words >> x;) v.push_back(x);
    if (section == 3 && v.size() == 7) tables[id].name = name;
    if (section == 4 && v.size() == 9) tables[v[4]].fields.push_back({id, v[0], name});
  }
  std::remove(scratch.string().c_str());
  return tables;
}

inline bool Dynamic(int kind) {
  return kind == JIARD || kind == JAARD || kind == JRARD || kind == JDARD || kind == JCARD;
}

// The values of field F of record A of table T, as text.
inline std::string Values(int t, int a, const Field& f) {
  std::ostringstream out;
  if (!Dynamic(f.kind)) {
    const db::FieldPlace place = DSFLDA(t, a, f.id);
    int lamax = 0, laused = 0, lsmax = 0, lsused = 0;
    DSFLDL(t, a, f.id, lamax, laused, lsmax, lsused);
    out << laused << '/' << lsused << ':';
    for (std::int32_t w : place.view()) out << ' ' << w;
    return out.str();
  }
  int n = 0;
  DEDYNE(t, a, f.id, n);
  out << n << ':';
  if (n <= 0) return out.str();
  if (f.kind == JIARD || f.kind == JAARD) {
    std::vector<int> v(static_cast<size_t>(n));
    DEDYIA(JGET, t, a, f.id, 1, n, v);
    for (int x : v) out << ' ' << x;
  } else if (f.kind == JRARD) {
    std::vector<float> v(static_cast<size_t>(n));
    DEDYAR(JGET, t, a, f.id, 1, n, v);
    for (float x : v) out << ' ' << x;
  } else if (f.kind == JCARD) {
    int lamax = 0, laused = 0, lsmax = 0, lsused = 0;
    DEDYLN(t, a, f.id, lamax, laused, lsmax, lsused);
    if (lsmax > 0) {
      std::string text(static_cast<size_t>(n * lsmax), ' ');
      DEDYAC(JGET, t, a, f.id, 1, n, {text.data(), n, lsmax});
      out << " '" << text << "'";
    }
  }
  return out.str();
}

constexpr int kDatabaseUnit = 10;

// The database routines started afresh in the test's process, their
// messages into SAID, and the model database FILE opened on kDatabaseUnit
// (MXDIR its directories): the status of the opening.
inline int Open(const std::filesystem::path& file, std::string& said, int& mxdir) {
  db::ResetForTests();
  db::access::ResetForTests();
  rt::messag::ResetForTests();
  rt::SetOutputHook([&said](int, std::string_view text) { said += text; });
  int lun = 6, nstars = 5, mstaru = 2;
  MESSAG(lun, nstars, mstaru);
  DSINIT(33, 4, 4, 8, 1, 6, 6, 8388608);
  mxdir = 33;
  int ierr = 0;
  DSDBFO(kDatabaseUnit, JOLD, file.string(), mxdir, ierr);
  return ierr;
}

// The database routines left as at the start.
inline void Close() {
  db::ResetForTests();
  db::access::ResetForTests();
  rt::messag::ResetForTests();
  rt::SetOutputHook({});
}

}  // namespace stored_detail

// What the model database FILE holds: one line per field of each record,
// "directory table record field: values". The database routines are left
// as at the start (db::ResetForTests).
inline std::string StoredData(const std::filesystem::path& file) {
  using namespace stored_detail;
  std::string said;
  int mxdir = 0, ierr = Open(file, said, mxdir);
  if (ierr != 0) {
    Close();
    return "the database " + file.string() + " cannot be opened: " + std::to_string(ierr) + said;
  }
  std::ostringstream out;
  for (int d = 1; d <= mxdir; ++d) {
    if (db::DirectoryFree(kDatabaseUnit, d)) continue;
    std::string text(80, ' ');
    int mxtab = 0, mxfld = 0, msdir = 0;
    DSDIRO(kDatabaseUnit, d, JOLDR, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    if (ierr != 0) {
      out << d << " cannot be opened: " << ierr << "\n";
      continue;
    }
    for (const auto& [t, table] : Tables(file.parent_path() / "stored_data.txt")) {
      if (table.name == "ADM" || table.name.empty()) continue;
      int a = -1, nrec = 0;
      DSNREC(t, nrec);
      for (int r = 1; r <= nrec; ++r) {
        DSADAD(t, JALLNX, a);
        if (a == -1) break;
        for (const Field& f : table.fields)
          out << d << ' ' << table.name << ' ' << r << ' ' << f.name << ": " << Values(t, a, f) << "\n";
      }
    }
  }
  DSDBFS(kDatabaseUnit, 3, ierr);
  Close();
  return out.str();
}

namespace stored_detail {

// BODY() called with directory DIR of the model database FILE open for
// writing, and the file saved: whether BODY did its change and the file was
// saved. The database routines are left as at the start
// (db::ResetForTests).
template <class Body>
bool ChangeStored(const std::filesystem::path& file, int dir, Body body) {
  std::string said;
  int mxdir = 0, ierr = Open(file, said, mxdir);
  bool set = false;
  if (ierr == 0) {
    std::string text(80, ' ');
    int mxtab = 0, mxfld = 0, msdir = 0;
    DSDIRO(kDatabaseUnit, dir, JOLDRW, 0, JCOMON, FText(text), mxtab, mxfld, msdir, ierr);
    set = ierr == 0 && body();
    DSDBFS(kDatabaseUnit, 1, ierr);
  }
  Close();
  return set && ierr == 0;
}

// EDIT(table, record, field) called on field FIELD of record NTH (from 1
// in the table's order; 0 the last) of table TABLE in directory DIR of the
// model database FILE, and the file saved; false when there is no such
// record or EDIT returns false.
// The table number T and the id of field FIELD of table TABLE of the open
// model database FILE (a FIELD with a point is the field's whole name, as
// SET.NAM of the sets' table DM); false when it has no such field.
inline bool FieldOf(const std::filesystem::path& file, const std::string& table, const std::string& field, int& t,
                    int& id) {
  const std::string name = field.find('.') == std::string::npos ? table + "." + field : field;
  for (const auto& [number, tab] : Tables(file.parent_path() / "stored_data.txt")) {
    if (tab.name != table) continue;
    for (const Field& f : tab.fields)
      if (f.name == name) {
        t = number;
        id = f.id;
        return true;
      }
  }
  return false;
}

template <class Edit>
bool EditStored(const std::filesystem::path& file, int dir, const std::string& table, const std::string& field, int nth,
                Edit edit) {
  return ChangeStored(file, dir, [&] {
    int t = 0, id = 0;
    if (!FieldOf(file, table, field, t, id)) return false;
    int a = -1;
    for (int k = 0; k < std::max(nth, 1); ++k) DSADAD(t, nth == 0 ? JALLPV : JALLNX, a);
    return a != -1 && edit(t, a, id);
  });
}

// Word WORD (from 1) of the array field FIELD of that record set to VALUE,
// an integer or a real; false when there is no such word.
template <class T>
bool SetStored(const std::filesystem::path& file, int dir, const std::string& table, const std::string& field, int nth,
               int word, T value) {
  return EditStored(file, dir, table, field, nth, [&](int t, int a, int words) {
    std::vector<T> v(650, T{});
    int n = 0;
    const auto access = [&](int mode) {
      if constexpr (std::is_same_v<T, int>)
        DSIAR1(mode, t, a, words, v.data(), 650, n);
      else
        DSRAR1(mode, t, a, words, v.data(), 650, n);
    };
    access(JGET);
    if (word < 1 || word > n) return false;
    v[static_cast<size_t>(word - 1)] = value;
    access(JPUT);
    return true;
  });
}

}  // namespace stored_detail

// The current value of the real setting KEY (as the settings store keys
// it, in 16 characters) of the model database FILE set to VALUE, and the
// file saved; false when the database holds no such setting. The database
// routines are left as at the start (db::ResetForTests).
inline bool SetStoredSetting(const std::filesystem::path& file, const std::string& key, float value) {
  return stored_detail::ChangeStored(file, 1, [&] {
    int tab = 0, keys = 0, current = 0, kind = 0, st = 0, at = 0, a = JNOADR;
    DSNAME("DRC.KEY", tab, keys, kind, st);
    if (st == 0) DSNAME("DRC.CUR", tab, current, kind, st);
    std::string padded = key;
    padded.resize(std::max<size_t>(padded.size(), 16), ' ');
    if (st == 0) DSFCKY(tab, keys, padded, at, a);
    if (a == JNOADR) return false;
    DSRVA1(JPUT, tab, a, current, value);
    return true;
  });
}

// Sets word WORD (from 1) of the integer array field FIELD of record NTH
// (from 1 in the table's order; 0 the last) of table TABLE in directory DIR
// of the model database FILE to VALUE, and saves the file; false when there
// is no such word. The database routines are left as at the start
// (db::ResetForTests).
inline bool SetStoredInt(const std::filesystem::path& file, int dir, const std::string& table, const std::string& field,
                         int nth, int word, int value) {
  return stored_detail::SetStored(file, dir, table, field, nth, word, value);
}
// The same for a real array field.
inline bool SetStoredReal(const std::filesystem::path& file, int dir, const std::string& table,
                          const std::string& field, int nth, int word, float value) {
  return stored_detail::SetStored(file, dir, table, field, nth, word, value);
}
// The real field FIELD (one value) of that record set to VALUE.
inline bool SetStoredRealField(const std::filesystem::path& file, int dir, const std::string& table,
                               const std::string& field, int nth, float value) {
  return stored_detail::EditStored(file, dir, table, field, nth, [&](int t, int a, int id) {
    DSRVA1(JPUT, t, a, id, value);
    return true;
  });
}
// The text field FIELD of that record set to TEXT (blank-padded to the
// field's length).
inline bool SetStoredText(const std::filesystem::path& file, int dir, const std::string& table,
                          const std::string& field, int nth, const std::string& text) {
  return stored_detail::EditStored(file, dir, table, field, nth, [&](int t, int a, int id) {
    std::string held(256, ' ');
    int n = 0;
    DSCVA1(JGET, t, a, id, FText(held), n);
    if (n < 1 || static_cast<int>(text.size()) > n) return false;
    std::string put = text + std::string(static_cast<size_t>(n) - text.size(), ' ');
    DSCVA1(JPUT, t, a, id, FText(put), n);
    return true;
  });
}

// The real dynamic array field FIELD of the record of table TABLE whose key
// field KEY holds the name NAME (blank-padded to 8 characters), in
// directory DIR of the model database FILE, replaced by VALUES, and the
// file saved; false when there is no such record. The database routines are left as at the start
// (db::ResetForTests).
inline bool SetStoredReals(const std::filesystem::path& file, int dir, const std::string& table, const std::string& key,
                           const std::string& name, const std::string& field, std::vector<float> values) {
  using namespace stored_detail;
  return ChangeStored(file, dir, [&] {
    int t = 0, key_id = 0, id = 0;
    if (!FieldOf(file, table, key, t, key_id) || !FieldOf(file, table, field, t, id)) return false;
    int at = 0, a = JNOADR;
    std::string padded = name;
    padded.resize(std::max<size_t>(padded.size(), 8), ' ');
    DSFCKY(t, key_id, padded, at, a);
    if (a == JNOADR) return false;
    int n = static_cast<int>(values.size());
    DEDYAR(5, t, a, id, 1, n, values);
    return true;
  });
}

// What differs between two texts of StoredData, field by field: the field,
// then each word of its values that differs ("[word] first / second"), at
// most LIMIT fields; "" when they are the same.
inline std::string StoredDifference(const std::string& first, const std::string& second, size_t limit = 20) {
  if (first == second) return "";
  auto lines = [](const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string x; std::getline(in, x);) v.push_back(x);
    return v;
  };
  auto words = [](const std::string& line) {
    std::vector<std::string> v;
    std::istringstream in(line.substr(line.find(':') + 1));
    for (std::string x; in >> x;) v.push_back(x);
    return v;
  };
  const std::vector<std::string> a = lines(first), b = lines(second);
  std::string out = std::to_string(a.size()) + " and " + std::to_string(b.size()) + " fields\n";
  for (size_t i = 0, n = 0; i < std::min(a.size(), b.size()) && n < limit; ++i) {
    if (a[i] == b[i]) continue;
    ++n;
    out += "  " + a[i].substr(0, a[i].find(':')) + ":";
    const std::vector<std::string> x = words(a[i]), y = words(b[i]);
    for (size_t k = 0, m = 0; k < std::min(x.size(), y.size()) && m < 8; ++k)
      if (x[k] != y[k]) {
        out += " [" + std::to_string(k) + "] " + x[k] + " / " + y[k];
        ++m;
      }
    out += "\n";
  }
  return out;
}

}  // namespace vtest
