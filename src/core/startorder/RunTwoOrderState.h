#pragma once

#include <array>
#include <vector>

namespace ginrei::startorder {

inline constexpr int MaxOrderClasses = 10;

// One class or the whole field.
struct RunTwoScope {
    int classNo = 0;  // 1..10; 0 is the whole field

    static constexpr RunTwoScope wholeField() { return {0}; }
    static constexpr RunTwoScope ofClass(int classNo) { return {classNo}; }
    bool isWholeField() const { return classNo == 0; }
};

struct RunTwoStarter {
    int bib = 0;
    int classNo = 0;  // his class (1 without classes); 0 when he has none
};

// Bibs by position: column 0 is the whole field, column c class c; entry i
// is position i + 1.
using OrderColumns = std::array<std::vector<int>, MaxOrderClasses + 1>;

// The last second-run build since the program started, kept for the start
// list, the passing-record table, the official results and the announcer
// displays. Empty until the first build: none of it is stored in a file.
struct RunTwoState {
    RunTwoScope scope;
    // The second-run start order of the scope built last, position 1 first.
    std::vector<RunTwoStarter> runTwoSequence;
    // Every class column and the field's: the first-run order, with the
    // head of the built column replaced by runTwoSequence.
    OrderColumns runTwoOrder;
    int cutCount = 0;  // set to run1Status 99 by the last build
    // "１本目と同順": the second run starts in the first run's order. The
    // start list and the passing-record table print that variant by it.
    bool sameOrderAsRunOne = false;
    // How many bibs the last same-order start list printed; it wrote them
    // over the head of runTwoSequence, and the passing-record table that
    // follows it boxes those.
    int sameOrderCount = 0;

    int admittedCount() const { return static_cast<int>(runTwoSequence.size()); }
};

}  // namespace ginrei::startorder
