#pragma once

#include <QByteArray>
#include <QString>

// Little-endian fields of the Windows picture formats; 0 past the end, so a
// short file fails the comparison that reads it rather than the test run.
quint16 field16(const QByteArray& bytes, qsizetype offset);
quint32 field32(const QByteArray& bytes, qsizetype offset);

// The committed picture as built into the program (":/pictures/<name>");
// empty when it is missing.
QByteArray pictureBytes(const QString& name);
