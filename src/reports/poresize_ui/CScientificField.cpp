#include "reports/poresize_ui/CScientificField.h"

namespace poresize_ui {

namespace {

SNumberFormat ScientificFormat()
{
    SNumberFormat f;
    f.width = 10;
    f.digits = 3;
    f.notation = SNumberFormat::kScientific;
    return f;
}

} // namespace

SScientificFormat::SScientificFormat(double value, double lowest, double highest)
    : format(CCompositeUnit(), lowest, highest, value, ScientificFormat(), ScientificFormat()), formatted(format, value)
{
}

} // namespace poresize_ui

CScientificField::CScientificField(unsigned id, unsigned labelId, unsigned unitId, double* member, double lowest,
                                   double highest)
    : SScientificFormat(*member, lowest, highest), CKVNumericEditField<double>(id, &formatted, labelId, unitId),
      m_member(member), m_lowest(lowest), m_highest(highest)
{
    SetLimits(lowest, highest);
}

bool CScientificField::CommitChange()
{
    // The base stores the typed value in the formatted number and then shows
    // it again; showing must not first take the member's old value back, or
    // the typed value is lost before it reaches the member.
    m_committing = true;
    const bool committed = CKVNumericEditField<double>::CommitChange();
    m_committing = false;
    const double v = formatted.GetValue();
    if (committed && v >= m_lowest && v <= m_highest)
        *m_member = v;
    UpdateControl();
    return committed;
}

void CScientificField::UpdateControl()
{
    if (!m_committing)
        formatted.SetValue(*m_member);
    CKVNumericEditField<double>::UpdateControl();
}

void CScientificField::Rebind(double* member)
{
    m_member = member;
    UpdateControl();
}
