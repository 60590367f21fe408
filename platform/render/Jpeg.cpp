/*
 * Turns RGB images into JPEG bytes and back through libjpeg. The public functions own the codec,
 * its error manager and the buffers, while the helpers run the libjpeg calls under a setjmp point.
 * A libjpeg error jumps back there and the helper returns false, so the codec is destroyed before
 * an exception carries the saved message out.
 */
#include "render/Jpeg.h"

// jpeglib.h needs the standard types declared before it.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "base/Exception.h"

namespace render {

namespace {

// libjpeg ends the process on an error unless told otherwise: jump back to the caller instead.
struct ErrorManager {
    // Must stay the first member: OnError casts libjpeg's pointer to this field back to the whole
    // ErrorManager.
    jpeg_error_mgr pub;
    std::jmp_buf back;
    char message[JMSG_LENGTH_MAX] = {};
};

void OnError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->back, 1);
}

// Warnings of a damaged stream are not errors; they are not printed either.
void OnMessage(j_common_ptr, int) {}

// Image sides JPEG can hold, and a cap on what one decode may allocate.
constexpr JDIMENSION kMaxSide = 16384;
// 67,108,864 pixels, 192 MiB as RGB. 16384 x 4096 just fits; 16384 x 16384 passes the side limit
// but not this one.
constexpr size_t kMaxPixels = size_t{64} << 20;

// The libjpeg steps run in these helpers, whose locals never change after setjmp; what they fill
// lives in the caller, which destroys the codec and raises. Each answers false on a failure.
bool Compress(const Image& image, int quality, jpeg_compress_struct& info, ErrorManager& err,
              unsigned char*& out, unsigned long& size) {
    // Set before the first libjpeg call, since creating the codec can already raise an error.
    if (setjmp(err.back)) return false;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = static_cast<size_t>(image.width) * 3;
    while (info.next_scanline < info.image_height) {
        // libjpeg takes non-const rows but only reads them here; each write advances
        // next_scanline, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(image.rgb.data() + info.next_scanline * stride);
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Flushes the last data and sets the final out and size.
    jpeg_finish_compress(&info);
    return true;
}

bool Decompress(const std::string& bytes, jpeg_decompress_struct& info, ErrorManager& err,
                Image& image) {
    if (setjmp(err.back)) return false;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // The header's dimensions are checked before they size the pixel buffer.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxSide ||
        info.image_height > kMaxSide ||
        static_cast<size_t>(info.image_width) * info.image_height > kMaxPixels) {
        std::snprintf(err.message, sizeof err.message, "the image is empty or too large");
        return false;
    }
    // Chosen after the header is read, which sets the defaults, and before decoding starts. It
    // makes greyscale files yield three bytes a pixel too, as the stride expects.
    info.out_color_space = JCS_RGB;
    image.width = static_cast<int>(info.image_width);
    image.height = static_cast<int>(info.image_height);
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    jpeg_start_decompress(&info);
    const size_t stride = static_cast<size_t>(image.width) * 3;
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = image.rgb.data() + info.output_scanline * stride;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

std::string EncodeJpeg(const Image& image, int quality) {
    // Compress walks the rows unchecked, so the buffer must match exactly: 2 x 2 needs 12 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3)
        throw qx::InvalidOperationException("An empty or malformed image cannot be encoded.");
    jpeg_compress_struct info{};
    ErrorManager err;
    // Fills in every default handler, so the override has to follow it.
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const bool ok = Compress(image, quality, info, err, out, size);
    jpeg_destroy_compress(&info);
    std::string bytes;
    if (ok) bytes.assign(reinterpret_cast<const char*>(out), size);
    std::free(out);
    if (!ok)
        throw qx::InvalidOperationException(std::string("JPEG encoding failed: ") + err.message);
    return bytes;
}

void WriteJpeg(const Image& image, const std::string& path, int quality) {
    // Encoded before the file is opened, so a failed encoding leaves an existing file untouched.
    const std::string bytes = EncodeJpeg(image, quality);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) throw qx::IOException("Cannot open " + path + " for writing.");
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes buffered bytes, so the check after it also catches a late write failure.
    file.close();
    if (!file) throw qx::IOException("Cannot write " + path + ".");
}

Image DecodeJpeg(const std::string& bytes) {
    jpeg_decompress_struct info{};
    ErrorManager err;
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    Image image;
    const bool ok = Decompress(bytes, info, err, image);
    jpeg_destroy_decompress(&info);
    if (!ok) throw qx::FormatException(std::string("Not a JPEG image: ") + err.message);
    return image;
}

}  // namespace render
