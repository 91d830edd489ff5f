// GIF through giflib's record reader: every frame drawn onto the canvas with
// its transparency, then disposed of as its control block asks (left, cleared
// to transparent, or the canvas restored), with its delay and the looping
// extension's count. Frames are read one line at a time, each checked against
// the limits first, so an endless or oversized stream stops cleanly.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

#include "imaging/bytes.h"
#include "imaging/decoders.h"

namespace folio::decoders {
namespace {

// The read position that ReadInput advances through the whole file's bytes as giflib asks for
// more.
struct MemoryInput {
  std::string_view bytes;
  size_t pos = 0;
};

int ReadInput(GifFileType* gif, GifByteType* out, int n) {
  auto* in = static_cast<MemoryInput*>(gif->UserData);
  // Treats a negative request as zero and never reads past the end. Near the end it returns fewer
  // bytes than asked, which giflib reports as a read error.
  const size_t k = std::min(static_cast<size_t>(std::max(n, 0)), in->bytes.size() - in->pos);
  std::memcpy(out, in->bytes.data() + in->pos, k);
  in->pos += k;
  return static_cast<int>(k);
}

// Lets the unique_ptr close the giflib handle on every return path; the close's error code is
// dropped.
struct GifCloser {
  void operator()(GifFileType* gif) const {
    int err = 0;
    DGifCloseFile(gif, &err);
  }
};

// The graphic control block that applies to the next frame.
struct FrameControl {
  // Disposals 0 and 1 both leave the frame on the canvas; only 2 and 3 change anything after the
  // frame is stored.
  int disposal = 0;       // 0, 1 leave; 2 clear to transparent; 3 restore
  int transparent = -1;   // palette index, or -1
  int delay_ms = 0;
};

void ReadExtension(GifFileType* gif, int code, GifByteType* block, FrameControl* control,
                   int* loop_count, bool* ok) {
  // block[0] is the sub-block's length. A control block needs 4 bytes: flags, the delay's low
  // byte, the delay's high byte, and the transparent index. The disposal is in flag bits 2 to 4
  // and transparency in bit 0. The delay is in hundredths of a second, so 5 becomes 50 ms.
  if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
    control->disposal = (block[1] >> 2) & 7;
    control->transparent = (block[1] & 1) ? block[4] : -1;
    control->delay_ms = (block[2] | block[3] << 8) * 10;
  }
  bool looping = code == APPLICATION_EXT_FUNC_CODE && block && block[0] >= 11 &&
                 (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 ||
                  std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0);
  // Every remaining sub-block must be consumed so the next record type is read at the right place.
  // A looping sub-block starts with id 1 and then holds a 16-bit little-endian count; only the
  // first one found sets loop_count.
  while (block) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) {
      *ok = false;
      return;
    }
    if (looping && block && block[0] >= 3 && block[1] == 1) {
      *loop_count = block[2] | block[3] << 8;
      looping = false;
    }
  }
}

// Reads the current frame's indices (de-interlaced) into `indices`.
bool ReadFrameIndices(GifFileType* gif, int width, int height, std::vector<GifPixelType>* indices) {
  // Zeroed at full frame size, so rows a failed read never reaches stay at index 0.
  indices->assign(static_cast<size_t>(width) * height, 0);
  if (gif->Image.Interlace) {
    // Interlaced rows arrive in four passes: every 8th row from 0, every 8th from 4, every 4th
    // from 2, then every 2nd from 1. For a height of 5 the order is rows 0, 4, 2, 1, 3.
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = kStart[pass]; y < height; y += kStep[pass]) {
        if (DGifGetLine(gif, indices->data() + static_cast<size_t>(y) * width, width) ==
            GIF_ERROR) {
          return false;
        }
      }
    }
    return true;
  }
  for (int y = 0; y < height; ++y) {
    if (DGifGetLine(gif, indices->data() + static_cast<size_t>(y) * width, width) == GIF_ERROR) {
      return false;
    }
  }
  return true;
}

void DrawFrame(const GifFileType* gif, const std::vector<GifPixelType>& indices,
               const FrameControl& control, ImageBuffer* canvas) {
  const GifImageDesc& d = gif->Image;
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
  const int count = map ? map->ColorCount : 0;
  // The frame is clipped to the canvas, so any part that lies outside is skipped rather than
  // written.
  const int x0 = std::max(0, d.Left), y0 = std::max(0, d.Top);
  const int x1 = std::min(canvas->width, d.Left + d.Width);
  const int y1 = std::min(canvas->height, d.Top + d.Height);
  for (int y = y0; y < y1; ++y) {
    const GifPixelType* src = indices.data() + static_cast<size_t>(y - d.Top) * d.Width;
    uint8_t* rgb = canvas->Row(y);
    uint8_t* alpha = canvas->AlphaRow(y);
    for (int x = x0; x < x1; ++x) {
      const int index = src[x - d.Left];
      // Transparent pixels leave whatever earlier frames put on the canvas.
      if (index == control.transparent) continue;
      uint8_t* p = rgb + x * 3;
      // An index past the palette, or any index when there is no palette, is drawn black instead
      // of being read from the map.
      if (index < count) {
        p[0] = map->Colors[index].Red;
        p[1] = map->Colors[index].Green;
        p[2] = map->Colors[index].Blue;
      } else {
        p[0] = p[1] = p[2] = 0;
      }
      alpha[x] = 255;
    }
  }
}

void ClearRect(const GifImageDesc& d, ImageBuffer* canvas) {
  const int x0 = std::max(0, d.Left), y0 = std::max(0, d.Top);
  const int x1 = std::min(canvas->width, d.Left + d.Width);
  const int y1 = std::min(canvas->height, d.Top + d.Height);
  for (int y = y0; y < y1; ++y) {
    // A frame lying wholly left or right of the canvas gives an empty span, so nothing is cleared.
    if (x1 <= x0) break;
    std::memset(canvas->Row(y) + x0 * 3, 0, static_cast<size_t>(x1 - x0) * 3);
    std::memset(canvas->AlphaRow(y) + x0, 0, static_cast<size_t>(x1 - x0));
  }
}

}  // namespace

bool ReadGifInfo(std::string_view b, ImageInfo* info) {
  using bytes::Le16;
  using bytes::Byte;
  if (!bytes::Has(b, 0, 13)) return false;
  info->format = ImageFormat::kGif;
  info->width = static_cast<int>(Le16(b, 6));
  info->height = static_cast<int>(Le16(b, 8));
  info->alpha = false;
  // Blocks up to the first image: a control block with a transparent colour,
  // or a first frame smaller than the canvas, gives alpha.
  size_t at = 13;
  // Bit 7 marks a global colour table of 3 × 2^(n+1) bytes, where n is the low three bits. For n =
  // 7 that is 768 bytes to skip.
  if (Byte(b, 10) & 0x80) at += size_t{3} << ((Byte(b, 10) & 7) + 1);
  while (bytes::Has(b, at, 1)) {
    const uint32_t kind = Byte(b, at);
    if (kind == 0x2C) {
      if (bytes::Has(b, at, 10)) {
        // The image descriptor holds left, top, width and height at offsets +1, +3, +5 and +7. A
        // first frame that does not start at the origin and cover the canvas leaves canvas pixels
        // undrawn.
        const bool covers = Le16(b, at + 1) == 0 && Le16(b, at + 3) == 0 &&
                            static_cast<int>(Le16(b, at + 5)) >= info->width &&
                            static_cast<int>(Le16(b, at + 7)) >= info->height;
        if (!covers) info->alpha = true;
      }
      break;
    }
    // Anything but an extension introducer (0x21) ends the scan, and alpha stays as found so far.
    if (kind != 0x21 || !bytes::Has(b, at, 2)) break;
    const uint32_t label = Byte(b, at + 1);
    at += 2;
    // In a graphic control block, Byte(at) is the block length and bit 0 of the next byte is the
    // transparency flag.
    if (label == 0xF9 && bytes::Has(b, at, 2) && Byte(b, at) >= 4 && (Byte(b, at + 1) & 1)) {
      info->alpha = true;
    }
    while (bytes::Has(b, at, 1) && Byte(b, at) != 0) at += 1 + Byte(b, at);
    ++at;
  }
  return info->width > 0 && info->height > 0;
}

bool DecodeGifFrames(std::string_view bytes, int max_frames, const DecodeLimits& limits,
                     Animation* out, std::string* error) {
  MemoryInput input{bytes};
  int err = 0;
  // DGifOpen pulls bytes through ReadInput, so `input` must outlive `gif`; it is declared first
  // and therefore destroyed last.
  std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, ReadInput, &err));
  if (!gif) {
    *error = std::string("GIF: ") + GifErrorString(err);
    return false;
  }
  ImageBuffer canvas;
  if (!AllocateImage(&canvas, gif->SWidth, gif->SHeight, true, limits)) {
    *error = "GIF: canvas too large or empty";
    return false;
  }
  // AllocateImage fills alpha with 255, so it is cleared to make any undrawn part of the canvas
  // transparent.
  std::fill(canvas.alpha.begin(), canvas.alpha.end(), 0);
  *out = Animation();
  out->width = canvas.width;
  out->height = canvas.height;
  // Each kept frame is a full copy of the canvas, so the animation budget counts canvas pixels per
  // frame. With a 1000 × 1000 canvas and the default 128 × 2^20 budget, 134 frames fit.
  const int64_t canvas_pixels = int64_t{canvas.width} * canvas.height;
  int64_t kept_pixels = 0;
  FrameControl control;
  std::vector<GifPixelType> indices;
  bool ok = true;
  while (ok && static_cast<int>(out->frames.size()) < max_frames) {
    GifRecordType record;
    // A read error ends the loop but keeps the frames decoded so far; only an empty result fails.
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) break;
    if (record == TERMINATE_RECORD_TYPE) break;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* block = nullptr;
      if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) break;
      ReadExtension(gif.get(), code, block, &control, &out->loop_count, &ok);
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) break;
    const GifImageDesc& d = gif->Image;
    // Checked before the lines are read, so an oversized frame never sizes `indices`.
    if (!FitsLimits(d.Width, d.Height, limits) || kept_pixels + canvas_pixels >
                                                      limits.max_animation_pixels ||
        static_cast<int>(out->frames.size()) >= limits.max_frames) {
      // Once at least one frame is kept, hitting a limit returns the shorter animation as a
      // success with no error.
      if (out->frames.empty()) *error = "GIF: frame too large";
      break;
    }
    if (!ReadFrameIndices(gif.get(), d.Width, d.Height, &indices)) break;
    ImageBuffer before;
    // For disposal 3, the canvas is copied before drawing and put back after the frame is stored.
    if (control.disposal == 3) before = canvas;
    DrawFrame(gif.get(), indices, control, &canvas);
    // The frame is stored after drawing but before disposal, so disposal only shapes the frames
    // that follow.
    out->frames.push_back({canvas, control.delay_ms});
    kept_pixels += canvas_pixels;
    if (control.disposal == 2) ClearRect(d, &canvas);
    if (control.disposal == 3) canvas = std::move(before);
    // A control block applies to one frame only; the next frame starts from the defaults unless
    // another block comes first.
    control = FrameControl();
  }
  if (out->frames.empty()) {
    // Keeps a reason set earlier, such as "frame too large", over the generic one.
    if (error->empty()) *error = "GIF: no frame";
    return false;
  }
  return true;
}

}  // namespace folio::decoders
