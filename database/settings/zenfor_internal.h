// Helpers shared by the files of the settings store.
#pragma once

#include <string>
#include <string_view>

namespace db::settings {

// Table and field numbers of one settings table.
struct Table {
  int tab = 0, nfl = 0, key = 0, def = 0, cur = 0, res = 0, arr = 0;
  bool ok = false;  // every field was found: the table can be used
};

// KEY cut or blank-padded to N characters, letters a-z upper-cased.
std::string Key(std::string_view key, int n);
// The numbers of table NAME ("DIC", "DIA", ...) in the current directory;
// not ok when no directory is open or the directory lacks the table.
Table Ids(const char* name, bool array);
// The record of KEY (already normalised), or JNOADR.
int Find(const Table& t, const std::string& key);

// Switched to the settings directory while the object lives.
class Switched {
 public:
  Switched();
  ~Switched();
  Switched(const Switched&) = delete;
  Switched& operator=(const Switched&) = delete;
};

}  // namespace db::settings
