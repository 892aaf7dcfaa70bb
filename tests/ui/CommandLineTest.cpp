// What the command line asks of a start, and that the manual pages and the menu entry offer
// the options the program really has.
#include "CommandLine.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

const QString program = QStringLiteral("/usr/games/brindel");

// An unreadable or missing file comes back as an empty string and fails nothing here, so each
// caller needs a check that empty text cannot pass.
QString sourceFile(const QString& path)
{
    QFile file(QStringLiteral(BRINDEL_SOURCE_DIR "/") + path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The long options the program's own help lists, without their dashes.
QSet<QString> optionsInTheHelp()
{
    const CommandLine help = readCommandLine({program, QStringLiteral("--help")});
    QSet<QString> options;
    // Multiline mode lets ^ match at each line, and the short form is optional: "  -h, --help
    // ..." gives "help", while a line that starts with "  --sonido" gives "sonido". The capture
    // stops at the first blank, so the description is left out.
    static const QRegularExpression optionLine(QStringLiteral("^ +(?:-\\w, )?--([\\w-]+)"),
                                               QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& match : optionLine.globalMatch(help.output))
        options.insert(match.captured(1));
    return options;
}

// The long options a section of a manual page's source names (roff writes "-" as "\-").
QSet<QString> optionsInSection(const QString& page, const QString& heading)
{
    // The newline belongs to the search text, so a longer heading that merely begins with the same
    // words is not taken for this one.
    const QString start = QStringLiteral(".SH ") + heading + QLatin1Char('\n');
    const qsizetype from = page.indexOf(start);
    if (from < 0)
        return {};
    const qsizetype to = page.indexOf(QStringLiteral("\n.SH "), from + start.size());
    // The last section of a page has no heading after it; a length of -1 then takes everything up
    // to the end.
    const QString section = page.mid(from, to < 0 ? -1 : to - from);
    QSet<QString> options;
    // Once C++ has read the escapes, the pattern looks for roff's "\-\-" and then word characters
    // or further "\-" pairs. "\-\-help\-all" is captured as "help\-all" and stored as "help-all";
    // an option named twice counts once.
    static const QRegularExpression option(QStringLiteral("\\\\-\\\\-((?:\\w|\\\\-)+)"));
    for (const QRegularExpressionMatch& match : option.globalMatch(section))
        options.insert(match.captured(1).replace(QStringLiteral("\\-"), QStringLiteral("-")));
    return options;
}

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void soundsAreOnOnlyWhenAsked_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("sounds");
        QTest::newRow("nothing") << QStringList{} << false;
        QTest::newRow("--sonido") << QStringList{"--sonido"} << true;
        QTest::newRow("-sonido, as Qt's own options are written") << QStringList{"-sonido"} << true;
    }
    void soundsAreOnOnlyWhenAsked()
    {
        QFETCH(QStringList, options);
        QFETCH(bool, sounds);
        const CommandLine line = readCommandLine(QStringList{program} + options);
        QVERIFY2(!line.exitCode, qPrintable(line.errors));
        QCOMPARE(line.output, QString());
        QCOMPARE(line.sounds, sounds);
    }

    void manualPagesListEveryOptionAndNoOther_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("heading");
        QTest::newRow("English synopsis") << "packaging/desktop/brindel.6" << "SYNOPSIS";
        QTest::newRow("English options") << "packaging/desktop/brindel.6" << "OPTIONS";
        QTest::newRow("Spanish synopsis") << "packaging/desktop/brindel.es.6" << "SINOPSIS";
        QTest::newRow("Spanish options") << "packaging/desktop/brindel.es.6" << "OPCIONES";
    }
    void manualPagesListEveryOptionAndNoOther()
    {
        QFETCH(QString, page);
        QFETCH(QString, heading);
        const QSet<QString> real = optionsInTheHelp();
        // If the help pattern stopped matching, an empty set could equal an empty section and the
        // test would pass; one option known to exist rules that out.
        QVERIFY2(real.contains(QStringLiteral("sonido")), qPrintable(real.values().join(u' ')));
        const QString text = sourceFile(page);
        QVERIFY2(!text.isEmpty(), qPrintable(page));
        // Equality of the sets catches both an option the page forgot and one the program does not
        // have.
        QCOMPARE(optionsInSection(text, heading), real);
    }

    void menuEntryStartsTheProgramWithOptionsItHas()
    {
        const QString entry = sourceFile(QStringLiteral("packaging/desktop/brindel.desktop.in"));
        // The blank and the text after the first word are required, so an Exec line that names
        // only the program is passed over.
        static const QRegularExpression exec(QStringLiteral("^Exec=\\S+ (.+)$"), QRegularExpression::MultilineOption);
        int withOptions = 0;
        for (const QRegularExpressionMatch& match : exec.globalMatch(entry)) {
            const QStringList options = match.captured(1).split(u' ', Qt::SkipEmptyParts);
            const CommandLine line = readCommandLine(QStringList{program} + options);
            QVERIFY2(!line.exitCode, qPrintable(match.captured(0) + QLatin1Char('\n') + line.errors));
            ++withOptions;
        }
        // With no matching line, or no file, the loop checks nothing at all; the count turns that
        // into a failure.
        QVERIFY2(withOptions > 0, "the menu entry has no action that starts the game with an option");
    }
};

// No window is made here, so a core application is enough and the test needs no display.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "CommandLineTest.moc"
