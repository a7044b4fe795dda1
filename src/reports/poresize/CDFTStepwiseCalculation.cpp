/*
 * Runs a report's calculations one at a time. Start does the first and posts a step, and each
 * RunStep asks the report type for one more until it is complete or fails. m_pending only
 * identifies the queued step and does not own it, so Cancel and Forget must reset it before it
 * dangles.
 */
#include "reports/poresize/CDFTStepwiseCalculation.h"

#include "datafiles/CInteruptQueue.h"
#include "reports/framework/GAD.h"
#include "reports/poresize/CDFTCalculationInterupt.h"
#include "reports/poresize/CDFTReportType.h"

CDFTStepwiseCalculation::CDFTStepwiseCalculation(CDFTReportType& type, std::shared_ptr<GADList> dataSets,
                                                 CInteruptQueue* queue, std::function<void()> onStep)
    : m_type(type), m_dataSets(std::move(dataSets)), m_queue(queue), m_onStep(std::move(onStep)),
      m_wasIncremental(type.IsIncremental())
{
    m_type.SetIncremental(true);
}

CDFTStepwiseCalculation::~CDFTStepwiseCalculation()
{
    // Cancelling comes first, so that no queued step is left pointing at this object.
    Cancel();
    m_type.SetIncremental(m_wasIncremental);
}

bool CDFTStepwiseCalculation::Start()
{
    Cancel();
    if (!m_dataSets || m_queue == nullptr)
        return false;
    // A new calculation: its steps list their own error rows, once.
    m_type.BeginCalculation();
    const unsigned n = m_type.GetUsedSampleCount(*m_dataSets);
    if (!m_type.DoInitReport(*m_dataSets, n))
        return false;
    m_pending = new CDFTCalculationInterupt(this);
    m_queue->Post(m_pending);
    return true;
}

void CDFTStepwiseCalculation::Cancel()
{
    if (m_pending == nullptr)
        return;
    CDFTCalculationInterupt* step = m_pending;
    // Cleared before the queue call, because the step may be deleted during it.
    m_pending = nullptr;
    // Cancel hands the step to its Cancel, which deletes it; a step the
    // queue no longer holds has already deleted itself.
    if (m_queue != nullptr)
        m_queue->Cancel(step);
}

bool CDFTStepwiseCalculation::RunStep()
{
    if (!m_dataSets || m_type.IsCalculationComplete(*m_dataSets))
        return false;
    const unsigned n = m_type.GetUsedSampleCount(*m_dataSets);
    if (!m_type.DoInitReport(*m_dataSets, n))
        return false;
    // Counted before the callback, which therefore sees the new total. Start neither counts its
    // own calculation nor resets this.
    ++m_stepsRun;
    if (m_onStep)
        m_onStep();
    return true;
}

void CDFTStepwiseCalculation::Forget(const CDFTCalculationInterupt* step)
{
    // The comparison keeps an older step from clearing a newer one.
    if (m_pending == step)
        m_pending = nullptr;
}
