#pragma once
#include <QString>

class Database;
class Prompter;

namespace users {

// The rights of one work group as the rights editor shows them: one row per catalogue position,
// rows of empty slots hidden, a mark on granted rows. Saving writes all 170 positions.
class RightsEditor
{
public:
    // Starts from no rights and takes the group's stored text (a shorter text leaves the rest
    // not granted, a longer one is cut at the catalogue's end).
    void load(int groupId, const QString &permission);

    int groupId() const { return m_groupId; }
    static int rowCount();
    static QString descriptionText(int row); // "    " + the description
    static bool isHidden(int row);
    bool isGranted(int row) const;
    // Flips the mark of a row; hidden rows have none.
    void toggle(int row);
    QString rightsText() const;

    // Stores the rights of the group; refused for the supervisor group (14138), a database
    // error shows 14001. True when stored.
    bool save(Database &db, Prompter &prompter) const;

private:
    int m_groupId = 0;
    QString m_rights;
};

} // namespace users
