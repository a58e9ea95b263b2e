// The least a thumbnail can cost, as a peer for kvarnel-convert --thumbnail: the file read
// whole, the first mesh's vertices parsed with std::from_chars, each plotted as one pixel
// of a SIZE-pixel 8-bit picture seen along Z, and the picture written as a palette PNG
// with libpng (run-length matching, as the converter's).
// Usage: floor_thumbnail INPUT OUTPUT.png SIZE
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// An unreadable file gives an empty string, in which main finds no vertex count and returns 1.
std::string ReadWhole(const char* path) {
    std::string bytes;
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return bytes;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // One read may deliver fewer bytes than asked for, so it repeats until the buffer is full. End
    // of file or an error stops it early, and the resize below drops the unfilled tail.
    while (done < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    close(fd);
    return bytes;
}

// The number after the next key from at, which moves past it.
bool Next(std::string_view text, size_t& at, std::string_view key, float& value) {
    // A missing key leaves at as npos, from which later searches also find nothing.
    at = text.find(key, at);
    if (at == std::string_view::npos)
        return false;
    at += key.size();
    // std::from_chars does not skip leading blanks itself.
    while (at < text.size() && text[at] == ' ')
        at++;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    at = static_cast<size_t>(end - text.data());
    return error == std::errc();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const int size = std::atoi(argv[3]);
    const std::string bytes = ReadWhole(argv[1]);
    const std::string_view text(bytes);
    size_t at = text.find("Vertices:");
    if (at == std::string_view::npos || size < 1)
        return 1;
    float count = 0;
    // If no number follows, count stays 0, the loop below reads no vertices and the picture is all
    // background.
    Next(text, at, "Vertices:", count);
    std::vector<float> xy;
    // Starting at the list keeps an earlier "X:" from being taken for a coordinate.
    at = text.find("Vertex list", at);
    for (int i = 0; i < static_cast<int>(count) && at != std::string_view::npos; i++) {
        float x, y, z;
        // Each search starts where the last one ended, so the keys must be asked for in file
        // order. z is not plotted, but a vertex without it ends the list.
        if (!Next(text, at, "X:", x) || !Next(text, at, "Y:", y) || !Next(text, at, "Z:", z))
            break;
        xy.push_back(x);
        xy.push_back(y);
    }
    // One scale for both axes keeps the model's proportions.
    float largest = 0;
    for (float v : xy)
        largest = std::max(largest, std::abs(v));
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size, 0);
    // With SIZE 256, half is 127.5: x = -largest lands in column 0 and x = largest in column 255,
    // so the index stays inside the picture.
    const float half = (size - 1) / 2.0f;
    for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        const int px = static_cast<int>(half + xy[i] / (largest > 0 ? largest : 1) * half);
        // Subtracted because rows count downwards while y grows upwards.
        const int py = static_cast<int>(half - xy[i + 1] / (largest > 0 ? largest : 1) * half);
        pixels[static_cast<size_t>(py) * size + px] = 215;
    }

    FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr)
        return 3;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error in the calls below by jumping back here.
    if (setjmp(png_jmpbuf(png)))
        return 3;
    png_init_io(png, out);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[256];
    // Index i is grey level i, so plotted points show as light grey on black.
    for (int i = 0; i < 256; i++)
        palette[i] =
            png_color{static_cast<png_byte>(i), static_cast<png_byte>(i), static_cast<png_byte>(i)};
    png_set_PLTE(png, info, palette, 256);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    for (int y = 0; y < size; y++)
        png_write_row(png, pixels.data() + static_cast<size_t>(y) * size);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered bytes, so a failed last write still shows in the exit code.
    return std::fclose(out) == 0 ? 0 : 3;
}
