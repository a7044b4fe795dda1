#pragma once
// The program-wide option switches and their observers.
//
// Thirty on/off switches, numbered 0 to 29, all off at start, that turn
// program modes and optional features on (service mode is 6, secure-account
// mode 8, ...). Nothing stores them; they live for the whole process and are
// used from the user-interface thread only.
//
// Setting or clearing a switch tells every COptionKeyNotify observer, even
// when the state did not change, newest observer first. A number outside
// 0..29 names no switch: setting or clearing it does nothing (no observer is
// told) and it reads as off.

class COptionKeyNotify {
public:
    // Registers the observer at the head of the process-wide list.
    COptionKeyNotify();
    // A copy is a new observer of its own, registered at the head.
    COptionKeyNotify(const COptionKeyNotify&);
    COptionKeyNotify& operator=(const COptionKeyNotify&) { return *this; }
    // Leaves the list wherever the observer stands in it.
    virtual ~COptionKeyNotify();

    virtual void OnOptionKeyChanged(int number, bool state) = 0;

private:
    friend void NotifyOptionKeyObservers(int number, bool state);
    COptionKeyNotify* m_next = nullptr;
};

constexpr int kOptionKeyCount = 30;
// Switch 6: service mode (the service engineer's commands and fields). The
// program's defaults set it when the service-mode command turns the mode on
// and when the settings start the program in it, and clear it when the mode
// ends.
constexpr int kServiceModeOptionKey = 6;
// Switch 8: secure accounts (sign-in and the audit trail guard files and reports).
constexpr int kSecureAccountSwitch = 8;

// Sets switch `number` and tells every observer (number, true).
void SetOptionKey(int number);
// Clears switch `number` and tells every observer (number, false).
void ClearOptionKey(int number);
// The state of switch `number`; false for a number outside 0..29.
bool IsOptionKeySet(int number);
// Tells every observer (number, state), newest first. An observer that is
// destroyed by an earlier observer's callback is skipped.
void NotifyOptionKeyObservers(int number, bool state);
// Whether service mode is on (switch 6).
bool IsServiceMode();
