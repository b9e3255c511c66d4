/*
 * Builds the advanced search window: a title, a description and a hand-written condition, plus
 * buttons that save these three to a search script file or read them back. The condition box has
 * no length limit of its own, so two connections work together to enforce one. The document's
 * contentsChange records in m_insertedEnd where the last insertion ended, and textChanged then
 * trims any excess just before that point. accept parses the condition with the main database's
 * dialect and keeps the result in m_parsed. It closes only when the parse succeeds; otherwise it
 * reports the error and moves the caret to the error position.
 */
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
#include <QTextDocument>
#include <QVBoxLayout>

namespace students::ui {

namespace {
// The filter shared by the save and open file windows; its first entry is the one selected at
// first.
const QString kFilter = QStringLiteral("Velmora Search Script(*.vss);;All Files(*.*)");

// Turns the field index reported by writeSearchScript into its label: 0 is the title, 1 the
// description and 2 the condition.
QString fieldName(int field)
{
    static const QString names[] = {QStringLiteral("عنوان"), QStringLiteral("شرح"), QStringLiteral("شرط")};
    // Out-of-range indexes are clamped rather than read past the array, so the -1 left when no
    // field was reported gives the title label, and 5 gives the condition label.
    return names[qBound(0, field, 2)];
}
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
    // The dialog is laid out right-to-left, but the condition is script text, so its box goes back
    // to left-to-right.
    m_condition->setLayoutDirection(Qt::LeftToRight);
    // A fixed-width font, so the characters of the condition line up in columns.
    m_condition->setFont(QFont(QStringLiteral("Courier New"), 11));
    // The boxes hold no more than a search script keeps.
    m_title->setMaxLength(maxScriptFieldLength(0));
    // The indexes 0 and 1 are the same field numbers that fieldName uses for the title and the
    // description.
    m_description->setMaxLength(maxScriptFieldLength(1));
    // A plain text box has no length of its own: what a typing or a paste brings beyond the
    // bound is cut where it was inserted, as a line box does.
    connect(m_condition->document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        // Only the end of the inserted text matters, so the removed count is ignored; pasting 30
        // characters at position 10 leaves m_insertedEnd at 40.
        m_insertedEnd = position + added;
    });
    // The document's contentsChange comes before the textChanged of the same edit, so
    // keepConditionLength sees the new m_insertedEnd; its own removal fires both signals again,
    // and that second call finds no excess.
    connect(m_condition, &QPlainTextEdit::textChanged, this, [this] { keepConditionLength(); });
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("عنوان:"), m_title);
    form->addRow(QStringLiteral("شرح:"), m_description);

    auto *files = new QHBoxLayout;
    auto *saveButton = new QPushButton(QStringLiteral("ذخیره دستورات"), this);
    saveButton->setObjectName(QStringLiteral("saveButton"));
    // Without auto-default these buttons would become the default button while they have focus,
    // and Enter would then save or load instead of running the search.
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
    // Only relabels the button if okCancelRow created one named okButton; otherwise the label
    // stays as it is.
    if (auto *ok = findChild<QPushButton *>(QStringLiteral("okButton")))
        ok->setText(QStringLiteral("اجراء"));
    resize(620, 380);
}

// Cuts an over-long condition back to kMaxConditionLength by removing the excess from the end of
// the last insertion, so text typed or pasted earlier is kept.
void AdvancedSearchDialog::keepConditionLength()
{
    QTextDocument *doc = m_condition->document();
    // characterCount includes the closing paragraph mark, so an empty box gives a length of 0.
    const int length = doc->characterCount() - 1; // the document ends with a paragraph mark
    const int excess = length - kMaxConditionLength;
    if (excess <= 0)
        return;
    // The cut must lie inside the text and cover at least the excess, so the end is clamped. For
    // example, with the bound at 1000 and 995 characters present, pasting 20 at position 100 gives
    // a length of 1015 and an excess of 15; the end is 120, so characters 105 to 120 are removed
    // and the first 5 pasted characters stay.
    const int end = qBound(excess, m_insertedEnd, length);
    QTextCursor c(doc);
    c.setPosition(end - excess);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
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
    // The result is kept even on success; parsed() then hands it to whoever opened the dialog.
    m_parsed = parseCondition(m_main.dialect(), conditionText());
    if (!m_parsed.ok) {
        m_prompter.showText(conditionErrorText(m_parsed), texts::TitleError, Icon::Stop);
        QTextCursor c = m_condition->textCursor();
        // The caret is clamped to the text size, so an error position reported past the end puts
        // it at the end instead.
        c.setPosition(qMin(m_parsed.errorPosition, conditionText().size()));
        m_condition->setTextCursor(c);
        // The dialog stays open, with focus in the condition at the faulty place.
        m_condition->setFocus();
        return;
    }
    QDialog::accept();
}

bool AdvancedSearchDialog::saveTo(const QString &path)
{
    // These are filled by writeSearchScript: field is the offending field and index is either a
    // character position (Unwritable) or a length bound (TooLong).
    int field = -1, index = -1;
    const SearchScript script{m_title->text(), m_description->text(), conditionText()};
    switch (writeSearchScript(path, script, &field, &index)) {
    case ScriptStatus::Ok:
        return true;
    case ScriptStatus::Unwritable: {
        // Any field other than 0 or 1 is taken as the condition.
        const QString text = field == 0 ? script.title : field == 1 ? script.description : script.condition;
        // The message quotes the character that cannot be stored, its field and its 1-based
        // position; an index of 4 is shown as position 5.
        m_prompter.showText(QStringLiteral("نویسه «%1» در %2 (محل %3) در پرونده دستورات جستجو قابل ذخیره نیست.")
                                .arg(text.mid(index, 1), fieldName(field))
                                .arg(index + 1),
                            texts::TitleError, Icon::Stop);
        return false;
    }
    case ScriptStatus::TooLong: {
        // Here index is the length bound that was exceeded, not a position.
        m_prompter.showText(QStringLiteral("%1 بیش از %2 نویسه است و در پرونده دستورات جستجو قابل ذخیره نیست.")
                                .arg(fieldName(field))
                                .arg(index),
                            texts::TitleError, Icon::Stop);
        return false;
    }
    default:
        // Any other status is reported through the prompter's database error message.
        m_prompter.databaseError();
        return false;
    }
}

bool AdvancedSearchDialog::loadFrom(const QString &path)
{
    // The script starts with the current texts, and the fields are changed only after a successful
    // read.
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
    // The file window opens in the plugIns folder of the current Folders.
    const QString path = QFileDialog::getSaveFileName(this, QString(), Folders::current().plugIns, kFilter);
    // An empty path means the file window was cancelled, so nothing is written.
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
