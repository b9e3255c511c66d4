#pragma once
#include <QDialog>

// The window shown while the program starts; it closes itself after its period, or at once on
// a click or a key.
class SplashDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SplashDialog(int periodMs = 500, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
