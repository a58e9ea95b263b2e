#include "platform/storage/PngWriter.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <new>

#include "platform/support/Errors.h"

namespace {

// libpng reports through longjmp, past these frames: the appends below catch
// what they throw themselves rather than let it cross libpng.
void Append(png_structp png, png_bytep data, png_size_t length) {
    std::string* out = static_cast<std::string*>(png_get_io_ptr(png));
    try {
        out->append(reinterpret_cast<const char*>(data), length);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void Flush(png_structp) {}

// Quiet: the caller reports a failure in its own words.
void Warn(png_structp, png_const_charp) {}
void Fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

}  // namespace

status_t EncodeIndexedPng(const uint8* pixels, int32 width, int32 height, int32 bytesPerRow,
                          const rgb_color* colors, int32 colorCount, std::string* out) {
    if (out == nullptr || pixels == nullptr || width < 1 || height < 1 || bytesPerRow < width ||
        colors == nullptr || colorCount < 1 || colorCount > 256) {
        return B_BAD_VALUE;
    }
    png_color palette[256];
    for (int32 i = 0; i < colorCount; i++)
        palette[i] = png_color{colors[i].red, colors[i].green, colors[i].blue};

    const size_t before = out->size();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, Fail, Warn);
    if (png == nullptr)
        return B_NO_MEMORY;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return B_NO_MEMORY;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out->resize(before);
        return B_ERROR;
    }
    png_set_write_fn(png, out, Append, Flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, colorCount);
    // Colour-mapped pictures compress best unfiltered.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    // Runs of one index, black above all, are what these pictures hold: run-length
    // matching finds them at a fraction of the cost of a full search.
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (int32 y = 0; y < height; y++)
        png_write_row(png, pixels + static_cast<size_t>(y) * bytesPerRow);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return B_OK;
}
