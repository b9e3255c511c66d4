#pragma once
#include "base/prompter.h"

class QWidget;

// The program's message box: right to left, numbered title and text, the icon and buttons asked.
class WidgetPrompter : public Prompter
{
public:
    explicit WidgetPrompter(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

protected:
    Answer ask(const Prompt &prompt) override;

private:
    QWidget *m_parent;
};
