// Inside the graphics kernel: its state and the routines its parts share.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/kernel/driver_protocol.h"

namespace gk {

inline constexpr int kMaxPicture = 268435455;
inline constexpr int kVersion = 9408;
inline constexpr int kMaxPolygon = 10000;

// One device slot.
struct Slot {
  int position = 0;  // table position of the open device, 0 free
  int word[5] = {};  // class, second caps, caps, highest pattern index, highest hatch index
  int window = 1;    // current device window
  int pen[8] = {};   // basic colour code per colour index 0-7
  bool hatch_sent[8] = {};
  bool pattern_sent[8] = {};
};

// A clipper stage (one per clip plane).
struct ClipStage {
  float first[4] = {};
  float prev[4] = {};
  int side = 0;
  int pending = 0;
};

struct Kernel {
  // ---- Frame and errors ----
  int flags[10] = {};
  int routine = 0, argument = 0, error = 0, counter = 0;
  int message_level = 0;  // 0 short report, 1 full text, other none
  int message_unit = 0;   // error lines: 0 or more the output unit; non-zero also the user file
  int error_file_unit = 12;
  std::string error_file;  // user error-message file, selected when not empty
  int e008 = -1;           // -1 idle, 0 armed (a picture began), 1 reported

  // ---- Devices ----
  int cur_slot = 0;  // 1-4, 0 none, -1 none and error 004 reported
  int cur_pos = 0;
  int cur_type = -1;
  int background = -1;
  Slot slots[4];
  int table[kTablePositions] = {};
  int table_count = 0;
  int iopt[20] = {};
  float ropt[20] = {};
  char topt[10][40] = {};
  int tlen[10] = {};

  // ---- Sending and recording ----
  int send_on = 1;
  int record1 = 0;  // store only
  int record2 = 0;  // store and show
  int suppress_control_record = 0;

  // ---- Transformation, window and viewport ----
  float m[16] = {};
  int active = 0;
  int order = 0;
  float t[16] = {};  // scratch (work) matrix
  int depth = 0;
  float stack[10][16] = {};
  int stack_active[10] = {};
  int stack_bits = 0;
  int clip = 0;
  int dim = 0;
  float box[6] = {0, 1, 0, 1, 0, 1};
  float win_w[3] = {1, 1, 1}, win_c[3] = {0.5f, 0.5f, 0.5f};
  int viewport_axes = 0;
  float vp_w[3] = {1, 1, 1}, vp_c[3] = {0.5f, 0.5f, 0.5f};
  float tol = 1.0e-6f;
  float inverse[16] = {};
  bool inverse_kept = false;

  // ---- Picture ----
  int picture = 0;
  float ux = 0, uy = 0, uz = 0;  // current position (user)
  float last[4] = {0, 0, 0, 1};  // last emitted point (homogeneous window coordinates)
  int pen_stale = 0;
  int dev_ltype = 1;
  int width = 10;
  int colour = 1;
  float marker_size = 0;
  int marker_changed = 0;
  int retain = 0;
  int names = 0;
  int attr[4] = {0, 0, 0, 1};
  float attr_real = 0.5f;
  int circle[2] = {1, 0};

  // Point buffer of the line routines and the point emitter.
  float p[4] = {};   // work point (x, y, z, w)
  int relative = 0;  // point kind: 0 absolute, 1 relative, 2 text end, 3 text up
  int ltype = 0;     // line type of the segment
  int clip_result = 0;
  float seg[6] = {};  // S and E of the segment being clipped
  int two_d = 0;      // text points: z taken as 0

  // ---- Characters ----
  int escape = '*';
  float cw = 0.0125f, ch = 0.025f;
  float wratio = 0.7f, hratio = 0.5f;
  float angle = 0, sn = 0, cs = 1, slant = 0;
  int size_set = 0;
  int software = 1;
  float jx = 0, jy = 0;
  int just_mark = 0;
  int font = 0, soft_font = 0, font_mark = 0;
  int charset = 2, charset2 = 2;
  int ratio_mark = 0;
  int text_changed = 0;
  int proportional = 1;

  // ---- Polygons and fills ----
  int poly_words[3] = {1, 1, 1};
  int fill_index = 3;
  int fill_style = 1;
  float hatch_reals[5] = {0.01f, 0.01f, 0, 0, 0.01f};
  int pat_w[8] = {}, pat_h[8] = {};
  float hatch_angle[8] = {};
  int cells[8][256] = {};
  int translate[128] = {};
  ClipStage stages[6];
  int lowest_stage = 999;
  int out_state = 0;
  float out_first[3] = {};
  int out_count = 0;

  // ---- Picture storage ----
  int buf_head = 0;  // handle of the most recently lent buffer
  int buf_cur = 0;   // handle of the buffer new pictures go into
  int buf_kind = 0;
  int buf_mode = 0;
  int storing = 0;       // record position being written, 0 none
  int storing_buf = 0;   // its buffer
  int storing_room = 0;  // words the record may take
  int saved_switches[3] = {};
  int announce_prev = -1;

  // ---- Input ----
  int tool = 0;
  int hits[10] = {};
  int hit_desc[9] = {};
  int exchange_status = 0;
};

Kernel& K();

// ---- Frame (entry check, utilities) ----
int VXENTR(int routine, int cls);
void VXINIT();
int VXRNGE(int value, int low, int high);
// The value range-checked as argument ARG of the running routine.
int CheckArg(int arg, int value, int low, int high);
int VXLTRM(std::string_view text);
int VXITOA(int value, int base, char* text, int n);
int VXRTOA(float value, std::string_view format, int decimals, char* text, int n);
// The name of kernel routine NUMBER, empty when the table has none.
std::string_view RoutineName(int number);

// ---- Errors ----
void VXERPT(const int record[7]);
void VXEMSG(const int record[7], int& status);
void VXELIN(std::string_view text, int number, int digits);

// ---- Devices ----
void VXDISP(int kind);
void VXSELD(int devno);
void VXCLSA();
void VXDSEL(int code);
void SelectSlot(int slot);  // 0 deselects
bool DeviceStoresPictures();
int SlotWord(int word);  // word 1-5 of the current slot, 0 without one

// ---- Packets ----
void VXORD1(int op, int cls);
void VXORDS(int op, int cls, int parameter);
void VXORDL(int op, int cls, const std::int32_t* data, int n);
void VXSEND();
void VXCTRL(int parameter, int function);
// Order with N reals as data.
void SendReals(int op, int cls, const float* data, int n);
// A point order (5/1 move, 5/3 draw) with x, y, z.
void SendPoint(int cls, float x, float y, float z);

// ---- Transformations and clipping ----
void VXIDNT(float m[16]);
void VXVMUL(const float v[4], const float m[16], float r[4]);
void VXMINV(float m[16], int& status);
void VXMMUL(const float p[16], const float q[16], float r[16]);
void VXMCMP();
void VXTXLT(float dx, float dy, float dz);
void VXTROT(float angle, int axis);
void VXTVIW(int mode, float vx, float vy, float vz);
void VXUSWC();
void VXWIND(int dim, const float* limits);
void VXVPRT(int naxes, const float* limits);
int VXRCOD(const float point[3]);
void VXCLIP();
void VXCLPP(float* p, const float* q, int code);
int VXPCOD(float x, float y, float z);
int VXPSET(const float* x, const float* y, const float* z, int n);
void SendWindow();
void SendViewport();

// ---- Pictures and primitives ----
void VXLINB(int routine, int relative);
// The line body under its other name.
inline void VXLBDY(int routine, int relative) { VXLINB(routine, relative); }
void VXPEMT();
void VXEPIC();
void VXPOLY(const float* x, const float* y, const float* z, int n, int type, bool two_d);
void VXPCLP(int kind, int kernel_fill, float* ox, float* oy, float* oz);

// ---- Fills ----
void VXFDEF(int mode, int index);
void VXHPOL(float* x, float* y, float* z, int n);
void VXPPOL(float* x, float* y, float* z, int n);
// 0 when done, else the error that ended it.
int VXSCAN(int mode, float* x, float* y, float* z, int n);
// The fill index the kernel's own generators use (3-10).
int KernelFillIndex(int fi);

// ---- Fonts and text ----
// Draws the stroke-font glyph of CODE from the current position by relative
// steps; LX, LY its last point relative to the glyph origin.
void VXGLYP(int code, float& lx, float& ly);
// A proportional glyph: MODE 0 its points (rotated offsets from the origin,
// at most CAPACITY) and pens (1 draw, 0 move); ADVANCE in user units.
void VXPGLY(int code, int mode, float* xs, float* ys, int* pens, int& npts, int capacity, float& advance);
void VXCHRC(std::string_view text);
// Widest line and number of lines of TEXT; STATE 6 when the scan failed.
void VXTEXT(std::string_view text, float& extent, int& lines, bool from_datcxc, int& state);
void VXPMOV();
void VXPREL();

// ---- Colours ----
void VXCOTB(int index, const float* a1, const float* a2, const float* a3, int n, int mode);
void VXHLS(float& h, float& l, float& s);
float VXHLSV(float m1, float m2, float hue);
float VXCLMP(float x, float low, float high, int arg);
int VXPENC(int r, int g, int b);

// ---- Input bodies ----
void VXDWIN(int routine, int window, int cls, int& failed);
int VXINCK(int routine, int& tool, int cls, int mode);
void VXIDEV(int tool, int position, int& code);
int VXIREQ(float timeout, const int* tools, int* idata, int ni, float* rdata, int nr);
void VXIEXC(int function, int position, int tool, int* idata, int ni, float* rdata, int nr);
void VXDDAT(int* idata, int ni, float* rdata, int nr);

// ---- Picture storage ----
void VXBUFD(int operation, int argument);
void VXRECD(int kind);
void VXBFND(int handle, int& previous, int& found);
void VXDINI(std::int32_t* buffer, int n);
void VXFIND(int n, int& buffer, int& position);
void VXANNC(int buffer, int position, int mark, int flags);
// The handles of the buffer chain from its head; false (error 019 reported)
// when the chain is broken.
bool PictureChain(std::vector<int>& out);
// The stored pictures of buffer HANDLE in key order, as (key, record
// position); false (error 019 reported) when its directory is broken.
bool StoredPictures(int handle, std::vector<std::pair<int, int>>& out);
// Checks every directory of the chain; false (with the reason in WHY) on the
// first inconsistency.
bool CheckDirectories(std::string* why);

// ---- Word stores ----
// Registers the N words at P; returns the new handle.
int RegisterStore(std::int32_t* p, int n);
void ForgetStore(int handle);
// Forgets every buffer lent (the kernel starts again); handles are not
// reused.
void ForgetLentStores();
// The handle of the store that starts at P, 0 when none does.
int StoreOf(const std::int32_t* p);
// A lent buffer's place in the kernel's word stores: its handle.
inline int IG2RIX(const std::int32_t* address) { return StoreOf(address); }
// The handle of the kernel's list-head word (its word 1 is the chain head).
int ListHeadStore();
void SetListHead(int handle);

}  // namespace gk

namespace gk {

// ---- Hooks of the packages above the kernel core ----

// The error report VXERR calls with the seven-word error record.
using ErrorReport = void (*)(int record[7]);
void SetErrorReport(ErrorReport report);
// The default report: the record and the chain of package routines.
void VXEREP(int record[7]);
// The picture-storage recorder (kinds 2 and 4-9); the default is the
// picture store G1DRV.
using Recorder = void (*)(int kind);
void SetRecorder(Recorder recorder);
// The plain recorder: appends the order packets verbatim.
void PlainRecorder(int kind);

// Report settings of the test seams, applied by every initialisation.
struct ReportSettings {
  int level = 0;
  std::string file;
  int unit = 0;
};
ReportSettings& Settings();
void ResetErrors();
void ResetStores();
void ResetBindings();
void ResetDeviceLists();

}  // namespace gk

namespace gk {
// Counts every change of the driver binding (device lists are made again).
int BindingGeneration();
}  // namespace gk

namespace gk {
// A hit resolved by picture storage (recorder kind 5): the order packet holds
// the order word kept by the exchange and the sampled position (four reals)
// as data words 1-4; the answer is the hit list (10 words, 0 ends it) from
// data word 1 and the nine-word hit description after it.
inline constexpr int kHitList = kOrderData;
inline constexpr int kHitDescription = kOrderData + 10;
}  // namespace gk
