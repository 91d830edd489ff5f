// Reference decodes for the imaging tests: ImageMagick's convert for raster
// files, the command-line metafile converters drawn by rsvg-convert for
// WMF and EMF. Each runs the tool and returns what it printed.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "imaging/image_buffer.h"

namespace folio::testing {

inline std::string FixturePath(const std::string& name) {
  return std::string(FOLIO_SOURCE_DIR) + "/tests/imaging/fixtures/" + name;
}

inline std::string ConvertTool() {
  std::FILE* f = std::fopen("/usr/bin/convert", "rb");
  if (f) {
    std::fclose(f);
    return "/usr/bin/convert";
  }
  return "convert";
}

// Standard output of a shell command; nullopt when it fails.
inline std::optional<std::string> RunCommand(const std::string& command) {
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return std::nullopt;
  std::string out;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  if (::pclose(p) != 0) return std::nullopt;
  return out;
}

// ImageMagick's RGBA bytes of `file` (frames one after the other), read with
// the options before and after the file name.
inline std::optional<std::string> ImageMagickRgba(const std::string& before, const std::string& file,
                                                  const std::string& after = "") {
  return RunCommand(ConvertTool() + " " + before + " '" + file + "' " + after +
                    " -colorspace sRGB -depth 8 rgba:- 2>/dev/null");
}

// How far two pictures are apart: the largest channel difference, and how
// many pixels differ by more than `loose`. Colour is not compared where
// both pixels are fully transparent.
struct Difference {
  int max = 0;
  int over_loose = 0;
};

// With `premultiplied`, colours are compared as they show, multiplied by
// their alpha: a colour under almost no alpha is free to differ.
inline Difference Compare(const ImageBuffer& ours, const std::string& rgba, size_t offset = 0,
                          int loose = 255, bool premultiplied = false) {
  Difference d;
  for (int y = 0; y < ours.height; ++y) {
    for (int x = 0; x < ours.width; ++x) {
      const size_t i = static_cast<size_t>(y) * ours.width + x;
      const auto* ref = reinterpret_cast<const uint8_t*>(rgba.data() + offset + i * 4);
      const int a = ours.HasAlpha() ? ours.alpha[i] : 255;
      int worst = std::abs(a - ref[3]);
      if (a != 0 || ref[3] != 0) {
        for (int c = 0; c < 3; ++c) {
          int mine = ours.rgb[i * 3 + c], theirs = ref[c];
          if (premultiplied) {
            mine = (mine * a + 127) / 255;
            theirs = (theirs * ref[3] + 127) / 255;
          }
          worst = std::max(worst, std::abs(mine - theirs));
        }
      }
      d.max = std::max(d.max, worst);
      if (worst > loose) ++d.over_loose;
    }
  }
  return d;
}

}  // namespace folio::testing
