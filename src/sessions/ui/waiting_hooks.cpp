/*
 * Holds the single shared WaitingHooks instance; its hooks start empty.
 */
#include "waiting_hooks.h"

namespace sessions {

WaitingHooks &WaitingHooks::current()
{
    static WaitingHooks hooks;
    return hooks;
}

} // namespace sessions
