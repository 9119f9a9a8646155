// The recording test driver.
#include "graphics/kernel/tests/test_driver.h"

#include <cstdio>
#include <string>
#include <vector>

#include "graphics/kernel/driver_protocol.h"

namespace gktest {

namespace {

// Negative zero compares equal to 0 and is replaced, so it prints as "0" and not "-0". Six
// significant digits hide float noise, so expected lines can say 38.15.
std::string Real(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v == 0 ? 0.0f : v);
  return buf;
}

bool echo = false;

void Record(int kind) {
  const size_t before = Listing().size();
  // The destructor runs at every return below, after the line is pushed, so one object covers all
  // exits. It prints just the lines added since this call began.
  struct Echo {
    size_t from;
    ~Echo() {
      if (!echo) return;
      for (size_t i = from; i < Listing().size(); ++i) std::fprintf(stderr, "%s\n", Listing()[i].c_str());
    }
  } echo_lines{before};
  gk::OrderPacket& o = gk::Order();
  gk::ControlPacket& c = gk::Control();
  Answers& a = TestAnswers();
  std::vector<std::string>& out = Listing();
  if (kind == gk::kCallOpen) {
    out.push_back("open");
    return;
  }
  if (kind == gk::kCallRelease) {
    out.push_back("release");
    return;
  }
  if (kind == gk::kCallOrder) {
    const int word = o.w[gk::kOrderWord];
    const int op = gk::OrderOp(word);
    // The count word includes the order word itself, so a count of 1 means no data and n = 0.
    const int n = o.w[gk::kOrderCount] - 1;
    std::string line;
    if (op == 3 || op == 9 || op == 10 || op == 14) {
      // Names and picture numbers fill the class field and beyond.
      line = "order " + std::to_string(op) + "/" + std::to_string(word / 16);
    } else {
      line = "order " + std::to_string(op) + "/" + std::to_string(gk::OrderClass(word));
      if (op == 7) {
        line += " n=" + std::to_string(gk::OrderHigh(word));
      } else if (n == 0) {
        // With no data words the high field is the only argument, as in "order 8/12 2".
        line += " " + std::to_string(gk::OrderHigh(word));
      }
    }
    if (n > 0) line += ":";
    for (int i = 0; i < n; ++i) {
      const int d = o.w[gk::kOrderData + i];
      if (op == 4 || op == 5) {
        line += " " + Real(o.real(gk::kOrderData + i));
      } else if (op == 7) {
        // Each word holds two character codes, high byte first, and a space goes before each word:
        // "ABC" lists as "AB C". A zero low byte is the filler of an odd length and is dropped.
        line += " ";
        line += static_cast<char>((d >> 8) & 255);
        if ((d & 255) != 0) line += static_cast<char>(d & 255);
      } else {
        line += " " + std::to_string(d);
      }
    }
    out.push_back(line);
    return;
  }
  // Word 0 packs two numbers: 1354 = 5 * 256 + 74 lists as "control 74/5".
  const int f = c.w[0] % 256, p = c.w[0] / 256;
  std::string line = "control " + std::to_string(f) + "/" + std::to_string(p);
  switch (f) {
    case gk::kCtlOpen:
      line += ": " + std::to_string(c.w[1]) + " type " + std::to_string(c.w[3] / 256);
      c.w[4] = a.device_class;
      c.w[5] = a.caps2;
      c.w[6] = a.caps;
      break;
    case gk::kCtlStatus: c.w[1] = a.status; break;
    case gk::kCtlDeviceData:
      line += ": " + std::to_string(c.w[1]) + " " + std::to_string(c.w[3]);
      // Word 3 is the number of reals requested, and each answer is written only if the request
      // reaches it. A request for 5 sets reals 4 and 5 but leaves 7 untouched.
      if (c.w[3] >= 4) o.set_real(gk::kRealArea + 3, a.unit_metres);
      if (c.w[3] >= 5) o.set_real(gk::kRealArea + 4, a.pixel_x);
      if (c.w[3] >= 7) o.set_real(gk::kRealArea + 6, a.pixel_y);
      break;
    case gk::kCtlNewPicture:
    case gk::kCtlAnnounce:
      line += ":";
      for (int i = 1; i <= 6; ++i) line += " " + std::to_string(c.w[i]);
      break;
    case gk::kCtlTextExtent:
      // The line must be built before the answers overwrite words 2 and 3, or it would show the
      // reply instead of the request.
      line += ": " + std::to_string(c.w[1]) + " " + Real(c.real(2)) + " " + Real(c.real(3));
      c.set_real(2, a.measured[0]);
      c.set_real(3, a.measured[1]);
      break;
    case gk::kCtlLocator:
      line += ": " + std::to_string(c.w[2]) + " code " + std::to_string(o.w[gk::kIntArea]);
      c.w[3] = a.locator_index;
      break;
    case gk::kCtlGetInput:
    case gk::kCtlPutInput:
      line += ": tool " + std::to_string(c.w[1]) + " " + std::to_string(c.w[2]) + " " + std::to_string(c.w[4]);
      if (f == gk::kCtlGetInput) {
        // The bound of 10 is the size of hits; a larger request gets ten values.
        for (int i = 0; i < c.w[2] && i < 10; ++i) o.w[gk::kIntArea + i] = a.hits[i];
        if (c.w[4] >= 2) {
          o.set_real(gk::kRealArea, a.locator[0]);
          o.set_real(gk::kRealArea + 1, a.locator[1]);
        }
      } else {
        line += " first " + std::to_string(o.w[gk::kIntArea]);
      }
      break;
    default: break;
  }
  out.push_back(line);
}

}  // namespace

void RecordingEntry(int kind) { Record(kind); }
void EchoListing(bool on) { echo = on; }

Answers& TestAnswers() {
  static Answers a;
  return a;
}

std::vector<std::string>& Listing() {
  static std::vector<std::string> l;
  return l;
}

void BindTestDriver() {
  // This wipes answers and echo too, so a test sets them after binding.
  TestAnswers() = Answers{};
  Listing().clear();
  echo = false;
  gk::BindDriver(gk::TablePosition(kTestType), Record);
}

std::string ListingText(size_t from) {
  std::string s;
  // Every line ends in a newline, the last included; a start at or past the end gives an empty
  // string.
  for (size_t i = from; i < Listing().size(); ++i) s += Listing()[i] + "\n";
  return s;
}

}  // namespace gktest
