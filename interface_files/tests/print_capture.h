// Test support: the lines printed through the low-level print module, read
// back from a print unit on a scratch file.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "print/page_print.h"
#include "runtime/system/units.h"

class PrintCapture {
 public:
  static constexpr int kUnit = 97;

  PrintCapture() {
    path_ = (std::filesystem::temp_directory_path() /
             ("vergol_print_capture_" + std::to_string(getpid()) + "_" + std::to_string(Counter()++) + ".LIS"))
                .string();
    std::filesystem::remove(path_);
    rt::UnitOpen spec;
    spec.file = path_;
    spec.status = rt::UnitStatus::kNew;
    rt::OpenUnit(kUnit, spec);
    INIPRT();
    INIUNI(kUnit);
    INIPAG(100000, 132, 1, 0);
  }
  ~PrintCapture() {
    rt::CloseUnit(kUnit, false);
    std::filesystem::remove(path_);
  }

  // Printed lines without the carriage-control column and trailing blanks;
  // page-break records and the lines of empty headings are left out.
  std::vector<std::string> Lines() const {
    rt::FlushUnit(kUnit);
    std::vector<std::string> out;
    std::ifstream in(path_);
    std::string rec;
    while (std::getline(in, rec)) {
      if (rec == "\f" || rec == "1") continue;
      std::string s = rec.empty() ? rec : rec.substr(1);
      while (!s.empty() && s.back() == ' ') s.pop_back();
      out.push_back(s);
    }
    return out;
  }

 private:
  static int& Counter() {
    static int n = 0;
    return n;
  }
  std::string path_;
};
