// Module state of the extended print module, shared by its source files.
// Nothing outside print/ includes this header.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "print/table_print.h"

namespace prt::tabrix {

inline constexpr int kMaxDevices = 5;
inline constexpr int kMaxTables = 5;
inline constexpr int kMaxFields = 200;
inline constexpr int kMaxNames = 220;
inline constexpr int kMaxTextLines = 600;
inline constexpr int kTextLine = 1310;
inline constexpr int kPiece = 131;
inline constexpr int kMaxHeaderLines = 10;
inline constexpr int kShownHeaderLines = 5;
inline constexpr int kMaxRecordLines = 8;
inline constexpr int kMaxLineFields = 36;
inline constexpr int kMaxOutputLines = 16;
inline constexpr int kMaxColumnHeadings = 15;
inline constexpr int kHeadingBuffers = 19;
inline constexpr int kLineBuffer = 1000;
inline constexpr int kNameLength = 60;
inline constexpr int kNameWidth = 10;
inline constexpr int kAttributes = 23;

// Field descriptor attributes, numbered from 1 as the routines take them.
enum Attr : int {
  kAName = 1,
  kAExpl = 2,
  kAType = 3,
  kAWidth = 4,
  kAFormat = 5,
  kADecimals = 6,
  kAExpDigits = 7,
  kAColumn = 8,
  kANomExcl = 9,
  kAHeadExcl = 10,
  kAScale = 17,
  kARelation = 19,
  kARefField = 20,
  kARefLine = 21,
};

enum FieldType : int { kInteger = 1, kReal = 2, kCharacter = 3, kDouble = 4 };
enum DeviceType : int { kFile = 0, kScreen = 1, kSeparated = 2 };

struct Device {
  std::string name = std::string(kNameWidth, ' ');
  int unit = 0;
  int type = 0;
  int width = 0;
  int nlpage = 0;
  int open = 0;         // print-file-open flag
  bool failed = false;  // the last print-file definition failed
  std::string dir = "[]";
  std::string file = "TABRIX";
  std::string ext = ".LIS";
};

struct Table {
  std::string name = std::string(kNameWidth, ' ');
  int mode = 0;
  int align = 0;
  int width = 0;
  int nhdr = 0;
  std::array<int, kMaxHeaderLines> hdr{};
  int nextra = 0;
  int nlines = 0;
  std::array<int, 4> def{};  // default descriptors: integer, real, character, double
  std::array<int, kMaxRecordLines> wrap{};
  int ngroups = 0;
  std::array<int, kMaxRecordLines> nfld{};
  std::array<std::array<int, kMaxLineFields>, kMaxRecordLines> fld{};
  int colopt = 1;
  int nomsw1 = 1;
  int nomsw2 = 1;
};

struct Field {
  std::array<int, kAttributes + 1> a{};  // a[1] .. a[23]
};

struct OutField {
  int desc = 0;
  int width = 0;
  int start = 0;
};

struct Activation {
  int table = 0;  // 0: no activation entry
  int device = 0;
  int first = 0;
  int nout = 0;
  std::array<int, kMaxOutputLines> nf{};
  std::array<std::array<OutField, kMaxLineFields>, kMaxOutputLines> f{};
  std::array<int, kMaxOutputLines> end{};
  int nchl = 0;
  std::array<int, kHeadingBuffers> chlen{};
};

struct State {
  int active = 0;
  int defining = 0;  // table being defined
  bool defopen = false;
  bool recopen = false;
  int dumpunit = 0;
  int nfields = 0;
  int nnames = 0;
  int ntext = 0;
  int ntables = 0;
  int ndevices = 0;
  int lastused = 0;
  int nprog = 0;
  int pagestart = 0;
  bool skip = false;
  bool hold = false;
  bool stop = false;
  bool newsub = false;
  std::array<std::string, 6> prog;  // program heading lines, 60 characters
  // Banner texts: system 8, program 9, title 256, version 8, spares 8 and
  // 131, date 11 characters.
  std::string bsystem, bprogram, btitle, bversion, bspare1, bspare2, bdate;
  std::array<Device, kMaxDevices + 1> dev;       // 1-based
  std::array<Table, kMaxTables + 1> tab;         // 1-based
  std::array<Field, kMaxFields + 1> fld;         // 1-based
  std::array<std::string, kMaxNames + 1> names;  // 1-based, 60 characters
  std::array<bool, kMaxNames + 1> name_used{};
  std::array<std::string, kMaxTextLines + 1> text;  // 1-based, 1310 characters
  std::array<int, kMaxTextLines + 1> next{};
  std::array<bool, kMaxTextLines + 1> text_used{};
  Activation act;
  std::array<std::string, kHeadingBuffers> colhdr;
  std::array<std::string, kMaxOutputLines> rec;
  int last_default = 0;  // default descriptor of the previous attribute read
  PagerHook pager;

  State();
};

State& St();

// Attribute read with default; a descriptor number outside the ones in use
// writes the dump and stops the program.
int PTGFPR(int table, int desc, int attr);
// Stores a text in pieces of 131 characters; returns the first line (0 when
// none could be stored) and sets STATUS 16 when the buffer ran full.
int StoreText(std::string_view text, int& status);
// Frees a chain of text lines.
void FreeText(int first);
// Reads a stored text back into OUT (cut to MAXLEN); its trimmed length, or
// a status 96 / 97 in STATUS.
int ReadText(int first, std::string& out, int maxlen, int& status);
// Table number of NAME among tables 1..ntables, 0 when none.
int FindTable(std::string_view name);
// Page control of the activation: N lines, MODE; 0 or the pager's code.
int PageControl(int n, int mode);
// Writes one line on the device of the activation.
void WriteDeviceLine(std::string_view text);
// Marks the first output of the activation (a new page on print devices).
void FirstOutput(int mode);
bool OnScreen();
// 101 unless TABLE is the activated table.
int CheckActive(int table);

}  // namespace prt::tabrix
