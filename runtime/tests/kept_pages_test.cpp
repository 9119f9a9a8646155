#include "runtime/system/kept_pages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/system/units.h"
#include "runtime/tests/units_test_util.h"

namespace {

// A block that starts and ends inside pages, with pages in use and pages of
// zeros; each change is undone by the one kept copy, one after another.
TEST(KeptPages, PutsBackEveryChangedPage) {
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> room(40 * page);
  unsigned char* block = room.data() + 100;
  const std::size_t size = 36 * page + 50;
  for (std::size_t i = 0; i < size; ++i) block[i] = (i / page) % 3 == 0 ? static_cast<unsigned char>(i % 251 + 1) : 0;
  const std::vector<unsigned char> was(block, block + size);
  const auto put_back = rt::KeepPagesForTests(block, size);
  ASSERT_EQ(std::vector<unsigned char>(block, block + size), was);  // the pages mapped from the copy read as before
  struct Change {
    const char* what;
    std::size_t at, count;
    unsigned char value;
  };
  const Change changes[] = {
      {"a page in use", 3 * page + 7, 20, 0x55},
      {"a page of zeros", 4 * page + 9, 1, 1},
      {"a page in use cleared", 6 * page, page, 0},
      {"the bytes before the first page", 0, 10, 9},
      {"the bytes after the last page", size - 5, 5, 7},
      {"every page", 0, size, 0xAA},
      {"nothing", 0, 0, 0},
  };
  for (const Change& c : changes) {
    std::memset(block + c.at, c.value, c.count);
    put_back();
    EXPECT_EQ(std::vector<unsigned char>(block, block + size), was) << c.what;
  }
}

class KeptUnits : public rt::test::UnitsTest {};

// The units opened since are closed; a kept unit is at its kept position.
TEST_F(KeptUnits, OpenedSinceClosedAndPositionsPutBack) {
  const std::string file = (tmp_.path() / "kept.txt").string();
  rt::test::WriteWholeFile(file, "one\ntwo\nthree\n");
  rt::UnitOpen spec;
  spec.file = file;
  spec.status = rt::UnitStatus::kOld;
  ASSERT_EQ(rt::OpenUnit(40, spec), 0);
  std::string line;
  ASSERT_EQ(rt::ReadLine(40, line), 0);
  const auto put_back = rt::units::SnapshotForTests();
  for (int round = 0; round < 2; ++round) {
    rt::UnitOpen other;
    other.file = (tmp_.path() / "other.txt").string();
    other.status = rt::UnitStatus::kNew;
    ASSERT_EQ(rt::OpenUnit(41, other), 0);
    ASSERT_EQ(rt::ReadLine(40, line), 0);
    ASSERT_EQ(rt::ReadLine(40, line), 0);
    ASSERT_TRUE(put_back());
    EXPECT_FALSE(rt::InquireUnit(41).open);
    ASSERT_EQ(rt::ReadLine(40, line), 0);
    EXPECT_EQ(line, "two");
    ASSERT_TRUE(put_back());
    std::filesystem::remove(other.file);
  }
  // A kept unit closed meanwhile cannot be put back.
  rt::CloseUnit(40);
  EXPECT_FALSE(put_back());
}

}  // namespace
