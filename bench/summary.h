// The bench's table: each figure as median, minimum and maximum of its samples, beside its target.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace brindel::bench {

struct Summary {
    double median = 0, min = 0, max = 0;
    int count = 0;
};
Summary summarise(std::vector<double> samples);  // all zero for no samples

class Table {
public:
    // `met` is empty where a figure has no target of its own.
    void add(const std::string& what, const std::string& unit, const std::vector<double>& samples,
             const std::string& target = {}, std::optional<bool> met = std::nullopt);
    void section(const std::string& title);
    void print(std::ostream& out) const;
    bool allMet() const;

private:
    struct Row {
        std::string what, unit;
        Summary figures;
        std::string target;
        std::optional<bool> met;
        bool isSection = false;
    };
    std::vector<Row> m_rows;
};

} // namespace brindel::bench
