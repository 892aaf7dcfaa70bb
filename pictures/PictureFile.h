#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QString>

#include <vector>

// The two picture formats the game ships, read here rather than by Qt's image reader: asked
// for a BMP, which has no plugin of its own, that reader loads and asks every image plugin in
// turn, and an ICO needs a plugin; either costs start-up time and memory for five small files.
// Uncompressed 1-, 4-, 8-, 24- and 32-bit pictures; PNG images inside an icon go to Qt's
// built-in PNG reader.

// Indexed8 up to 8 bits per pixel (Qt itself reads 1-bit ones as Mono), else RGB32; null if
// not such a BMP.
QImage readBmp(const QByteArray& file);
// Every image of the icon, ARGB32 with its mask applied; empty if not such an ICO.
std::vector<QImage> readIco(const QByteArray& file);

// From a file or resource path: null, or an empty icon, if it cannot be read.
QImage loadBmp(const QString& path);
QIcon loadIco(const QString& path);
