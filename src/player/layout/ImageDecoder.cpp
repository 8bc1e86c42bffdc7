// The decoders jump out of libpng and libjpeg with longjmp when the data is
// bad: nothing between a setjmp and its longjmp may own a resource or have a
// destructor to run, so every buffer lives in the caller's frame.
#include "player/layout/ImageDecoder.h"

#include "player/layout/LayoutValues.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace
{
constexpr uint8_t kPngSignature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
// Text and profile chunks are not needed to draw a panel; a compressed one is
// inflated at most this far, and at most this many ancillary chunks are kept.
constexpr png_alloc_size_t kMaxPngChunkBytes = 1 << 20;
constexpr png_uint_32 kMaxPngAncillaryChunks = 64;
// A progressive JPEG of many tiny scans costs time without adding pixels.
constexpr int kMaxJpegScans = 256;

// Tests both sides before multiplying, so the product is only formed from bounded numbers. Zero
// sides are refused.
bool withinLimits(uint64_t width, uint64_t height, int64_t maxPixels)
{
    return width > 0 && height > 0 && width <= uint64_t(layoutlimits::kMaxImageSide)
        && height <= uint64_t(layoutlimits::kMaxImageSide) && int64_t(width * height) <= maxPixels;
}

// ---------------------------------------------------------------- PNG

struct PngSource
{
    // Borrowed from the caller and must outlive the read.
    const uint8_t* data;
    size_t size;
    // Never passes size, so the subtraction in readPngBytes cannot wrap.
    size_t offset;
};

void readPngBytes(png_structp png, png_bytep out, size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    // With 100 bytes and an offset of 90, a request for 20 exceeds the 10 left and fails.
    // Comparing with the remainder avoids overflow in offset + length.
    if (length > source->size - source->offset)
        png_error(png, "data cut short");
    std::memcpy(out, source->data + source->offset, length);
    source->offset += length;
}

// libpng must never return from its error handler: jump back to readPng.
[[noreturn]] void failPng(png_structp png, png_const_charp)
{
    // The 1 becomes the result of setjmp in readPng, which then returns false.
    png_longjmp(png, 1);
}

void ignorePngWarning(png_structp, png_const_charp) {}

// Does all the reading that may jump. The pixels and row pointers belong to decodePng, so they are
// still destroyed normally after a failure.
bool readPng(png_structp png, png_infop info, PngSource& source, int64_t maxPixels, DecodedImage& out,
             std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;

    png_set_read_fn(png, &source, readPngBytes);
    // The limits must be set before png_read_info, which already parses chunks.
    png_set_user_limits(png, layoutlimits::kMaxImageSide, layoutlimits::kMaxImageSide);
    png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
    png_set_chunk_cache_max(png, kMaxPngAncillaryChunks);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Refuses an oversized image before its pixel buffer is allocated.
    if (!withinLimits(width, height, maxPixels))
        return false;
    // Must be read before png_read_update_info, after which the info describes the converted rows
    // and would report alpha for every image. A tRNS chunk counts as alpha too, for palette images
    // for instance.
    out.hasAlpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0
                || png_get_valid(png, info, PNG_INFO_tRNS) != 0;

    // Every kind of PNG to 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // Fills in an opaque fourth byte only where the image has no alpha of its own.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // The conversions must be requested before this call; it recomputes the row size tested below.
    png_read_update_info(png, info);
    const size_t rowBytes = size_t(width) * 4;
    // The row pointers assume four bytes per pixel, so 10 pixels must take 40 bytes.
    if (png_get_rowbytes(png, info) != rowBytes)
        return false;

    // Sized once, before the row pointers are taken; resizing it later would leave them dangling.
    out.rgba.resize(rowBytes * height);
    rows.resize(height);
    for (size_t y = 0; y < height; ++y)
        rows[y] = out.rgba.data() + y * rowBytes;
    png_read_image(png, rows.data());
    // Reads on to the end of the file, so data cut short after the pixels is refused as well.
    png_read_end(png, nullptr);
    out.width = int(width);
    out.height = int(height);
    return true;
}

// Owns the libpng structures and the buffers around readPng, and releases the structures whether
// or not the read succeeded.
std::optional<DecodedImage> decodePng(const uint8_t* data, size_t size, int64_t maxPixels)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failPng, ignorePngWarning);
    if (png == nullptr)
        return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return std::nullopt;
    }
    PngSource source { data, size, 0 };
    DecodedImage image;
    std::vector<png_bytep> rows;
    const bool decoded = readPng(png, info, source, maxPixels, image, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded)
        return std::nullopt;
    return image;
}

// ---------------------------------------------------------------- JPEG

struct JpegErrors
{
    // Must stay the first member: failJpeg gets a pointer to the manager and casts it to the whole
    // JpegErrors.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void failJpeg(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// A warning means corrupt data (a bad scan, a premature end): refuse the
// image rather than show garbage.
void jpegMessage(j_common_ptr info, int level)
{
    if (level < 0)
        failJpeg(info);
}

void ignoreJpegOutput(j_common_ptr) {}

// libjpeg calls this as its progress monitor during decoding. Scan 256 is still accepted, scan 257
// ends the read.
void limitJpegScans(j_common_ptr info)
{
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans)
        failJpeg(info);
}

bool readJpeg(jpeg_decompress_struct& info, JpegErrors& errors, const uint8_t* data, size_t size, int64_t maxPixels,
              DecodedImage& out, std::vector<uint8_t>& row)
{
    // Replaces the jump point set in decodeJpeg, so errors from here on land in this frame and
    // decodeJpeg can still destroy the decompressor.
    if (setjmp(errors.jump) != 0)
        return false;

    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        return false;
    if (!withinLimits(info.image_width, info.image_height, maxPixels))
        return false;
    // jpeg_read_header picks a default colour space, so the choice must come after it and before
    // decompression starts.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    const size_t width = info.output_width, height = info.output_height;
    // The row buffer holds three bytes per pixel; any other component count would not fit the copy
    // below.
    if (info.output_components != 3 || !withinLimits(width, height, maxPixels))
        return false;

    out.rgba.resize(width * height * 4);
    row.resize(width * 3);
    while (info.output_scanline < height)
    {
        // Worked out before the read, because jpeg_read_scanlines advances output_scanline.
        uint8_t* dest = out.rgba.data() + size_t(info.output_scanline) * width * 4;
        JSAMPROW rowPointer = row.data();
        if (jpeg_read_scanlines(&info, &rowPointer, 1) != 1)
            return false;
        for (size_t x = 0; x < width; ++x)
        {
            // Widens RGB to RGBA: pixel 2 takes row bytes 6 to 8 into bytes 8 to 10 and sets byte
            // 11 to opaque.
            std::memcpy(dest + x * 4, row.data() + x * 3, 3);
            dest[x * 4 + 3] = 0xff;
        }
    }
    jpeg_finish_decompress(&info);
    out.width = int(width);
    out.height = int(height);
    return true;
}

// Sets up the error handlers, then leaves the decoding to readJpeg and destroys the decompressor
// on either outcome.
std::optional<DecodedImage> decodeJpeg(const uint8_t* data, size_t size, int64_t maxPixels)
{
    jpeg_decompress_struct info {};
    JpegErrors errors {};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = failJpeg;
    errors.manager.emit_message = jpegMessage;
    errors.manager.output_message = ignoreJpegOutput;
    jpeg_progress_mgr progress {};
    progress.progress_monitor = limitJpegScans;
    DecodedImage image;
    std::vector<uint8_t> row;

    // jpeg_create_decompress reports running out of memory through the
    // handler too.
    if (setjmp(errors.jump) != 0)
        return std::nullopt;
    // Creating clears the struct except for its error manager, so err is set before this and
    // progress after it.
    jpeg_create_decompress(&info);
    info.progress = &progress;

    const bool decoded = readJpeg(info, errors, data, size, maxPixels, image, row);
    jpeg_destroy_decompress(&info);
    if (!decoded)
        return std::nullopt;
    return image;
}
} // namespace

// Tells the format from the leading bytes alone. Each length test comes before the bytes are read,
// so short data falls through to none.
ImageCodec imageCodecOf(const uint8_t* data, size_t size)
{
    if (data == nullptr)
        return ImageCodec::none;
    if (size >= sizeof(kPngSignature) && std::memcmp(data, kPngSignature, sizeof(kPngSignature)) == 0)
        return ImageCodec::png;
    if (size >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff)
        return ImageCodec::jpeg;
    if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
        return ImageCodec::gif;
    return ImageCodec::none;
}

// GIF data gives no image here, just like unknown data; decodePlayerImage handles GIF before
// calling this.
std::optional<DecodedImage> decodeImage(const uint8_t* data, size_t size, int64_t maxPixels)
{
    switch (imageCodecOf(data, size))
    {
    case ImageCodec::png:
        return decodePng(data, size, maxPixels);
    case ImageCodec::jpeg:
        return decodeJpeg(data, size, maxPixels);
    default:
        return std::nullopt;
    }
}
