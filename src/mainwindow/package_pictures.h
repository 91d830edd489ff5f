// The main window's picture source: a publication's pictures are read from
// its package first (a bare name, or one with the embedded prefix), then
// from disk unless the name asked for an embedded file.
#pragma once

#include <string>

#include "objects/picture_loader.h"

namespace folio {

class Package;
struct PackageEntry;

class PackagePictures : public PictureSource {
 public:
  // The package of the publication being built (not owned; null: none).
  void SetPackage(Package* package) { package_ = package; }
  std::string Read(const std::string& name) override;
  std::string DiskPath(const std::string& name) override;
  std::optional<ImageInfo> StoredInfo(const std::string& name) override;

 private:
  // The package entry that `name` designates, or null; `embedded` tells
  // whether the name asked for an embedded file.
  const PackageEntry* Entry(const std::string& name, bool* embedded) const;

  Package* package_ = nullptr;
};

}  // namespace folio
