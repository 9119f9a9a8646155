// Output queue and output channels.
//
// Every text shown to the user is appended to the output queue and flushed
// to a numbered channel: 100 information, 101 warning, 102 error, 110 system
// level, 200 command-file echo. A flush offers the text to the window layer
// (when one is installed), else writes it to the channel's stream; then it
// copies the text to the message log and, while the journal copy level is 0
// or more, to the journal hook.
#pragma once

#include <cstdio>
#include <functional>
#include <string_view>

namespace rt {

enum OutputChannel : int {
  kChanInfo = 100,
  kChanWarning = 101,
  kChanError = 102,
  kChanSystem = 110,
  kChanEcho = 200,
};

using OutputHook = std::function<void(int channel, std::string_view text)>;

// Writes a text (which carries its own line ends) to a channel's stream, or
// to the hook installed by SetOutputHook. Channel 110 shares the stream of
// channel 100; channels without a stream write nothing.
void OutputPut(int channel, std::string_view text);

// Writes out what standard output holds: the first write to it that
// fails (now or before) is told once on the error channel with the
// system's reason and counted as a failed command; the program goes on.
// Returns 0, or the I/O status of the failure (units.h).
int FlushStandardOutput();

// A write into a pipe whose reader has gone (standard output piped into a
// program that ended) fails as a write to a full disk does, and standard
// output's is told as above, instead of ending the program: SIGPIPE gets a
// handler that does nothing. A caught signal, unlike an ignored one, is
// not passed on: the programs the session starts have its default.
void CatchBrokenPipe();

// Replaces the channel streams by a hook (tests, window layer); an empty hook
// restores the streams. Returns the old hook.
OutputHook SetOutputHook(OutputHook hook);

// The window layer's offer: returns true when it took the text.
using WindowOffer = std::function<bool(int channel, void* context, std::string_view text)>;
void SetWindowOffer(WindowOffer offer);

// The message log copy, installed by the message module.
using LogCopy = void (*)(std::string_view text);
void SetLogCopy(LogCopy copy);

// Clears the queue, hooks, streams, context and journal level.
void OutputResetForTests();
// The module's state kept; calling the result puts it back (false: it
// could not be).
std::function<bool()> OutputSnapshotForTests();

}  // namespace rt

// Appends a copy of TEXT; 1 when TEXT is absent (ignored), 0 otherwise.
int FiOutAdd(const char* text);
// Appends one text of COUNT newline characters.
void FiOutAddNewlines(int count);
// Drops every queued text.
void FiOutDiscard();
// Joins and removes every queued text and writes it to CHANNEL.
void FiOutFlush(int channel, void* context);
// Flushes by message class: 0, 1, 2 to 100, 101, 102 without context; 100,
// 101, 102, 110 to the same channel with the current context.
void FiOutFlushClass(int cls);
void FiOutSetContext(void* context);
// Saves the journal copy level and sets a new one / restores the saved one.
void FiOutPushLevel(int level);
void FiOutPopLevel();
using FiOutHookFn = void (*)(int level, const char* text);
void FiOutSetHook(FiOutHookFn hook);
// Sets the stream of channel 100, 101, 102 or 200.
void FiOutSetStream(int channel, std::FILE* stream);

// Kind-1 bindings (blank-padded; trailing white space removed, newline added).
// KIND < 0 nothing; 0 appends TEXT as a line; > 0 flushes as class 0.
void FiOutLine(int kind, std::string_view text);
// CLASS < -1 nothing; -1 appends TEXT as a line; >= 0 flushes as that class
// with the journal copy level set to LEVEL for the flush.
void FiOutChanLine(int cls, int level, std::string_view text);
