#pragma once
// CSampleInformationBase: what the sample base uses of a sample's
// information part: its description (the part's own), descriptions 2 and 3,
// the identifier texts and the sample text (file attribute 9). The sample
// document layer derives the real part from it.

#include "datafiles/CCoordSubset.h"
#include "foundation/CStr.h"

#include <cstdint>

class CSampleInformationBase : public CCoordSubset {
public:
    using CCoordSubset::CCoordSubset;
    using CCoordSubset::SetDescription;

    // Descriptions 2 and 3 (description 1 is the part's own description).
    virtual void SetDescription(int n, const CStr& text) = 0;
    // Sets texts 1, 2 and 3 to a sample identifier.
    virtual void SetSampleIdTexts(const CStr& id) = 0;
    virtual CStr GetSampleText() const = 0;
    virtual void SetSampleText(const CStr& text) = 0;

    // What the sample-selection pages show of a sample besides its file:
    // description n (1 to 4; empty when the kind has none), a text the
    // information keeps for the operator, a 16-bit number and whether the
    // sample needs the operator's confirmation before it runs. Only the
    // script-test samples keep the last three; the other kinds answer
    // empty, 0 and false.
    virtual CStr GetDescriptionText(int n) const { return n == 1 ? GetDescription() : CStr(); }
    virtual CStr GetOperatorText() const { return CStr(); }
    virtual std::uint16_t GetInformationNumber() const { return 0; }
    virtual bool NeedsConfirmation() const { return false; }
    // Makes the information fit a method file, whose samples are measured
    // by the analyzer: a kind with nothing to change keeps it as it is.
    virtual void PrepareForMethod() {}
};
