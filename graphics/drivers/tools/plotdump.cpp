// plotdump: lists what the readers of our own plot files find in a file.
//
//   plotdump cgm ENCODING FILE   (ENCODING 2 character, 3 binary, 4 clear text)
//   plotdump hpgl FILE           (HP-GL and HP-GL/2: pen-down polylines)
//   plotdump neutral FILE        (the groups of the neutral plot file)
//
// Exit status 0 when the file was read, 1 with the reason otherwise, 2 on
// a usage error.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "graphics/drivers/plot_readers.h"

int main(int argc, char** argv) {
  const std::string kind = argc > 1 ? argv[1] : "";
  const int file_arg = kind == "cgm" ? 3 : 2;
  if (argc != file_arg + 1 || (kind != "cgm" && kind != "hpgl" && kind != "neutral")) {
    std::fprintf(stderr, "usage: plotdump cgm 2|3|4 FILE | plotdump hpgl FILE | plotdump neutral FILE\n");
    return 2;
  }
  std::ifstream in(argv[file_arg], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "plotdump: cannot open %s\n", argv[file_arg]);
    return 1;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why, out;
  bool ok = false;
  if (kind == "cgm") {
    std::vector<dv::read::CgmElement> e;
    ok = dv::read::ReadCgm(bytes, std::atoi(argv[2]), e, &why);
    out = dv::read::Dump(e);
  } else if (kind == "hpgl") {
    std::vector<dv::read::Polyline> l;
    ok = dv::read::ReadHpgl(bytes, l, &why);
    out = dv::read::Dump(l);
  } else {
    std::vector<dv::read::NeutralGroup> g;
    ok = dv::read::ReadNeutral(bytes, g, &why);
    out = dv::read::Dump(g);
  }
  std::fputs(out.c_str(), stdout);
  if (!ok) std::fprintf(stderr, "plotdump: %s: %s\n", argv[file_arg], why.c_str());
  return ok ? 0 : 1;
}
