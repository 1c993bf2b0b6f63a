#pragma once

#include "core/Messenger.h"
#include "core/Session.h"

#include <QDate>
#include <QString>
#include <array>

namespace ginrei::setup {

// The option groups of the basic settings screen, in the order the screen
// selects them when it opens.
enum class OptionGroup {
    Language,    // 処理選択: 日本語処理, 英語語処理
    Sex,         // 性別選択: 男, 女, 混合
    Discipline,  // 種目選択: ＤＨ, ＳＧ, 回転, 大回転, ＴＲ
    Runs,        // 本数: １本, ２本
    Prefecture,  // 県名: 県名, 地域名, 印刷しない
    Class,       // クラス: なし, 通常, ｾﾞｯｹﾝ指定
    Points,      // ポイント: ﾎﾟｲﾝﾄ, 得　点, 無し
};
constexpr int OptionGroupCount = 7;
// How many options each group has.
constexpr std::array<int, OptionGroupCount> optionCounts = {2, 3, 5, 2, 3, 3, 3};

// What the basic settings screen shows and the user edits.
struct SettingsForm {
    std::array<QString, 21> inputs;  // 基本入力(0..20); (2) mirrors the date as text
    QDate date;                      // カレンダー
    std::array<int, OptionGroupCount> options{};  // selected index, -1 for none
    std::array<QString, 5> score;                 // 得点data(0..4)
};

// The home venue that the venue preset box fills in.
QString homeVenue();
// The message when the bib offset is not from 1 to 999.
QString bibOffsetMessage();
// The date as the settings store it and the screen's date text shows it.
QString dateText(const QDate& date);

// Opening the screen: reads Kihon.dat into the settings buffer and gives the
// form: texts without their trailing padding, numbers as decimal text with
// 0 shown empty, the stored date (today when it holds no date), the stored
// options (-1 where a stored value has no option), and the score
// parameters of the session (0 shown empty except the last). Also sets
// bibOffset from the form.
SettingsForm loadSettingsForm(Session& session, const QDate& today);

// The process-wide part of an option's click action.
void applyOption(Session& session, OptionGroup group, int index);

// 実　行. Refuses with bibOffsetMessage() when the bib offset is not from 1
// to 999 and then writes nothing. Otherwise writes Kihon.dat,
// insatusutairu.dat, tokuten.dat and the settingsSaved flag, and sets the
// class table, the settings buffer and the bib offset. Returns whether it saved; a failing file
// throws store::StoreError.
bool saveSettings(Session& session, Messenger& messenger, const SettingsForm& form);

// The F value in force for the settings' discipline: the stored value of
// downhill, super-G, slalom or giant slalom; 0 for training, which earns no
// race points.
int fValueInForce(const store::EventSettings& settings);

}  // namespace ginrei::setup
