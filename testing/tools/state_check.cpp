// The state check, run as a test (`state` in CTest):
//   state_check <nm> <allow-list> <library>=<archive>...
// Lists the writable data of each library: the objects nm shows in a
// writable section (.data, .bss and their thread-local kin; not the
// relocated constants of .data.rel.ro), namespace-scope and function-local
// alike. Guard variables, the personality reference and the objects of the
// standard library's headers are left out. Fails when one is not on the
// allow-list, or when an entry of the list matches nothing (the list stays
// exact).
//
// The allow-list has one entry a line: the library, the source file (its
// path from the tree, or "*") and the demangled symbol, where "*" stands
// for any characters ("*" alone: all of the file's), e.g.
//   environment environment/env_common.cpp env::KeptState()::k
//   response_store response/store/bodies.cpp SETBOD(*)::sup
// Text after "#" is a comment; blank lines are skipped.
#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

struct Symbol {
  std::string library, source, name;
};

struct Entry {
  std::string library, source, name;
  int line = 0;
  bool used = false;
};

std::string Demangle(const std::string& name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status), std::free);
  return status == 0 && d ? std::string(d.get()) : name;
}

std::string Trim(std::string_view s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string_view::npos) return "";
  const size_t b = s.find_last_not_of(" \t\r");
  return std::string(s.substr(a, b - a + 1));
}

std::vector<std::string> Split(const std::string& line, char sep) {
  std::vector<std::string> v;
  std::string f;
  std::istringstream in(line);
  while (std::getline(in, f, sep)) v.push_back(Trim(f));
  return v;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool Writable(std::string_view section) {
  if (StartsWith(section, ".data.rel.ro")) return false;
  for (std::string_view p : {".data", ".bss", ".tdata", ".tbss"})
    if (section == p || StartsWith(section, std::string(p) + ".")) return true;
  return false;
}

// The source path of an archive member: "CMakeFiles/<lib>.dir/<path>.o"
// in a thin archive, "<file>.o" in a full one.
std::string Source(std::string member) {
  const size_t dir = member.find(".dir/");
  if (dir != std::string::npos) member = member.substr(dir + 5);
  if (member.size() > 2 && member.ends_with(".o")) member.resize(member.size() - 2);
  return member;
}

// The writable data symbols of LIBRARY's ARCHIVE; false when nm fails.
bool Read(const std::string& nm, const std::string& library, const std::string& archive, std::vector<Symbol>& out) {
  const std::string command = nm + " -f sysv --defined-only '" + archive + "' 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return false;
  std::string source, line;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, p)) {
    line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (StartsWith(line, "Symbols from ")) {
      const size_t a = line.find('['), b = line.rfind(']');
      source = a != std::string::npos && b > a ? Source(line.substr(a + 1, b - a - 1)) : "";
      continue;
    }
    const std::vector<std::string> f = Split(line, '|');
    if (f.size() < 7) continue;
    const std::string& name = f[0];
    const std::string& type = f[3];
    if (f[2].size() != 1 || std::string_view("BbDdVvu").find(f[2][0]) == std::string_view::npos) continue;
    if ((type != "OBJECT" && type != "TLS") || !Writable(f[6])) continue;
    if (StartsWith(name, "_ZGV") || StartsWith(name, "DW.ref.") || StartsWith(name, "__odr_asan")) continue;
    const std::string d = Demangle(name);
    if (StartsWith(d, "std::") || StartsWith(d, "__gnu_cxx::")) continue;
    out.push_back({library, source, d});
  }
  return pclose(p) == 0;
}

// Whether NAME matches PATTERN, where "*" stands for any characters.
bool Glob(std::string_view pattern, std::string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == '*') {
    for (size_t k = 0; k <= name.size(); ++k)
      if (Glob(pattern.substr(1), name.substr(k))) return true;
    return false;
  }
  return !name.empty() && pattern[0] == name[0] && Glob(pattern.substr(1), name.substr(1));
}

bool Matches(const Entry& e, const Symbol& s) {
  if (e.library != s.library) return false;
  // A full archive names its members by file name only.
  const bool source = e.source == "*" || e.source == s.source ||
                      (s.source.find('/') == std::string::npos && e.source.ends_with("/" + s.source));
  return source && Glob(e.name, s.name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: state_check <nm> <allow-list> <library>=<archive>...\n";
    return 2;
  }
  const std::string nm = argv[1], list = argv[2];
  std::vector<Entry> allowed;
  {
    std::ifstream in(list);
    if (!in) {
      std::cerr << "state_check: cannot read " << list << "\n";
      return 2;
    }
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      const std::string text = Trim(line.substr(0, line.find('#')));
      if (text.empty()) continue;
      std::istringstream words(text);
      Entry e;
      e.line = n;
      words >> e.library >> e.source;
      std::getline(words, e.name);
      e.name = Trim(e.name);
      if (e.name.empty()) {
        std::cerr << list << ":" << n << ": an entry is a library, a source file and a symbol\n";
        return 2;
      }
      allowed.push_back(e);
    }
  }
  std::vector<Symbol> symbols;
  int faults = 0;
  for (int k = 3; k < argc; ++k) {
    const std::string arg = argv[k];
    const size_t eq = arg.find('=');
    if (eq == std::string::npos || !Read(nm, arg.substr(0, eq), arg.substr(eq + 1), symbols)) {
      std::cout << "state_check: cannot list the symbols of " << arg << "\n";
      ++faults;
    }
  }
  std::sort(symbols.begin(), symbols.end(), [](const Symbol& a, const Symbol& b) {
    return std::tie(a.library, a.source, a.name) < std::tie(b.library, b.source, b.name);
  });
  std::set<std::tuple<std::string, std::string, std::string>> reported;
  for (const Symbol& s : symbols) {
    bool ok = false;
    for (Entry& e : allowed)
      if (Matches(e, s)) ok = e.used = true;
    if (!ok && reported.insert({s.library, s.source, s.name}).second) {
      std::cout << s.library << " " << s.source << " " << s.name
                << ": writable data not on the allow-list (fold it into its module's state object, "
                   "or make it a constant)\n";
      ++faults;
    }
  }
  for (const Entry& e : allowed)
    if (!e.used) {
      std::cout << list << ":" << e.line << ": " << e.library << " " << e.source << " " << e.name
                << " matches no writable data: remove the entry\n";
      ++faults;
    }
  if (faults) std::cout << "state_check: " << faults << " fault(s)\n";
  return faults ? 1 : 0;
}
