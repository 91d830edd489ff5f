// Decoding a 4000 x 3000 JPEG and PNG, beside ImageMagick's convert reading
// the same files (when it is installed), and a JPEG decoded at a quarter of
// its size through DCT scaling beside the full decode.
#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "imaging/image_library.h"

// The current environment is passed to convert through posix_spawn.
extern char** environ;

namespace {

// At 3 bytes per pixel the source picture holds 36,000,000 bytes.
constexpr int kWidth = 4000, kHeight = 3000;

// mkdtemp replaces the XXXXXX in place; if it fails, path stays empty and the files below cannot
// be written.
struct TempFolder {
  std::string path;
  TempFolder() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "folio_bench_XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// One folder per process, made on first use and removed with everything in it when the program
// exits.
TempFolder& Folder() {
  static TempFolder folder;
  return folder;
}

// A photograph-like picture: smooth gradients with a little grain.
const std::vector<uint8_t>& Pixels() {
  // Made once; the fixed seed 7 gives the same picture, and so the same files, on every run.
  static const std::vector<uint8_t> pixels = [] {
    std::vector<uint8_t> p(static_cast<size_t>(kWidth) * kHeight * 3);
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> grain(-6, 6);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        uint8_t* q = p.data() + (static_cast<size_t>(y) * kWidth + x) * 3;
        // Red grows with x, green with y, blue steps every 16 along the diagonal and wraps at 256:
        // x = 2000, y = 1500 gives 127, 127, 218.
        const int base[3] = {x * 255 / kWidth, y * 255 / kHeight, ((x + y) / 16) % 256};
        // The grain of up to 6 either way is clamped so values stay within 0 to 255.
        for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(std::clamp(base[c] + grain(rng), 0, 255));
      }
    }
    return p;
  }();
  return pixels;
}

std::string MakeJpeg() {
  // The JPEG is written once and its path reused by both JPEG benchmarks and convert; an empty
  // path means fopen failed.
  static const std::string path = [] {
    const std::string file = Folder().path + "/photo.jpg";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return std::string();
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = kWidth;
    c.image_height = kHeight;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    // One scanline per call; the row starts next_scanline * 4000 * 3 bytes into the pixels.
    while (c.next_scanline < c.image_height) {
      JSAMPROW row = const_cast<uint8_t*>(Pixels().data()) + static_cast<size_t>(c.next_scanline) * kWidth * 3;
      jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::fclose(f);
    return file;
  }();
  return path;
}

std::string MakePng() {
  static const std::string path = [] {
    const std::string file = Folder().path + "/photo.png";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 lets libpng derive it from width and format; on failure the empty path
    // makes Decode skip.
    if (!png_image_write_to_file(&image, file.c_str(), 0, Pixels().data(), 0, nullptr)) return std::string();
    return file;
  }();
  return path;
}

void Decode(benchmark::State& state, const std::string& path, int reduction) {
  if (path.empty()) {
    state.SkipWithError("could not write the picture");
    return;
  }
  folio::DecodeOptions options;
  options.reduction = reduction;
  for (auto _ : state) {
    std::optional<folio::ImageBuffer> image = folio::DecodeImageFile(path, options);
    // Expected width rounds up: reduction 1 gives 4000, reduction 4 gives 4003 / 4 = 1000.
    if (!image || image->width != (kWidth + reduction - 1) / reduction) {
      state.SkipWithError("decode failed");
      return;
    }
    benchmark::DoNotOptimize(image->rgb.data());
  }
}

// ImageMagick reading the file and discarding the picture ("null:").
void ImageMagick(benchmark::State& state, const std::string& path) {
  const char* convert = "/usr/bin/convert";
  // Skips rather than failing when convert is not at this fixed path or not executable.
  if (access(convert, X_OK) != 0) {
    state.SkipWithError("ImageMagick is not installed");
    return;
  }
  for (auto _ : state) {
    char* argv[] = {const_cast<char*>(convert), const_cast<char*>(path.c_str()),
                    const_cast<char*>("null:"), nullptr};
    pid_t pid;
    int status = 0;
    // Any of a failed spawn, a wait for the wrong child or a nonzero exit status ends the
    // benchmark with an error.
    if (posix_spawn(&pid, convert, nullptr, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) != pid || status != 0) {
      state.SkipWithError("convert failed");
      return;
    }
  }
}

void BM_DecodeJpeg(benchmark::State& state) { Decode(state, MakeJpeg(), 1); }
void BM_DecodeJpegQuarter(benchmark::State& state) { Decode(state, MakeJpeg(), 4); }
void BM_ImageMagickJpeg(benchmark::State& state) { ImageMagick(state, MakeJpeg()); }
void BM_DecodePng(benchmark::State& state) { Decode(state, MakePng(), 1); }
void BM_ImageMagickPng(benchmark::State& state) { ImageMagick(state, MakePng()); }

// Real time is used so the convert runs, whose work happens in a child process, compare with the
// in-process decodes.
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeJpegQuarter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImageMagickJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImageMagickPng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
