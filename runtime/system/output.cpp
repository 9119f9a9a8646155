/*
 * Collects text in one queue and sends it out at a flush: to the window offer, or else through
 * OutputPut to the hook or the channel's stream, and after that to the log and the journal. The
 * queue, the callbacks, the streams and the journal level sit in a single OutputState, shared by
 * the functions in the namespace and the global ones. After a write to standard output,
 * FlushStandardOutput looks for a failure and reports the first one through the same queue on the
 * error channel.
 */
#include "runtime/system/output.h"

#include <cerrno>
#include <csignal>
#include <string>
#include <utility>

#include "runtime/system/failures.h"
#include "runtime/system/unit_files.h"
#include "runtime/system/units.h"
#include "runtime/text/ftext.h"

namespace rt {
namespace {

struct OutputState {
  std::string queue;
  OutputHook hook;
  WindowOffer offer;
  LogCopy log_copy = nullptr;
  FiOutHookFn journal_hook = nullptr;
  int journal_level = -1;
  int saved_level = -1;
  void* context = reinterpret_cast<void*>(1);
  std::FILE* out100 = nullptr;
  std::FILE* out101 = nullptr;
  std::FILE* out102 = nullptr;
  std::FILE* out200 = nullptr;
  bool streams_set = false;
  bool stdout_failed = false;  // a write to standard output failed and was told
};

OutputState& S() {
  static OutputState s;
  return s;
}

std::FILE* StreamOf(int channel) {
  OutputState& s = S();
  if (!s.streams_set) {
    s.out100 = stdout;
    s.out101 = stdout;
    s.out102 = stderr;
    s.out200 = stdout;
    s.streams_set = true;
  }
  switch (channel) {
    case kChanInfo:
    case kChanSystem: return s.out100;
    case kChanWarning: return s.out101;
    case kChanError: return s.out102;
    case kChanEcho: return s.out200;
    default: return nullptr;
  }
}

std::string_view TrimRightWhite(std::string_view t) {
  size_t n = t.size();
  while (n > 0 && (t[n - 1] == ' ' || t[n - 1] == '\t' || t[n - 1] == '\n' || t[n - 1] == '\r' || t[n - 1] == '\0' ||
                   t[n - 1] == '\v' || t[n - 1] == '\f'))
    --n;
  return t.substr(0, n);
}

}  // namespace

void OutputPut(int channel, std::string_view text) {
  if (S().hook) {
    S().hook(channel, text);
    return;
  }
  std::FILE* f = StreamOf(channel);
  if (!f) return;
  std::fwrite(text.data(), 1, text.size(), f);
  // The stream is compared, not the channel, so a channel set to stdout later gets the failure
  // check too.
  if (f == stdout)
    FlushStandardOutput();
  else
    std::fflush(f);
}

int FlushStandardOutput() {
  errno = 0;
  // The error flag is tested as well, since a write that failed earlier, when the buffer filled
  // up, leaves it set even if this flush succeeds.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return kIoOk;
  const int ios = IoStatusOfErrno(errno, kIoWriteError);
  OutputState& s = S();
  if (s.stdout_failed) return ios;
  // Set before the report goes out: when the error channel also leads to stdout, OutputPut comes
  // back here, and the flag ends the recursion.
  s.stdout_failed = true;
  char why[80];
  BRIOER(ios, FText(why));
  // Told on its own, whatever the queue holds meanwhile.
  std::string pending;
  pending.swap(s.queue);
  FiOutAdd(("Standard output could not be written: " + std::string(FTrimBoth(std::string_view(why, sizeof why))) +
            "\nWhat is written to it from here on may be lost.\n")
               .c_str());
  FiOutFlush(kChanError, nullptr);
  s.queue.swap(pending);
  CountFailure();
  return ios;
}

void CatchBrokenPipe() {
  struct sigaction sa {};
  sa.sa_handler = [](int) {};
  sigemptyset(&sa.sa_mask);
  // SA_RESTART has system calls that can be restarted go on after the signal instead of failing
  // with EINTR.
  sa.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &sa, nullptr);
}

OutputHook SetOutputHook(OutputHook hook) { return std::exchange(S().hook, std::move(hook)); }
void SetWindowOffer(WindowOffer offer) { S().offer = std::move(offer); }
void SetLogCopy(LogCopy copy) { S().log_copy = copy; }

void OutputResetForTests() {
  OutputState& s = S();
  s.queue.clear();
  s.offer = nullptr;
  s.journal_hook = nullptr;
  s.journal_level = -1;
  s.saved_level = -1;
  s.context = reinterpret_cast<void*>(1);
  // This is enough to reset the streams, as StreamOf fills in the defaults at its next call.
  s.streams_set = false;
  s.stdout_failed = false;
}

std::function<bool()> OutputSnapshotForTests() {
  // The copy is taken now and copied back at each call of the result, so one snapshot can be
  // restored several times.
  return [kept = S()] {
    S() = kept;
    return true;
  };
}

}  // namespace rt

using rt::S;

int FiOutAdd(const char* text) {
  if (!text) return 1;
  S().queue += text;
  return 0;
}

void FiOutAddNewlines(int count) {
  // A negative count cast to size_t would ask for a huge string.
  if (count < 1) return;
  S().queue.append(static_cast<size_t>(count), '\n');
}

void FiOutDiscard() { S().queue.clear(); }

void FiOutFlush(int channel, void* context) {
  std::string text;
  // The queue is emptied before a callback sees the text, so what a callback adds waits for the
  // next flush and is not wiped out by this one.
  text.swap(S().queue);
  if (text.empty()) return;
  bool taken = S().offer && S().offer(channel, context, text);
  if (!taken) rt::OutputPut(channel, text);
  if (S().log_copy) S().log_copy(text);
  if (S().journal_level >= 0 && S().journal_hook) S().journal_hook(S().journal_level, text.c_str());
}

void FiOutFlushClass(int cls) {
  switch (cls) {
    case 0: FiOutFlush(rt::kChanInfo, nullptr); break;
    case 1: FiOutFlush(rt::kChanWarning, nullptr); break;
    case 2: FiOutFlush(rt::kChanError, nullptr); break;
    case 100:
    case 101:
    case 102:
    case 110: FiOutFlush(cls, S().context); break;
    default: break;
  }
}

void FiOutSetContext(void* context) { S().context = context; }

void FiOutPushLevel(int level) {
  // One level is saved, not a stack of them: from level 2, a push of 5 and a push of 7 followed by
  // a pop give 5, and a second pop gives 5 again.
  S().saved_level = S().journal_level;
  S().journal_level = level;
}

void FiOutPopLevel() { S().journal_level = S().saved_level; }

void FiOutSetHook(FiOutHookFn hook) { S().journal_hook = hook; }

void FiOutSetStream(int channel, std::FILE* stream) {
  // Without this call the next StreamOf would fill in the defaults over the stream set here.
  rt::StreamOf(channel);  // sets the defaults first
  switch (channel) {
    case rt::kChanInfo: S().out100 = stream; break;
    case rt::kChanWarning: S().out101 = stream; break;
    case rt::kChanError: S().out102 = stream; break;
    case rt::kChanEcho: S().out200 = stream; break;
    default: break;
  }
}

void FiOutLine(int kind, std::string_view text) {
  if (kind < 0) return;
  if (kind == 0) {
    S().queue += rt::TrimRightWhite(text);
    S().queue += '\n';
    return;
  }
  FiOutFlushClass(0);
}

void FiOutChanLine(int cls, int level, std::string_view text) {
  if (cls < -1) return;
  if (cls == -1) {
    S().queue += rt::TrimRightWhite(text);
    S().queue += '\n';
    return;
  }
  // The level holds for this flush alone; below 0 it keeps the text from the journal. A class
  // unknown to FiOutFlushClass leaves the queue as it is.
  FiOutPushLevel(level);
  FiOutFlushClass(cls);
  FiOutPopLevel();
}
