// TIFF through libtiff's RGBA reader (strips or tiles, every compression the
// library was built with, every photometric interpretation it converts):
// the first image of the file, read from memory.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <tiffio.h>

#include "imaging/bytes.h"
#include "imaging/decoders.h"

namespace folio::decoders {
namespace {

// The handle libtiff passes back to every callback below: the bytes being read, the read position,
// and the earliest error text that OnError captured. The struct must outlive the TIFF that was
// opened on it.
struct MemoryFile {
  std::string_view bytes;
  toff_t pos = 0;
  std::string message;
};

// Copies at most what remains after pos, and gives 0 bytes for a non-positive request or a
// position at or past the end. For example, with 10 bytes and pos 8, a request for 4 copies 2 and
// leaves pos at 10.
tmsize_t Read(thandle_t h, void* buf, tmsize_t n) {
  auto* f = static_cast<MemoryFile*>(h);
  if (n <= 0 || f->pos >= f->bytes.size()) return 0;
  const size_t k = std::min(static_cast<size_t>(n), static_cast<size_t>(f->bytes.size() - f->pos));
  std::memcpy(buf, f->bytes.data() + f->pos, k);
  f->pos += k;
  return static_cast<tmsize_t>(k);
}
tmsize_t Write(thandle_t, void*, tmsize_t) { return 0; }
// The base is the current position for SEEK_CUR, the size for SEEK_END, and 0 otherwise. A
// position past the end is kept as it is, and Read then gives 0 bytes.
toff_t Seek(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<MemoryFile*>(h);
  const toff_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->bytes.size() : 0;
  f->pos = base + off;
  return f->pos;
}
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t h) { return static_cast<MemoryFile*>(h)->bytes.size(); }
int Map(thandle_t h, void** base, toff_t* size) {
  auto* f = static_cast<MemoryFile*>(h);
  *base = const_cast<char*>(f->bytes.data());
  *size = f->bytes.size();
  return 1;
}
void Unmap(thandle_t, void*, toff_t) {}

// Only the first error is formatted, truncated to 255 characters by vsnprintf; later errors leave
// the message alone. Returning 1 keeps libtiff from also calling its global error handler.
int OnError(TIFF*, void* user, const char*, const char* format, va_list args) {
  auto* f = static_cast<MemoryFile*>(user);
  if (f->message.empty()) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    f->message = text;
  }
  return 1;
}
// Warnings are dropped, and returning 1 keeps them from the global warning handler.
int OnWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// This lets unique_ptr call TIFFClose on every return path of the callers.
struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};

// The handlers receive `file` as their user data, so `file` must stay alive as long as the
// returned pointer. The returned pointer is empty when the open fails, and file->message may then
// say why. The options are only needed during the open call.
std::unique_ptr<TIFF, TiffCloser> Open(MemoryFile* file, const DecodeLimits& limits) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnError, file);
  TIFFOpenOptionsSetWarningHandlerExtR(options, OnWarning, file);
  // No single buffer larger than the picture itself with room to spare.
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, limits.max_pixels * 8);
  TIFF* t = TIFFClientOpenExt("memory", "rm", file, Read, Write, Seek, Close, Size, Map, Unmap,
                              options);
  TIFFOpenOptionsFree(options);
  return std::unique_ptr<TIFF, TiffCloser>(t);
}

// As the RGBA reader decides: an alpha extra sample, or four samples of RGB
// without any extra sample named.
bool HasAlpha(TIFF* t) {
  uint16_t count = 0;
  uint16_t* kinds = nullptr;
  // When the file has no ExtraSamples tag, only RGB with 4 samples per pixel counts as alpha. A
  // missing SamplesPerPixel defaults to 1 and so gives false.
  if (!TIFFGetField(t, TIFFTAG_EXTRASAMPLES, &count, &kinds)) {
    uint16_t photometric = 0, samples = 0;
    return TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric) && photometric == PHOTOMETRIC_RGB &&
           TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples) && samples == 4;
  }
  // Any associated or unassociated alpha among the extra samples is enough. For example, the kinds
  // {unspecified, unassociated alpha} give true.
  for (uint16_t i = 0; i < count; ++i) {
    if (kinds[i] == EXTRASAMPLE_ASSOCALPHA || kinds[i] == EXTRASAMPLE_UNASSALPHA) return true;
  }
  return false;
}

}  // namespace

// Reads only the tags of the first directory, never the pixels, under default limits.
bool ReadTiffInfo(std::string_view b, ImageInfo* info) {
  MemoryFile file{b, 0, {}};
  auto t = Open(&file, DecodeLimits());
  if (!t) return false;
  uint32_t w = 0, h = 0;
  // The upper bound keeps the casts to int exact. A zero size counts as unreadable.
  if (!TIFFGetField(t.get(), TIFFTAG_IMAGEWIDTH, &w) ||
      !TIFFGetField(t.get(), TIFFTAG_IMAGELENGTH, &h) || w == 0 || h == 0 || w > 0x7fffffff ||
      h > 0x7fffffff) {
    return false;
  }
  info->format = ImageFormat::kTiff;
  info->width = static_cast<int>(w);
  info->height = static_cast<int>(h);
  info->alpha = HasAlpha(t.get());
  return true;
}

bool DecodeTiff(std::string_view bytes, const DecodeLimits& limits, ImageBuffer* out,
                std::string* error) {
  MemoryFile file{bytes, 0, {}};
  auto t = Open(&file, limits);
  TIFFRGBAImage image;
  std::memset(&image, 0, sizeof image);
  char why[1024] = "";
  // The error text prefers what OnError captured, and falls back to the text that TIFFRGBAImageOK
  // or TIFFRGBAImageBegin wrote into `why`.
  if (!t || !TIFFRGBAImageOK(t.get(), why) || !TIFFRGBAImageBegin(&image, t.get(), 0, why)) {
    *error = "TIFF: " + (file.message.empty() ? std::string(why) : file.message);
    return false;
  }
  // This is set after Begin, because Begin writes its own bottom-left default. Top-left makes
  // raster row 0 the top row, matching out->Row(0).
  image.req_orientation = ORIENTATION_TOPLEFT;
  // The alpha decision is the RGBA reader's own (image.alpha), not the one HasAlpha makes.
  const bool alpha = image.alpha != 0;
  bool ok = AllocateImage(out, static_cast<int>(image.width), static_cast<int>(image.height),
                          alpha, limits);
  if (!ok) {
    *error = "TIFF: too large or empty";
  } else {
    // The raster holds one packed 32-bit pixel per output pixel, row after row, so `p` walks it in
    // step with the output rows.
    std::vector<uint32_t> raster(static_cast<size_t>(out->width) * out->height);
    ok = TIFFRGBAImageGet(&image, raster.data(), image.width, image.height) != 0;
    if (!ok) {
      *error = "TIFF: " + (file.message.empty() ? std::string("cannot read the pixels")
                                                : file.message);
    }
    const uint32_t* p = raster.data();
    // The `ok` test means that a failed read copies nothing into out.
    for (int y = 0; ok && y < out->height; ++y) {
      uint8_t* rgb = out->Row(y);
      for (int x = 0; x < out->width; ++x, ++p, rgb += 3) {
        const uint32_t px = *p;
        // Without an alpha plane the colours are taken as they come.
        const uint32_t a = alpha ? TIFFGetA(px) : 255;
        if (alpha) out->AlphaRow(y)[x] = static_cast<uint8_t>(a);
        StoreUnpremultiplied(rgb, TIFFGetR(px), TIFFGetG(px), TIFFGetB(px), a);
      }
    }
  }
  // This runs on every path that got past a successful Begin. It releases the reader's state
  // before `t` closes the file.
  TIFFRGBAImageEnd(&image);
  // On failure the caller gets an empty buffer, never a partly filled one.
  if (!ok) *out = ImageBuffer();
  return ok;
}

}  // namespace folio::decoders
