// The image cache: decoded pictures shared by every object that shows one,
// most recently used first, with the transparent-colour regions built for
// them. Pictures are decoded by the imaging library and handed out as
// QImage (implicitly shared, so a holder keeps its copy after eviction).
#pragma once

#include <cstdint>
#include <list>
#include <utility>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QRegion>

#include "imaging/image_library.h"
#include "objects/colors.h"

namespace folio {

class PictureSource;

// One decoded picture from the cache.
struct CachedPicture {
  QImage image;          // null: no picture
  bool has_region = false;
  QRegion region;        // pixels that differ from the transparent colour, at the size asked
  bool alpha = false;    // the picture has an alpha channel
  bool ok() const { return !image.isNull(); }
};

// True when the name ends with ".WMF" or ".EMF" (case ignored, compared exactly).
bool IsMetafileName(const std::string& name);

class ImageCache {
 public:
  static constexpr int kDefaultCapacity = 30;

  // A request: the picture `name` (case ignored), its region for
  // `trans_color` (kWinColorNone: none; kWinColorDefault: the picture's
  // bottom-left pixel) at width × height (-1: natural size). `keep` pins the
  // entry until Release; a preload leaves it free. `reduction` (1, 2, 4, 8)
  // decodes at that fraction of the natural size, an entry of its own.
  struct Request {
    std::string name;
    uint32_t trans_color = kWinColorNone;
    int width = -1;
    int height = -1;
    bool keep = false;
    int reduction = 1;
    // A metafile is drawn afresh at width × height (an entry of its own for
    // each size); other pictures ignore it.
    bool metafile_at_size = false;
    // The picture starts this many bytes into the file (a picture stored
    // after a header of another format); an entry of its own.
    size_t offset = 0;
  };

  CachedPicture Get(const Request& request);
  void Preload(const std::string& name) { Get({name}); }
  // Unpins the entries of `name` (every reduction).
  void Release(const std::string& name);
  // Width, height and alpha: from a cached entry, the package entry's stored
  // facts, or the file's header; empty when the file exists nowhere.
  std::optional<ImageInfo> Info(const std::string& name);
  void Clear();
  // 1 to 100; a change empties the cache.
  void SetCapacity(int pictures);
  int Capacity() const { return int(capacity_); }

  // For tests and benchmarks.
  size_t Size() const { return entries_.size(); }
  int Decodes() const { return decodes_; }
  bool Pinned(const std::string& name) const;

 private:
  struct RegionKey {
    uint32_t color = 0;  // the resolved RGB key
    int width = 0;
    int height = 0;
    bool operator==(const RegionKey&) const = default;
  };
  struct Entry {
    std::string key;  // upper-cased name
    int reduction = 1;
    QSize rendered;  // a metafile drawn at this size; empty: natural
    size_t offset = 0;
    QImage image;
    bool alpha = false;
    bool in_use = false;
    std::string disk_path;       // read from disk: its path, for the date check
    int64_t disk_time = 0;
    std::vector<std::pair<RegionKey, QRegion>> regions;  // most recent first
  };

  std::list<Entry>::iterator Find(const std::string& key, int reduction, QSize rendered = {},
                                  size_t offset = 0);
  std::optional<Entry> Load(const std::string& name, int reduction, QSize rendered, size_t offset);
  void MakeRoom();
  const QRegion& RegionFor(Entry& e, uint32_t trans_color, int width, int height);

  std::list<Entry> entries_;
  size_t capacity_ = kDefaultCapacity;
  int decodes_ = 0;
};

// The cache of the process: the pages, the main window and the dialogs share
// it; the main window empties it as each publication is built and closed.
ImageCache& PictureCache();

}  // namespace folio
