#pragma once
// CDFTCalculationInterupt: one queued idle step of a stepwise DFT
// calculation (CDFTStepwiseCalculation). It stays in the idle queue while
// its owner has work left and deletes itself when that work is over. A
// step that leaves the queue unfinished (cancelled by its owner, or flushed
// because the queue goes away first, as at the program's exit) tells its
// owner before it is deleted, so the owner never reaches for a queue that
// no longer holds it.

#include "datafiles/CInteruptQueue.h"

class CDFTStepwiseCalculation;

class CDFTCalculationInterupt : public CInteruptFunc {
public:
    explicit CDFTCalculationInterupt(CDFTStepwiseCalculation* owner) : m_owner(owner) {}
    CInteruptFunc* Step() override;
    void Cancel() override;

private:
    CDFTStepwiseCalculation* m_owner;
};
