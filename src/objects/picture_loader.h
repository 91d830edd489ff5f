// Pictures for page backgrounds and objects: the bytes come from the
// publication's picture source (the player's reads the package first), are
// decoded by Qt and kept in a small cache.
#pragma once

#include <string>

#include <QImage>

namespace folio {

// Where a publication's pictures are read: a service of its runtime
// (Runtime::Provide<PictureSource>). Without an installed runtime, or
// without a source in it, pictures are read from disk.
class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // The bytes of the named file, or an empty string when it cannot be read.
  // Names are publication text (code-page bytes).
  virtual std::string Read(const std::string& name) = 0;
};

// Reads from disk: a Windows path through the drive map, or a Linux path as
// given; files larger than 256 MB are refused.
std::string ReadPictureFileFromDisk(const std::string& name);

// The decoded picture, read through the installed runtime's picture source,
// or a null image when the name is empty, the file cannot be read or its
// bytes are no picture. Names compare without regard to case in the cache.
QImage LoadPicture(const std::string& name);

// Cache size in pictures (at least 1; 30 at start); shrinking drops the
// oldest.
void SetPictureCacheSize(int pictures);
void ClearPictureCache();

}  // namespace folio
