#include "SpokenWords.h"

// Lengths measured with espeak-ng's Spanish voice at a screen reader's default rate (175 words
// a minute), the longest of the 16 cells: "Fila 4 columna 4" 1.83 s, "4 4" 1.12 s. A comma
// would cost a pause of a quarter of a second.
QString spokenStep(int col, int row, int litMs)
{
    if (litMs >= 2000)
        return QStringLiteral("Fila %1 columna %2").arg(row + 1).arg(col + 1);
    return QStringLiteral("%1 %2").arg(row + 1).arg(col + 1);
}

QString spokenAnswer(int done, int of)
{
    return QStringLiteral("%1 de %2").arg(done).arg(of);
}

QString spokenMachineTurn()
{
    // 0.77 s: said before the second that precedes the first step.
    return QStringLiteral("Máquina");
}

QString spokenPlayerTurn()
{
    return QStringLiteral("Te toca");
}

QString spokenCellSounds(bool on, bool heard)
{
    if (!on)
        return QStringLiteral("Sonido de las casillas: desactivado");
    return heard ? QStringLiteral("Sonido de las casillas: activado")
                 : QStringLiteral("Sonido de las casillas: no disponible");
}
