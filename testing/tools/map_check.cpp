// The map check, run as a test (`map` in CTest):
//   map_check <source tree> <library folders file>
// Fails when docs/architecture.md misses
// - a source file of a library: every .cpp below a library folder (the
//   file names one folder a line) but its tests/, tools/ and benchmarks/
//   must be named in the section of the map whose heading starts with the
//   longest folder holding it ("### fatigue/run/ (library ...)"), by its
//   path from any folder up ("driver.cpp", "run/driver.cpp"), or matched
//   by a pattern with "*" and a letter ("graphics/kernel/*.cpp");
// - a routine name that a message prints: a six-character upper-case name
//   of a routine the libraries define, inside a text given to a message
//   routine (MSGPUT, MSGATX, ...), must be named anywhere in the map, or
//   matched by a name pattern with "*" and a letter ("DW*", "MAR*02").
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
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

bool Excluded(const std::string& path) {
  static const std::regex kOut("/(tests|tools|benchmarks)/");
  return std::regex_search(path, kOut);
}

// The texts in backticks of TEXT that hold a letter: a lone `*` names
// neither a file nor a routine.
std::vector<std::string> Quoted(const std::string& text) {
  std::vector<std::string> v;
  for (size_t a = text.find('`'); a != std::string::npos;) {
    const size_t b = text.find('`', a + 1);
    if (b == std::string::npos) break;
    std::string t = text.substr(a + 1, b - a - 1);
    if (std::any_of(t.begin(), t.end(), [](unsigned char c) { return std::isalpha(c) != 0; }))
      v.push_back(std::move(t));
    a = text.find('`', b + 1);
  }
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: map_check <source tree> <library folders file>\n";
    return 2;
  }
  const fs::path root = argv[1];
  const std::string doc = ReadFile(root / "docs/architecture.md");
  if (doc.empty()) {
    std::cerr << "map_check: cannot read " << (root / "docs/architecture.md") << "\n";
    return 2;
  }
  std::vector<std::string> folders;
  {
    std::istringstream in(ReadFile(argv[2]));
    for (std::string l; std::getline(in, l);)
      if (!l.empty()) folders.push_back(l + "/");
  }
  // The sections of the map by the folder that starts their heading.
  std::map<std::string, std::vector<std::string>> sections;
  {
    static const std::regex kHeading("^#{2,3} ([a-z_][a-z_0-9/]*/)");
    std::istringstream in(doc);
    std::string current;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line[0] == '#') {
        std::smatch m;
        current = std::regex_search(line, m, kHeading) ? m[1].str() : "";
        continue;
      }
      if (!current.empty()) {
        std::vector<std::string> q = Quoted(line);
        sections[current].insert(sections[current].end(), q.begin(), q.end());
      }
    }
  }
  // The library sources, and the routines they define.
  std::vector<std::string> sources;
  for (const std::string& folder : folders) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
      if (!e.is_regular_file()) continue;
      const std::string rel = fs::relative(e.path(), root).generic_string();
      const std::string ext = e.path().extension().string();
      if ((ext == ".cpp" || ext == ".h") && !Excluded(rel)) sources.push_back(rel);
    }
  }
  std::sort(sources.begin(), sources.end());
  sources.erase(std::unique(sources.begin(), sources.end()), sources.end());

  int faults = 0;
  for (const std::string& path : sources) {
    if (path.size() < 4 || path.substr(path.size() - 4) != ".cpp") continue;
    std::string section;
    for (const auto& [folder, tokens] : sections)
      if (path.rfind(folder, 0) == 0 && folder.size() > section.size()) section = folder;
    bool found = false;
    if (!section.empty()) {
      for (const std::string& t : sections[section]) {
        const bool tail =
            path == t || (path.size() > t.size() && path.compare(path.size() - t.size(), t.size(), t) == 0 &&
                          path[path.size() - t.size() - 1] == '/');
        if (tail || (t.find('*') != std::string::npos && (Glob(t, path) || Glob("*/" + t, path)))) {
          found = true;
          break;
        }
      }
    }
    if (!found) {
      std::cout << "MAP: " << path << " is not named in "
                << (section.empty() ? "any section of the map" : "the section " + section) << "\n";
      ++faults;
    }
  }

  static const std::regex kDefined(R"re(^(?:[\w:<>&*,]+[ \t]+)+([A-Z][A-Z0-9]{5})[ \t]*\()re", std::regex::multiline);
  static const std::regex kMessage(R"re(\bMSG[A-Z]{3}[ \t]*\(((?:[^;"]|"(?:[^"\\]|\\.)*")*)\);)re");
  static const std::regex kLiteral(R"re("((?:[^"\\]|\\.)*)")re");
  static const std::regex kName(R"re(\b[A-Z][A-Z0-9]{5}\b)re");
  std::set<std::string> defined;
  std::map<std::string, std::string> printed;  // name -> first file
  std::vector<std::pair<std::string, std::string>> texts;
  for (const std::string& path : sources) {
    const std::string s = ReadFile(root / path);
    for (auto it = std::sregex_iterator(s.begin(), s.end(), kDefined); it != std::sregex_iterator(); ++it)
      defined.insert((*it)[1].str());
    for (auto it = std::sregex_iterator(s.begin(), s.end(), kMessage); it != std::sregex_iterator(); ++it) {
      const std::string args = (*it)[1].str();
      for (auto l = std::sregex_iterator(args.begin(), args.end(), kLiteral); l != std::sregex_iterator(); ++l)
        texts.emplace_back((*l)[1].str(), path);
    }
  }
  for (const auto& [text, path] : texts)
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kName); it != std::sregex_iterator(); ++it)
      if (defined.count((*it)[0].str())) printed.emplace((*it)[0].str(), path);
  const std::vector<std::string> named = Quoted(doc);
  for (const auto& [name, path] : printed) {
    const bool found = std::any_of(named.begin(), named.end(), [&](const std::string& t) {
      return t == name || (t.find('*') != std::string::npos &&
                           t.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789*") ==
                               std::string::npos &&
                           Glob(t, name));
    });
    if (!found) {
      std::cout << "MAP: the routine " << name << ", which a message of " << path << " prints, is not in the map\n";
      ++faults;
    }
  }
  if (faults > 0) {
    std::cout << faults << " fault(s): docs/architecture.md misses what the libraries hold\n";
    return 1;
  }
  const auto cpp = std::count_if(sources.begin(), sources.end(),
                                 [](const std::string& p) { return p.size() > 4 && p.substr(p.size() - 4) == ".cpp"; });
  std::cout << "map: " << cpp << " library sources and " << printed.size()
            << " routine names of messages are in docs/architecture.md\n";
  return 0;
}
