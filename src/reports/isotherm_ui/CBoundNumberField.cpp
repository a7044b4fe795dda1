/*
 * Wraps the plain numeric field's two ways of storing a value, so that a refused entry leaves the
 * bound option as it was. Each path remembers the old value, lets the base act, then has
 * KeepInside either put the old value back or report the change through onStored. PairMinMax uses
 * that callback to keep two fields in order, and AddRangeFields builds such a pair in one call.
 */
#include "reports/isotherm_ui/CBoundNumberField.h"

#include "forms/CKVBaseView.h"

CBoundNumberField::CBoundNumberField(unsigned controlId, double* member, int width, int digits, double lower,
                                     double upper, unsigned labelId, unsigned unitId, const CCompositeUnit& unit)
    : CKVNumericEditField<double>(controlId, member, width, digits, labelId, unitId, unit), m_member(member),
      m_lowest(lower), m_highest(upper)
{
    // The limits are held twice: by the base for its range check, and here for the test in
    // KeepInside.
    SetLimits(lower, upper);
}

bool CBoundNumberField::CommitChange()
{
    // Read before the base call, which may overwrite the member. The result returned is the base's
    // own and does not tell whether KeepInside put the old value back.
    const double before = *m_member;
    const bool committed = CKVNumericEditField<double>::CommitChange();
    KeepInside(before);
    return committed;
}

void CBoundNumberField::OnTextEdited()
{
    const double before = *m_member;
    CKVNumericEditField<double>::OnTextEdited();
    KeepInside(before);
}

void CBoundNumberField::KeepInside(double before)
{
    // Compared as shown: a value that displays inside the limits is inside.
    double typed = 0.0;
    const int code = ReadValue(typed);
    // With limits 0 to 1 and 0.3 stored, typing 1.5 may leave a clamped 1.0 in the member. That
    // passes the bounds test, so the range code is needed to restore 0.3. The negated comparison
    // also refuses NaN, which fails both tests.
    if (code == feRange || !(*m_member >= m_lowest && *m_member <= m_highest)) {
        *m_member = before;
        return;
    }
    // Rereading an unchanged value does not count as a change, so the callback stays quiet.
    if (*m_member != before && onStored)
        onStored();
}

// The field just edited gives way, never its partner: with 0.2 to 0.5, a minimum of 0.7 becomes
// 0.5. Any earlier onStored is replaced, so further callbacks have to wrap this one. Both fields
// are captured as plain pointers and must outlive the callbacks.
void PairMinMax(CBoundNumberField* minimum, CBoundNumberField* maximum)
{
    if (minimum == nullptr || maximum == nullptr)
        return;
    minimum->onStored = [minimum, maximum]() {
        if (*minimum->GetMember() > *maximum->GetMember()) {
            *minimum->GetMember() = *maximum->GetMember();
            // The member was written directly, so the control has to be redrawn to show the
            // corrected value.
            minimum->UpdateControl();
        }
    };
    maximum->onStored = [minimum, maximum]() {
        if (*maximum->GetMember() < *minimum->GetMember()) {
            *maximum->GetMember() = *minimum->GetMember();
            maximum->UpdateControl();
        }
    };
}

SBoundRangeFields AddRangeFields(CKVBaseView& form, unsigned minId, unsigned maxId, double* minimum, double* maximum,
                                 const SBoundRange& range, unsigned minLabel, unsigned maxUnit, bool ordered)
{
    SBoundRangeFields fields;
    fields.minimum = new CBoundNumberField(minId, minimum, range.minWidth, range.digits, range.lower, range.upper,
                                           minLabel, 0, range.unit);
    fields.maximum = new CBoundNumberField(maxId, maximum, range.maxWidth, range.digits, range.lower, range.upper, 0,
                                           maxUnit, range.unit);
    form.AddField(fields.minimum);
    form.AddField(fields.maximum);
    // Unordered pairs get no callback here; the returned pointers let the caller set one.
    if (ordered)
        PairMinMax(fields.minimum, fields.maximum);
    return fields;
}
