#pragma once

#include "core/store/RecordCodec.h"

namespace ginrei::store {

// Status codes held as text in run1Status / run2Status.
enum RunStatus : int {
    StatusNone = 0,          // finished, or not finished yet
    StatusDS = 1,            // did not start
    StatusDF = 2,            // did not finish
    StatusDQ = 3,            // disqualified (gate in the gate field)
    StatusNotAdmitted = 99,  // cut after run 1 (run1Status only)
};

// Racefile.dat; record b is bib b.
struct RaceRecord {
    static constexpr int Size = 22;
    QString run1Time;  // 7-character time text: minutes digit, SS.hh, blank
    QString run2Time;
    QString run1Status;  // status code as text ("0 ", "2 ", "99")
    QString run1Gate;
    QString run2Status;
    QString run2Gate;

    // The truncated value of a status field (blank reads 0).
    int status1() const { return static_cast<int>(leadingNumber(run1Status)); }
    int status2() const { return static_cast<int>(leadingNumber(run2Status)); }

    template <class V>
    void visit(V& v) {
        v.text({"run1Time"}, 0, 7, run1Time);
        v.text({"run2Time"}, 7, 7, run2Time);
        v.text({"run1Status"}, 14, 2, run1Status);
        v.text({"run1Gate"}, 16, 2, run1Gate);
        v.text({"run2Status"}, 18, 2, run2Status);
        v.text({"run2Gate"}, 20, 2, run2Gate);
    }
};

// Soppou.dat (class ranking), total.dat (overall ranking) and
// buwake1jyuni.dat (run-1 class ranking).
struct RankEntryRecord {
    static constexpr int Size = 4;
    int16_t entryClass = 0;
    int16_t entryBib = 0;

    template <class V>
    void visit(V& v) {
        v.int16({"entryClass"}, 0, entryClass);
        v.int16({"entryBib"}, 2, entryBib);
    }
};

// tyakujyun1 / tyakujyun2; record n is the n-th finisher of the run.
struct FinishOrderRecord {
    static constexpr int Size = 4;
    QString arrivalBib;  // decimal text; reads 0 at the end of the list
    QString announced;   // "0" not yet announced, "1" announced

    int bib() const { return static_cast<int>(leadingNumber(arrivalBib)); }

    template <class V>
    void visit(V& v) {
        v.text({"arrivalBib"}, 0, 3, arrivalBib);
        v.text({"announced"}, 3, 1, announced);
    }
};

// jikan (run 1) / jikan2 (run 2); record k holds class k's conditions.
struct ClassConditionsRecord {
    static constexpr int Size = 50;
    QString gateCount, turnCount, startTime, finishTime;
    QString weather, snow, startTemperature, finishTemperature;

    template <class V>
    void visit(V& v) {
        v.text({"gateCount"}, 0, 5, gateCount);
        v.text({"turnCount"}, 5, 5, turnCount);
        v.text({"startTime"}, 10, 5, startTime);
        v.text({"finishTime"}, 15, 5, finishTime);
        v.text({"weather"}, 20, 10, weather);
        v.text({"snow"}, 30, 10, snow);
        v.text({"startTemperature"}, 40, 5, startTemperature);
        v.text({"finishTemperature"}, 45, 5, finishTemperature);
    }
};

}  // namespace ginrei::store
