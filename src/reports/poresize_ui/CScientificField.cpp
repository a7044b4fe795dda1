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
    const bool committed = CKVNumericEditField<double>::CommitChange();
    const double v = formatted.GetValue();
    if (v >= m_lowest && v <= m_highest)
        *m_member = v;
    return committed;
}

void CScientificField::UpdateControl()
{
    formatted.SetValue(*m_member);
    CKVNumericEditField<double>::UpdateControl();
}

void CScientificField::Rebind(double* member)
{
    m_member = member;
    UpdateControl();
}
