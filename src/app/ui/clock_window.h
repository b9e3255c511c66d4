#pragma once
#include <QTimer>
#include <QWidget>

// The small analogue clock that floats at the bottom left of the screen: borderless, sized by
// the ClockSize setting, closed by a click of either mouse button.
class ClockWindow : public QWidget
{
    Q_OBJECT
public:
    explicit ClockWindow(QWidget *parent = nullptr);
    // Size and place from the setting and the screen's free area.
    void place();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QTimer m_timer;
};
