// The cartoon file: a 12-byte little-endian header ("SN", the offset of the
// picture from the start of the file, 4 unused bytes, the number of
// frames) followed by one picture of the frames side by side, left to
// right, in any format the imaging library reads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace folio {

inline constexpr size_t kCartoonHeaderSize = 12;

struct CartoonHeader {
  uint32_t picture_offset = 0;
  uint16_t frames = 0;
};

// The header of a whole cartoon file; empty for a wrong signature, a file
// shorter than the header, no frames, or a picture offset inside the header
// or at or past the end of the file.
std::optional<CartoonHeader> ReadCartoonHeader(std::string_view file);

// The width of one frame of a `picture_width` wide strip, or 0 when the
// frames cannot all be at least one pixel wide.
int CartoonFrameWidth(int picture_width, int frames);

// A header that puts the picture right after it.
std::string CartoonHeaderBytes(uint16_t frames);

}  // namespace folio
