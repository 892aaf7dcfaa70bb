/*
 * Decodes BMP and ICO bytes into QImages by hand, with Qt's own reader used just for PNG data
 * inside an icon. Both formats meet in readDib: readBmp passes it the header behind the 14-byte
 * file header, readIco the slice of one directory entry. readDib checks sizes and ranges before it
 * touches palette or pixels, so a malformed picture comes back as nullopt, which the callers turn
 * into a null image. The load functions add file reading, and an unreadable file becomes empty
 * data that fails the first length check.
 */
#include "PictureFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPixmap>

#include <cstdint>
#include <optional>

namespace {

// Little-endian reads that fail, rather than read past the end, on a short file.
class Bytes {
public:
    explicit Bytes(const QByteArray& data) : data_(data) {}
    // The readers below check nothing themselves, so has() must first cover the whole span. A
    // negative count is refused too.
    bool has(qint64 at, qint64 count) const { return at >= 0 && count >= 0 && at + count <= data_.size(); }
    std::uint32_t u8(qint64 at) const { return std::uint8_t(data_[at]); }
    std::uint32_t u16(qint64 at) const { return u8(at) | u8(at + 1) << 8; }
    std::uint32_t u32(qint64 at) const { return u16(at) | u16(at + 2) << 16; }
    std::int32_t s32(qint64 at) const { return std::int32_t(u32(at)); }
    const uchar* at(qint64 offset) const { return reinterpret_cast<const uchar*>(data_.constData()) + offset; }

private:
    // Held by reference: the byte array must outlive this object.
    const QByteArray& data_;
};

int rowBytes(int width, int bitsPerPixel)
{
    // Rows are padded to whole 32-bit words: 5 pixels of 24 bits are 120 bits, rounded up to 4
    // words, 16 bytes.
    return int((qint64(width) * bitsPerPixel + 31) / 32 * 4);
}

// A device-independent bitmap: the header at `headerAt`, the palette after it, the pixels at
// `pixelsAt` (0: right after the palette). An icon's DIB is twice its height, the AND mask
// following the colour rows; `icon` reads that mask into the alpha channel.
std::optional<QImage> readDib(const Bytes& bytes, qint64 headerAt, qint64 pixelsAt, bool icon)
{
    // Forty bytes cover every header field read below.
    if (!bytes.has(headerAt, 40))
        return std::nullopt;
    const std::uint32_t headerSize = bytes.u32(headerAt);
    const int width = bytes.s32(headerAt + 4);
    const std::int32_t storedHeight = bytes.s32(headerAt + 8);
    const int bitsPerPixel = int(bytes.u16(headerAt + 14));
    const std::uint32_t compression = bytes.u32(headerAt + 16);
    const std::uint32_t coloursUsed = bytes.u32(headerAt + 32);
    const bool indexed = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8;
    if (headerSize < 40 || compression != 0 || (!indexed && bitsPerPixel != 24 && bitsPerPixel != 32))
        return std::nullopt;
    // Rows run bottom-up unless the height is negative; an icon's are always bottom-up.
    const bool bottomUp = icon || storedHeight > 0;
    // Widened before negating, since the lowest 32-bit height has no positive counterpart. An icon
    // storing 64 has 32 rows.
    const qint64 height = icon ? storedHeight / 2 : storedHeight < 0 ? -qint64(storedHeight) : storedHeight;
    // The cap of 16384 a side also keeps a 32-bit row at 65536 bytes, well inside an int.
    if (width <= 0 || height <= 0 || width > 0x4000 || height > 0x4000)
        return std::nullopt;

    // A count of 0 means the full palette, 16 entries at 4 bits. A count too large for int turns
    // negative and fails the has() below.
    const int colours = indexed ? (coloursUsed ? int(coloursUsed) : 1 << bitsPerPixel) : 0;
    const qint64 paletteAt = headerAt + headerSize;
    if (colours > 256 || !bytes.has(paletteAt, qint64(colours) * 4))
        return std::nullopt;
    QList<QRgb> palette;
    // Entries are stored blue, green, red and an ignored byte, hence the reversed offsets.
    for (int i = 0; i < colours; ++i)
        palette.append(qRgb(int(bytes.u8(paletteAt + 4 * i + 2)), int(bytes.u8(paletteAt + 4 * i + 1)),
                            int(bytes.u8(paletteAt + 4 * i))));
    if (pixelsAt == 0)
        pixelsAt = paletteAt + qint64(colours) * 4;
    const int stride = rowBytes(width, bitsPerPixel);
    const int maskStride = rowBytes(width, 1);
    const qint64 maskAt = pixelsAt + qint64(stride) * height;
    if (!bytes.has(pixelsAt, qint64(stride) * height) || (icon && !bytes.has(maskAt, qint64(maskStride) * height)))
        return std::nullopt;

    // An icon is expanded to ARGB32 even when indexed, because the mask needs an alpha channel to
    // go into.
    QImage image(width, height,
                 icon ? QImage::Format_ARGB32 : indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    if (indexed && !icon)
        image.setColorTable(palette);
    bool anyAlpha = false;
    for (int y = 0; y < height; ++y) {
        // Of 32 bottom-up rows, y = 0 reads stored row 31.
        const uchar* row = bytes.at(pixelsAt + qint64(stride) * (bottomUp ? height - 1 - y : y));
        uchar* indices = image.scanLine(y);
        auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            if (indexed) {
                // The leftmost pixel sits in the highest bits: at 4 bits x = 5 is the low half of
                // byte 2, at 1 bit x = 10 is bit 5 of byte 1.
                const int index = bitsPerPixel == 8 ? row[x]
                                  : bitsPerPixel == 4 ? row[x / 2] >> (x % 2 ? 0 : 4) & 0xf
                                                      : row[x / 8] >> (7 - x % 8) & 1;
                // A short palette may not cover every index; one index beyond it rejects the
                // picture before the lookup.
                if (index >= colours)
                    return std::nullopt;
                if (icon)
                    pixels[x] = palette[index];
                else
                    indices[x] = uchar(index);
            } else if (bitsPerPixel == 24) {
                pixels[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            } else {
                pixels[x] = icon ? qRgba(row[4 * x + 2], row[4 * x + 1], row[4 * x], row[4 * x + 3])
                                  : qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
                // A single non-zero alpha byte makes a 32-bit icon keep its own alpha and ignore
                // the mask. With all of them zero it would be invisible, so the mask decides.
                anyAlpha = anyAlpha || row[4 * x + 3] != 0;
            }
        }
    }
    // Where an icon has no alpha of its own, its mask says what is see-through (a set bit).
    if (icon && !(bitsPerPixel == 32 && anyAlpha)) {
        for (int y = 0; y < height; ++y) {
            const uchar* mask = bytes.at(maskAt + qint64(maskStride) * (height - 1 - y));
            auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const bool clear = mask[x / 8] >> (7 - x % 8) & 1;
                pixels[x] = clear ? pixels[x] & 0x00ffffffu : pixels[x] | 0xff000000u;
            }
        }
    }
    return image;
}

QImage readPng(const QByteArray& data)
{
    QBuffer buffer;
    // Set before opening, as QBuffer ignores setData() while open.
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // PNG is built into Qt; named, with detection off, no plugin is asked.
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read().convertToFormat(QImage::Format_ARGB32);
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QImage readBmp(const QByteArray& file)
{
    const Bytes bytes(file);
    if (!bytes.has(0, 14) || file[0] != 'B' || file[1] != 'M')
        return {};
    return readDib(bytes, 14, bytes.u32(10), false).value_or(QImage());
}

std::vector<QImage> readIco(const QByteArray& file)
{
    const Bytes bytes(file);
    if (!bytes.has(0, 6) || bytes.u16(0) != 0 || bytes.u16(2) != 1)
        return {};
    const int count = int(bytes.u16(4));
    std::vector<QImage> images;
    for (int i = 0; i < count; ++i) {
        // Six header bytes, then 16 per entry: the third starts at 38.
        const qint64 entry = 6 + 16 * qint64(i);
        if (!bytes.has(entry, 16))
            return {};
        const qint64 size = bytes.u32(entry + 8);
        const qint64 offset = bytes.u32(entry + 12);
        // Checked first because mid() would silently shorten a range that runs past the end.
        if (!bytes.has(offset, size) || size < 8)
            return {};
        const QByteArray data = file.mid(offset, size);
        // Data without the PNG signature is a DIB with no file header, so it starts at 0 and its
        // pixels follow the palette.
        const QImage image = data.startsWith("\x89PNG") ? readPng(data)
                                                         : readDib(Bytes(data), 0, 0, true).value_or(QImage());
        // One bad image discards the whole icon, never leaving a partial set.
        if (image.isNull())
            return {};
        images.push_back(image);
    }
    return images;
}

QImage loadBmp(const QString& path)
{
    return readBmp(readAll(path));
}

QIcon loadIco(const QString& path)
{
    QIcon icon;
    // QPixmap needs the application object to exist already.
    for (const QImage& image : readIco(readAll(path)))
        icon.addPixmap(QPixmap::fromImage(image));
    return icon;
}
