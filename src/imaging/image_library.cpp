// The public interface: recognition, then the decoder of the format.
#include "imaging/image_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "imaging/decoders.h"

namespace folio {
namespace {

using namespace decoders;

// Maps a recognized format to its header reader; EMF and WMF share one reader, and kUnknown falls
// out of the switch to false.
bool ReadInfo(ImageFormat format, std::string_view b, ImageInfo* info) {
  switch (format) {
    case ImageFormat::kJpeg: return ReadJpegInfo(b, info);
    case ImageFormat::kPng: return ReadPngInfo(b, info);
    case ImageFormat::kGif: return ReadGifInfo(b, info);
    case ImageFormat::kTiff: return ReadTiffInfo(b, info);
    case ImageFormat::kBmp: return ReadBmpInfo(b, info);
    case ImageFormat::kPcx: return ReadPcxInfo(b, info);
    case ImageFormat::kIco: return ReadIcoInfo(b, info);
    case ImageFormat::kEmf:
    case ImageFormat::kWmf: return ReadMetafileInfo(b, info);
    case ImageFormat::kUnknown: break;
  }
  return false;
}

// JPEG and metafiles reach the default branch here, so DecodeImage routes them elsewhere before
// calling this.
bool DecodeFullSize(ImageFormat format, std::string_view b, const DecodeLimits& limits,
                    ImageBuffer* out, std::string* error) {
  switch (format) {
    case ImageFormat::kPng: return DecodePng(b, limits, out, error);
    case ImageFormat::kTiff: return DecodeTiff(b, limits, out, error);
    case ImageFormat::kBmp: return DecodeBmp(b, limits, out, error);
    case ImageFormat::kPcx: return DecodePcx(b, limits, out, error);
    case ImageFormat::kIco: return DecodeIco(b, limits, out, error);
    case ImageFormat::kGif: {
      Animation first;
      // A frame count of 1 decodes just the first frame, which is composited on the canvas with an
      // alpha plane.
      if (!DecodeGifFrames(b, 1, limits, &first, error)) return false;
      *out = std::move(first.frames.front().image);
      // The plane stays when the header says the picture has transparency.
      ImageInfo info;
      // When the header cannot be read, the alpha plane is kept.
      if (ReadGifInfo(b, &info) && !info.alpha) out->alpha.clear();
      return true;
    }
    default: break;
  }
  *error = "not a picture";
  return false;
}

// Reads up to `n` bytes from the start of the file.
std::optional<std::string> ReadPrefix(int fd, size_t n) {
  // Each pread reads at offset `got`, so the descriptor's own position neither matters nor
  // changes; a read error gives nullopt.
  std::string data(n, '\0');
  size_t got = 0;
  while (got < n) {
    const ssize_t k = ::pread(fd, data.data() + got, n - got, static_cast<off_t>(got));
    if (k < 0) return std::nullopt;
    // End of file before `n` bytes; the string is trimmed to what was read.
    if (k == 0) break;
    got += static_cast<size_t>(k);
  }
  data.resize(got);
  return data;
}

// Closes the descriptor on every return path; open() gives -1 on failure, which is skipped.
struct FileCloser {
  int fd;
  ~FileCloser() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

std::optional<ImageInfo> ReadImageInfo(std::string_view bytes) {
  ImageInfo info;
  const ImageFormat format = RecognizeImage(bytes);
  // An unrecognized format makes ReadInfo return false; the format is stored only on success.
  if (!ReadInfo(format, bytes, &info)) return std::nullopt;
  info.format = format;
  return info;
}

std::optional<ImageInfo> ReadImageInfoFile(const std::string& path) {
  FileCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat st;
  // Directories, pipes and other non-regular files are refused.
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  const size_t size = static_cast<size_t>(st.st_size);
  // Headers sit at the start; a JPEG's frame header may follow large
  // metadata, and TIFF's directory may be anywhere, so read more on a miss.
  for (size_t n = 64 * 1024;; n *= 8) {
    const std::optional<std::string> head = ReadPrefix(file.fd, std::min(n, size));
    if (!head) return std::nullopt;
    if (std::optional<ImageInfo> info = ReadImageInfo(*head)) return info;
    if (n >= size) return std::nullopt;
  }
}

std::optional<ImageBuffer> DecodeImage(std::string_view bytes, const DecodeOptions& options,
                                       std::string* error) {
  std::string reason;
  ImageBuffer image;
  const ImageFormat format = RecognizeImage(bytes);
  // Any other value, such as 3 or 0, decodes at full size.
  const int reduction = options.reduction == 2 || options.reduction == 4 || options.reduction == 8
                            ? options.reduction
                            : 1;
  bool ok = false;
  if (format == ImageFormat::kJpeg) {
    DecodeOptions jpeg = options;
    jpeg.reduction = reduction;
    // JPEG is reduced while it decodes, by DCT scaling.
    ok = DecodeJpeg(bytes, jpeg, &image, &reason);
  } else if (IsMetafile(format)) {
    ImageInfo info;
    ok = ReadMetafileInfo(bytes, &info);
    if (ok) {
      // The natural size is divided and rounded up, so a width of 1001 at reduction 4 gives (1001
      // + 3) / 4 = 251.
      ok = RenderMetafileTo(bytes, (info.width + reduction - 1) / reduction,
                            (info.height + reduction - 1) / reduction, options.limits, &image,
                            &reason);
    } else {
      reason = "metafile: no natural size";
    }
  } else {
    ok = DecodeFullSize(format, bytes, options.limits, &image, &reason);
    // The other formats decode at full size first and are reduced afterwards.
    if (ok && reduction > 1) image = ReduceImage(image, reduction);
  }
  if (!ok) {
    // `error` may be null; a failure with no reason reports "not a picture".
    if (error) *error = reason.empty() ? "not a picture" : reason;
    return std::nullopt;
  }
  return image;
}

std::optional<ImageBuffer> DecodeImageFile(const std::string& path, const DecodeOptions& options,
                                           std::string* error) {
  // Uses ReadImageBytes' default cap on file size.
  const std::optional<std::string> bytes = ReadImageBytes(path);
  if (!bytes) {
    if (error) *error = "cannot read " + path;
    return std::nullopt;
  }
  return DecodeImage(*bytes, options, error);
}

std::optional<Animation> DecodeAnimation(std::string_view bytes, const DecodeLimits& limits,
                                         std::string* error) {
  std::string reason;
  Animation animation;
  // Only a GIF is accepted, and limits.max_frames caps how many frames are decoded.
  if (RecognizeImage(bytes) != ImageFormat::kGif) {
    reason = "not a GIF";
  } else if (DecodeGifFrames(bytes, limits.max_frames, limits, &animation, &reason)) {
    return animation;
  }
  if (error) *error = reason;
  return std::nullopt;
}

std::optional<ImageBuffer> RenderMetafile(std::string_view bytes, int width, int height,
                                          const DecodeLimits& limits, std::string* error) {
  std::string reason;
  ImageBuffer image;
  // A width or height of -1 is turned into the natural size inside RenderMetafileTo.
  if (!IsMetafile(RecognizeImage(bytes))) {
    reason = "not a metafile";
  } else if (RenderMetafileTo(bytes, width, height, limits, &image, &reason)) {
    return image;
  }
  if (error) *error = reason;
  return std::nullopt;
}

std::optional<std::string> ReadImageBytes(const std::string& path, size_t max_bytes) {
  FileCloser file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  struct stat st;
  // Oversized files are refused before any byte is read.
  if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) > max_bytes) {
    return std::nullopt;
  }
  std::optional<std::string> data = ReadPrefix(file.fd, static_cast<size_t>(st.st_size));
  // A file that shrank after fstat gives a short read and is refused. Bytes added after fstat are
  // not read.
  if (data && data->size() != static_cast<size_t>(st.st_size)) return std::nullopt;
  return data;
}

}  // namespace folio
