// ginrei-cli make-demo FOLDER [--runs 1|2] [--force] [--take-over]: a demo
// event, ready to be timed: basic settings saved, 60 competitors in three
// classes, the start list registered (bibs 1 to 60), time data and finish
// order cleared. A folder holding another event's data is refused unless
// --force is given.

#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/WriterLock.h"

#include "core/Session.h"
#include "core/store/Cp932.h"
#include "core/store/EventFolder.h"
#include "core/store/Platform.h"
#include "core/store/SessionStore.h"
#include "core/store/StoreError.h"

#include <limits>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstdio>

namespace ginrei::cli {

namespace {

const QString kDemoEventName = QStringLiteral("ぎんれい杯デモ大回転大会");
constexpr int kCompetitors = 60;
constexpr int kPerClass = 20;

struct Person {
    const char16_t* kanji;
    const char16_t* kana;
    const char16_t* romaji;
};

const Person kFamilies[] = {
    {u"佐藤", u"サトウ", u"SATO"},        {u"鈴木", u"スズキ", u"SUZUKI"},
    {u"高橋", u"タカハシ", u"TAKAHASHI"}, {u"田中", u"タナカ", u"TANAKA"},
    {u"伊藤", u"イトウ", u"ITO"},         {u"渡辺", u"ワタナベ", u"WATANABE"},
    {u"山本", u"ヤマモト", u"YAMAMOTO"},  {u"中村", u"ナカムラ", u"NAKAMURA"},
    {u"小林", u"コバヤシ", u"KOBAYASHI"}, {u"加藤", u"カトウ", u"KATO"},
    {u"吉田", u"ヨシダ", u"YOSHIDA"},     {u"山田", u"ヤマダ", u"YAMADA"},
    {u"佐々木", u"ササキ", u"SASAKI"},    {u"山口", u"ヤマグチ", u"YAMAGUCHI"},
    {u"松本", u"マツモト", u"MATSUMOTO"}, {u"井上", u"イノウエ", u"INOUE"},
    {u"木村", u"キムラ", u"KIMURA"},      {u"林", u"ハヤシ", u"HAYASHI"},
    {u"斎藤", u"サイトウ", u"SAITO"},     {u"清水", u"シミズ", u"SHIMIZU"},
};

const Person kMen[] = {
    {u"翔太", u"ショウタ", u"Shota"}, {u"大輔", u"ダイスケ", u"Daisuke"},
    {u"健太", u"ケンタ", u"Kenta"},   {u"拓也", u"タクヤ", u"Takuya"},
    {u"直樹", u"ナオキ", u"Naoki"},   {u"誠", u"マコト", u"Makoto"},
    {u"亮", u"リョウ", u"Ryo"},       {u"和也", u"カズヤ", u"Kazuya"},
    {u"悠斗", u"ユウト", u"Yuto"},    {u"蓮", u"レン", u"Ren"},
};

const Person kWomen[] = {
    {u"美咲", u"ミサキ", u"Misaki"}, {u"彩", u"アヤ", u"Aya"},
    {u"優花", u"ユウカ", u"Yuka"},   {u"葵", u"アオイ", u"Aoi"},
    {u"結衣", u"ユイ", u"Yui"},      {u"菜々子", u"ナナコ", u"Nanako"},
    {u"真由", u"マユ", u"Mayu"},     {u"千尋", u"チヒロ", u"Chihiro"},
    {u"遥", u"ハルカ", u"Haruka"},   {u"舞", u"マイ", u"Mai"},
};

struct Club {
    const char16_t* name;
    const char16_t* kana;
    const char16_t* prefecture;
    const char16_t* region;
};

const Club kClubs[] = {
    {u"白馬ＳＣ", u"ハクバエスシー", u"長野県", u"北信越"},
    {u"野沢温泉ＳＣ", u"ノザワオンセンエスシー", u"長野県", u"北信越"},
    {u"妙高ＳＣ", u"ミョウコウエスシー", u"新潟県", u"北信越"},
    {u"湯沢ＳＣ", u"ユザワエスシー", u"新潟県", u"北信越"},
    {u"蔵王ＳＣ", u"ザオウエスシー", u"山形県", u"東北"},
    {u"ニセコＳＣ", u"ニセコエスシー", u"北海道", u"北海道"},
    {u"札幌ＡＣ", u"サッポロエーシー", u"北海道", u"北海道"},
    {u"安比ＳＣ", u"アッピエスシー", u"岩手県", u"東北"},
    {u"猪苗代ＳＣ", u"イナワシロエスシー", u"福島県", u"東北"},
    {u"立山ＳＣ", u"タテヤマエスシー", u"富山県", u"北信越"},
};

const char16_t* const kClassNames[3] = {u"一般男子", u"一般女子", u"成年男子"};

QString text(const char16_t* s) {
    return QString::fromUtf16(s);
}

// Competitor `regNo` (1 to 60): class 1 men, class 2 women, class 3 older
// men, twenty each; names, clubs and points vary but are the same on every
// run, so that a demo folder is always the same event.
store::CompetitorRecord demoCompetitor(int regNo) {
    const int k = regNo - 1;
    const int classNo = k / kPerClass + 1;
    const Person& family = kFamilies[(k * 7) % 20];
    const Person& given = classNo == 2 ? kWomen[(k * 3) % 10] : kMen[(k * 3 + k / 10) % 10];
    const Club& club = kClubs[(k * 3 + 1) % 10];

    store::CompetitorRecord c;
    c.spareNo = QString();
    c.sajCode = QString::number(310000 + regNo * 37);
    c.nameEnglish = text(family.romaji) + u' ' + text(given.romaji);
    c.nameKana = text(family.kana) + u'　' + text(given.kana);
    c.nameKanji = text(family.kanji) + u'　' + text(given.kanji);
    c.prefecture = text(club.prefecture);
    c.region = text(club.region);
    c.affiliation = text(club.name);
    c.affiliationKana = text(club.kana);
    c.classNo = QString::number(classNo);
    c.countryEnglish = QStringLiteral("JPN");
    c.countryJapanese = QStringLiteral("日本");
    for (QString* f : {&c.fisPointsDH, &c.fisPointsSL, &c.fisPointsGS, &c.fisPointsSG,
                       &c.sajPointsDH, &c.sajPointsSL, &c.sajPointsSG}) {
        *f = QStringLiteral("0");
    }
    c.sajPointsGS = QString::number(800 + (k * 523) % 9000);  // hundredths of a point
    const int born = classNo == 3 ? 1975 + k % 15 : 1998 + k % 10;
    c.birthDate = QStringLiteral("%1%2%3")
                      .arg(born % 100, 2, 10, QLatin1Char('0'))
                      .arg(1 + k % 12, 2, 10, QLatin1Char('0'))
                      .arg(1 + (k * 5) % 28, 2, 10, QLatin1Char('0'));
    c.entryDH = c.entrySL = c.entrySG = QStringLiteral("0");
    c.entryGS = QStringLiteral("1");
    return c;
}

store::EventSettings demoSettings(int runs) {
    store::EventSettings s;
    s.eventName = kDemoEventName;
    s.venue = QStringLiteral("ぎんれいスキー場");
    s.eventDate = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    s.displayTitle = QStringLiteral("デモ大会");
    s.secondRunLimit = 30;
    s.bibOffsetSetting = 1;
    s.minPenalty = 15.0f;
    s.maxPenalty = 200.0f;
    s.fValueDH = 1250;
    s.fValueSG = 1190;
    s.fValueSL = 730;
    s.fValueGS = 1010;
    s.languageOption = 0;
    s.sexOption = 2;         // mixed
    s.disciplineOption = 3;  // giant slalom
    s.runsOption = static_cast<int16_t>(runsOptionOf(runs == 2 ? EventRuns::Two : EventRuns::One));
    s.prefectureOption = static_cast<int16_t>(prefectureOptionOf(PrefectureColumn::Prefecture));
    // classes from the class list
    s.classOption = static_cast<int16_t>(storedClassOption(ClassOption::Normal));
    return s;
}

// The files in which an event keeps its data. ken.dat and tiiki.dat are
// not among them: opening any folder supplies them.
const char* const kEventDataFiles[] = {
    "Master.dat",        "kurasu.dat",    "Startlist.dat",
    "Racefile.dat",      "Soppou.dat",    "total.dat",
    "buwake1jyuni.dat",  "sintyoku.dat",  "tyakujyun1",
    "tyakujyun2",        "jikan",         "jikan2",
    "Kihon.dat",         "kousupuro.dat", "kisyoudata.dat",
    "yakuinsimei.dat",   "zkurasu.dat",   "Katto2th.dat",
    "Katto2thtotal.dat", "zensou.dat",    "setta.dat",
    "insatusutairu.dat", "tokuten.dat",
};

// The first data file of the folder that holds anything (or is something
// other than a file: nothing is written through it), or an empty text.
QString firstDataFile(const QString& folder) {
    for (const char* name : kEventDataFiles) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        switch (store::platform::pathKind(path)) {
            case store::platform::PathKind::Missing:
                break;
            case store::platform::PathKind::RegularFile:
            case store::platform::PathKind::SymbolicLink:
                if (QFileInfo(path).size() > 0 || !QFileInfo(path).isFile())
                    return QString::fromLatin1(name);
                break;
            default:
                return QString::fromLatin1(name);
        }
    }
    return {};
}

// True when the folder holds a demo made by this command, which may be
// made again.
bool holdsDemo(const QString& folder) {
    const QString path = QDir(folder).filePath(QStringLiteral("Kihon.dat"));
    // Read without the store, which would create a missing Kihon.dat in a
    // folder that is not ours; never opened when it is not a regular file
    // (a FIFO would block here for good).
    if (store::platform::pathKind(path) != store::platform::PathKind::RegularFile)
        return false;
    QFile settings(path);
    if (!settings.open(QIODevice::ReadOnly))
        return false;
    return store::cp932::decode(settings.read(40)).trimmed() == kDemoEventName;
}

const char kUsageText[] =
    "usage: ginrei-cli make-demo FOLDER [--runs 1|2] [--force] [--take-over]\n"
    "  --force        overwrite a folder that holds another event's data\n";

int usage(const char* problem) {
    std::fprintf(stderr, "ginrei-cli make-demo: %s\n%s%s", problem, kUsageText, kTakeOverHelp);
    return 2;
}

}  // namespace

int runMakeDemo(const QStringList& args) {
    const QCommandLineOption runsOption(QStringLiteral("runs"), QString(), QStringLiteral("N"));
    const QCommandLineOption forceOption(QStringLiteral("force"));
    const QCommandLineOption takeOverOption(QStringLiteral("take-over"));
    CommandArguments arguments(QStringLiteral("ginrei-cli make-demo"),
                               {runsOption, forceOption, takeOverOption});
    switch (arguments.parse(args, std::numeric_limits<qsizetype>::max())) {
        case CommandArguments::Outcome::Parsed:
            break;
        case CommandArguments::Outcome::Help:
            std::fputs(kUsageText, stdout);
            std::fputs(kTakeOverHelp, stdout);
            return 0;
        case CommandArguments::Outcome::UnknownArgument:
        case CommandArguments::Outcome::MissingValue:
            return usage("unknown option");
    }
    if (arguments.positionalCount() > 1)
        return usage("one folder only");
    const QString folderPath = arguments.positional(0);
    const int runs = arguments.isSet(runsOption) ? arguments.number(runsOption).value_or(0) : 1;
    if (runs != 1 && runs != 2)
        return usage("--runs takes 1 or 2");
    const bool force = arguments.isSet(forceOption);
    const bool takeOver = arguments.isSet(takeOverOption);
    if (folderPath.isEmpty())
        return usage("no folder given");
    if (!QDir().mkpath(folderPath)) {
        std::fprintf(stderr, "ginrei-cli make-demo: cannot create %s\n", qPrintable(folderPath));
        return 2;
    }

    Session session;
    const store::WriteAccess* access =
        lockForWriting(session.folderLock, folderPath, "make-demo", takeOver);
    if (!access)
        return 2;

    try {
        const QString dataFile = firstDataFile(folderPath);
        if (!dataFile.isEmpty() && !holdsDemo(folderPath) && !force) {
            std::fprintf(stderr,
                         "ginrei-cli make-demo: %s holds event data (%s) and is not a demo; "
                         "choose an empty folder, or add --force to overwrite it\n",
                         qPrintable(QDir::toNativeSeparators(folderPath)), qPrintable(dataFile));
            return 2;
        }
        // A demo made before may have had other competitors or bibs: the
        // master and the start list start afresh; every other file is
        // rewritten in place below. A file that stays would leave its old
        // records behind the new ones.
        for (const char* name : {"Master.dat", "Startlist.dat"}) {
            const QString path = QDir(folderPath).filePath(QString::fromLatin1(name));
            if (store::platform::pathKind(path) != store::platform::PathKind::Missing &&
                !QFile::remove(path)) {
                throw store::StoreError(
                    QStringLiteral("%1: 削除できません").arg(QDir::toNativeSeparators(path)));
            }
        }

        store::openEventFolder(session, *access);
        store::EventFolder& folder = session.folder;

        folder.saveEventSettings(demoSettings(runs));
        folder.savePointsOrScore(storedPointsOrScore(PointsOrScore::RacePoints));
        folder.saveScoreParameters({100, 80, 60, 2, 0});
        for (int k = 1; k <= 10; ++k) {
            store::ClassRecord c = folder.loadClass(k);
            c.className = k <= 3 ? text(kClassNames[k - 1]) : QString();
            folder.saveClass(k, c);
        }
        for (int regNo = 1; regNo <= kCompetitors; ++regNo) {
            folder.saveCompetitor(regNo, demoCompetitor(regNo));
            folder.saveStartSlot(regNo, QString::number(regNo));  // bib offset 1
        }
        folder.clearTimeData();
        folder.clearFinishOrder();

        session.progress = folder.loadProgress();
        session.progress.timeDataCleared = progressFlag(true);
        session.progress.settingsSaved = progressFlag(true);
        session.progress.startListRegistered = progressFlag(true);
        setSecondRunState(session.progress, SecondRunState::None);
        store::saveProgress(session);
        store::closeEventFolder(session);
    } catch (const store::StoreError& e) {
        std::fprintf(stderr, "ginrei-cli make-demo: %s\n", qPrintable(e.message()));
        return 1;
    }
    std::printf("%s: demo event ready (%d run%s, %d competitors in 3 classes, bibs 1-%d)\n",
                qPrintable(QDir::toNativeSeparators(QDir(folderPath).absolutePath())), runs,
                runs == 2 ? "s" : "", kCompetitors, kCompetitors);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace ginrei::cli
