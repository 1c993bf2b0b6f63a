#pragma once

// The print options screen over an event of two classes with six
// competitors, made as the program makes it.

#include "../competitors/CompetitorFixture.h"
#include "EventRecords.h"
#include "app/print/PrintOptionsScreen.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

namespace ginrei::test {

// An event of two classes with six competitors, opened on the print screen
// in `menuMode`, PDFs going to a folder of the test's own.
struct PrintScreen : FixtureScreen {
    PrintScreen(ScreenFixture& fixture, int menuMode)
        : FixtureScreen(fixture, prepare(fixture, menuMode), app::ScreenId::PrintOptions) {
        widget->resize(900, 700);
        widget->show();
    }
    static void (*prepare(ScreenFixture& f, int menuMode))(app::ScreenRegistry&) {
        Session& s = f.session;
        s.settings.eventName = QStringLiteral("第５回ぎんれいカップ");
        s.settings.classOption = 1;
        s.activeClassMode = ClassOption::ByBib;
        s.classes.classCount = 2;
        s.classes.classNames[1] = QStringLiteral("Ａクラス");
        s.classes.classNames[2] = QStringLiteral("Ｂクラス");
        s.menuMode = phaseFromNumber(menuMode).value();
        s.prefectureMode = PrefectureColumn::Prefecture;
        s.eventRuns = EventRuns::One;
        for (int bib = 1; bib <= 6; ++bib)
            enterCompetitor(s.folder, bib, bib % 2 ? QStringLiteral("1") : QStringLiteral("2"));
        store::countCompetitors(s);
        return app::registerPrintScreens;
    }
    void choosePrinter(const QString& name) const {
        QTest::mouseClick(get<QPushButton>(QStringLiteral("P")), Qt::LeftButton);
        auto* list = get<QListWidget>(QStringLiteral("List1"));
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(items[0]).center());
    }
    app::PrintOptionsScreen* screen() const {
        return static_cast<app::PrintOptionsScreen*>(widget.get());
    }
};

}  // namespace ginrei::test
