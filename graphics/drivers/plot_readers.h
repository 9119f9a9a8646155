// Readers of the plot files this system writes, for the plotdump tool, the
// tests and the fuzz targets: CGM in its three encodings into one element
// list, HP-GL and HP-GL/2 into polylines, the neutral plot file into its
// groups. Every reader is bounded and answers false, with the reason, for
// input it cannot read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dv::read {

// One CGM element: class and identifier, its numbers (integers, reals,
// point and colour components in order) and its strings. The metafile
// defaults are the elements between (1, 12) "BEGIN" and (1, 12) "END".
// Descriptor values that differ by encoding (precisions, the element list)
// and the fixed parameters an encoding adds are left out, so that the three
// encodings of one picture give equal lists.
struct CgmElement {
  int cls = 0, id = 0;
  std::vector<double> numbers;
  std::vector<std::string> strings;
};
// ENCODING 2 character, 3 binary, 4 clear text.
bool ReadCgm(std::string_view bytes, int encoding, std::vector<CgmElement>& out, std::string* why);

// Pen-down strokes of HP-GL and HP-GL/2 (device-control and printer-language
// escapes skipped, encoded polylines decoded) in plotter units.
struct Polyline {
  int pen = 1;
  std::vector<std::pair<double, double>> points;
};
bool ReadHpgl(std::string_view bytes, std::vector<Polyline>& out, std::string* why);

// The groups (X, Y, CODE) of every plot of a neutral plot file, each plot
// from its begin group (6) to its end group (999); the padding and end-mark
// records are checked and left out.
struct NeutralGroup {
  float x = 0, y = 0;
  int code = 0;
};
bool ReadNeutral(std::string_view bytes, std::vector<NeutralGroup>& out, std::string* why);

// A text listing of what the readers return (one line per element,
// polyline or group).
std::string Dump(const std::vector<CgmElement>& elements);
std::string Dump(const std::vector<Polyline>& lines);
std::string Dump(const std::vector<NeutralGroup>& groups);

}  // namespace dv::read
