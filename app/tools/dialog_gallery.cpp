// The dialog gallery: a PNG picture of every dialog of a menu description as
// graphics mode shows it, drawn on the headless window layer, to look the
// dialogs through.
//
//   dialog_gallery FOLDER [--all] [DESCRIPTION.mnu]
//
// Without a description file, the program's compiled-in description is
// drawn (and written to FOLDER/compiled-in.mnu). Each dialog becomes FOLDER/NNN-<where it is opened>.png in its first
// combination of radio-button and option choices; with --all, every
// combination, FOLDER/NNN-K-<where>.png. The files written and the faults of
// each layout (see dialog_survey.h) are listed on standard output; the exit
// status is 1 when a fault was found or a file could not be written.
// scripts/dialog-gallery.sh builds it and runs it on every shipped
// description.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tools/dialog_survey.h"
#include "windowing/headless.h"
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
  std::string folder, description;
  bool all = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--all")
      all = true;
    else if (folder.empty())
      folder = a;
    else
      description = a;
  }
  if (folder.empty()) {
    std::fprintf(stderr, "usage: dialog_gallery FOLDER [--all] [DESCRIPTION.mnu]\n");
    return 2;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const win::Desktop desktop{survey::kDesktopWidth, survey::kDesktopHeight, 340, 256};
  win::headless::SetDesktop(desktop);
  win::SetBackend(win::headless::MakeBackend(desktop));
  if (description.empty()) {
    description = folder + "/compiled-in.mnu";
    if (!survey::WriteCompiledDescription(description)) {
      std::fprintf(stderr, "cannot write %s\n", description.c_str());
      return 1;
    }
  }
  int status = 0;
  const std::string error = survey::ForEachView(description, [&](const survey::View& v) {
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
