/*
 * Gives picture bytes, sizes and decoded images by name. ReadPictureBytes prefers the installed
 * runtime's PictureSource; without one it maps the name to a disk path and reads the whole file.
 * Decoding, sizing and capacity all go through the shared PictureCache.
 */
#include "objects/picture_loader.h"

#include <fstream>

#include "actions/runtime.h"
#include "common/codepage.h"
#include "compat/paths.h"
#include "objects/image_cache.h"

namespace folio {
namespace {

// 256 << 20 bytes is 256 MiB, the largest file read from disk.
constexpr std::streamoff kMaxPictureFile = 256ll << 20;

}  // namespace

std::string PictureDiskPath(const std::string& name) {
  if (name.empty()) return {};
  // A name that starts with a slash is taken as a Linux path and only converted to UTF-8; any
  // other name goes through the drive mapping, and a failed mapping gives an empty path.
  if (name[0] == '/') return ToUtf8(name);
  compat::PathResult r = compat::ToLinuxPath(name);
  return r.ok() ? r.path : std::string();
}

std::string ReadPictureFileFromDisk(const std::string& name) {
  const std::string path = PictureDiskPath(name);
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // tellg reports -1 on failure, so the size check refuses both unreadable and empty files as well
  // as oversized ones.
  if (size <= 0 || size > kMaxPictureFile) return {};
  in.seekg(0, std::ios::beg);
  std::string bytes(size_t(size), '\0');
  // A short read gives an empty result rather than part of the file.
  if (!in.read(bytes.data(), size)) return {};
  return bytes;
}

PictureSource* CurrentPictureSource() {
  Runtime* rt = Runtime::CurrentOrNull();
  // With no runtime installed the result is null, and callers fall back to the disk.
  return rt ? rt->Find<PictureSource>() : nullptr;
}

std::string ReadPictureBytes(const std::string& name) {
  if (name.empty()) return {};
  PictureSource* source = CurrentPictureSource();
  return source ? source->Read(name) : ReadPictureFileFromDisk(name);
}

QImage LoadPicture(const std::string& name) {
  if (name.empty()) return {};
  // An empty name never reaches the cache.
  return PictureCache().Get({name}).image;
}

QSize PictureSize(const std::string& name) {
  const std::optional<ImageInfo> info = PictureCache().Info(name);
  return info ? QSize(info->width, info->height) : QSize();
}

void SetPictureCacheSize(int pictures) { PictureCache().SetCapacity(pictures); }

void ClearPictureCache() { PictureCache().Clear(); }

}  // namespace folio
