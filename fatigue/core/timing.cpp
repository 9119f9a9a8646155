// Step timing: marks of the wall clock and the CPU clock.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "fatigue/core/session.h"
#include "fatigue/core/timing_internal.h"
#include "runtime/system/dates.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"

namespace sf {
namespace {

// Measures wall clock and CPU time between two calls of SFTIME and prints them. Modes 0 and 2
// store a mark in the caller's w, c and s; modes 1 and 3 replace these marks by the time passed,
// so the caller must hand them back unchanged. Modes 2 and 3 print as well, and negative modes
// print the values given without reading a clock. The last reading and the day offset are one
// shared static state.
struct Clock {
  float last = 0;    // the last wall reading
  float offset = 0;  // whole days passed since the first reading
  float (*seconds_since_midnight)() = nullptr;
};

float SystemSecondsSinceMidnight() {
  // A fixed clock gives whole seconds, without the fraction added below.
  if (rt::ClockFixed()) {
    int h = 0, m = 0, sec = 0;
    BRTVAL(h, m, sec);
    return static_cast<float>(h * 3600 + m * 60 + sec);
  }
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&t, &local);
  const double frac =
      std::chrono::duration<double>(now.time_since_epoch()).count() - static_cast<double>(static_cast<long long>(t));
  // Near the end of a day a float resolves about 0.008 seconds, which limits short time
  // differences.
  return static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + frac);
}

Clock& K() {
  static Clock c;
  return c;
}

float Wall() {
  Clock& k = K();
  const float r = (k.seconds_since_midnight ? k.seconds_since_midnight : SystemSecondsSinceMidnight)();
  // A reading below the last one means that midnight has passed: 86390 followed by 5 gives 86405,
  // so differences stay positive.
  if (r < k.last) k.offset += 86400.0f;
  k.last = r;
  return r + k.offset;
}

float Cpu() {
  int t = 0;
  BRCPUT(t);
  // BRCPUT counts in hundredths of a second, so 250 becomes 2.5.
  return static_cast<float>(t) / 100.0f;
}

void Print(const std::string& line) {
  int in = 5, out = 6;
  BRUNIT(2, in, out);
  rt::UnitLine(out, line);
}

std::string F(const char* fmt, float v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, fmt, static_cast<double>(v));
  return buf;
}

}  // namespace

// Assigning a whole Clock also clears the last reading and the day offset; a null function brings
// back the system clock.
void SetWallClockForTests(float (*seconds_since_midnight)()) { K() = Clock{0, 0, seconds_since_midnight}; }

std::function<bool()> SnapshotClockForTests() {
  // The state is copied now, and calling the result puts back the readings together with the clock
  // source.
  return [kept = K()] {
    K() = kept;
    return true;
  };
}

}  // namespace sf

void SFTIME(float& w, float& c, float& s, int mode) {
  if (mode == 0 || mode == 2) {
    w = sf::Wall();
    c = sf::Cpu();
    s = 0;
  } else if (mode == 1 || mode == 3) {
    w = sf::Wall() - w;
    if (w < 0) w += 86400.0f;
    c = sf::Cpu() - c;
    s = 0 - s;
  }
  // The channel clock reads 0, so the channel layouts are chosen when
  // S + 0.001 is above 0.
  const bool channel = s + 0.001f > 0;
  if (mode == 2) {
    // The mark can exceed a day through the offset: 90061 gives 1 day and 3661 seconds, printed as
    // 01:01:01.
    const int whole = static_cast<int>(w);
    int rest = whole % 86400;
    const int days = whole / 86400;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d:%02d:%02d", rest / 3600 % 100, rest % 3600 / 60, rest % 60);
    char dd[4];
    // The remainder keeps the days to two digits, so they fit the column and the buffer.
    std::snprintf(dd, sizeof dd, "%2d", days % 100);
    sf::Print("");
    sf::Print("     REAL-CLOCK TIME:            " + std::string(dd) + " " + digits);
    if (channel) {
      sf::Print("     TOTAL CAU TIME IN SECONDS    :   " + sf::F("%10.3f", c));
      sf::Print("     TOTAL CHANNEL TIME IN SECONDS:   " + sf::F("%10.3f", s));
    } else {
      sf::Print("     TOTAL CPU TIME IN SECONDS:   " + sf::F("%10.3f", c));
    }
  } else if (mode == 3 || mode == -1) {
    sf::Print("");
    sf::Print("     TIME USED  (IN SECONDS)");
    const std::string pad(12, ' ');
    if (channel) {
      sf::Print(pad + " CAU TIME        :" + sf::F("%10.3f", c));
      sf::Print(pad + " CHANNEL TIME    :" + sf::F("%10.3f", s));
    } else {
      sf::Print(pad + " CPU TIME        :" + sf::F("%10.3f", c));
    }
    sf::Print(pad + " REAL-CLOCK TIME :" + sf::F("%10.3f", w));
  } else if (mode < -1) {
    sf::Print(std::string(46, ' ') + "CPU Time:" + sf::F("%10.2f", c) + "   Clock Time:" + sf::F("%10.2f", w) +
              "   Channel Time:" + sf::F("%10.2f", s));
  }
}
