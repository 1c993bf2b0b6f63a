#pragma once

#include "core/setup/ClassSetup.h"
#include "app/shell/AppContext.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLineEdit;

namespace ginrei::app {

// 通常クラス設定画面: the names of up to ten classes, each competitor's class
// being set one by one at registration.
class NormalClassScreen : public QWidget {
    Q_OBJECT
public:
    explicit NormalClassScreen(AppContext& context, QWidget* parent = nullptr);

private:
    void execute();
    void back();

    AppContext& context_;
    setup::NormalClassForm loaded_;
    std::array<QLineEdit*, 10> names_{};
};

// ゼッケン指定クラス設定画面: up to ten classes, each a range of registration
// numbers with a name and a sex.
class RangeClassScreen : public QWidget {
    Q_OBJECT
public:
    explicit RangeClassScreen(AppContext& context, QWidget* parent = nullptr);

private:
    void execute();
    void back();

    AppContext& context_;
    setup::RangeClassForm loaded_;
    std::array<QLineEdit*, 10> names_{};
    std::array<QComboBox*, 10> sexes_{};
    std::array<QLineEdit*, 10> firsts_{};
    std::array<QLineEdit*, 10> lasts_{};
};

}  // namespace ginrei::app
