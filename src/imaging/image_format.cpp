/*
 * Identifies a picture format from its leading bytes by running a fixed table of tests in order;
 * the first test that matches wins. The same table gives each format's display name.
 */
#include "imaging/image_format.h"

#include "imaging/bytes.h"

namespace folio {
namespace {

using bytes::Has;
using bytes::Le16;
using bytes::Le32;
using bytes::Byte;

bool StartsWith(std::string_view b, size_t at, std::string_view s) {
  return Has(b, at, s.size()) && b.substr(at, s.size()) == s;
}

bool IsJpeg(std::string_view b) {
  // Accepts either the start-of-image marker followed by another marker, or "JFIF" at offset 6.
  return (Has(b, 0, 3) && Byte(b, 0) == 0xFF && Byte(b, 1) == 0xD8 && Byte(b, 2) == 0xFF) ||
         StartsWith(b, 6, "JFIF");
}

bool IsGif(std::string_view b) { return StartsWith(b, 0, "GIF87a") || StartsWith(b, 0, "GIF89a"); }

// "BM", then an information header of a size some version of the format has.
bool IsBmp(std::string_view b) {
  // The information header's size is the 32-bit value at offset 14, right after the 14-byte file
  // header.
  if (!StartsWith(b, 0, "BM") || !Has(b, 14, 4)) return false;
  const uint32_t header = Le32(b, 14);
  return header == 12 || header == 16 || header == 40 || header == 52 || header == 56 ||
         header == 64 || header == 108 || header == 124;
}

bool IsTiff(std::string_view b) {
  return StartsWith(b, 0, std::string_view("II*\0", 4)) ||
         StartsWith(b, 0, std::string_view("MM\0*", 4));
}

bool IsPng(std::string_view b) { return StartsWith(b, 0, "\x89PNG\r\n\x1a\n"); }

// Manufacturer 10, a known version, run-length encoding 0 or 1, and 1, 2, 4
// or 8 bits per plane.
bool IsPcx(std::string_view b) {
  if (StartsWith(b, 0, "PCX")) return true;  // the "PCX" and "PCX2" markers
  if (!Has(b, 0, 128) || Byte(b, 0) != 10) return false;
  const uint32_t version = Byte(b, 1), encoding = Byte(b, 2), bits = Byte(b, 3);
  // Version 1 is refused, and only encodings 0 and 1 are accepted.
  return version <= 5 && version != 1 && encoding <= 1 &&
         (bits == 1 || bits == 2 || bits == 4 || bits == 8);
}

bool IsIco(std::string_view b) {
  // Both the reserved word and the type word must match, and the image count must be at least 1.
  return Has(b, 0, 6) && Le16(b, 0) == 0 && Le16(b, 2) == 1 && Le16(b, 4) > 0;
}

bool IsEmf(std::string_view b) {
  // The first record must be of type 1 and carry the " EMF" signature at offset 40.
  return Has(b, 0, 44) && Le32(b, 0) == 1 && StartsWith(b, 40, " EMF");
}

// Only the placeable form, with its key in the first four bytes, is recognised.
bool IsPlaceableWmf(std::string_view b) { return Has(b, 0, 22) && Le32(b, 0) == 0x9AC6CDD7u; }

struct FormatTest {
  ImageFormat format;
  bool (*matches)(std::string_view);
  std::string_view name;
};

// The order matters. For example, a file starting with FF D8 FF is taken as JPEG before any later
// test runs.
constexpr FormatTest kTests[] = {
    {ImageFormat::kJpeg, IsJpeg, "JPEG"}, {ImageFormat::kGif, IsGif, "GIF"},
    {ImageFormat::kBmp, IsBmp, "BMP"},    {ImageFormat::kTiff, IsTiff, "TIFF"},
    {ImageFormat::kPng, IsPng, "PNG"},    {ImageFormat::kPcx, IsPcx, "PCX"},
    {ImageFormat::kIco, IsIco, "ICO"},    {ImageFormat::kEmf, IsEmf, "EMF"},
    {ImageFormat::kWmf, IsPlaceableWmf, "WMF"},
};

}  // namespace

ImageFormat RecognizeImage(std::string_view b) {
  for (const FormatTest& t : kTests) {
    if (t.matches(b)) return t.format;
  }
  return ImageFormat::kUnknown;
}

std::string_view ImageFormatName(ImageFormat f) {
  for (const FormatTest& t : kTests) {
    if (t.format == f) return t.name;
  }
  // kUnknown has no entry in the table, so it falls through to the empty name.
  return "";
}

}  // namespace folio
