// Pictures embedded in RTF, turned into files the imaging library reads: a
// device-independent bitmap gets the file header it lacks, a device bitmap
// becomes a bottom-up BMP, a Windows metafile gets a placeable header made
// from its own window origin and extent; PNG, JPEG and EMF stay as they are.
#pragma once

#include <string>
#include <string_view>

namespace folio {

struct RtfPicture {
  enum class Kind { kNone, kPng, kJpeg, kEmf, kWmf, kDib, kDdb };
  Kind kind = Kind::kNone;
  int width = 0;        // \picw: pixels of a device bitmap, metafile units otherwise
  int height = 0;       // \pich
  int bits_pixel = 1;   // \wbmbitspixel
  int width_bytes = 0;  // \wbmwidthbytes
};

// The picture as a file; empty when the data cannot make one.
std::string RtfPictureFile(const RtfPicture& picture, std::string_view data);

}  // namespace folio
