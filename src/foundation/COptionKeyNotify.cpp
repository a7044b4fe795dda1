/*
 * Keeps the switch states in a fixed array and the observers in a singly linked list threaded
 * through the observers themselves, so registering allocates nothing. Setting or clearing a switch
 * stores the new state before it notifies, so a callback that asks IsOptionKeySet already reads
 * the new value.
 */
#include "foundation/COptionKeyNotify.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

std::array<bool, kOptionKeyCount> g_optionKeys{};
COptionKeyNotify* g_head = nullptr;

bool IsValidNumber(int number)
{
    return number >= 0 && number < kOptionKeyCount;
}

} // namespace

COptionKeyNotify::COptionKeyNotify()
    : m_next(g_head)
{
    g_head = this;
}

COptionKeyNotify::COptionKeyNotify(const COptionKeyNotify&)
    : COptionKeyNotify()
{
}

COptionKeyNotify::~COptionKeyNotify()
{
    // link is the address of the pointer that leads to the current observer, g_head or a
    // predecessor's m_next, so unlinking the newest observer needs no special case.
    for (COptionKeyNotify** link = &g_head; *link != nullptr; link = &(*link)->m_next) {
        if (*link == this) {
            *link = m_next;
            break;
        }
    }
}

void NotifyOptionKeyObservers(int number, bool state)
{
    // Take the list as it stands: a callback may create or destroy observers
    // (a view closing itself), so each one is checked again before its call.
    std::vector<COptionKeyNotify*> observers;
    for (COptionKeyNotify* p = g_head; p != nullptr; p = p->m_next)
        observers.push_back(p);
    // An address in the copy may be dead by now, so it is looked up in the live list before it is
    // dereferenced.
    for (COptionKeyNotify* observer : observers) {
        bool registered = false;
        for (COptionKeyNotify* p = g_head; p != nullptr; p = p->m_next) {
            if (p == observer) {
                registered = true;
                break;
            }
        }
        if (registered)
            observer->OnOptionKeyChanged(number, state);
    }
}

void SetOptionKey(int number)
{
    if (!IsValidNumber(number))
        return;
    g_optionKeys[static_cast<std::size_t>(number)] = true;
    NotifyOptionKeyObservers(number, true);
}

void ClearOptionKey(int number)
{
    if (!IsValidNumber(number))
        return;
    g_optionKeys[static_cast<std::size_t>(number)] = false;
    NotifyOptionKeyObservers(number, false);
}

bool IsOptionKeySet(int number)
{
    return IsValidNumber(number) && g_optionKeys[static_cast<std::size_t>(number)];
}

bool IsServiceMode()
{
    return IsOptionKeySet(kServiceModeOptionKey);
}
