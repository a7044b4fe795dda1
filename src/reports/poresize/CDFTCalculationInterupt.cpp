/*
 * Runs the owner's work one step per call; both endings make a non-null owner forget this object
 * before deleting it.
 */
#include "reports/poresize/CDFTCalculationInterupt.h"

#include "reports/poresize/CDFTStepwiseCalculation.h"

CInteruptFunc* CDFTCalculationInterupt::Step()
{
    if (m_owner != nullptr && m_owner->RunStep())
        return this;
    if (m_owner != nullptr)
        m_owner->Forget(this);
    delete this;
    return nullptr;
}

void CDFTCalculationInterupt::Cancel()
{
    if (m_owner != nullptr)
        m_owner->Forget(this);
    delete this;
}
