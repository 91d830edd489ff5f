// The main window's picture source: a publication's pictures are read from
// its package first (a bare name, or one with the embedded prefix), then
// from disk unless the name asked for an embedded file.
#pragma once

#include <string>

#include "objects/picture_loader.h"

namespace folio {

class Package;

class PackagePictures : public PictureSource {
 public:
  // The package of the publication being built (not owned; null: none).
  void SetPackage(Package* package) { package_ = package; }
  std::string Read(const std::string& name) override;

 private:
  Package* package_ = nullptr;
};

}  // namespace folio
