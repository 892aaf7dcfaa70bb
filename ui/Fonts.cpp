#include "Fonts.h"

QFont formFont(const QString& family, int pixelHeight, bool bold)
{
    const bool designed = family == QLatin1String("MS Sans Serif") || family == QLatin1String("Arial");
    QFont font(designed ? QStringLiteral("Liberation Sans") : family);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    // Fall back by metrics, never to a wider face that would clip the status line.
    font.setStyleHint(QFont::SansSerif);
    return font;
}
