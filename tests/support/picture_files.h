// Pictures served from memory through the runtime's picture source, for
// tests that load pictures by name.
#pragma once

#include <map>
#include <string>

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include "actions/runtime.h"
#include "objects/picture_loader.h"

namespace folio::testing {

class PictureFiles : public PictureSource {
 public:
  // Provides this source to the installed runtime.
  void Install() { Runtime::Current().Provide<PictureSource>(this); }

  std::string Read(const std::string& name) override {
    auto it = files_.find(name);
    return it == files_.end() ? std::string() : it->second;
  }
  void Add(const std::string& name, const QImage& image) { files_[name] = Png(image); }
  void AddBytes(const std::string& name, std::string bytes) { files_[name] = std::move(bytes); }
  void Clear() { files_.clear(); }

  static std::string Png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
  }

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace folio::testing
