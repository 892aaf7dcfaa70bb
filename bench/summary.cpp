/*
 * Reduces samples to median, minimum, maximum and count, and prints them as a Markdown table.
 * add() summarises at once, so the table holds figures rather than samples, and rows print in the
 * order they were added. allMet() judges the same rows.
 */
#include "summary.h"

#include <algorithm>
#include <cstdio>

namespace brindel::bench {

namespace {

std::string number(double value)
{
    char text[32];
    const double magnitude = value < 0 ? -value : value;
    // Precision falls as the value grows: 1.234 prints as 1.23, 12.34 as 12.3 and 123.4 as 123,
    // while a whole 5 stays 5.
    std::snprintf(text, sizeof text, magnitude >= 100 || value == int(value) ? "%.0f" : magnitude >= 10 ? "%.1f" : "%.2f",
                  value);
    return text;
}

} // namespace

Summary summarise(std::vector<double> samples)
{
    Summary s;
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    // An even count averages the middle two: 1, 2, 3, 4 gives 2.5.
    s.median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    s.min = samples.front();
    s.max = samples.back();
    s.count = int(n);
    return s;
}

void Table::add(const std::string& what, const std::string& unit, const std::vector<double>& samples,
                const std::string& target, std::optional<bool> met)
{
    m_rows.push_back({what, unit, summarise(samples), target, met, false});
}

void Table::section(const std::string& title)
{
    // With no verdict set, a title cannot affect allMet().
    m_rows.push_back({title, {}, {}, {}, std::nullopt, true});
}

void Table::print(std::ostream& out) const
{
    out << "| Measure | Unit | Median | Min | Max | n | Target | Met |\n"
        << "|---|---|---:|---:|---:|---:|---|---|\n";
    for (const Row& row : m_rows) {
        if (row.isSection) {
            out << "| **" << row.what << "** | | | | | | | |\n";
            continue;
        }
        const Summary& f = row.figures;
        out << "| " << row.what << " | " << row.unit << " | " << number(f.median) << " | " << number(f.min)
            << " | " << number(f.max) << " | " << f.count << " | " << row.target << " | "
            << (row.met ? (*row.met ? "yes" : "**no**") : "") << " |\n";
    }
}

bool Table::allMet() const
{
    // A row without a verdict counts as met, so an empty table passes.
    return std::all_of(m_rows.begin(), m_rows.end(), [](const Row& row) { return row.met.value_or(true); });
}

} // namespace brindel::bench
