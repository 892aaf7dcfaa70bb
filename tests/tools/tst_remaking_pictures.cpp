// The committed pictures are exactly what make_pictures paints, so anyone can
// change a picture's code and get the same files back.

#include "picture_bytes.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Kept in name order, because the folder listing it is compared with is sorted by name and the two
// lists must match element by element. It also supplies the rows of the byte comparison, so a name
// added here is checked in both tests.
const QStringList pictureNames = {
    "brindel.ico", "celda_apagada.bmp", "celda_encendida.bmp", "jugar.bmp", "salir.bmp",
};

// exit code, or -1 when the program did not run to its end
int runMakePictures(const QStringList& arguments)
{
    QProcess maker;
    maker.start(MAKE_PICTURES_PROGRAM, arguments);
    // The wait has no time limit. A program that never started also makes it return false, so that
    // case gives -1 just as a crash does.
    if (!maker.waitForFinished(-1) || maker.exitStatus() != QProcess::NormalExit)
        return -1;
    return maker.exitCode();
}

} // namespace

class RemakingPicturesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void remakesExactlyTheFiveCommittedFiles();
    void remadePictureMatchesTheCommittedOneByteForByte_data();
    void remadePictureMatchesTheCommittedOneByteForByte();
    void refusesToRunWithoutAnOutputFolder();
    void reportsAFolderItCannotWriteInto();

private:
    QTemporaryDir folder_;
};

void RemakingPicturesTest::initTestCase()
{
    QVERIFY(folder_.isValid());
    QCOMPARE(runMakePictures({folder_.path()}), 0);
}

void RemakingPicturesTest::remakesExactlyTheFiveCommittedFiles()
{
    QCOMPARE(QDir(folder_.path()).entryList(QDir::Files, QDir::Name), pictureNames);
}

void RemakingPicturesTest::remadePictureMatchesTheCommittedOneByteForByte_data()
{
    QTest::addColumn<QString>("name");
    for (const QString& name : pictureNames)
        QTest::newRow(qPrintable(name)) << name;
}

void RemakingPicturesTest::remadePictureMatchesTheCommittedOneByteForByte()
{
    QFETCH(QString, name);
    QFile remade(QDir(folder_.path()).filePath(name));
    QVERIFY(remade.open(QIODevice::ReadOnly));
    const QByteArray committed = pictureBytes(name);
    // Without this check, a name missing from the resources would match a remade file of zero
    // bytes.
    QVERIFY2(!committed.isEmpty(), "not in the resources");
    const QByteArray made = remade.readAll();
    QCOMPARE(made.size(), committed.size());
    qsizetype first = 0;
    // The sizes are already known to be equal, so one bound serves both arrays. If bytes 0 to 9
    // match and byte 10 differs, the loop stops with first at 10; it reaches the size only when
    // every byte matches.
    while (first < made.size() && made[first] == committed[first])
        ++first;
    QVERIFY2(first == made.size(),
             qPrintable(QString("first difference at byte %1; run the `pictures` target and "
                                "commit the result").arg(first)));
}

void RemakingPicturesTest::refusesToRunWithoutAnOutputFolder()
{
    // Greater than zero, not merely nonzero: a crash or a failed start gives -1 and must not pass
    // for a refusal.
    QVERIFY(runMakePictures({}) > 0);
}

void RemakingPicturesTest::reportsAFolderItCannotWriteInto()
{
    QVERIFY(runMakePictures({QDir(folder_.path()).filePath("no/such/folder")}) > 0);
}

QTEST_GUILESS_MAIN(RemakingPicturesTest)
#include "tst_remaking_pictures.moc"
