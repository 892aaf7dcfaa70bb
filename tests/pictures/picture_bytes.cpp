/*
 * Reads pictures built into the program as raw bytes and assembles little-endian numbers from
 * them, checking the range before each access.
 */
#include "picture_bytes.h"

#include <QFile>

quint16 field16(const QByteArray& bytes, qsizetype offset)
{
    if (offset < 0 || offset + 2 > bytes.size())
        return 0;
    // The casts to quint8 keep bytes from 0x80 up from sign-extending over the other half.
    return static_cast<quint16>(static_cast<quint8>(bytes[offset])
                                | static_cast<quint8>(bytes[offset + 1]) << 8);
}

quint32 field32(const QByteArray& bytes, qsizetype offset)
{
    if (offset < 0 || offset + 4 > bytes.size())
        return 0;
    return field16(bytes, offset) | static_cast<quint32>(field16(bytes, offset + 2)) << 16;
}

QByteArray pictureBytes(const QString& name)
{
    QFile file(QStringLiteral(":/pictures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}
