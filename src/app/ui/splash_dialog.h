#pragma once
#include <QDialog>

// The window shown while the program starts; it closes itself after its period.
class SplashDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SplashDialog(int periodMs = 500, QWidget *parent = nullptr);
};
