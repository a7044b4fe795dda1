#pragma once
// CDFTCalculationInterupt: one queued idle step of a stepwise DFT
// calculation (CDFTStepwiseCalculation). It stays in the idle queue while
// its owner has work left and deletes itself when that work is over; a
// cancelled step is deleted by the queue (CInteruptFunc::Cancel) after the
// owner has forgotten it.

#include "datafiles/CInteruptQueue.h"

class CDFTStepwiseCalculation;

class CDFTCalculationInterupt : public CInteruptFunc {
public:
    explicit CDFTCalculationInterupt(CDFTStepwiseCalculation* owner) : m_owner(owner) {}
    CInteruptFunc* Step() override;

private:
    CDFTStepwiseCalculation* m_owner;
};
