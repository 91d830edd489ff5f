#include "objects/picture_loader.h"

#include <algorithm>
#include <fstream>
#include <list>
#include <utility>

#include "actions/runtime.h"
#include "common/codepage.h"
#include "compat/paths.h"

namespace folio {
namespace {

constexpr std::streamoff kMaxPictureFile = 256ll << 20;

struct CacheState {
  // Most recently used first: (upper-cased name, picture).
  std::list<std::pair<std::string, QImage>> entries;
  size_t capacity = 30;
};

// One per process: the pages, the main window and the dialogs (which also
// show before and between publications) share it. The process plays one
// publication at a time, and the main window empties the cache as each one
// is built and as it closes, so no picture read otherwise is served to it.
CacheState& State() {
  static CacheState state;
  return state;
}

void Trim(CacheState& s) {
  while (s.entries.size() > s.capacity) s.entries.pop_back();
}

}  // namespace

std::string ReadPictureFileFromDisk(const std::string& name) {
  if (name.empty()) return {};
  std::string path;
  if (name[0] == '/') {
    path = ToUtf8(name);
  } else {
    compat::PathResult r = compat::ToLinuxPath(name);
    if (!r.ok()) return {};
    path = r.path;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  if (size <= 0 || size > kMaxPictureFile) return {};
  in.seekg(0, std::ios::beg);
  std::string bytes(size_t(size), '\0');
  if (!in.read(bytes.data(), size)) return {};
  return bytes;
}

QImage LoadPicture(const std::string& name) {
  if (name.empty()) return {};
  CacheState& s = State();
  const std::string key = UpperCase(name);
  auto it = std::find_if(s.entries.begin(), s.entries.end(),
                         [&](const auto& e) { return e.first == key; });
  if (it != s.entries.end()) {
    s.entries.splice(s.entries.begin(), s.entries, it);
    return s.entries.front().second;
  }
  Runtime* rt = Runtime::CurrentOrNull();
  PictureSource* source = rt ? rt->Find<PictureSource>() : nullptr;
  const std::string bytes = source ? source->Read(name) : ReadPictureFileFromDisk(name);
  if (bytes.empty()) return {};
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                          int(std::min<size_t>(bytes.size(), size_t(INT32_MAX)))))
    return {};
  s.entries.emplace_front(key, image);
  Trim(s);
  return image;
}

void SetPictureCacheSize(int pictures) {
  State().capacity = size_t(std::max(1, pictures));
  Trim(State());
}

void ClearPictureCache() { State().entries.clear(); }

}  // namespace folio
