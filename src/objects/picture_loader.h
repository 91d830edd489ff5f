// Where pictures come from: the publication's picture source (the player's
// reads the package first), else the disk. LoadPicture is the simple call
// into the image cache (objects/image_cache.h).
#pragma once

#include <optional>
#include <string>

#include <QImage>

#include "imaging/image_library.h"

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
  // The Linux path of the file that Read gives when it comes from disk (its
  // date is checked by the cache); empty for embedded or in-memory files.
  virtual std::string DiskPath(const std::string&) { return {}; }
  // Width, height and alpha stored with an embedded picture, read without
  // decoding; empty when the source keeps no such facts for it.
  virtual std::optional<ImageInfo> StoredInfo(const std::string&) { return std::nullopt; }
};

// Reads from disk: a Windows path through the drive map, or a Linux path as
// given; files larger than 256 MB are refused.
std::string ReadPictureFileFromDisk(const std::string& name);
// The Linux path of such a name (not checked for existence); empty when the
// name cannot be mapped.
std::string PictureDiskPath(const std::string& name);

// The picture source of the installed runtime, or null (then: the disk).
PictureSource* CurrentPictureSource();

// The bytes of a picture file through the picture source (or the disk);
// empty when it cannot be read.
std::string ReadPictureBytes(const std::string& name);

// The decoded picture from the image cache (read through the picture source
// on a miss), or a null image when the name is empty, the file cannot be
// read or its bytes are no picture. Names compare without regard to case.
QImage LoadPicture(const std::string& name);

// The natural size of a picture without decoding it (the package entry's
// stored size, or the file's header); empty when it exists nowhere.
QSize PictureSize(const std::string& name);

// Cache size in pictures (1 to 100; 30 at start); a change empties it.
void SetPictureCacheSize(int pictures);
void ClearPictureCache();

}  // namespace folio
