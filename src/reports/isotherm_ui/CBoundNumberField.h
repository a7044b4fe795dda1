#pragma once
// CBoundNumberField: the number field of the surface-area option editors.
// It edits a double of the report options in base units, shown in the
// user's unit of its quantity. A typed value outside the field's limits
// shows the field's range error and is not stored (the plain numeric field
// would store it clamped); a stored change tells the editor (onStored), which
// keeps a minimum-maximum pair in order or recalculates.
//
// PairMinMax joins a minimum and a maximum field: a typed minimum above the
// maximum becomes the maximum, a typed maximum below the minimum becomes the
// minimum, and the corrected field is redrawn. Pairs that must keep what the
// user typed (the absolute-pressure axes) are simply not joined.

#include <functional>

#include "forms/CKVNumericEditField.h"

class CBoundNumberField : public CKVNumericEditField<double> {
public:
    CBoundNumberField(unsigned controlId, double* member, int width, int digits, double lower, double upper,
                      unsigned labelId = 0, unsigned unitId = 0, const CCompositeUnit& unit = CCompositeUnit());

    bool CommitChange() override;
    void OnTextEdited() override;

    double* GetMember() const { return m_member; }
    // Told after a change was stored (not for a refused value).
    std::function<void()> onStored;

private:
    void KeepInside(double before);

    double* m_member;
    double m_lowest, m_highest;
};

// Keeps *minimum <= *maximum through the two fields (see above).
void PairMinMax(CBoundNumberField* minimum, CBoundNumberField* maximum);

// The format of an axis range's two fields (the minimum's width may be
// narrower than the maximum's, which stands beside its unit).
struct SBoundRange {
    int minWidth = 9, maxWidth = 9, digits = 4;
    double lower = 0.0, upper = 1.0;
    CCompositeUnit unit;
};
struct SBoundRangeFields {
    CBoundNumberField* minimum = nullptr;
    CBoundNumberField* maximum = nullptr;
};
// Adds an axis range's minimum (with its label static) and maximum (with
// its unit static) to the form; ordered: joined by PairMinMax.
SBoundRangeFields AddRangeFields(CKVBaseView& form, unsigned minId, unsigned maxId, double* minimum, double* maximum,
                                 const SBoundRange& range, unsigned minLabel, unsigned maxUnit, bool ordered = true);
