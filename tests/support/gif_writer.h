// Writes small GIF files for tests: frames of one palette colour each, with
// their delays and an optional looping extension, LZW-coded with a clear
// code before every pixel so the codes stay three bits wide.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace folio::testing {

struct GifFrame {
  int color = 0;       // palette index 0..3
  int delay_cs = 10;   // hundredths of a second
};

inline std::string MakeGif(int w, int h, const std::vector<GifFrame>& frames, int loops = -1,
                           const uint8_t (&palette)[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                                                             {255, 255, 255}}) {
  std::string out = "GIF89a";
  auto u16 = [&](int v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
  };
  u16(w);
  u16(h);
  out += char(0x81);  // global table of 4 colours
  out += char(0);
  out += char(0);
  for (const auto& c : palette) out.append(reinterpret_cast<const char*>(c), 3);
  if (loops >= 0) {
    out += "\x21\xFF\x0BNETSCAPE2.0\x03\x01";
    u16(loops);
    out += char(0);
  }
  for (const GifFrame& f : frames) {
    out += "\x21\xF9\x04";
    out += char(0x04);  // keep the frame
    u16(f.delay_cs);
    out += char(0);
    out += char(0);
    out += char(0x2C);
    u16(0);
    u16(0);
    u16(w);
    u16(h);
    out += char(0);
    out += char(2);  // minimum code size
    std::vector<uint8_t> data;
    uint32_t acc = 0;
    int bits = 0;
    auto code = [&](int c) {
      acc |= uint32_t(c) << bits;
      bits += 3;
      while (bits >= 8) {
        data.push_back(uint8_t(acc & 0xFF));
        acc >>= 8;
        bits -= 8;
      }
    };
    for (int i = 0; i < w * h; ++i) {
      code(4);  // clear
      code(f.color);
    }
    code(5);  // end
    if (bits > 0) data.push_back(uint8_t(acc & 0xFF));
    for (size_t i = 0; i < data.size(); i += 255) {
      const size_t n = std::min<size_t>(255, data.size() - i);
      out += char(n);
      out.append(reinterpret_cast<const char*>(data.data() + i), n);
    }
    out += char(0);
  }
  out += char(0x3B);
  return out;
}

}  // namespace folio::testing
