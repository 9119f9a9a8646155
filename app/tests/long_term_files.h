// Test support: the values of the long-term outputs of the fatigue
// program read back, the VTF file's first result block and the rows of
// the long-term response file.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vtest::long_term {

// The values of the first result block of the VTF file FILE, in element
// order; none when the file holds no result block.
inline std::vector<double> ResultValues(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<double> v;
  bool block = false, values = false;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind("*RESULTS", 0) == 0) {
      if (block) break;
      block = true;
      continue;
    }
    if (!block) continue;
    if (l.rfind("%PER_ELEMENT", 0) == 0) {
      values = true;
      continue;
    }
    if (values && !l.empty() && (l[0] == '*' || l[0] == '%')) break;
    if (values) v.push_back(std::stod(l));
  }
  return v;
}

// The values of the rows of PARAMETER ("MaxStress", "StaticStress") of the
// long-term response file FILE, in element order: level LEVEL (from 0) of
// the column of all directions, or the row's only value (a hotspot's
// points in their order).
inline std::vector<double> Printed(const std::filesystem::path& file, const std::string& parameter, size_t level = 0) {
  std::ifstream in(file);
  std::vector<double> v;
  bool in_rows = false;
  for (std::string l; std::getline(in, l);) {
    if (l.rfind(parameter, 0) == 0) in_rows = true;
    if (!in_rows) continue;
    if (l.find_first_not_of(' ') == std::string::npos) {
      in_rows = false;
      continue;
    }
    std::istringstream row(l.substr(l.rfind(parameter, 0) == 0 ? parameter.size() : 0));
    std::vector<std::string> words;
    for (std::string w; row >> w;) words.push_back(w);
    if (words.size() <= 2 && !words.empty() && parameter == "StaticStress") v.push_back(std::stod(words.back()));
    if (words.size() >= 3 + level && words[1] == "All") v.push_back(std::stod(words[2 + level]));
    // A hotspot's rows have no point.
    if (words.size() >= 2 + level && words[0] == "All") v.push_back(std::stod(words[1 + level]));
  }
  return v;
}

}  // namespace vtest::long_term
