// Little- and big-endian reads from a byte view, for the header parsers.
// Callers check the bounds first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace folio::bytes {

inline uint32_t Byte(std::string_view b, size_t i) { return static_cast<unsigned char>(b[i]); }
inline uint32_t Le16(std::string_view b, size_t i) { return Byte(b, i) | Byte(b, i + 1) << 8; }
inline uint32_t Le32(std::string_view b, size_t i) { return Le16(b, i) | Le16(b, i + 2) << 16; }
inline int32_t LeS32(std::string_view b, size_t i) { return static_cast<int32_t>(Le32(b, i)); }
inline int32_t LeS16(std::string_view b, size_t i) {
  return static_cast<int16_t>(static_cast<uint16_t>(Le16(b, i)));
}
inline uint32_t Be16(std::string_view b, size_t i) { return Byte(b, i) << 8 | Byte(b, i + 1); }
inline uint32_t Be32(std::string_view b, size_t i) { return Be16(b, i) << 16 | Be16(b, i + 2); }

inline bool Has(std::string_view b, size_t offset, size_t n) {
  return offset <= b.size() && n <= b.size() - offset;
}

}  // namespace folio::bytes
