/*
 * Keeps one work group's rights as a text in which a '1' at a catalogue position marks that right
 * as granted. load fills it from the stored permission text, toggle flips single positions, and
 * save writes the whole text back to the group's row in the work-groups table.
 */
#include "rights_editor.h"

#include "base/prompter.h"
#include "base/texts.h"
#include "data/tables.h"
#include "rights_catalogue.h"

namespace users {

void RightsEditor::load(int groupId, const QString &permission)
{
    m_groupId = groupId;
    // Each load starts from noRights(), so it replaces the rights of an earlier load instead of
    // merging with them. Only '1' characters are copied, so any other character counts as not
    // granted: "1x01" grants positions 0 and 3.
    m_rights = noRights();
    for (int i = 0; i < kRightCount && i < permission.size(); ++i)
        if (permission.at(i) == QLatin1Char('1'))
            m_rights[i] = QLatin1Char('1');
}

int RightsEditor::rowCount()
{
    return kRightCount;
}

QString RightsEditor::descriptionText(int row)
{
    return QStringLiteral("    ") + rightDescription(row);
}

bool RightsEditor::isHidden(int row)
{
    return isEmptyRight(row);
}

bool RightsEditor::isGranted(int row) const
{
    // Rows outside the rights text read as not granted instead of indexing past its end.
    return row >= 0 && row < m_rights.size() && m_rights.at(row) == QLatin1Char('1');
}

void RightsEditor::toggle(int row)
{
    // Empty catalogue slots are never flipped, so the saved text keeps them exactly as they were
    // loaded.
    if (row < 0 || row >= m_rights.size() || isHidden(row))
        return;
    m_rights[row] = isGranted(row) ? QLatin1Char('0') : QLatin1Char('1');
}

QString RightsEditor::rightsText() const
{
    return m_rights.isEmpty() ? noRights() : m_rights;
}

bool RightsEditor::save(Database &db, Prompter &prompter) const
{
    // The supervisor group is refused before any table is opened, so its row is never touched.
    if (m_groupId == kSupervisorGroup) {
        prompter.show(14138, texts::TitleWarning, Icon::Exclamation);
        return false;
    }
    CWorkGroupSet set(db);
    set.SetFilter(QStringLiteral("ID = ?"), {m_groupId});
    // A failure to open, find or start editing the row shows the database error and writes
    // nothing.
    if (!set.Open() || !set.FindByID(m_groupId) || !set.Edit()) {
        prompter.databaseError();
        return false;
    }
    set.Permission = rightsText();
    if (!set.Update()) {
        prompter.databaseError();
        return false;
    }
    return true;
}

} // namespace users
