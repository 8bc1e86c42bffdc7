#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <zlib.h>

// Image files built byte by byte for the decoders' tests, without any image
// library of the program under test: PNGs from zlib and CRCs, JPEGs from
// libjpeg's compressor, and the corrupt variants a hostile file would hold.
namespace imagebuilder
{
inline void put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(value >> shift));
}

inline void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    put32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    put32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

inline std::vector<uint8_t> deflated(const std::vector<uint8_t>& raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

// A PNG of the given colour type (0 grey, 2 RGB, 6 RGBA) and bit depth whose
// filtered rows (each a filter byte 0 and the samples) are given whole.
inline std::vector<uint8_t> pngFromRows(int width, int height, uint8_t colourType, uint8_t bitDepth,
                                        const std::vector<uint8_t>& rows)
{
    std::vector<uint8_t> out = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    std::vector<uint8_t> header;
    put32(header, uint32_t(width));
    put32(header, uint32_t(height));
    header.insert(header.end(), { bitDepth, colourType, 0, 0, 0 });
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", deflated(rows));
    chunk(out, "IEND", {});
    return out;
}

// An RGBA PNG of these pixels (R, G, B, A bytes, row by row).
inline std::vector<uint8_t> rgbaPng(int width, int height, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> rows;
    for (int y = 0; y < height; ++y)
    {
        rows.push_back(0);
        rows.insert(rows.end(), rgba.begin() + y * width * 4, rgba.begin() + (y + 1) * width * 4);
    }
    return pngFromRows(width, height, 6, 8, rows);
}

// A black one-bit grey PNG: a few kilobytes however large its size.
inline std::vector<uint8_t> blackPng(int width, int height)
{
    const size_t rowBytes = size_t(width + 7) / 8 + 1;
    return pngFromRows(width, height, 0, 1, std::vector<uint8_t>(rowBytes * size_t(height), 0));
}

// A small picture in four colours, as RGBA bytes.
inline std::vector<uint8_t> quarters(int width, int height)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const bool right = x >= width / 2, bottom = y >= height / 2;
            rgba.insert(rgba.end(), { uint8_t(right ? 255 : 0), uint8_t(bottom ? 255 : 0),
                                      uint8_t(right && bottom ? 0 : 200), 255 });
        }
    return rgba;
}

// A baseline JPEG of these RGBA pixels (alpha ignored).
inline std::vector<uint8_t> jpeg(int width, int height, const std::vector<uint8_t>& rgba, int quality = 95)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    while (info.next_scanline < info.image_height)
    {
        const size_t y = info.next_scanline;
        for (size_t x = 0; x < size_t(width); ++x)
            std::memcpy(&row[x * 3], &rgba[(y * size_t(width) + x) * 4], 3);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

// Offset of the first byte after a chunk's or segment's header.
inline size_t find(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& pattern)
{
    for (size_t i = 0; i + pattern.size() <= bytes.size(); ++i)
        if (std::memcmp(&bytes[i], pattern.data(), pattern.size()) == 0)
            return i + pattern.size();
    return std::string::npos;
}

struct CorruptImage
{
    const char* name;
    std::vector<uint8_t> bytes;
};

// The corrupt images a probe of the decoders found crashing them.
inline std::vector<CorruptImage> corruptImages()
{
    std::vector<CorruptImage> cases;

    auto badCrc = rgbaPng(16, 16, quarters(16, 16));
    const size_t idat = find(badCrc, { 'I', 'D', 'A', 'T' });
    badCrc[idat + 3] ^= 0x5a; // inside the compressed data: the CRC no longer matches
    cases.push_back({ "PngWithBadCrc", badCrc });

    std::vector<uint8_t> notZlib = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    std::vector<uint8_t> header;
    put32(header, 16);
    put32(header, 16);
    header.insert(header.end(), { 8, 6, 0, 0, 0 });
    chunk(notZlib, "IHDR", header);
    std::vector<uint8_t> garbage(300);
    for (size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = uint8_t(i * 37 + 11);
    chunk(notZlib, "IDAT", garbage);
    chunk(notZlib, "IEND", {});
    cases.push_back({ "PngWhoseDataIsNotZlib", notZlib });

    auto cut = rgbaPng(2000, 2000, std::vector<uint8_t>(size_t(2000) * 2000 * 4, 0x7f));
    cut.resize(200);
    cases.push_back({ "Png2000x2000CutTo200Bytes", cut });

    auto scan = jpeg(64, 64, quarters(64, 64));
    const size_t sos = find(scan, { 0xff, 0xda });
    const size_t data = sos + ((scan[sos] << 8) | scan[sos + 1]);
    for (size_t i = data; i + 2 < scan.size(); ++i)
        scan[i] = uint8_t((i * 131) % 251) == 0xff ? 0xfe : uint8_t((i * 131) % 251);
    // Restart markers out of order inside the scan.
    scan[data + 40] = 0xff;
    scan[data + 41] = 0xd5;
    cases.push_back({ "JpegWithGarbageScan", scan });

    auto shortJpeg = jpeg(64, 64, quarters(64, 64));
    shortJpeg.resize(shortJpeg.size() / 2);
    cases.push_back({ "JpegCutShort", shortJpeg });
    return cases;
}
} // namespace imagebuilder
