/*
 * Builds Windows bitmap and icon files in memory as little-endian bytes, and writes finished
 * buffers to disk. Each format function works out its row and pixel sizes first, because the
 * headers state them ahead of the data. It then appends headers, palette and bottom-up rows in
 * turn. Nothing is patched afterwards, so the order of the put calls is the file layout.
 */
#include "image_files.h"

#include <fstream>
#include <stdexcept>

namespace {

constexpr std::uint32_t fileHeaderSize = 14;
constexpr std::uint32_t infoHeaderSize = 40;
constexpr std::uint32_t pixelsPerMetre = 3780; // 96 dots per inch
constexpr std::uint8_t iconTransparent = 16;

void put16(Bytes& out, std::uint32_t v)
{
    // Low byte first: 0x1234 goes out as 0x34, 0x12. Bits above the sixteenth are dropped
    // silently.
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(Bytes& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Rows of every bitmap, colour or mask, are padded to whole 32-bit words.
std::uint32_t rowBytes(int width, int bitsPerPixel)
{
    // Rounds the bits up to whole words and then counts bytes: 66 pixels at 8 bits are 528 bits,
    // which take 17 words, or 68 bytes.
    return (static_cast<std::uint32_t>(width) * bitsPerPixel + 31) / 32 * 4;
}

void putFileHeader(Bytes& out, std::uint32_t paletteBytes, std::uint32_t pixelBytes)
{
    // Where the pixels start: 14 + 40 + 1024 = 1078 with a full palette, 54 without one.
    const std::uint32_t offset = fileHeaderSize + infoHeaderSize + paletteBytes;
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + pixelBytes);
    put32(out, 0);
    put32(out, offset);
}

// An icon image stores twice its height: the colour rows, then the mask rows.
void putInfoHeader(Bytes& out, int width, int storedHeight, int bitsPerPixel,
                   std::uint32_t pixelBytes, std::uint32_t coloursUsed)
{
    put32(out, infoHeaderSize);
    put32(out, static_cast<std::uint32_t>(width));
    put32(out, static_cast<std::uint32_t>(storedHeight));
    put16(out, 1);
    put16(out, static_cast<std::uint32_t>(bitsPerPixel));
    put32(out, 0); // BI_RGB: no compression
    put32(out, pixelBytes);
    put32(out, pixelsPerMetre);
    put32(out, pixelsPerMetre);
    put32(out, coloursUsed);
    put32(out, 0);
}

void putPalette(Bytes& out, const std::vector<Rgb>& palette, std::size_t entries)
{
    for (std::size_t i = 0; i < entries; ++i) {
        // Short palettes are filled up with default entries and longer ones are cut at the
        // requested count, which is how the icon's see-through entry stays out of the file.
        // Entries are stored blue, green, red, then a zero byte.
        const Rgb c = i < palette.size() ? palette[i] : Rgb{};
        out.insert(out.end(), {c.b, c.g, c.r, 0});
    }
}

void padRow(Bytes& out, std::size_t rowStart, std::uint32_t stride)
{
    // The row must not be longer than the stride, or this would cut pixels off; callers take the
    // stride from rowBytes for the same width and depth.
    out.resize(rowStart + stride, 0);
}

} // namespace

Bytes indexedBitmap(const PalettePicture& picture)
{
    if (picture.palette().size() > 256)
        throw std::invalid_argument("an 8-bit bitmap holds at most 256 colours");
    const std::uint32_t stride = rowBytes(picture.width(), 8);
    const std::uint32_t pixelBytes = stride * picture.height();
    Bytes out;
    putFileHeader(out, 256 * 4, pixelBytes);
    putInfoHeader(out, picture.width(), picture.height(), 8, pixelBytes, 256);
    putPalette(out, picture.palette(), 256);
    for (int y = picture.height() - 1; y >= 0; --y) { // bitmaps are stored bottom-up
        const std::size_t start = out.size();
        for (int x = 0; x < picture.width(); ++x)
            out.push_back(picture.at(x, y));
        padRow(out, start, stride);
    }
    return out;
}

Bytes trueColourBitmap(const PalettePicture& picture)
{
    const std::uint32_t stride = rowBytes(picture.width(), 24);
    const std::uint32_t pixelBytes = stride * picture.height();
    Bytes out;
    putFileHeader(out, 0, pixelBytes);
    putInfoHeader(out, picture.width(), picture.height(), 24, pixelBytes, 0);
    for (int y = picture.height() - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < picture.width(); ++x) {
            const Rgb c = picture.colourAt(x, y);
            out.insert(out.end(), {c.b, c.g, c.r});
        }
        padRow(out, start, stride);
    }
    return out;
}

namespace {

void putIconColours(Bytes& out, const PalettePicture& picture)
{
    const std::uint32_t stride = rowBytes(picture.width(), 4);
    for (int y = picture.height() - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < picture.width(); x += 2) {
            auto colour = [&](int px) -> std::uint8_t {
                if (px >= picture.width())
                    return 0;
                const std::uint8_t i = picture.at(px, y);
                // Index 16 would not fit in four bits, so it must be replaced before packing.
                // Entry 0 has to be black for the masked pixels to leave the background unchanged.
                return i == iconTransparent ? 0 : i; // black under the mask leaves the desktop as it is
            };
            // The left pixel takes the high half: colours 3 and 10 make 0x3A. In an odd width the
            // last byte's low half is 0.
            out.push_back(static_cast<std::uint8_t>(colour(x) << 4 | colour(x + 1)));
        }
        padRow(out, start, stride);
    }
}

void putIconMask(Bytes& out, const PalettePicture& picture)
{
    const std::uint32_t stride = rowBytes(picture.width(), 1);
    for (int y = picture.height() - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < picture.width(); x += 8) {
            std::uint8_t bits = 0;
            for (int b = 0; b < 8 && x + b < picture.width(); ++b)
                if (picture.at(x + b, y) == iconTransparent)
                    bits |= static_cast<std::uint8_t>(0x80 >> b);
            out.push_back(bits);
        }
        padRow(out, start, stride);
    }
}

} // namespace

Bytes sixteenColourIcon(const PalettePicture& picture)
{
    // The directory keeps each side in a single byte, where 0 would be read as 256.
    if (picture.palette().size() != 17 || picture.width() > 255 || picture.height() > 255)
        throw std::invalid_argument("an icon takes 16 colours and see-through, at most 255 pixels a side");
    // Must equal what putIconColours and putIconMask append. A 32 by 32 icon has 16 * 32 + 4 * 32
    // = 640 bytes of pixels, so imageBytes is 40 + 64 + 640 = 744.
    const std::uint32_t pixelBytes = rowBytes(picture.width(), 4) * picture.height()
        + rowBytes(picture.width(), 1) * picture.height();
    const std::uint32_t imageBytes = infoHeaderSize + 16 * 4 + pixelBytes;
    constexpr std::uint32_t directoryBytes = 6 + 16;

    Bytes out;
    put16(out, 0);
    put16(out, 1); // an icon, not a cursor
    put16(out, 1); // one image
    out.push_back(static_cast<std::uint8_t>(picture.width()));
    out.push_back(static_cast<std::uint8_t>(picture.height()));
    out.push_back(16);
    out.push_back(0);
    put16(out, 1);
    put16(out, 4);
    put32(out, imageBytes);
    // The image starts right after the 22 directory bytes, so nothing may be inserted between the
    // two.
    put32(out, directoryBytes);

    putInfoHeader(out, picture.width(), 2 * picture.height(), 4, pixelBytes, 16);
    putPalette(out, picture.palette(), 16);
    putIconColours(out, picture);
    putIconMask(out, picture);
    return out;
}

void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late failure such as a full disk shows in the stream state
    // before the check. A file that never opened fails the same check.
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path);
}
