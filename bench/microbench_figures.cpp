/*
 * Runs a benchmark program as a separate process, has it write JSON to a temporary file, and turns
 * that file into samples grouped by benchmark name. A failed run, a benchmark's own error, an
 * unexpected unit or an empty result throws, so a returned map holds at least one sample.
 */
#include "microbench_figures.h"

#include "process.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <stdexcept>

using namespace std::chrono_literals;

namespace brindel::bench {

std::map<std::string, std::vector<double>> measureMicrobench(const std::string& program, int repetitions,
                                                              bool quick)
{
    // Removes the directory and the results in it when it goes out of scope, on a throw as well,
    // so the file has to be read before returning.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("figures.json"));
    std::vector<std::string> args{"--benchmark_out=" + out.toStdString(), "--benchmark_out_format=json",
                                  "--benchmark_repetitions=" + std::to_string(repetitions)};
    if (quick)
        args.push_back("--benchmark_min_time=0.001");
    e2e::Process run(program, args, {{"QT_QPA_PLATFORM", "offscreen"}});
    const auto exit = run.waitExit(300s);
    if (exit != 0)
        throw std::runtime_error(program + " failed:\n" + run.output());
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(program + " wrote no results:\n" + run.output());
    std::map<std::string, std::vector<double>> figures;
    // Malformed JSON or a missing key yields an empty array here and ends in the figures.empty()
    // throw below.
    const QJsonArray benchmarks = QJsonDocument::fromJson(file.readAll()).object().value("benchmarks").toArray();
    for (const QJsonValue& entry : benchmarks) {
        const QJsonObject b = entry.toObject();
        // With repetitions the library also writes aggregates such as the mean; they would pass
        // for extra samples.
        if (b.value("run_type").toString() != QLatin1String("iteration"))
            continue;
        // A benchmark that gave up still reports a time: it must not pass for a figure.
        if (b.value("error_occurred").toBool() || b.value("skipped").toBool())
            throw std::runtime_error(program + ": " + b.value("run_name").toString().toStdString() + ": "
                                     + b.value("error_message").toString().toStdString());
        // real_time is a bare number in this unit: 1.5 from a run in ms would be stored as 1.5 µs.
        if (b.value("time_unit").toString() != QLatin1String("us"))
            throw std::runtime_error(program + " changed its unit");
        figures[b.value("run_name").toString().toStdString()].push_back(b.value("real_time").toDouble());
    }
    if (figures.empty())
        throw std::runtime_error(program + " reported nothing:\n" + run.output());
    return figures;
}

} // namespace brindel::bench
