// The board's sounds as make_sounds writes them: the same bytes on every run, so that two
// builds of one source install the same files; and each column told by its timbre alone from
// one speaker, where the balance between the ears is lost.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int Rows = 4;
constexpr int Columns = 4;
constexpr int SampleRate = 48000;
constexpr double Pi = 3.14159265358979323846;

// 0 <= row, col < 4; the maker numbers them from 1.
QString soundName(int row, int col)
{
    return QStringLiteral("casilla-%1-%2.wav").arg(row + 1).arg(col + 1);
}

QStringList allSoundNames()
{
    QStringList names;
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Columns; ++col)
            names << soundName(row, col);
    names.sort();
    return names;
}

// exit code, or -1 when the program did not run to its end
int runMakeSounds(const QString& folder)
{
    QProcess maker;
    maker.start(MAKE_SOUNDS_PROGRAM, {folder});
    if (!maker.waitForFinished(-1) || maker.exitStatus() != QProcess::NormalExit)
        return -1;
    return maker.exitCode();
}

quint32 little(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<quint8>(bytes[at + i]);
    return value;
}

// The file's two channels added, as one speaker or a mono headphone plays them; empty, with
// `why` set, when the file is not 16-bit stereo PCM at the board's rate.
std::vector<double> monoMix(const QByteArray& wav, QString& why)
{
    if (wav.size() < 44 || !wav.startsWith("RIFF") || wav.mid(8, 4) != "WAVE") {
        why = QStringLiteral("not a WAV file");
        return {};
    }
    qsizetype at = 12;
    qsizetype data = -1, dataBytes = 0;
    bool pcmStereo16 = false;
    while (at + 8 <= wav.size()) {
        const QByteArray id = wav.mid(at, 4);
        const qsizetype size = little(wav, at + 4, 4);
        if (id == "fmt ")
            pcmStereo16 = size >= 16 && little(wav, at + 8, 2) == 1 && little(wav, at + 10, 2) == 2
                && little(wav, at + 12, 4) == SampleRate && little(wav, at + 22, 2) == 16;
        if (id == "data") {
            data = at + 8;
            dataBytes = std::min(size, wav.size() - data);
            break;
        }
        at += 8 + size + (size & 1);
    }
    if (!pcmStereo16 || data < 0) {
        why = QStringLiteral("not 16-bit stereo PCM at %1 Hz").arg(SampleRate);
        return {};
    }
    std::vector<double> mono;
    for (qsizetype i = data; i + 4 <= data + dataBytes; i += 4) {
        const auto left = static_cast<std::int16_t>(little(wav, i, 2));
        const auto right = static_cast<std::int16_t>(little(wav, i + 2, 2));
        mono.push_back(double(left) + double(right));
    }
    return mono;
}

// The amplitude of one frequency in the samples, under a Hann window, so that a loud
// neighbour does not spill into a faint harmonic (Goertzel).
double amplitude(const std::vector<double>& x, double frequency)
{
    const double w = 2 * Pi * frequency / SampleRate;
    const double c = 2 * std::cos(w);
    const double n = double(x.size());
    double s1 = 0, s2 = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double hann = 0.5 - 0.5 * std::cos(2 * Pi * double(i) / (n - 1));
        const double s = x[i] * hann + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2));
}

// The strongest component from 200 Hz to 2 kHz, where every row's note lies, to a twentieth
// of a hertz: a sixth harmonic measured at six times a rough fundamental would miss its peak.
double fundamental(const std::vector<double>& x)
{
    auto strongestNear = [&x](double from, double to, double step) {
        double best = from, bestAmplitude = -1;
        for (double f = from; f <= to; f += step)
            if (const double a = amplitude(x, f); a > bestAmplitude) {
                bestAmplitude = a;
                best = f;
            }
        return best;
    };
    const double rough = strongestNear(200, 2000, 2);
    return strongestNear(rough - 2, rough + 2, 0.05);
}

// What a column sounds like at any pitch: the levels of harmonics 2 to 6 against the
// fundamental, in dB, the faintest held at -40 dB (the window's own floor is below it).
// Measured over the first 100 ms, where the struck and plucked voices still ring.
constexpr int Overtones = 5;
using Timbre = std::array<double, Overtones>;

Timbre timbreOf(std::vector<double> mono)
{
    mono.resize(std::min<std::size_t>(mono.size(), SampleRate / 10));
    const double f0 = fundamental(mono);
    const double base = amplitude(mono, f0);
    Timbre timbre{};
    for (int h = 0; h < Overtones; ++h)
        timbre[h] = std::max(-40.0, 20 * std::log10(amplitude(mono, f0 * (h + 2)) / base + 1e-12));
    return timbre;
}

double distance(const Timbre& a, const Timbre& b)
{
    double sum = 0;
    for (int h = 0; h < Overtones; ++h)
        sum += (a[h] - b[h]) * (a[h] - b[h]);
    return std::sqrt(sum);
}

QString describe(const Timbre& timbre)
{
    QStringList levels;
    for (double level : timbre)
        levels << QString::number(level, 'f', 1);
    return levels.join(QStringLiteral(" "));
}

} // namespace

class MakingSoundsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void makesTheSixteenSoundsOfTheBoard();
    void makingThemAgainWritesTheSameBytes_data();
    void makingThemAgainWritesTheSameBytes();
    void aMonoMixIsNamedItsColumnByTimbreAlone_data();
    void aMonoMixIsNamedItsColumnByTimbreAlone();

private:
    QTemporaryDir first_, second_;
    std::array<std::array<Timbre, Columns>, Rows> timbres_{};
};

void MakingSoundsTest::initTestCase()
{
    QVERIFY(first_.isValid() && second_.isValid());
    QCOMPARE(runMakeSounds(first_.path()), 0);
    QCOMPARE(runMakeSounds(second_.path()), 0);
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Columns; ++col) {
            QFile file(QDir(first_.path()).filePath(soundName(row, col)));
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
            QString why;
            const std::vector<double> mono = monoMix(file.readAll(), why);
            QVERIFY2(!mono.empty(), qPrintable(soundName(row, col) + ": " + why));
            timbres_[row][col] = timbreOf(mono);
        }
}

void MakingSoundsTest::makesTheSixteenSoundsOfTheBoard()
{
    QCOMPARE(QDir(first_.path()).entryList(QDir::Files, QDir::Name), allSoundNames());
}

void MakingSoundsTest::makingThemAgainWritesTheSameBytes_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : allSoundNames())
        QTest::newRow(qPrintable(name)) << name;
}

void MakingSoundsTest::makingThemAgainWritesTheSameBytes()
{
    QFETCH(QString, name);
    QFile first(QDir(first_.path()).filePath(name));
    QFile second(QDir(second_.path()).filePath(name));
    QVERIFY(first.open(QIODevice::ReadOnly));
    QVERIFY(second.open(QIODevice::ReadOnly));
    const QByteArray a = first.readAll();
    const QByteArray b = second.readAll();
    QCOMPARE(b.size(), a.size());
    qsizetype at = 0;
    while (at < a.size() && a[at] == b[at])
        ++at;
    QVERIFY2(at == a.size(), qPrintable(QStringLiteral("the runs differ first at byte %1").arg(at)));
}

void MakingSoundsTest::aMonoMixIsNamedItsColumnByTimbreAlone_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    for (int row = 0; row < Rows; ++row)
        for (int col = 0; col < Columns; ++col)
            QTest::addRow("row %d col %d", row + 1, col + 1) << row << col;
}

// The decoder knows each column as a listener who has learnt the board does: by its sounds
// at the other three pitches. It names a sound the column whose sounds there are nearest in
// timbre on average, and nearer by half than any other column's: a column that sounded like
// its neighbour, or changed its colour with the pitch, is named wrongly or by a hair.
void MakingSoundsTest::aMonoMixIsNamedItsColumnByTimbreAlone()
{
    QFETCH(int, row);
    QFETCH(int, col);
    std::array<double, Columns> apart{};
    for (int c = 0; c < Columns; ++c) {
        for (int r = 0; r < Rows; ++r)
            if (r != row)
                apart[c] += distance(timbres_[row][col], timbres_[r][c]) / (Rows - 1);
    }
    const int named = int(std::min_element(apart.begin(), apart.end()) - apart.begin());
    double nearestOther = INFINITY;
    for (int c = 0; c < Columns; ++c)
        if (c != col)
            nearestOther = std::min(nearestOther, apart[c]);
    QString table = QStringLiteral("overtones 2-6 (dB): %1\nmean distance to each column's other rows:")
                        .arg(describe(timbres_[row][col]));
    for (int c = 0; c < Columns; ++c)
        table += QStringLiteral(" %1").arg(apart[c], 0, 'f', 1);
    QVERIFY2(named == col, qPrintable(QStringLiteral("named column %1\n").arg(named + 1) + table));
    QVERIFY2(apart[col] < nearestOther / 2, qPrintable(QStringLiteral("told apart by a hair\n") + table));
}

QTEST_GUILESS_MAIN(MakingSoundsTest)
#include "tst_making_sounds.moc"
