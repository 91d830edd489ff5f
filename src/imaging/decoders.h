// The decoders behind image_library.h, one unit per format. Each checks the
// size a header claims against the limits before it allocates, and fails
// with a short reason in *error (never null here).
#pragma once

#include <string>
#include <string_view>

#include "imaging/image_library.h"

namespace folio::decoders {

bool ReadJpegInfo(std::string_view bytes, ImageInfo* info);
// Decodes at 1/options.reduction through DCT scaling.
bool DecodeJpeg(std::string_view bytes, const DecodeOptions& options, ImageBuffer* out,
                std::string* error);

bool ReadPngInfo(std::string_view bytes, ImageInfo* info);
bool DecodePng(std::string_view bytes, const DecodeLimits& limits, ImageBuffer* out,
               std::string* error);

bool ReadGifInfo(std::string_view bytes, ImageInfo* info);
// Decodes up to max_frames frames (the limits cap the rest).
bool DecodeGifFrames(std::string_view bytes, int max_frames, const DecodeLimits& limits,
                     Animation* out, std::string* error);

bool ReadTiffInfo(std::string_view bytes, ImageInfo* info);
bool DecodeTiff(std::string_view bytes, const DecodeLimits& limits, ImageBuffer* out,
                std::string* error);

bool ReadBmpInfo(std::string_view bytes, ImageInfo* info);
bool DecodeBmp(std::string_view bytes, const DecodeLimits& limits, ImageBuffer* out,
               std::string* error);
// A device-independent bitmap without its file header, as icons hold them:
// the height counts the colour rows and the AND mask's rows, which follow.
bool DecodeIconDib(std::string_view dib, const DecodeLimits& limits, ImageBuffer* out,
                   std::string* error);

bool ReadPcxInfo(std::string_view bytes, ImageInfo* info);
bool DecodePcx(std::string_view bytes, const DecodeLimits& limits, ImageBuffer* out,
               std::string* error);

bool ReadIcoInfo(std::string_view bytes, ImageInfo* info);
bool DecodeIco(std::string_view bytes, const DecodeLimits& limits, ImageBuffer* out,
               std::string* error);

// WMF (placeable) and EMF: natural size from the header; rendering converts
// to SVG and draws it.
bool ReadMetafileInfo(std::string_view bytes, ImageInfo* info);
bool RenderMetafileTo(std::string_view bytes, int width, int height, const DecodeLimits& limits,
                      ImageBuffer* out, std::string* error);

}  // namespace folio::decoders
