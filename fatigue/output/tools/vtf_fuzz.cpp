// Fuzz target of the VTF read-back: the input is the content of an existing
// VTF file to be appended to. The end of the file is read back as the
// writer does before appending; a file that does not end with a geometry
// block must be refused and stay as it was, one that does is cut at its
// geometry block and written on. Nothing may crash, hang or read out of
// bounds.
//
// Build and run (from the repository root, scratch files under /tmp):
//   SRCS=$(find runtime ui graphics/kernel graphics/display database print dhs numerics interface_files \
//            environment frame response/app/store response/compute fatigue -name '*.cpp' \
//            | grep -v -E '/(tests|benchmarks|tools)/')
//   clang++ -std=c++20 -g -O1 -w -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I. \
//     $SRCS fatigue/output/tools/vtf_fuzz.cpp -o /tmp/vtf_fuzz
//   mkdir -p /tmp/vtf_corpus && cd /tmp && ASAN_OPTIONS=detect_leaks=0 \
//     ./vtf_fuzz -max_total_time=300 -timeout=30 -max_len=4096 vtf_corpus
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "fatigue/output/vtf_internal.h"
#include "runtime/system/units.h"

namespace {

std::string Scratch() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/vtf_fuzz_" + std::to_string(::getpid()) + ".vtf";
}

std::string Read(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file = Scratch();
  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }
  const sf::VtfTail t = sf::ReadVtfTail(file);
  if (!t.ok) {
    if (Read(file) != text) std::abort();  // a refused file is left as it was
  } else {
    if (t.last_block < 1 || t.geometry_lines < 5 || t.result_counter < 0) std::abort();
    rt::UnitOpen spec;
    spec.file = file;
    spec.status = rt::UnitStatus::kAppend;
    if (rt::OpenUnit(35, spec) == 0) {
      for (int i = 0; i < t.geometry_lines; ++i) rt::BackspaceUnit(35);
      rt::WriteLine(35, "*ELEMENTS " + std::to_string(t.last_block + 1));
      rt::CloseUnit(35);
    }
  }
  ::unlink(file.c_str());
  return 0;
}
