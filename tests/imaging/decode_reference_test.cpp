// Every decoder variant against a reference decode, pixel by pixel: the
// raster fixtures against ImageMagick, the metafiles against the converters'
// SVG drawn by rsvg-convert. The fixtures are written by make_fixtures.py.
#include <gtest/gtest.h>

#include <string>

#include "imaging/image_library.h"
#include "reference.h"

namespace folio {
namespace {

using testing::Compare;
using testing::FixturePath;
using testing::ImageMagickRgba;

struct RasterCase {
  const char* file;
  ImageFormat format;
  int tolerance;  // largest channel difference allowed
  const char* select = "";  // ImageMagick's frame selector
  bool premultiplied = false;  // compare colours multiplied by alpha
  bool inverted_reference = false;  // ImageMagick's colours are the negative of ours
};

// Lossless formats must match exactly. JPEG allows 2 levels: both sides use
// libjpeg-turbo, but colour conversion and upsampling paths may round
// differently. CMYK allows 3: the ink-to-light products round on each side.
// 16-bit samples allow 1: the two round 16 bits down to 8 differently.
constexpr RasterCase kRasterCases[] = {
    {"jpeg_rgb.jpg", ImageFormat::kJpeg, 2},
    {"jpeg_gray.jpg", ImageFormat::kJpeg, 2},
    {"jpeg_progressive.jpg", ImageFormat::kJpeg, 2},
    {"jpeg_cmyk_adobe.jpg", ImageFormat::kJpeg, 3},
    {"jpeg_64x48.jpg", ImageFormat::kJpeg, 2},
    {"png_rgb.png", ImageFormat::kPng, 0},
    {"png_rgba.png", ImageFormat::kPng, 0},
    {"png_palette_trns.png", ImageFormat::kPng, 0},
    {"png_gray_alpha.png", ImageFormat::kPng, 0},
    {"png_gray_2bit.png", ImageFormat::kPng, 0},
    {"png_16bit.png", ImageFormat::kPng, 1},
    {"png_interlaced.png", ImageFormat::kPng, 0},
    {"gif_static.gif", ImageFormat::kGif, 0},
    {"tiff_strips_none.tif", ImageFormat::kTiff, 0},
    {"tiff_lzw.tif", ImageFormat::kTiff, 0},
    {"tiff_deflate.tif", ImageFormat::kTiff, 0},
    {"tiff_packbits.tif", ImageFormat::kTiff, 0},
    {"tiff_tiled.tif", ImageFormat::kTiff, 1},  // 16-bit samples
    // libtiff's RGBA reader multiplies alpha in, so faint pixels lose colour
    // precision: compared as they show.
    {"tiff_alpha.tif", ImageFormat::kTiff, 1, "", true},
    {"tiff_gray.tif", ImageFormat::kTiff, 0},
    {"tiff_jpeg.tif", ImageFormat::kTiff, 2},
    {"bmp_1.bmp", ImageFormat::kBmp, 0},
    {"bmp_4.bmp", ImageFormat::kBmp, 0},
    {"bmp_8.bmp", ImageFormat::kBmp, 0},
    {"bmp_8_os2.bmp", ImageFormat::kBmp, 0},
    {"bmp_rle4.bmp", ImageFormat::kBmp, 0},
    {"bmp_rle8.bmp", ImageFormat::kBmp, 0},
    {"bmp_16_555.bmp", ImageFormat::kBmp, 0},
    {"bmp_16_565.bmp", ImageFormat::kBmp, 0},
    {"bmp_24.bmp", ImageFormat::kBmp, 0},
    {"bmp_24_topdown.bmp", ImageFormat::kBmp, 0},
    {"bmp_32.bmp", ImageFormat::kBmp, 0},
    {"bmp_32_alpha.bmp", ImageFormat::kBmp, 0},
    // One-plane mono: set bits take the header's second colour (white here),
    // as PC Paintbrush files mean them; ImageMagick draws them black.
    {"pcx_1.pcx", ImageFormat::kPcx, 0, "", false, true},
    {"pcx_4_planar.pcx", ImageFormat::kPcx, 0},
    {"pcx_8.pcx", ImageFormat::kPcx, 0},
    {"pcx_24.pcx", ImageFormat::kPcx, 0},
    {"ico_largest_32.ico", ImageFormat::kIco, 0, "[1]"},
    {"ico_mask_24.ico", ImageFormat::kIco, 0},
    {"ico_png.ico", ImageFormat::kIco, 0, "[1]"},
};

class RasterReference : public ::testing::TestWithParam<RasterCase> {};

TEST_P(RasterReference, MatchesImageMagick) {
  const RasterCase& c = GetParam();
  const std::string path = FixturePath(c.file);
  std::string error;
  const std::optional<ImageBuffer> ours = DecodeImageFile(path, {}, &error);
  ASSERT_TRUE(ours) << error;
  const std::optional<std::string> ref = ImageMagickRgba("", path + c.select);
  ASSERT_TRUE(ref) << "convert failed on " << c.file;
  std::string reference = *ref;
  if (c.inverted_reference) {
    for (size_t i = 0; i < reference.size(); ++i) {
      if (i % 4 != 3) reference[i] = static_cast<char>(255 - static_cast<uint8_t>(reference[i]));
    }
  }
  ASSERT_EQ(ref->size(), static_cast<size_t>(ours->width) * ours->height * 4)
      << ours->width << " x " << ours->height;
  EXPECT_LE(Compare(*ours, reference, 0, 255, c.premultiplied).max, c.tolerance);

  // The header alone gives the same size and alpha.
  const std::optional<ImageInfo> info = ReadImageInfoFile(path);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->format, c.format);
  EXPECT_EQ(info->width, ours->width);
  EXPECT_EQ(info->height, ours->height);
  EXPECT_EQ(info->alpha, ours->HasAlpha());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RasterReference, ::testing::ValuesIn(kRasterCases),
                         [](const auto& info) {
                           std::string name = info.param.file;
                           for (char& ch : name) {
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           }
                           return name;
                         });

// Reduced JPEG decodes go through DCT scaling, as ImageMagick's size hint does.
TEST(ReducedDecode, JpegMatchesScaledLibjpegOutput) {
  const std::string path = FixturePath("jpeg_64x48.jpg");
  for (int reduction : {2, 4, 8}) {
    DecodeOptions options;
    options.reduction = reduction;
    const std::optional<ImageBuffer> ours = DecodeImageFile(path, options);
    ASSERT_TRUE(ours);
    EXPECT_EQ(ours->width, 64 / reduction);
    EXPECT_EQ(ours->height, 48 / reduction);
    const std::string size = std::to_string(64 / reduction) + "x" + std::to_string(48 / reduction);
    const std::optional<std::string> ref = ImageMagickRgba("-define jpeg:size=" + size, path);
    ASSERT_TRUE(ref);
    ASSERT_EQ(ref->size(), static_cast<size_t>(ours->width) * ours->height * 4) << reduction;
    EXPECT_LE(Compare(*ours, *ref).max, 2) << reduction;
  }
}

// Without Adobe's marker, CMYK samples are plain inks (0 is no ink), where
// ImageMagick takes every CMYK JPEG as Adobe-inverted: its inks are ours
// turned round, and each light is the product of the two inverted inks.
TEST(CmykJpeg, PlainInksWithoutTheAdobeMarker) {
  const std::string path = FixturePath("jpeg_cmyk_plain.jpg");
  const std::optional<ImageBuffer> ours = DecodeImageFile(path);
  ASSERT_TRUE(ours);
  const std::optional<std::string> inks =
      testing::RunCommand(testing::ConvertTool() + " '" + path + "' -depth 8 cmyk:-");
  ASSERT_TRUE(inks);
  ASSERT_EQ(inks->size(), static_cast<size_t>(ours->width) * ours->height * 4);
  int worst = 0;
  for (size_t i = 0; i < inks->size() / 4; ++i) {
    const auto* ink = reinterpret_cast<const uint8_t*>(inks->data() + i * 4);
    for (int c = 0; c < 3; ++c) {
      const int expected = (ink[c] * ink[3] + 127) / 255;
      worst = std::max(worst, std::abs(ours->rgb[i * 3 + c] - expected));
    }
  }
  EXPECT_LE(worst, 1);
  // And it differs from the Adobe reading of the same samples.
  const std::optional<ImageBuffer> adobe = DecodeImageFile(FixturePath("jpeg_cmyk_adobe.jpg"));
  ASSERT_TRUE(adobe);
  EXPECT_NE(adobe->rgb, ours->rgb);
}

// Other formats are reduced from the full decode by averaging blocks; odd
// sizes round up.
TEST(ReducedDecode, OtherFormatsAverageBlocks) {
  const std::optional<ImageBuffer> full = DecodeImageFile(FixturePath("bmp_24.bmp"));
  DecodeOptions half;
  half.reduction = 2;
  const std::optional<ImageBuffer> reduced = DecodeImageFile(FixturePath("bmp_24.bmp"), half);
  ASSERT_TRUE(full && reduced);
  EXPECT_EQ(reduced->width, 7);
  EXPECT_EQ(reduced->height, 5);
  const uint8_t* a = full->Row(0);
  const uint8_t* b = full->Row(1);
  EXPECT_EQ(reduced->Row(0)[0], (a[0] + a[3] + b[0] + b[3] + 2) / 4);
  // The last column averages the one column left.
  const uint8_t* last = full->Row(0) + 12 * 3;
  const uint8_t* below = full->Row(1) + 12 * 3;
  EXPECT_EQ(reduced->Row(0)[6 * 3 + 1], (last[1] + below[1] + 1) / 2);
}

TEST(Animation, FramesMatchImageMagickCoalesced) {
  const std::string path = FixturePath("gif_anim.gif");
  const std::optional<std::string> bytes = ReadImageBytes(path);
  ASSERT_TRUE(bytes);
  std::string error;
  const std::optional<Animation> anim = DecodeAnimation(*bytes, {}, &error);
  ASSERT_TRUE(anim) << error;
  EXPECT_EQ(anim->width, 12);
  EXPECT_EQ(anim->height, 10);
  EXPECT_EQ(anim->loop_count, 1);  // as stored: convert's -loop 2 writes one repeat
  ASSERT_EQ(anim->frames.size(), 3u);
  EXPECT_EQ(anim->frames[0].delay_ms, 100);
  EXPECT_EQ(anim->frames[1].delay_ms, 200);
  EXPECT_EQ(anim->frames[2].delay_ms, 300);
  const std::optional<std::string> ref = ImageMagickRgba("", path, "-coalesce");
  ASSERT_TRUE(ref);
  const size_t frame_bytes = 12 * 10 * 4;
  ASSERT_EQ(ref->size(), frame_bytes * 3);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Compare(anim->frames[i].image, *ref, i * frame_bytes).max, 0) << "frame " << i;
  }
}

// Metafiles: the same drawing as the command-line converters' SVG rendered at
// a fixed size. At most 3 % of the pixels may differ by more than 40 levels
// (edges drawn from differently rounded coordinates), none by more than that
// elsewhere.
struct MetafileCase {
  const char* file;
  const char* to_svg;  // command writing the SVG of $in to $svg
};

// wmf2svg writes images without the xlink namespace and with a transform
// that repeats their placement (the library mends both); the reference is
// mended the same way so that rsvg-convert can read it.
constexpr MetafileCase kMetafiles[] = {
    {"wmf_shapes.wmf", "wmf2svg -o \"$svg\" \"$in\""},
    {"wmf_bitmap.wmf",
     "wmf2svg --inline \"$in\" | sed -e 's|<svg |<svg xmlns=\"http://www.w3.org/2000/svg\" "
     "xmlns:xlink=\"http://www.w3.org/1999/xlink\" |' -e 's|transform=\"matrix([^)]*)\"||' "
     "> \"$svg\""},
    {"emf_shapes.emf", "emf2svg-conv -i \"$in\" -o \"$svg\" -w 96 -h 48"},
};

TEST(Metafile, NaturalSizeFromTheHeader) {
  for (const MetafileCase& c : kMetafiles) {
    const std::optional<ImageInfo> info = ReadImageInfoFile(FixturePath(c.file));
    ASSERT_TRUE(info) << c.file;
    EXPECT_EQ(info->width, 64) << c.file;
    EXPECT_EQ(info->height, 32) << c.file;
    const std::optional<ImageBuffer> natural = DecodeImageFile(FixturePath(c.file));
    ASSERT_TRUE(natural) << c.file;
    EXPECT_EQ(natural->width, 64);
    EXPECT_EQ(natural->height, 32);
  }
}

TEST(Metafile, RenderedLikeTheConvertersAtAFixedSize) {
  constexpr int kW = 96, kH = 48;
  for (const MetafileCase& c : kMetafiles) {
    const std::string in = FixturePath(c.file);
    const std::optional<std::string> bytes = ReadImageBytes(in);
    ASSERT_TRUE(bytes);
    std::string error;
    const std::optional<ImageBuffer> ours = RenderMetafile(*bytes, kW, kH, {}, &error);
    ASSERT_TRUE(ours) << c.file << ": " << error;
    ASSERT_EQ(ours->width, kW);
    ASSERT_EQ(ours->height, kH);
    const std::string dir = ::testing::TempDir();
    const std::string script = std::string("in='") + in + "' svg='" + dir + "/ref.svg' png='" + dir +
                               "/ref.png'; { " + c.to_svg +
                               "; } >/dev/null 2>&1 && rsvg-convert -w 96 -h 48 \"$svg\" -o \"$png\"" +
                               " && cat \"$png\"";
    const std::optional<std::string> png = testing::RunCommand("sh -c '" + [&] {
      std::string quoted;
      for (char ch : script) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
      return quoted;
    }() + "'");
    ASSERT_TRUE(png && !png->empty()) << c.file;
    const std::optional<ImageBuffer> ref = DecodeImage(*png);
    ASSERT_TRUE(ref);
    ASSERT_EQ(ref->width, kW);
    ASSERT_EQ(ref->height, kH);
    std::string rgba(static_cast<size_t>(kW) * kH * 4, '\0');
    for (size_t i = 0; i < static_cast<size_t>(kW) * kH; ++i) {
      for (int k = 0; k < 3; ++k) rgba[i * 4 + k] = static_cast<char>(ref->rgb[i * 3 + k]);
      rgba[i * 4 + 3] = static_cast<char>(ref->HasAlpha() ? ref->alpha[i] : 255);
    }
    const testing::Difference d = Compare(*ours, rgba, 0, 40);
    EXPECT_LE(d.over_loose, kW * kH * 3 / 100) << c.file << " (max " << d.max << ")";
    // Something was drawn.
    int opaque = 0;
    for (uint8_t a : ours->alpha) opaque += a == 255;
    EXPECT_GT(opaque, kW * kH / 4) << c.file;
  }
}

}  // namespace
}  // namespace folio
