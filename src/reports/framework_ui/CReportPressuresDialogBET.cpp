/*
 * Turns the caller's plain list of interpolation pressures into rows of a pressure table for the
 * list editor, and back again on OK. The tick box decides whether that editor is enabled, first
 * from the stored switch and then on each click. The caller's vector and switch are only read
 * until CanAccept, which writes both once the base dialog has agreed.
 */
#include "reports/framework_ui/CReportPressuresDialogBET.h"

#include "forms/CKVCheckField.h"
#include "reports/framework_ui/CReportInterpTableSubEditor.h"

CReportPressuresDialogBET::CReportPressuresDialogBET(ui::IWindow* parent, CPressureTable* points,
                                                     std::uint16_t reportId, const CStr& title, CPressureRange& range,
                                                     bool highAbsolute, std::vector<CStr> captions,
                                                     std::vector<double>& interpolation, std::uint16_t& interpolate)
    : CReportPressuresDialog(parent, kTemplate, points, reportId, title, range, highAbsolute, std::move(captions)),
      m_interpolation(interpolation), m_interpolateOut(interpolate), m_interpolate(interpolate),
      m_relativeList(range.IsRelative())
{
    // The list as a pressure table: relative pressures in value 1, absolute
    // ones in value 3 (and 0).
    const unsigned index = m_relativeList ? 1 : 3;
    for (double v : m_interpolation) {
        // A relative list with 0.05 gives a row whose value 1 is 0.05; an absolute list with 40
        // gives a row with 40 in both value 3 and value 0.
        CPressureData row;
        row.ValueAt(index) = v;
        if (!m_relativeList)
            row.ValueAt(0) = v;
        m_list.Append(row);
    }
    // The field edits the member copy; m_interpolateOut still refers to the caller's switch.
    m_check = new CKVCheckField(kInterpolate, &m_interpolate);
    AddField(m_check);
    m_check->AddHandler(evClicked, this, &CReportPressuresDialogBET::OnInterpolateClicked);
    m_interp = new CReportInterpTableSubEditor(
        &m_list, this, m_relativeList ? CPTable::kInterpRelative : CPTable::kInterpAbsolute);
}

CReportPressuresDialogBET::~CReportPressuresDialogBET() = default;

bool CReportPressuresDialogBET::InitializeFields()
{
    const bool result = CReportPressuresDialog::InitializeFields();
    m_interp->Enable(m_interpolate != 0);
    return result;
}

int CReportPressuresDialogBET::OnInterpolateClicked(zEvent*)
{
    m_interp->Enable(m_check->IsChecked());
    return 0;
}

bool CReportPressuresDialogBET::CanAccept()
{
    // The base dialog decides first: if it refuses, the switch and the list stay unwritten and the
    // dialog remains open.
    if (!CReportPressuresDialog::CanAccept())
        return false;
    m_interpolateOut = m_check->IsChecked() ? 1 : 0;
    // Must be the same column the constructor filled, or the list would come back with the wrong
    // values.
    const unsigned index = m_relativeList ? 1 : 3;
    m_interpolation.clear();
    // The rows are taken over even when the switch is off, so an unticked list is kept for later
    // use.
    for (std::uint16_t i = 0; i < m_list.GetCount(); ++i)
        m_interpolation.push_back(m_list.GetAt(i).ValueAtConst(index));
    return true;
}
