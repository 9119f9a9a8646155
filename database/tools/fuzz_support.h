// Helpers shared by the fuzz targets that work on a saved model database:
// the message module of a session, the saved database as bytes, whole files
// and a reader of the fuzzer's input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "database/ds.h"
#include "runtime/messages/messag.h"
#include "runtime/system/output.h"

namespace fuzz {

inline std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

inline void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t n) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(n));
}

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  WriteFile(path, bytes.data(), bytes.size());
}

// Starts the message module as the program's main unit does; what it
// delivers goes to standard error when the environment variable ECHO is
// set, and nowhere otherwise.
inline void StartMessages(const std::string& echo) {
  rt::messag::ResetForTests();
  int lun = 6, nstars = 5, mstaru = 2;
  MESSAG(lun, nstars, mstaru);
  MSGDSU(2);
  rt::SetOutputHook([echo](int, std::string_view text) {
    if (std::getenv(echo.c_str())) std::fwrite(text.data(), 1, text.size(), stderr);
  });
}

// Saves and closes the database on UNIT, whose file is PATH, and returns the
// file's bytes; the file is removed and the database module cleared.
inline std::vector<std::uint8_t> SaveAndTake(int unit, const std::string& path) {
  int ierr = 0;
  DSDBFS(unit, 1, ierr);
  std::vector<std::uint8_t> bytes = ReadFile(path);
  std::remove(path.c_str());
  db::ResetForTests();
  return bytes;
}

// Reads bytes of the input one at a time; zeros past the end.
class ByteReader {
 public:
  ByteReader(const std::uint8_t* d, std::size_t n) : d_(d), n_(n) {}
  bool more() const { return i_ < n_; }
  int byte() { return i_ < n_ ? d_[i_++] : 0; }
  int word() {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<std::uint32_t>(byte()) << (8 * k);
    return static_cast<int>(v);
  }

 private:
  const std::uint8_t* d_;
  std::size_t n_;
  std::size_t i_ = 0;
};

}  // namespace fuzz
