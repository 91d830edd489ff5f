#include "mainwindow/package_pictures.h"

#include <string_view>
#include <utility>

#include "common/codepage.h"
#include "package/package.h"

namespace folio {

std::string PackagePictures::Read(const std::string& name) {
  std::string_view n = name;
  const bool embedded = n.size() >= kEmbeddedPrefix.size() &&
                        SameText(n.substr(0, kEmbeddedPrefix.size()), kEmbeddedPrefix);
  if (embedded) n.remove_prefix(kEmbeddedPrefix.size());
  if (package_ && package_->IsOpen()) {
    ReadResult r = package_->ReadEntry(package_->ResolveBareName(n));
    if (r.code == 0) return std::move(r.data);
  }
  return embedded ? std::string() : ReadPictureFileFromDisk(name);
}

}  // namespace folio
