/*
 * Builds a PNG in memory by appending the signature and then the header, data and end chunks to
 * one byte vector. The rows, each with a filter byte in front, pass as a whole through
 * storedZlib() and are then wrapped by putChunk(). Two checksums are kept apart: Adler-32 covers
 * the raw rows inside the zlib stream, CRC-32 covers each chunk as written.
 */
#include "png_file.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0)
{
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Inverting here and again on return cancels out between calls, so an earlier result passed in
    // as crc carries the checksum on over more bytes.
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::uint32_t adler32(const Bytes& data)
{
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        // Reducing at every byte keeps both sums below 65521, so each fits its 16-bit half of the
        // result.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void putBig32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putChunk(Bytes& out, std::string_view type, const Bytes& body)
{
    putBig32(out, static_cast<std::uint32_t>(body.size()));
    // Taken after the length is written, because a chunk's CRC covers its type and body but not
    // its length.
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), body.begin(), body.end());
    putBig32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored deflate blocks, at most 65535 bytes each.
Bytes storedZlib(const Bytes& raw)
{
    // The zlib header: read as one big-endian number, 30721, it has to be a multiple of 31.
    Bytes out = {0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so empty input still gets its final block. 70000 bytes become
    // two blocks, 65535 and 4465 long.
    do {
        const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
        const bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(length));
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        // The length goes low byte first and is followed by its complement, which a decoder
        // compares with it; the Adler-32 at the end is big-endian.
        out.push_back(static_cast<std::uint8_t>(~length));
        out.push_back(static_cast<std::uint8_t>(~length >> 8));
        out.insert(out.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + length));
        at += length;
    } while (at < raw.size());
    putBig32(out, adler32(raw));
    return out;
}

} // namespace

Bytes rgbaPng(const RgbaPicture& picture)
{
    if (picture.width <= 0 || picture.height <= 0
        || picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
        throw std::invalid_argument("an RGBA picture needs width x height x 4 bytes");
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    Bytes header;
    putBig32(header, static_cast<std::uint32_t>(picture.width));
    putBig32(header, static_cast<std::uint32_t>(picture.height));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, no filter method, no interlace
    putChunk(out, "IHDR", header);

    Bytes raw;
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 4;
    for (int y = 0; y < picture.height; ++y) {
        raw.push_back(0); // no filter
        const auto row = picture.rgba.begin() + static_cast<long>(y * rowBytes);
        raw.insert(raw.end(), row, row + static_cast<long>(rowBytes));
    }
    putChunk(out, "IDAT", storedZlib(raw));
    putChunk(out, "IEND", {});
    return out;
}
