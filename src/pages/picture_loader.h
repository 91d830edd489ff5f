// Pictures for page backgrounds and objects: the bytes come through a
// replaceable reader (the player reads the package first), are decoded by Qt
// and kept in a small cache.
#pragma once

#include <functional>
#include <string>

#include <QImage>

namespace folio {

// Returns the bytes of the named file, or an empty string when it cannot be
// read. Names are publication text (code-page bytes).
using FileReadHook = std::function<std::string(const std::string& name)>;

// Installs the reader; an empty function restores the default, which reads
// the disk (a Windows path through the drive map, or a Linux path as given).
// Empties the cache.
void SetPictureReadHook(FileReadHook hook);

// The default reader (files larger than 256 MB are refused).
std::string ReadPictureFileFromDisk(const std::string& name);

// The decoded picture, or a null image when the name is empty, the file
// cannot be read or its bytes are no picture. Names compare without regard
// to case in the cache.
QImage LoadPicture(const std::string& name);

// Cache size in pictures (at least 1; 30 at start); shrinking drops the
// oldest.
void SetPictureCacheSize(int pictures);
void ClearPictureCache();

}  // namespace folio
