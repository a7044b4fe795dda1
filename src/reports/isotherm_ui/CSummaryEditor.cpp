/*
 * Binds the summary options to their check boxes, pressures and buttons, mostly from the tables
 * below, so that a click changes the options object itself. The constructor takes the undo state,
 * adds the fields, finishes the form, then sets the check captions and greys the optional items if
 * option switch 1 is off. Select all and none write the options and then reload the fields. A
 * pass/fail button runs a dialog on one check under a snapshot of the options, put back on Cancel.
 */
#include "reports/isotherm_ui/CSummaryEditor.h"

#include <limits>

#include "datafiles/CFileSpec.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CUnitText.h"
#include "foundation/COptionKeyNotify.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"
#include "reports/framework_ui/CSummaryPassFailEditor.h"
#include "reports/isotherm/CSummaryReportType.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"

using namespace isoeditors;

namespace {
using SummaryType = CSummaryReportType;
constexpr int kSummaryBlockBase = CSummaryEditor::kBlockBase;
// The unit labels of the pore-width rows: the pore dimension the user shows
// (width, radius or diameter).
constexpr unsigned kSummaryPoreDimLabels[] = {11536, 11537, 11550, 11551};
} // namespace

// The rows stand in the order the constructor adds the fields, which follows neither the control
// numbers nor the item numbers. Items below 100 go to IncludeFlag as they are; from 100 up the
// base is taken off first, so 100 + kTemkin reaches BlockFlag(kTemkin).
const CSummaryEditor::SIncludeControl CSummaryEditor::kIncludes[37] = {
    {11501, 0},  {11502, 1},  {11503, 2},  {11504, 3},  {11505, 4},  {11506, 5},  {11507, 6},  {11526, 25},
    {11527, 26}, {11508, 7},  {11509, 8},  {11510, 9},  {11511, 10}, {11512, 11}, {11528, 27}, {11529, 28},
    {11513, 12}, {11514, 13}, {11515, 14}, {11530, 29}, {11531, 30},
    {11538, kSummaryBlockBase + SummaryType::kFreundlich}, {11539, kSummaryBlockBase + SummaryType::kTemkin}, {11540, kSummaryBlockBase + SummaryType::kAlphaS},
    {11541, kSummaryBlockBase + SummaryType::kDFTPoreSize}, {11649, kSummaryBlockBase + SummaryType::kDFTSurfaceEnergy}, {11516, 15},
    {11556, kSummaryBlockBase + SummaryType::kDFTDualModel}, {11524, 23}, {11525, 24}, {11519, 18}, {11520, 19}, {11517, 16}, {11518, 17},
    {11521, 20}, {11522, 21}, {11523, 22},
};

// 11542, 11543, 11545 and 11546 have no row in kIncludes, which is why the constructor can also
// disable a control without a field.
const unsigned CSummaryEditor::kOptionalItems[13] = {11524, 11525, 11542, 11519, 11520, 11517, 11518,
                                                     11521, 11522, 11523, 11543, 11545, 11546};

std::function<bool(CSummaryPassFailEditor&)>& CSummaryEditor::PassFailRunner()
{
    // One runner serves all editors and starts empty, which means the real dialog runs; a caller
    // replaces it by assigning through the returned reference.
    static std::function<bool(CSummaryPassFailEditor&)> runner;
    return runner;
}

CSummaryEditor::CSummaryEditor(int templateId, CSummaryReportType& type, CContainer* host)
    : CKVIEditor(templateId, host, &type, nullptr, CFileSpec()), m_type(type)
{
    PushUndoState();
    const CCompositeUnit relative({&units::RelativePressure});
    for (const SIncludeControl& c : kIncludes) {
        std::int16_t& flag = c.item >= kBlockBase ? type.BlockFlag(c.item - kBlockBase) : type.IncludeFlag(c.item);
        AddField(new CKVCheckField(c.control, Switch(flag)));
        // The single-point pore volumes' pressures follow their switches in
        // the form.
        if (c.item == 7 || c.item == 8) {
            const unsigned id = c.item == 7 ? kFirstPressure : kSecondPressure;
            auto* p = new CKVNumericEditField<double>(id, &type.TotalPoreVolumePressureRef(c.item == 7 ? 0 : 1), 11, 9,
                                                      0, id + 1, relative);
            // lowest() is the most negative double, whereas min() would be the smallest positive
            // normal one and would shut out zero.
            p->SetLimits(std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
            AddField(p);
        }
    }
    for (unsigned id : kSummaryPoreDimLabels)
        AddField(new CUnitText(id, &units::BJHPoreDim,
                               {{{29, 10107}, {30, 10011}, {31, 10009}}}));
    if (HasControl(*this, kSelectAll) && HasControl(*this, kSelectNone)) {
        auto* all = new CKVButtonField(kSelectAll);
        auto* none = new CKVButtonField(kSelectNone);
        AddField(all);
        AddField(none);
        all->AddCallback(evClicked, this, [this](zEvent*) { return OnSelectAll(); });
        none->AddCallback(evClicked, this, [this](zEvent*) { return OnSelectNone(); });
    }
    for (int k = 0; k < 4; ++k) {
        const unsigned checkId = kFirstCheckSwitch + static_cast<unsigned>(k);
        if (!HasControl(*this, checkId))
            continue;
        // Check 2, for example, has switch 11568 and button 11554; the button is usable only while
        // the switch is on.
        auto* on = new CKVCheckField(checkId, Switch(type.checks[static_cast<std::size_t>(k)].enabled));
        auto* edit = new CKVButtonField(kFirstCheckButton + static_cast<unsigned>(k));
        AddField(on);
        AddField(edit);
        on->EnableWhenChecked(edit);
        edit->AddCallback(evClicked, this, [this, k](zEvent*) { return OnEditPassFail(k); });
    }
    FinishOptionsEditor(*this);
    for (int k = 0; k < 4; ++k)
        UpdateCheckCaption(k);
    // The optional items (micropore methods) are offered with option switch
    // 1 only; switched off they are disabled and keep their values.
    if (!IsOptionKeySet(1)) {
        for (unsigned id : kOptionalItems) {
            if (CKVField* f = FindField(id))
                f->Enable(false);
            else
                EnableControl(id, false);
        }
    }
}

int CSummaryEditor::OnSelectAll()
{
    m_type.SetAllItemsSelected(true);
    // The flags were changed behind the fields, so without this reload the boxes would go on
    // showing the old choice.
    UpdateAllFields();
    SetModified(true);
    return 1;
}

int CSummaryEditor::OnSelectNone()
{
    m_type.SetAllItemsSelected(false);
    UpdateAllFields();
    SetModified(true);
    return 1;
}

int CSummaryEditor::OnEditPassFail(int k)
{
    if (k < 0 || k > 3)
        return 0;
    CSummaryPassFail& check = m_type.checks[static_cast<std::size_t>(k)];
    // Taken before the dialog gets hold of the check, so that Cancel has the earlier options to go
    // back to.
    m_type.PushSnapshot();
    bool modified = false;
    CSummaryPassFailEditor dialog(GetWnd(), check, CSummaryPassFailEditor::kTemplate, k, &modified);
    const bool ok = PassFailRunner() ? PassFailRunner()(dialog) : dialog.RunModal();
    if (!ok)
        m_type.RestoreSnapshot();
    // The snapshot is dropped after OK and Cancel alike, which keeps pushes and pops paired.
    m_type.PopSnapshot();
    if (ok && modified)
        SetModified(true);
    UpdateCheckCaption(k);
    UpdateAllFields();
    return 0;
}

// Does nothing when the form has no window or lacks the control, so the constructor may call it
// for all four checks even where it skipped one.
void CSummaryEditor::UpdateCheckCaption(int k)
{
    if (ui::IWindow* w = GetWnd())
        if (ui::IControl* c = w->FindControl(kFirstCheckSwitch + static_cast<unsigned>(k)))
            c->SetText(m_type.checks[static_cast<std::size_t>(k)].GetLabel());
}
