#pragma once

#include <QStringList>

namespace ginrei::cli {

// The commands of ginrei-cli. Each takes the arguments after its name and
// returns the exit code: 0 done, 2 bad arguments or folder (with a message
// on stderr), 1 a failure while working.
int runShow(const QStringList& args);
int runRank(const QStringList& args);
int runReceive(const QStringList& args);
int runMakeDemo(const QStringList& args);
int runRun2(const QStringList& args);
int runReplay(const QStringList& args);
int runJournal(const QStringList& args);
int runImport(const QStringList& args);
int runReplaceTime(const QStringList& args);
int runCompare(const QStringList& args);
int runPenalty(const QStringList& args);
int runExportXlsx(const QStringList& args);
// serve runs until the process is stopped.
int runServe(const QStringList& args);
// print makes its own QGuiApplication (the fonts need one), so it takes the
// program's arguments whole.
int runPrint(int argc, char** argv);

}  // namespace ginrei::cli
