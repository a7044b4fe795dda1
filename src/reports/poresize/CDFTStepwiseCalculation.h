#pragma once
// CDFTStepwiseCalculation: runs a DFT report's calculations one fit per idle
// step, so that the interactive editor stays responsive during the fifteen
// fits of the regularization scan. Start computes the first calculation at
// once and posts a CDFTCalculationInterupt to an idle queue (the file
// subsystem's in the program, a queue the test steps in tests); every step
// adds one CDFTCalc through the report type's stepwise DoInitReport and
// tells the owner (its redraw); the step removes itself once the report type
// holds a result per used data set and all fifteen scan entries, or when a
// calculation step fails. At most one step of one calculation is queued.
// User-interface thread only; never a worker thread.

#include <functional>
#include <memory>

class CDFTCalculationInterupt;
class CDFTReportType;
class CInteruptQueue;
class GADList;

class CDFTStepwiseCalculation {
public:
    // The report type is switched to its stepwise mode for the lifetime of
    // this object. onStep runs after every step that added a calculation.
    CDFTStepwiseCalculation(CDFTReportType& type, std::shared_ptr<GADList> dataSets, CInteruptQueue* queue,
                            std::function<void()> onStep);
    // Cancels a pending step and leaves the stepwise mode.
    ~CDFTStepwiseCalculation();
    CDFTStepwiseCalculation(const CDFTStepwiseCalculation&) = delete;
    CDFTStepwiseCalculation& operator=(const CDFTStepwiseCalculation&) = delete;

    // One calculation now, then the rest in idle steps. A pending step is
    // cancelled first. False when the first calculation failed (nothing is
    // posted then) or there is no queue.
    bool Start();
    // Takes a pending step out of the queue (a step that already left it is
    // simply forgotten).
    void Cancel();
    bool IsPending() const { return m_pending != nullptr; }
    // Posted steps so far (for the progress a test watches).
    unsigned GetStepsRun() const { return m_stepsRun; }

private:
    friend class CDFTCalculationInterupt;
    // The body of one idle step: false when the work is over.
    bool RunStep();
    void Forget(const CDFTCalculationInterupt* step);

    CDFTReportType& m_type;
    std::shared_ptr<GADList> m_dataSets;
    CInteruptQueue* m_queue;
    std::function<void()> m_onStep;
    CDFTCalculationInterupt* m_pending = nullptr;
    unsigned m_stepsRun = 0;
    bool m_wasIncremental = false;
};
