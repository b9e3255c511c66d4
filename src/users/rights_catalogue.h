#pragma once
#include <QString>

// The catalogue of access rights: 170 positions, one per guarded command. The description of
// right n is numbered text 5000 + n; a description of "-" marks an empty slot that no command
// tests and the rights editor hides.
namespace users {

constexpr int kRightCount = 170;
constexpr int kRightTextBase = 5000;
constexpr int kSupervisorGroup = 3;

// Rights named by the commands that test them.
enum Right {
    RightShowUsers = 121,
    RightCreateUser = 122,
    RightEditUser = 123,
    RightDeleteUser = 124,
    RightWorkGroups = 125,
    RightPrintUsers = 126,
    RightLogOff = 147,
};

QString rightDescription(int n); // empty outside 0..169
bool isEmptyRight(int n);        // true for "-" slots and positions outside the catalogue

// A rights text of kRightCount characters, every right granted or none.
QString allRights();
QString noRights();

} // namespace users
