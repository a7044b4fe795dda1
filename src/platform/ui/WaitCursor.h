#pragma once
// The wait cursor over the program's windows for as long as the object
// lives: for work on the user-interface thread that may take a moment (the
// desktop starting another program). Without an application it does
// nothing.

namespace ui {

class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_shown = false;
};

// The ordinary pointer over a dialog or message box for as long as the
// object lives, when work behind it has put up the wait cursor (a report
// run asking leave to run a script): the user is being asked, the program
// is not busy. Without a wait cursor up, or an application, it does
// nothing.
class CAskingPointer {
public:
    CAskingPointer();
    ~CAskingPointer();
    CAskingPointer(const CAskingPointer&) = delete;
    CAskingPointer& operator=(const CAskingPointer&) = delete;

private:
    bool m_shown = false;
};

} // namespace ui
