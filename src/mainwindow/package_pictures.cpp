/*
 * Resolves picture names against the publication's package before falling back to disk. Read,
 * DiskPath and StoredInfo all go through Entry, which strips a case-insensitive embedded prefix
 * and looks up the bare name. A name with that prefix therefore never reaches the disk, even when
 * the package lacks it.
 */
#include "mainwindow/package_pictures.h"

#include <string_view>
#include <utility>

#include "common/codepage.h"
#include "package/package.h"

namespace folio {

const PackageEntry* PackagePictures::Entry(const std::string& name, bool* embedded) const {
  std::string_view n = name;
  *embedded = n.size() >= kEmbeddedPrefix.size() &&
              SameText(n.substr(0, kEmbeddedPrefix.size()), kEmbeddedPrefix);
  // The flag is set before the package check, so callers learn it even when no package is open.
  if (*embedded) n.remove_prefix(kEmbeddedPrefix.size());
  if (!package_ || !package_->IsOpen()) return nullptr;
  return package_->FindEntry(package_->ResolveBareName(n));
}

std::string PackagePictures::Read(const std::string& name) {
  bool embedded = false;
  if (const PackageEntry* entry = Entry(name, &embedded)) {
    ReadResult r = package_->ReadEntry(*entry);
    if (r.code == 0) return std::move(r.data);
  }
  // A package read with a nonzero code also falls back to disk for bare names; an embedded name
  // gives empty data instead.
  return embedded ? std::string() : ReadPictureFileFromDisk(name);
}

std::string PackagePictures::DiskPath(const std::string& name) {
  bool embedded = false;
  // An empty path means the picture lies in the package or was asked for as embedded.
  if (Entry(name, &embedded) || embedded) return {};
  return PictureDiskPath(name);
}

std::optional<ImageInfo> PackagePictures::StoredInfo(const std::string& name) {
  bool embedded = false;
  const PackageEntry* entry = Entry(name, &embedded);
  if (!entry || entry->kind != kEntryPicture || entry->width <= 0 || entry->height <= 0)
    return std::nullopt;
  ImageInfo info;
  info.width = entry->width;
  info.height = entry->height;
  info.alpha = entry->alpha != 0;
  return info;
}

}  // namespace folio
