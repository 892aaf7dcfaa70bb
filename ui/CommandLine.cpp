#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>

namespace {

// The status GNU tools and the shell's built-ins give for a command line they cannot use,
// so that a script can tell it from a game that ran.
constexpr int misuse = 2;

// The option as the player typed it, for the message: Qt reports only its name.
QString asTyped(const QString& name, const QStringList& arguments)
{
    for (const QString& argument : arguments.mid(1)) {
        const QString typed = argument.section(QLatin1Char('='), 0, 0);
        if (typed.startsWith(QLatin1Char('-')) && typed.mid(typed.startsWith(QLatin1String("--")) ? 2 : 1) == name)
            return typed;
    }
    return QLatin1String("--") + name;
}

CommandLine mistake(const QString& program, const QString& what)
{
    CommandLine line;
    line.exitCode = misuse;
    line.errors = QStringLiteral("%1: %2\nPruebe «%1 --help» para ver las opciones.\n").arg(program, what);
    return line;
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments)
{
    const QString program = QFileInfo(arguments.value(0, QStringLiteral("brindel"))).fileName();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Juego de memoria: repita la secuencia de casillas que ilumina la máquina."));
    // As Qt's own options are written (-platform, -style): -sonido is --sonido, not six letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption sounds(QStringLiteral("sonido"),
        QStringLiteral("Empieza con los sonidos de las casillas activados."));
    parser.addOption(sounds);

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return mistake(program, QStringLiteral("opción desconocida: %1").arg(asTyped(unknown.first(), arguments)));
        return mistake(program, parser.errorText());
    }
    // The game opens no files: a word here is an option without its dashes, or a slip.
    if (!parser.positionalArguments().isEmpty())
        return mistake(program, QStringLiteral("argumento inesperado: %1").arg(parser.positionalArguments().first()));

    // Version, help, then Qt's whole help: the order Qt itself answers them in.
    CommandLine line;
    if (parser.isSet(version)) {
        line.exitCode = 0;
        line.output = QStringLiteral("%1 %2\n").arg(program, QStringLiteral(BRINDEL_VERSION));
    } else if (parser.isSet(help)) {
        line.exitCode = 0;
        line.output = parser.helpText();
    } else if (parser.isSet(QStringLiteral("help-all"))) {
        // Qt keeps the text of its own options to this call, which prints it and exits.
        parser.process(arguments);
    } else {
        line.sounds = parser.isSet(sounds);
    }
    return line;
}

int finish(const CommandLine& line)
{
    std::fputs(line.output.toUtf8().constData(), stdout);
    std::fputs(line.errors.toUtf8().constData(), stderr);
    return line.exitCode.value_or(0);
}
