#pragma once

// The rights the session screens check (positions of the rights catalogue).
namespace sessions {

enum Right : int {
    RightActivate = 28,      // activate temporary sessions
    RightDeleteSession = 29, // delete a session (with 36)
    RightAddSession = 34,
    RightChangeSession = 35,
    RightDeleteSession2 = 36,
    RightAddPast = 38,
    RightChangePast = 39,
    RightDeletePast = 40,
};

} // namespace sessions
