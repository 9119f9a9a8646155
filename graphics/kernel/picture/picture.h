// Picture segments: the store that records the orders of an open picture in
// a compact form inside the kernel's picture buffers, replays them, walks a
// device's segments in priority order and searches them for the primitive
// under a pick point; the buffer and library dispatchers; the 2-D line.
#pragma once

#include <cstdint>

// The picture store's entry, called like a driver with a call kind: 2 record
// the order packet, 4 controls 66-69, 5 start a pick search, 6 redraw the
// current device's shown segments, 7 continue the pick search, 8 draw one
// segment (buffer and position in order data words 1-2), 9 set the pick
// polygon.
void G1DRV(int kind);

// Buffer operations: 1 begin storing picture ARG, 2 end storing, 3 delete
// picture ARG, 4 delete the pictures of slot ARG, 5 G1DRV with kind ARG, 6
// continue a full segment (the buffer-full error).
void G1BUF(int code, int arg);
// Library operations. No library is ever opened: codes 1-4 are error 033 at
// severity 2, 5 closes nothing, 6 writes " G1LIB: Illegal code".
void G1LIB(int code, int arg);
// FOUND 1 when BUFFER (a handle) is in the chain, PREV the one before it (0
// for the first); FOUND 0 otherwise.
void G1FIND(int buffer, int& prev, int& found);
// Sets up the empty directory at the end of the N words of BUFFER.
void G1INIT(std::int32_t* buffer, int n);
// One record RECNO + 1 of the direct-access file on UNIT: OP 16 reads,
// others write, NWORDS words (none when negative). 0 done, 5 end of file, 10
// another error.
int G1REC(int unit, int op, int recno, std::int32_t* data, int nwords);

// Moves (MODE 0) or draws (1-255) to (X, Y) in user coordinates, keeping the
// current z (routine 106).
void LINE(float x, float y, int mode);

namespace gk::seg {

// Stored coordinates: normalised device units x 8192.
inline constexpr int kUnit = 8192;

// One segment of a buffer: its handle and the word position of its start.
struct SegmentRef {
  int buffer = 0;
  int start = 0;
};

// Replays segment REF on the current device (draw mode). False when its data
// cannot be rebuilt (error 023 reported).
bool G1PLAY(SegmentRef ref);
// Draws (MODE 1) or erases (MODE 0) segment REF on its device.
void G1SHOW(SegmentRef ref, int mode);
// The segments of the current device whose identifier word MODE selects (0
// all, 1 shown, 3 shown and pickable) and whose context is CONTEXT (-1 any),
// in rank order; CALLBACK returning a negative value stops the walk and
// FROM (the count of calls made before) lets a walk resume at that call.
using WalkCallback = int (*)(SegmentRef ref);
int G1WALK(int mode, int context, WalkCallback callback, int from = 0);

// Clears the store's state (tests).
void ResetForTests();

}  // namespace gk::seg
