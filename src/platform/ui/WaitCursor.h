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

} // namespace ui
