// PNG encoding with stored (uncompressed) deflate blocks: no compression
// library is needed and every reader can show the file.
#include <array>
#include <cstdio>
#include <memory>

#include "windowing/raster.h"

namespace win {
namespace {

// Goes byte by byte through a table built on the first call. The final inversion is left to Chunk,
// so the returned value can be passed back as C to continue over more bytes.
std::uint32_t Crc(const std::uint8_t* p, size_t n, std::uint32_t c = 0xFFFFFFFFu) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t v = i;
      for (int k = 0; k < 8; ++k) v = (v & 1) ? 0xEDB88320u ^ (v >> 1) : v >> 1;
      t[i] = v;
    }
    return t;
  }();
  for (size_t i = 0; i < n; ++i) c = table[(c ^ p[i]) & 255] ^ (c >> 8);
  return c;
}

void Be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The length counts DATA alone, while the checksum covers the type and the data but not the
// length, so START is taken after the length is written.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  Be32(out, static_cast<std::uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  Be32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Raster& r) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  Be32(ihdr, static_cast<std::uint32_t>(r.width()));
  Be32(ihdr, static_cast<std::uint32_t>(r.height()));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  Chunk(out, "IHDR", ihdr);

  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<size_t>(r.height()) * (1 + 3 * static_cast<size_t>(r.width())));
  for (int y = 0; y < r.height(); ++y) {
    // Each row starts with its filter byte; 0 means the colour bytes follow unchanged.
    raw.push_back(0);
    for (int x = 0; x < r.width(); ++x) {
      const Pixel p = r.at(x, y);
      raw.push_back(static_cast<std::uint8_t>(Red(p)));
      raw.push_back(static_cast<std::uint8_t>(Green(p)));
      raw.push_back(static_cast<std::uint8_t>(Blue(p)));
    }
  }
  std::vector<std::uint8_t> z = {0x78, 0x01};
  size_t at = 0;
  // A stored block holds at most 65535 bytes: a 300 x 250 raster gives 250 * 901 = 225250 bytes,
  // three full blocks and one of 28645. The body runs once even for no bytes, because the stream
  // needs a block marked final.
  do {
    const size_t n = std::min<size_t>(65535, raw.size() - at);
    z.push_back(at + n == raw.size() ? 1 : 0);
    // Low byte first, unlike Be32, then the complement of the length.
    z.push_back(static_cast<std::uint8_t>(n & 255));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n & 255));
    z.push_back(static_cast<std::uint8_t>((~n >> 8) & 255));
    z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(at), raw.begin() + static_cast<ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 of the uncompressed bytes; b adds the already updated a.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  Be32(z, (b << 16) | a);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return out;
}

bool WritePng(const Raster& r, const std::string& path) {
  const std::vector<std::uint8_t> bytes = EncodePng(r);
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) return false;
  // fwrite may only fill the buffer, so a write error can first show in the flush.
  return std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size() && std::fflush(f.get()) == 0;
}

}  // namespace win
