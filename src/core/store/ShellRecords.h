#pragma once

#include "core/store/RecordCodec.h"

namespace ginrei::store {

// forudaname.dat, in the program's working folder: the last data folder.
struct FolderRecord {
    static constexpr int Size = 60;
    QString folderPath;  // as shown in the path box, without a trailing separator

    template <class V>
    void visit(V& v) {
        v.text({"folderPath"}, 0, 60, folderPath);
    }
};

// sintyoku.dat record 1: the progress flags that order the workflow. A flag
// is set only when it equals exactly 1 (or 2 where the second-run state
// says so).
struct ProgressRecord {
    static constexpr int Size = 8;
    int16_t timeDataCleared = 0;
    int16_t settingsSaved = 0;
    int16_t startListRegistered = 0;
    int16_t secondRunState = 0;  // 0 none, 1 made, 2 forced (broadcast monitor)

    template <class V>
    void visit(V& v) {
        v.int16({"timeDataCleared"}, 0, timeDataCleared);
        v.int16({"settingsSaved"}, 2, settingsSaved);
        v.int16({"startListRegistered"}, 4, startListRegistered);
        v.int16({"secondRunState"}, 6, secondRunState);
    }
};

}  // namespace ginrei::store
