/*
 * Paints a small analogue clock in a frameless, always-on-top tool window. It repaints every
 * second from the program's clock, sits at the bottom left of the primary screen's free area, and
 * closes on a left or right click.
 */
#include "clock_window.h"

#include "base/clock.h"
#include "app/command_table.h"
#include "base/settings.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QtMath>

ClockWindow::ClockWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("clockWindow"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The timer only asks for a repaint. paintEvent reads the time afresh on each call, so a late
    // tick only delays the hands and never shows a stale time.
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    m_timer.start();
    place();
}

void ClockWindow::place()
{
    const int size = commands::clockPixels(int(settings::number(QStringLiteral("ClockSize"))));
    setFixedSize(size, size);
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // The window sits 5 pixels in from the left and 3 above the bottom of the available area,
    // which leaves out reserved areas such as a taskbar. With no screen, a 1024x768 area is
    // assumed.
    move(free.left() + 5, free.top() + free.height() - size - 3);
}

void ClockWindow::paintEvent(QPaintEvent *)
{
    const QTime now = Clock::current().time();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    p.translate(width() / 2.0, height() / 2.0);
    // Drawing uses a 200-unit square centred on the origin, so the face of radius 96 fits whatever
    // size ClockSize gives.
    p.scale(side / 200.0, side / 200.0);
    p.setPen(QPen(QColor(0x37, 0x47, 0x4f), 6));
    p.setBrush(QColor(0xfa, 0xfa, 0xfa));
    p.drawEllipse(QPointF(0, 0), 96, 96);
    for (int i = 0; i < 12; ++i) {
        p.save();
        p.rotate(i * 30.0);
        p.setPen(QPen(QColor(0x37, 0x47, 0x4f), i % 3 == 0 ? 6 : 3));
        p.drawLine(QPointF(0, -84), QPointF(0, i % 3 == 0 ? -70 : -76));
        p.restore();
    }
    auto hand = [&p](qreal angle, qreal length, qreal width, const QColor &colour) {
        p.save();
        p.rotate(angle);
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, 10), QPointF(0, -length));
        p.restore();
    };
    const qreal minutes = now.minute() + now.second() / 60.0;
    // The hour hand turns 30 degrees per hour plus the hour's fraction. At 3:30:00 that is
    // 30*(3+0.5)=105 degrees.
    hand(30.0 * ((now.hour() % 12) + minutes / 60.0), 50, 8, QColor(0x26, 0x32, 0x38));
    hand(6.0 * minutes, 74, 5, QColor(0x26, 0x32, 0x38));
    hand(6.0 * now.second(), 80, 2, QColor(0xc6, 0x28, 0x28));
    p.setBrush(QColor(0xc6, 0x28, 0x28));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(0, 0), 6, 6);
}

void ClockWindow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        close();
}
