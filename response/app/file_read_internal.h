// Helpers of FILE READ and its transfers: bounded record reads and the
// index of the response references of the open interface file.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "response/store/transfer_functions.h"
#include "runtime/text/ftext.h"

namespace resp::rif {

inline constexpr int kBuffer = 10000;  // words of a record buffer
inline constexpr int kMaxHeadings = 360;
inline constexpr std::size_t kMaxPath = 4095;  // characters of a file path

// A record read through the toolkit: its words (word k at w[k - 1]) and
// the toolkit's flag.
struct Rec {
  std::vector<float> w;
  int ierr = 0;
  bool found() const;
  // Word K (from 1) as a real, 0 beyond the record.
  float at(int k) const;
  // Word K rounded to the nearest integer (0 for no number).
  int i(int k) const;
};

// The record of KIND with the reference values REFS.
Rec Read(std::string_view kind, std::initializer_list<int> refs);
// The number of records of KIND and the size of its first reference (0 and
// 0 when the kind has no records or no table).
int Count(std::string_view kind, int* size = nullptr);

// An integer written left-adjusted.
std::string Digits(int v);

// One first-order response reference: a heading and a frequency.
struct FirstRef {
  int ref = 0;
  int head_id = 0, freq_id = 0;
  float head = 0, freq = 0;  // radians, rad/s
};

// One second-order response reference.
struct SecondRef {
  int order = 0;
  float head1 = 0, head2 = 0, freq1 = 0, freq2 = 0;
  bool has_head = false, has_freq = false;
};

// The response references of the open file, read once per file (rebuilt
// when the toolkit's input changes).
struct Index {
  int status = 0;  // the toolkit's negative status while reading, else 0
  // Distinct heading and frequency identifiers with their values, in the
  // order first met.
  std::vector<std::pair<int, float>> headings, frequencies;
  // References of each heading and each frequency identifier, in reference
  // order; a reference whose entries are not one heading and one frequency
  // marks its identifiers bad.
  std::map<int, std::vector<FirstRef>> by_heading, by_frequency;
  std::map<int, bool> bad_heading, bad_frequency;
  std::map<int, SecondRef> second;  // by reference number (every order)
};
const Index& References();

// Whether the first-order references of heading ID can be transferred: each
// pairs it with one frequency, and they are at most kMaxFrequencies.
bool HeadingTransferable(int id);

// Degrees of a heading in RADIANS, as the transfer enters it.
inline float Degrees(float radians) { return radians * 45.0f / 0.7853982f; }

}  // namespace resp::rif
