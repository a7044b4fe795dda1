/*
 * Drives a stepwise calculation: Step initializes when needed and solves once per call, and Run
 * repeats it to the end.
 */
#include "calc/CNumLongFunction.h"

void CNumLongFunction::Run()
{
    while (Step()) {
    }
}

bool CNumLongFunction::Step()
{
    if (m_runState == kFinished)
        return false;
    if (m_runState == kNotStarted) {
        Initialize();
        m_runState = kRunning;
    }
    if (Solve())
        return true;
    // Set before Finish, so a Reset made inside Finish does not call it again.
    m_runState = kFinished;
    Finish();
    return false;
}

void CNumLongFunction::Reset()
{
    if (m_runState == kRunning)
        Finish();
    m_runState = kNotStarted;
}
