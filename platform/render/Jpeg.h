#pragma once
// JPEG files of RGB images (libjpeg-turbo).
#include <string>

#include "render/CameraRender.h"

namespace render {

// The engine's default encoding quality.
inline constexpr int kDefaultJpegQuality = 75;

// Encodes the image; raises qx::InvalidOperationException for an empty image.
std::string EncodeJpeg(const Image& image, int quality = kDefaultJpegQuality);
// Encodes the image and writes it to path, replacing what was there; raises qx::IOException when
// the file cannot be written.
void WriteJpeg(const Image& image, const std::string& path, int quality = kDefaultJpegQuality);
// Decodes JPEG bytes to RGB; raises qx::FormatException for bytes that are no JPEG image.
Image DecodeJpeg(const std::string& bytes);

}  // namespace render
