#include "advanced_search_dialog.h"

#include "base/folders.h"
#include "base/prompter.h"
#include "base/texts.h"
#include "controls/ui/dialog_buttons.h"
#include "data/database.h"
#include "formats/search_script.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace students::ui {

namespace {
const QString kFilter = QStringLiteral("Velmora Search Script(*.vss);;All Files(*.*)");
}

AdvancedSearchDialog::AdvancedSearchDialog(Database &main, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_main(main), m_prompter(prompter)
{
    setObjectName(QStringLiteral("AdvancedSearchDialog"));
    setWindowTitle(QStringLiteral("جستجوی پیشرفته"));
    setLayoutDirection(Qt::RightToLeft);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("titleEdit"));
    m_description = new QLineEdit(this);
    m_description->setObjectName(QStringLiteral("descriptionEdit"));
    m_condition = new QPlainTextEdit(this);
    m_condition->setObjectName(QStringLiteral("conditionEdit"));
    m_condition->setLayoutDirection(Qt::LeftToRight);
    m_condition->setFont(QFont(QStringLiteral("Courier New"), 11));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("عنوان:"), m_title);
    form->addRow(QStringLiteral("شرح:"), m_description);

    auto *files = new QHBoxLayout;
    auto *saveButton = new QPushButton(QStringLiteral("ذخیره دستورات"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    saveButton->setAutoDefault(false);
    auto *loadButton = new QPushButton(QStringLiteral("خواندن دستورات"), this);
    loadButton->setObjectName(QStringLiteral("loadButton"));
    loadButton->setAutoDefault(false);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(loadButton, &QPushButton::clicked, this, [this] { load(); });
    files->addWidget(saveButton);
    files->addWidget(loadButton);
    files->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_condition, 1);
    layout->addLayout(files);
    layout->addLayout(okCancelRow(this, QStringLiteral("خروج"), false));
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("okButton")))
        ok->setText(QStringLiteral("اجراء"));
    resize(620, 380);
}

QString AdvancedSearchDialog::conditionText() const
{
    return m_condition->toPlainText();
}

void AdvancedSearchDialog::setConditionText(const QString &text)
{
    m_condition->setPlainText(text);
}

void AdvancedSearchDialog::accept()
{
    m_parsed = parseCondition(m_main.dialect(), conditionText());
    if (!m_parsed.ok) {
        m_prompter.showText(conditionErrorText(m_parsed), texts::TitleError, Icon::Stop);
        QTextCursor c = m_condition->textCursor();
        c.setPosition(qMin(m_parsed.errorPosition, conditionText().size()));
        m_condition->setTextCursor(c);
        m_condition->setFocus();
        return;
    }
    QDialog::accept();
}

bool AdvancedSearchDialog::saveTo(const QString &path)
{
    int field = -1, index = -1;
    const SearchScript script{m_title->text(), m_description->text(), conditionText()};
    switch (writeSearchScript(path, script, &field, &index)) {
    case ScriptStatus::Ok:
        return true;
    case ScriptStatus::Unwritable: {
        static const QString names[] = {QStringLiteral("عنوان"), QStringLiteral("شرح"), QStringLiteral("شرط")};
        const QString text = field == 0 ? script.title : field == 1 ? script.description : script.condition;
        m_prompter.showText(QStringLiteral("نویسه «%1» در %2 (محل %3) در پرونده دستورات جستجو قابل ذخیره نیست.")
                                .arg(text.mid(index, 1), names[qBound(0, field, 2)])
                                .arg(index + 1),
                            texts::TitleError, Icon::Stop);
        return false;
    }
    default:
        m_prompter.databaseError();
        return false;
    }
}

bool AdvancedSearchDialog::loadFrom(const QString &path)
{
    SearchScript script{m_title->text(), m_description->text(), conditionText()};
    if (readSearchScript(path, &script) != ScriptStatus::Ok)
        return false; // another file or a damaged one: the fields keep their text
    m_title->setText(script.title);
    m_description->setText(script.description);
    m_condition->setPlainText(script.condition);
    return true;
}

void AdvancedSearchDialog::save()
{
    const QString path = QFileDialog::getSaveFileName(this, QString(), Folders::current().plugIns, kFilter);
    if (!path.isEmpty())
        saveTo(path);
}

void AdvancedSearchDialog::load()
{
    const QString path = QFileDialog::getOpenFileName(this, QString(), Folders::current().plugIns, kFilter);
    if (!path.isEmpty())
        loadFrom(path);
}

} // namespace students::ui
