#pragma once
// CNumLongFunction: base of numeric procedures that may take long.
//
// The work is cut into steps (Solve) so that an owner can run it at once
// (Run) or one step at a time from an idle queue, and stop it (Reset).
// Run state: 0 not started, 1 running, 2 finished.

class CNumLongFunction {
public:
    enum ERunState : int { kNotStarted = 0, kRunning = 1, kFinished = 2 };

    CNumLongFunction() = default;
    CNumLongFunction(const CNumLongFunction&) = delete;
    CNumLongFunction& operator=(const CNumLongFunction&) = delete;
    virtual ~CNumLongFunction() = default;

    // Prepares the work areas (called when a run starts).
    virtual void Initialize() {}
    // Frees the work areas (called when a run ends or is reset).
    virtual void Finish() {}
    // Performs one step; answers true while more steps remain.
    virtual bool Solve() = 0;

    // State 0: Initialize, state 1; state 1: Solve until it answers false,
    // then state 2 and Finish. A finished function returns at once.
    void Run();
    // Performs at most one step of a run (starting it when needed); answers
    // true while the run is not finished. For owners that interleave the work
    // with other idle work.
    bool Step();
    // Running: Finish; then back to state 0.
    void Reset();

    int GetRunState() const { return m_runState; }

private:
    int m_runState = kNotStarted;
};
