// The dialog gallery: a PNG picture of every dialog of a menu description as
// graphics mode shows it, opened as the program opens it on a database,
// drawn on the headless window layer, to look the dialogs through.
//
//   dialog_gallery FOLDER [--all] DATABASE-FOLDER NAME [DESCRIPTION.mnu]
//
// The program starts in graphics mode on the old database NAME in
// DATABASE-FOLDER with the description (the program's compiled-in one
// without a description file). Each dialog becomes
// FOLDER/NNN-<where it is opened>.png in its first combination of
// radio-button and option choices; with --all, every combination,
// FOLDER/NNN-K-<where>.png. The files written and the faults of each
// layout (see dialog_survey.h) are listed on standard output; the exit
// status is 1 when a fault was found or a file could not be written.
// scripts/dialog-gallery.sh builds it and the examples' databases and runs
// it on every shipped description.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tools/dialog_survey.h"
#include "windowing/raster.h"
#include "windowing/window.h"

namespace {

// A file name made of the letters and digits of TEXT, other runs becoming "-".
std::string FileName(const std::string& text) {
  std::string out;
  for (char c : text) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (keep)
      out += c;
    else if (!out.empty() && out.back() != '-')
      out += '-';
  }
  while (!out.empty() && out.back() == '-') out.pop_back();
  return out.substr(0, 100);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words;
  bool all = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--all")
      all = true;
    else
      words.push_back(a);
  }
  if (words.size() < 3 || words.size() > 4) {
    std::fprintf(stderr, "usage: dialog_gallery FOLDER [--all] DATABASE-FOLDER NAME [DESCRIPTION.mnu]\n");
    return 2;
  }
  std::error_code ec;
  const std::string folder = std::filesystem::absolute(words[0], ec).string();
  std::filesystem::create_directories(folder, ec);
  survey::Setup setup;
  setup.folder = words[1];
  setup.name = words[2];
  if (words.size() == 4) setup.description = std::filesystem::absolute(words[3], ec).string();
  int status = 0;
  const std::string error = survey::ForEachView(setup, [&](const survey::View& v) {
    for (const std::string& p : survey::Problems(v)) {
      std::printf("%s%s%s: %s\n", v.dialog.c_str(), v.choices.empty() ? "" : " with ", v.choices.c_str(), p.c_str());
      status = 1;
    }
    if (!all && v.combination > 1) return;
    char number[32];
    if (all)
      std::snprintf(number, sizeof number, "%03d-%d-", v.number, v.combination);
    else
      std::snprintf(number, sizeof number, "%03d-", v.number);
    const std::string path = folder + "/" + number + FileName(v.dialog) + ".png";
    if (!win::WritePng(win::Compose(v.window), path)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      status = 1;
      return;
    }
    std::printf("%s\n", path.c_str());
  });
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return status;
}
