/*
 * Keeps decoded pictures in a most-recently-used list of entries keyed by upper-cased name,
 * reduction, metafile render size and byte offset. Get finds or loads an entry, reloads it when
 * its disk file's time has changed, moves it to the front and, for a transparent colour, builds or
 * reuses the region of opaque pixels at the asked size. A load makes room by evicting the least
 * recently used unpinned entry; Release unpins by name, and SetCapacity empties the cache on a
 * change. Info answers size questions from a cached entry or from the picture source without
 * decoding.
 */
#include "objects/image_cache.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/codepage.h"
#include "objects/colors.h"
#include "objects/picture_loader.h"
#include "richtext/qt_image.h"

namespace folio {
namespace {

// Regions kept per entry, one per (colour, size) asked for.
constexpr size_t kRegionsPerEntry = 8;

// 0 when the time cannot be read, so an entry whose file vanished compares unequal to its stored
// nonzero time and is read again.
int64_t FileTime(const std::string& path) {
  std::error_code ec;
  const auto t = std::filesystem::last_write_time(path, ec);
  return ec ? 0 : int64_t(t.time_since_epoch().count());
}

// Every pixel whose RGB differs from `key`, as one-row runs (already in the
// banded order QRegion wants).
QRegion OpaqueRegion(const QImage& image, QRgb key) {
  // Other formats are converted to 32-bit, so each scanline can be read as QRgb values.
  const QImage img = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                         ? image
                         : image.convertToFormat(QImage::Format_RGB32);
  std::vector<QRect> runs;
  for (int y = 0; y < img.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    int x = 0;
    // Each pass skips key-coloured pixels and then takes one run of the rest, comparing RGB only;
    // for a row of key, A, A, key, B this gives runs at x 1 (width 2) and x 4 (width 1).
    while (x < img.width()) {
      while (x < img.width() && (line[x] & 0xFFFFFF) == key) ++x;
      const int start = x;
      while (x < img.width() && (line[x] & 0xFFFFFF) != key) ++x;
      if (x > start) runs.emplace_back(start, y, x - start, 1);
    }
  }
  QRegion region;
  // setRects takes the rectangles as already banded, which the row-by-row, left-to-right scan
  // gives; an image entirely in the key colour gives an empty region.
  if (!runs.empty()) region.setRects(runs.data(), int(runs.size()));
  return region;
}

}  // namespace

bool IsMetafileName(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  // The extension keeps its dot, so a name without any dot never matches.
  const std::string ext = UpperCase(name.substr(dot));
  return ext == ".WMF" || ext == ".EMF";
}

std::list<ImageCache::Entry>::iterator ImageCache::Find(const std::string& key, int reduction,
                                                        QSize rendered, size_t offset) {
  return std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
    return e.key == key && e.reduction == reduction && e.rendered == rendered &&
           e.offset == offset;
  });
}

bool ImageCache::Pinned(const std::string& name) const {
  const std::string key = UpperCase(name);
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.key == key && e.in_use; });
}

std::optional<ImageCache::Entry> ImageCache::Load(const std::string& name, int reduction,
                                                  QSize rendered, size_t offset) {
  PictureSource* source = CurrentPictureSource();
  Entry e;
  std::string bytes = ReadPictureBytes(name);
  // An offset at or past the end leaves no bytes, and the load then fails.
  if (offset > 0) bytes = offset < bytes.size() ? bytes.substr(offset) : std::string();
  // An empty path, for pictures not read from disk, turns off the date check in Get.
  e.disk_path = source ? source->DiskPath(name) : PictureDiskPath(name);
  if (bytes.empty()) return std::nullopt;
  if (!e.disk_path.empty()) e.disk_time = FileTime(e.disk_path);
  // Counts every decode attempt, including ones that then fail.
  ++decodes_;
  std::optional<ImageBuffer> buffer;
  // Only a metafile with a render size is drawn at that size; everything else is decoded with the
  // reduction.
  if (!rendered.isEmpty() && IsMetafile(RecognizeImage(bytes))) {
    buffer = RenderMetafile(bytes, rendered.width(), rendered.height());
  } else {
    DecodeOptions options;
    options.reduction = reduction;
    buffer = DecodeImage(bytes, options);
  }
  if (!buffer) return std::nullopt;
  e.image = ToQImage(*buffer);
  if (e.image.isNull()) return std::nullopt;
  e.alpha = buffer->HasAlpha();
  e.reduction = reduction;
  e.rendered = rendered;
  e.offset = offset;
  e.key = UpperCase(name);
  return e;
}

void ImageCache::MakeRoom() {
  // Evicts at most one entry, and only when the cache is full.
  if (entries_.size() < capacity_) return;
  // The least recently used idle entry; with every entry in use the cache
  // grows past its capacity.
  for (auto it = entries_.end(); it != entries_.begin();) {
    --it;
    if (!it->in_use) {
      entries_.erase(it);
      return;
    }
  }
}

const QRegion& ImageCache::RegionFor(Entry& e, uint32_t trans_color, int width, int height) {
  const QRgb key = trans_color == kWinColorDefault
                       ? e.image.pixel(0, e.image.height() - 1) & 0xFFFFFF
                       : ColorFromWin(int32_t(trans_color)).rgb() & 0xFFFFFF;
  const RegionKey rk{key, width, height};
  auto it = std::find_if(e.regions.begin(), e.regions.end(),
                         [&](const auto& r) { return r.first == rk; });
  if (it != e.regions.end()) {
    // Moves the hit to the front and keeps the others in order.
    std::rotate(e.regions.begin(), it, it + 1);
    return e.regions.front().second;
  }
  const bool natural = width == e.image.width() && height == e.image.height();
  // The region is built on the picture scaled to the asked size, so it matches what is drawn at
  // that size.
  const QImage sized =
      natural ? e.image : e.image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  e.regions.insert(e.regions.begin(), {rk, OpaqueRegion(sized, key)});
  if (e.regions.size() > kRegionsPerEntry) e.regions.pop_back();
  return e.regions.front().second;
}

CachedPicture ImageCache::Get(const Request& request) {
  if (request.name.empty()) return {};
  // Values outside 1 to 8 are clamped; values in between, such as 3, pass unchanged and make their
  // own entry.
  const int reduction = std::clamp(request.reduction, 1, 8);
  // A render size is set only with metafile_at_size and a positive width and height; otherwise the
  // key uses an empty size.
  const QSize rendered = request.metafile_at_size && request.width > 0 && request.height > 0
                             ? QSize(request.width, request.height)
                             : QSize();
  const std::string key = UpperCase(request.name);
  auto it = Find(key, reduction, rendered, request.offset);
  if (it != entries_.end() && !it->disk_path.empty() && FileTime(it->disk_path) != it->disk_time) {
    entries_.erase(it);  // changed on disk: read again
    it = entries_.end();
  }
  if (it == entries_.end()) {
    // A picture that fails to load leaves the cache as it was.
    std::optional<Entry> loaded = Load(request.name, reduction, rendered, request.offset);
    if (!loaded) return {};
    // Room is made only after a successful load; the new entry goes to the front as the most
    // recent.
    MakeRoom();
    entries_.push_front(std::move(*loaded));
  } else {
    entries_.splice(entries_.begin(), entries_, it);
  }
  Entry& e = entries_.front();
  // Get never unpins; only Release does.
  if (request.keep) e.in_use = true;

  CachedPicture out;
  out.image = e.image;
  out.alpha = e.alpha;
  // Pictures with alpha get no region, and neither does a width or height of 0.
  if (request.trans_color != kWinColorNone && !e.alpha) {
    const int w = request.width < 0 ? e.image.width() : request.width;
    const int h = request.height < 0 ? e.image.height() : request.height;
    if (w > 0 && h > 0) {
      out.region = RegionFor(e, request.trans_color, w, h);
      out.has_region = true;
    }
  }
  return out;
}

void ImageCache::Release(const std::string& name) {
  const std::string key = UpperCase(name);
  for (Entry& e : entries_)
    if (e.key == key) e.in_use = false;
}

std::optional<ImageInfo> ImageCache::Info(const std::string& name) {
  if (name.empty()) return std::nullopt;
  // Only the entry at reduction 1, natural size and offset 0 is consulted.
  auto it = Find(UpperCase(name), 1);
  if (it != entries_.end()) {
    ImageInfo info;
    info.width = it->image.width();
    info.height = it->image.height();
    info.alpha = it->alpha;
    return info;
  }
  PictureSource* source = CurrentPictureSource();
  if (source) {
    if (auto stored = source->StoredInfo(name)) return stored;
    const std::string path = source->DiskPath(name);
    if (!path.empty()) return ReadImageInfoFile(path);
    const std::string bytes = source->Read(name);
    if (bytes.empty()) return std::nullopt;
    return ReadImageInfo(bytes);
  }
  const std::string path = PictureDiskPath(name);
  return path.empty() ? std::nullopt : ReadImageInfoFile(path);
}

void ImageCache::Clear() { entries_.clear(); }

void ImageCache::SetCapacity(int pictures) {
  // With 0 asked, the capacity becomes 1; with 500, it becomes 100.
  const size_t capacity = size_t(std::clamp(pictures, 1, 100));
  if (capacity == capacity_) return;
  capacity_ = capacity;
  Clear();
}

ImageCache& PictureCache() {
  // Built on the first call and shared by every later caller.
  static ImageCache cache;
  return cache;
}

}  // namespace folio
