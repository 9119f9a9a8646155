// The display module's state, shared by its files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/ftext.h"

namespace dw {

inline constexpr int kGraph = 1;
inline constexpr int k2D = 2;
inline constexpr int k3D = 3;
inline constexpr int kSlots = 6;        // storage slots per display type
inline constexpr int kListCurves = 50;  // curve-list entries of a GRAPH display
inline constexpr int kColours = 256;    // entries of the named colour table
inline constexpr int kDevices = 10;     // devices kept in the device list

// Object numbers of the colour store (0 unused).
enum Object { kPoint = 1, kLine, kPolygonSurface, kPolygonEdge, kCentroid, kNode, kElementEdge, kText };

// Labels of the next element: its centroid (slot 0) and its nodes.
struct LabelSlot {
  int count = 0;
  std::string text[2];
};

struct CurveEntry {
  int id = -1;
  int type = 1;
  int colour = -1;
  int marker = -1;
  int line = -1;
  int fill = -1;
  int drawn = 1;
  float levels[3] = {0.0f, 0.2f, 1.0f};
};

struct Axis {
  std::string title;  // 60 characters
  int title_lock = 0;
  float limits[3] = {0.0f, 1.0f, 0.1f};  // minimum, maximum, step
  int fixed = 0;
  int log = 0;
  int format = 0;
};

struct GraphSettings {
  Axis axes[3];
  int adjust = 1;
  int grid = 3;
  std::string legend_title;           // 60
  std::array<std::string, 20> texts;  // 26 each
  int text_count = 0;
  int markers_on = 1;
  float marker_size = 2.0f;
  int pie_labels = 1;
  int pie_values = 0;
  int pie_orientation = 0;
  int pie_position = 1;
  std::string pie_exploded;  // 60
  int curve_count = 0;
  CurveEntry curves[kListCurves];
};

struct Display {
  std::string name;  // 40 characters
  float matrix[16] = {};
  float set_window[6] = {};
  float frame_window[6] = {};
  float current_window[6] = {};
  float centre[3] = {};
  float viewport[4] = {0, 1, 0, 1};
  int font = 0;
  int edge_ltype[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  int default_kind = 1;
  int default_ltype = 1;
  int colour[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};  // by object number
  int edge_colour[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  float eye[3] = {0.6f, -1.0f, 0.5f};
  int position_pending = 1;
  float shrink = 1.0f;
  float label_factor = 1.0f;
  float char_size = 1.0f;
  GraphSettings graph;
};

struct ColourTable {
  int count = 0;
  std::string name[kColours];
  float hue[kColours] = {};
  float lightness[kColours] = {};
  float saturation[kColours] = {};
  int logo1 = -1;
  int logo2 = -1;
  int foreground = 1;
  int background = 0;
  // Colour links per slot number and primitive (object number 1..8).
  int link[kSlots][9] = {};
  int colour_output = 1;
};

struct DeviceEntry {
  int number = 0;
  int initialised = 0;
};

struct PlotFile {
  std::string name;  // blank when none
  int device = 0;
  bool record = false;
  bool file = false;
  int handle = 0;
};

struct Extents {
  float a[6] = {};
  float b[6] = {};
  int count_a = -1;
  int count_b = -1;
  bool collecting = true;
};

struct VectorEntry {
  int id = 0;
  int start = 0;  // from 1
  int length = 0;
  int kind = 1;  // 1 reals, 2 texts
  int width = 0;
};

struct Curve {
  int vec[5] = {-1, -1, -1, -1, -1};  // X, Y, Z, labels, bar widths
  std::string legend;                 // 60
};

struct Graphs {
  std::array<float, 20000> values{};
  int used = 0;
  std::string chars;  // text vectors' elements
  int nvec = 0;
  int next_vector = 1;
  VectorEntry vectors[100];
  int next_curve = 1;
  int active = 0;
  Curve curves[101];
};

// The item store of the hidden display and of picking: records in one arena
// of words, each item a depth key and the position of its record.
struct Store {
  int hidden_mode = 0;  // 0 off, 1 collecting, -1 trailing
  int pick_mode = 0;
  bool exists = false;
  std::vector<std::int32_t> arena;
  std::vector<int> keys;
  std::vector<int> refs;
  int growth = 25000;
  float zmin = 0;
  float zrange = 0;
  float fineness_root = 0;
  // Shading.
  int ncol = 0;
  int k1 = 0;
  int k2 = 0;
  float light[3] = {};
  float eye[3] = {};
  float tol = 0;
  int last_shade = -1;
  // The pick buffer lent to the kernel.
  std::vector<int> pick_buffer;
  bool pick_lent = false;
};

struct State {
  bool initialised = false;
  bool first_call = true;
  int drawing = -1;
  int sel_type = 0;
  int sel_num = 0;
  int reserved = 1;
  int counter[4] = {0, 1, 1, 1};
  Display displays[4][kSlots];  // [type][number - 1], type 1..3

  std::string program;                 // 50
  std::string version;                 // 50
  std::array<std::string, 10> titles;  // 60 each
  std::string plot_prefix;             // 72
  std::string plot_name;               // 72
  int plot_unit = 0;

  // Texts and labels.
  int rotated_text = 0;
  int label_align = 0;
  float label_angle = 0.0f;
  int node_label_just = 1;
  char escape = '@';

  // Devices and page.
  int device = 21;
  DeviceEntry devices[kDevices];
  int ndevices = 0;
  int hardcopy = 0;
  int page_size = 4;
  int workstation[4] = {50, 120, 30, 100};
  int disp_colour = 1;
  int plot_colour = 0;
  PlotFile plot;
  float plot_area[6][2] = {{1128, 780}, {780, 564}, {564, 390}, {390, 282}, {282, 195}, {195, 141}};
  int draw_charact = 1;
  int font_size = 2;
  float font_factor = 1.0f;
  float font_mm = 2.0f;
  int draw_frame = 0;
  int his_fill = -1;
  int bar_fill = -1;
  int pie_fill = -1;
  int label_element = -1;
  LabelSlot labels[31];
  float division_length = 0;
  float division_y = 0.45f;

  // View.
  float working_window[6] = {0, 1, 0, 1, 0, 1};
  float working_viewport[4] = {0, 1, 0, 1};
  float device_viewport[4] = {0, 1, 0, 1};
  float scale_x = 1.0f;
  float scale_y = 0.97f;
  float char_width = 0.0f;
  float char_height = 0.0f;
  Extents extents;

  // Date and time of the title block (tests fix them).
  void (*clock)(std::string& date, std::string& time) = nullptr;

  ColourTable colours;
  Graphs graphs;
  // The call log of the applications' tests.
  bool log_on = false;
  int call_depth = 0;
  std::vector<std::string> calls;
  Store store;
  float legend_point[2] = {0, 0};
};

State& S();

// The type text of type number T ("GRAPH", "2D", "3D").
std::string_view TypeText(int t);
// The selected display, or null.
Display* Selected();
// The display of (type, number).
Display& At(int type, int number);
// Writes the identity into M.
void Identity(float m[16]);
// Appends TEXT to the last message line after one blank.
void Add(std::string_view text);
// True when (type, number) is the reserved display.
bool IsReserved(int type, int number);
// Today's date (DD-MMM-YYYY) and time (hh:mm:ss).
void DateAndTime(std::string& date, std::string& time);
// Hidden display off, no item store, no pick buffer.
void ResetHiddenAndPicking();
// Frees the pick buffer (released from the kernel first when lent).
void FreePickBuffer();
// Closes the plot file and releases every initialised device of the list.
void CloseDevices();
// Releases the item store's records and arrays.
void ReleaseStore();

// Logs the call of ROUTINE with ARGS when it comes from outside the module
// and the call log is on.
class Traced {
 public:
  template <typename... A>
  explicit Traced(std::string_view routine, const A&... args) {
    State& s = S();
    if (s.call_depth++ == 0 && s.log_on) {
      std::string line(routine);
      ((line += ' ', line += Arg(args)), ...);
      s.calls.push_back(line);
    }
  }
  ~Traced() { --S().call_depth; }
  Traced(const Traced&) = delete;
  Traced& operator=(const Traced&) = delete;

 private:
  static std::string Arg(int v) { return std::to_string(v); }
  static std::string Arg(float v);
  static std::string Arg(char c) { return std::string("'") + c + "'"; }
  static std::string Arg(std::string_view t);
};

}  // namespace dw
