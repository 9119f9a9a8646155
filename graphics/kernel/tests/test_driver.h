// A recording test driver for the kernel tests: bound at a spare position of
// the device table, it writes one line per call and answers with settings
// the test chooses.
#pragma once

#include <string>
#include <vector>

namespace gktest {

struct Answers {
  int device_class = 0;                      // open answer word 4
  int caps2 = 0;                             // open answer word 5
  int caps = 0;                              // open answer word 6
  int status = 0;                            // control 67 answers
  float unit_metres = 1.0f;                  // device data real 4: metres a device unit
  float pixel_x = 0.001f, pixel_y = 0.001f;  // device data reals 5 and 7
  float measured[2] = {0, 0};                // text extent answer (words 2, 3)
  int locator_index = 1;                     // control 70 answer word 3
  float locator[2] = {0.25f, 0.75f};
  int hits[10] = {};  // control 72 integers
};

// Device type 2 at position 3; device number 2 opens it.
inline constexpr int kTestType = 2;

// Binds the driver (and clears its listing and answers).
void BindTestDriver();
// The driver's entry, to bind it at further positions.
void RecordingEntry(int kind);
// Listing lines go to standard error as well (death tests).
void EchoListing(bool on);
Answers& TestAnswers();
std::vector<std::string>& Listing();
// The listing from line FROM on, joined by newlines.
std::string ListingText(size_t from = 0);

}  // namespace gktest
