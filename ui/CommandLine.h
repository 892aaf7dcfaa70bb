#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the command line asks of this start, once Qt has taken its own options out of it.
struct CommandLine {
    bool sounds = false;          // --sonido: the board's sounds on for this start only
    std::optional<int> exitCode;  // set when the program ends here: 0 for help or version, 2 for a mistake
    QString output;               // for stdout: the help or the version
    QString errors;               // for stderr: what was wrong, and where to look
};

// arguments as QCoreApplication::arguments() gives them, the program first; needs the
// application object. --help-all prints Qt's help, its own options included, and ends the
// program at once with status 0, as Qt does.
CommandLine readCommandLine(const QStringList& arguments);

// Writes line's output to stdout and its errors to stderr; returns its exit code (0 if none).
int finish(const CommandLine& line);
