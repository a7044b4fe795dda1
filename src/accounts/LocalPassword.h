#pragma once
// The password check of the person at the keyboard: the operating system's
// own answer, asked of its password helper (the one the system's logon
// modules use to check the calling user's password without privileges).
// The password goes to the helper through a pipe, never on a command line;
// the helper answers for the account the program runs under only, so a
// typed name of another person is refused whatever the password.
//
// Tests replace the check (SetPasswordCheck), as they replace the group
// membership query of CAccountInfo.

#include "foundation/CStr.h"

#include <functional>

using PasswordCheck = std::function<bool(const CStr& user, const CStr& password)>;

// Null restores the operating system's check.
void SetPasswordCheck(PasswordCheck check);
// The check in force; an empty user or password is refused without asking.
bool CheckAccountPassword(const CStr& user, const CStr& password);
// The operating system's check: true only when its password helper accepts
// the password of that user (exit code 0). No helper: false.
bool CheckLocalPassword(const CStr& user, const CStr& password);
// The name of the account this program runs under (empty when unknown).
CStr GetProcessUserName();
