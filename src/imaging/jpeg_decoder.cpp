// JPEG through libjpeg-turbo: greyscale, RGB, CMYK and YCCK (Adobe-inverted
// or plain), baseline and progressive, with DCT scaling for reduced decodes.
//
// libjpeg reports errors by longjmp. The functions that set the jump point
// (JpegStart, JpegReadRows) are plain C in style: no object with a destructor
// lives in them, and only libjpeg's frames lie between the setjmp and the
// longjmp. The C++ side allocates between the two calls.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "imaging/bytes.h"
#include "imaging/decoders.h"

namespace folio::decoders {
namespace {

// A progressive file may have any number of scans; past this many it is
// taken as hostile (each scan rereads the whole coefficient buffer).
constexpr int kMaxScans = 256;

struct JpegSession {
  jpeg_decompress_struct cinfo;
  jpeg_error_mgr err;
  jpeg_progress_mgr progress;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
  bool created;
};

JpegSession* SessionOf(j_common_ptr cinfo) {
  return reinterpret_cast<JpegSession*>(reinterpret_cast<char*>(cinfo) -
                                        offsetof(JpegSession, cinfo));
}

void OnError(j_common_ptr cinfo) {
  JpegSession* s = SessionOf(cinfo);
  (*cinfo->err->format_message)(cinfo, s->message);
  longjmp(s->jump, 1);
}

void OnMessage(j_common_ptr, int) {}  // warnings (data cut short, ...) keep what decodes

void OnProgress(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kMaxScans) {
    JpegSession* s = SessionOf(cinfo);
    std::snprintf(s->message, sizeof s->message, "more than %d scans", kMaxScans);
    longjmp(s->jump, 1);
  }
}

// Reads the header and sets the output: RGB, or CMYK for four-component
// files, at 1/reduction. False on any error.
bool JpegStart(JpegSession* s, const unsigned char* data, size_t size, int reduction) {
  s->cinfo.err = jpeg_std_error(&s->err);
  s->err.error_exit = OnError;
  s->err.emit_message = OnMessage;
  if (setjmp(s->jump)) return false;
  jpeg_create_decompress(&s->cinfo);
  s->created = true;
  s->progress.progress_monitor = OnProgress;
  s->cinfo.progress = &s->progress;
  jpeg_mem_src(&s->cinfo, data, static_cast<unsigned long>(size));
  jpeg_read_header(&s->cinfo, TRUE);
  const J_COLOR_SPACE in = s->cinfo.jpeg_color_space;
  s->cinfo.out_color_space = (in == JCS_CMYK || in == JCS_YCCK) ? JCS_CMYK : JCS_RGB;
  s->cinfo.scale_num = 1;
  s->cinfo.scale_denom = static_cast<unsigned>(reduction);
  s->cinfo.dct_method = JDCT_ISLOW;
  jpeg_calc_output_dimensions(&s->cinfo);
  return true;
}

// Decodes every row into rows[0..output_height).
bool JpegReadRows(JpegSession* s, unsigned char** rows) {
  if (setjmp(s->jump)) return false;
  jpeg_start_decompress(&s->cinfo);
  while (s->cinfo.output_scanline < s->cinfo.output_height) {
    const JDIMENSION at = s->cinfo.output_scanline;
    if (jpeg_read_scanlines(&s->cinfo, rows + at, s->cinfo.output_height - at) == 0) break;
  }
  return true;
}

// Ink to light. Adobe's files store the inks inverted (0 is full ink).
inline uint8_t Light(unsigned ink, unsigned black, bool inverted) {
  if (!inverted) {
    ink = 255 - ink;
    black = 255 - black;
  }
  return static_cast<uint8_t>((ink * black + 127) / 255);
}

}  // namespace

bool ReadJpegInfo(std::string_view b, ImageInfo* info) {
  using bytes::Be16;
  using bytes::Byte;
  if (!bytes::Has(b, 0, 2) || Byte(b, 0) != 0xFF || Byte(b, 1) != 0xD8) return false;
  size_t i = 2;
  while (bytes::Has(b, i, 4)) {
    if (Byte(b, i) != 0xFF) return false;
    const uint32_t marker = Byte(b, i + 1);
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return false;  // no frame header before the data
    const uint32_t length = Be16(b, i + 2);
    if (length < 2) return false;
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
                       marker != 0xCC;
    if (frame) {
      if (!bytes::Has(b, i, 9)) return false;
      info->format = ImageFormat::kJpeg;
      info->height = static_cast<int>(Be16(b, i + 5));
      info->width = static_cast<int>(Be16(b, i + 7));
      info->alpha = false;
      return info->width > 0 && info->height > 0;
    }
    i += 2 + length;
  }
  return false;
}

bool DecodeJpeg(std::string_view bytes, const DecodeOptions& options, ImageBuffer* out,
                std::string* error) {
  JpegSession s;
  std::memset(&s, 0, sizeof s);
  const int reduction = options.reduction;
  bool ok = JpegStart(&s, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      reduction == 2 || reduction == 4 || reduction == 8 ? reduction : 1);
  const bool cmyk = ok && s.cinfo.out_color_space == JCS_CMYK;
  const bool inverted = ok && s.cinfo.saw_Adobe_marker;
  if (ok && !AllocateImage(out, static_cast<int>(s.cinfo.output_width),
                           static_cast<int>(s.cinfo.output_height), false, options.limits)) {
    std::snprintf(s.message, sizeof s.message, "too large: %u x %u", s.cinfo.image_width,
                  s.cinfo.image_height);
    ok = false;
  }
  if (ok) {
    std::vector<uint8_t> inks;
    if (cmyk) inks.resize(static_cast<size_t>(out->width) * out->height * 4);
    std::vector<unsigned char*> rows(static_cast<size_t>(out->height));
    for (int y = 0; y < out->height; ++y) {
      rows[y] = cmyk ? inks.data() + static_cast<size_t>(y) * out->width * 4 : out->Row(y);
    }
    ok = JpegReadRows(&s, rows.data());
    if (ok && cmyk) {
      const uint8_t* p = inks.data();
      uint8_t* q = out->rgb.data();
      for (size_t n = static_cast<size_t>(out->width) * out->height; n > 0; --n, p += 4, q += 3) {
        q[0] = Light(p[0], p[3], inverted);
        q[1] = Light(p[1], p[3], inverted);
        q[2] = Light(p[2], p[3], inverted);
      }
    }
  }
  if (s.created) jpeg_destroy_decompress(&s.cinfo);
  if (!ok) {
    *error = std::string("JPEG: ") + s.message;
    *out = ImageBuffer();
  }
  return ok;
}

}  // namespace folio::decoders
