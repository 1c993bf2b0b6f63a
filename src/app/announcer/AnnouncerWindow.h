#pragma once

#include <QList>
#include <QWidget>

class QLabel;

namespace ginrei::app {

// What both announcer windows share: an ordinary top-level window the
// announcer can move to a second screen, F11 between full screen and a
// window, and a competitor panel whose text grows with the window so that
// it stays readable from a few metres.
class AnnouncerWindow : public QWidget {
    Q_OBJECT
public:
    explicit AnnouncerWindow(QWidget* parent = nullptr);

    // The labels that scale with the window, and the share of the window's
    // height one line of them takes.
    void scaleWithWindow(const QList<QLabel*>& labels, double heightShare);

    // The colour of a panel label's text.
    static void setTextColour(QLabel* label, const QColor& colour);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QLabel*> scaled_;
    double heightShare_ = 0.05;
};

}  // namespace ginrei::app
