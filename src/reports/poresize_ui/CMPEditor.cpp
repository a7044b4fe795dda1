/*
 * Builds the MP report's options form, with the thickness curve choice, the output list and the
 * editors opened from them. Rows and switches share one numbering, 0 for the tabular report and 1
 * to 4 for the plots, so no map between them is needed. This holds because FillOutputList gives
 * each plot a row whatever its kind. The list is refilled after a plot edit and after a unit
 * change, since both can alter the row names.
 */
#include "reports/poresize_ui/CMPEditor.h"

#include <algorithm>
#include <string>

#include "datafiles/CFileSpec.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckListBoxField.h"
#include "forms/CKVRadioField.h"
#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "reports/editors_ui/EquationEditor.h"
#include "reports/framework_ui/EditReportPressures.h"
#include "reports/poresize/CMPMethodReportType.h"
#include "reports/poresize_ui/CColumnArrayDialog.h"
#include "reports/poresize_ui/CMPPlotEditor.h"

void CMPEditor::RegisterTemplate()
{
    if (ui::FindDialogTemplate(kTemplate))
        return;
    ui::CTemplateBuilder b(kTemplate, 0, u"MP Report Options"_s);
    b.Group(100, 0, u"Thickness curve"_s);
    b.Radio(kHalsey, 0, u"Halsey"_s).InGroup(100).Radio(kHarkins, 0, u"Harkins and Jura"_s).InGroup(100);
    b.Button(kCurveParameters, 0, u"Parameters..."_s).InGroup(100);
    b.Add(ui::EControlKind::CheckList, kOutputList);
    b.Button(kOpenOutput, 0, u"Edit..."_s);
    b.Button(kReportPressuresButton, 0, u"Report Pressures..."_s);
    b.Register();
}

// The template is registered inside the base class argument, ahead of the base constructor that
// uses its number.
CMPEditor::CMPEditor(CContainer* host, CMPMethodReportType* type)
    : CPoreSizeEditor((RegisterTemplate(), kTemplate), 0, host, type, type), m_type(type)
{
    PushUndoState();
    SetTitle(type->GetName());
    // The thickness curve is Halsey (0) or Harkins-Jura (anything else).
    if (type->thicknessType != 0)
        type->thicknessType = 1;
    AddField(new CKVRadioField(kHalsey, kHarkins, &type->thicknessType));
    auto* curve = new CKVButtonField(kCurveParameters);
    AddField(curve);
    curve->AddCallback(evClicked, this, [this](zEvent*) {
        OpenThicknessCurveEditor();
        return 0;
    });
    const auto open = [this](int n) { OpenOutputEditor(n); };
    AddOutputEditButton(kOpenOutput, open);
    AddOutputList(
        kOutputList,
        [this](int n, bool ticked) {
            // The row number is the index into itemSwitches; the range check covers the tabular
            // report and the four plots.
            if (n < 0 || n >= 5)
                return false;
            m_type->itemSwitches[static_cast<std::size_t>(n)] = ticked ? 1 : 0;
            return true;
        },
        open);
    BindReportPressuresButton(*this, *type);
    FinishForm([this] { FillOutputList(); });
}

CMPEditor::~CMPEditor() = default;

void CMPEditor::FillOutputList()
{
    RefillOutputList([this](CKVCheckListBoxField& list) {
        list.AddIndexedItem(CStr(5960), 0, false);
        const CStr width = units::Length.GetUnitText(true);
        for (unsigned p = 0; p < 4; ++p) {
            const std::uint32_t kind = m_type->plotSettings[p].kind;
            // Texts follow the order of the kinds: two above eMPCumulativeVolume gives 5963. A
            // kind outside the range falls back to 5961 rather than losing its row, which would
            // shift the rows after it.
            const int text = kind >= eMPCumulativeVolume && kind <= eMPAreaDistribution
                                 ? 5961 + static_cast<int>(kind - eMPCumulativeVolume)
                                 : 5961;
            CStr name = CStr(text);
            // A distribution is per pore width: its line names the width unit in
            // use, in the text's own place for it or after it. Fed to a text
            // without a place the unit was dropped and the line never told.
            if (kind == eMPVolumeDistribution || kind == eMPAreaDistribution) {
                // If the width unit reads nm, a text with a placeholder gets nm in that place, and
                // one without it ends in " (nm)".
                if (name.Str().find(u'%') != std::u16string::npos) {
                    name = (CFormat(name) % width).Str();
                } else {
                    name.Append(u" ("_s);
                    name.Append(width);
                    name.Append(u")"_s);
                }
            }
            list.AddIndexedItem(name, static_cast<std::int32_t>(p + 1), false);
        }
        for (unsigned n = 0; n < 5; ++n)
            list.MarkItem(static_cast<int>(n), m_type->itemSwitches[n] != 0);
    });
}

// For the tabular report the result comes back through accepted and the return value is null.
// Plots and positions out of range leave accepted unwritten.
Editor* CMPEditor::OpenOutputEditor(int n, bool* accepted)
{
    if (n == 0) {
        const bool ok = poresize_ui::RunColumnDialog(m_type->columns, m_type->GetName());
        if (ok)
            SetModified(true);
        if (accepted != nullptr)
            *accepted = ok;
        return nullptr;
    }
    if (n < 1 || n > 4)
        return nullptr;
    CMPMethodReportType* type = m_type;
    // Row n doubles as the plot number, counted from 1, and as the offset that gives each plot
    // form its own identity.
    return OpenChild(GetHost(), this, CMPPlotEditor::kFirstIdentity + n,
                     (CPoreSizePlotEditor::RegisterTemplate(CMPPlotEditor::kTemplate, false), CMPPlotEditor::kTemplate),
                     [this, type, n](CContainer* child) -> std::unique_ptr<Editor> {
                         // The plot form may have changed the kind, and with it the row's name, so
                         // the list is refilled before the form is marked modified.
                         return std::make_unique<CMPPlotEditor>(child, type, static_cast<unsigned>(n), [this]() {
                             FillOutputList();
                             SetModified(true);
                         });
                     });
}

// Opens the editor for the curve chosen at the time of the call. The curve is a member of the
// report type and is passed by reference, so the type must stay alive while that editor is open.
Editor* CMPEditor::OpenThicknessCurveEditor()
{
    Equation* curve = m_type->thicknessType != 0 ? static_cast<Equation*>(&m_type->harkinsJuraCurve)
                                                 : static_cast<Equation*>(&m_type->halseyCurve);
    // The curve editor's template number serves as the window identity, following the same choice
    // as the curve.
    const int identity = m_type->thicknessType != 0 ? HarkinsEditor::kTemplate : HalseyEditor::kTemplate;
    const CStr title = m_type->GetName();
    return OpenChild(GetHost(), this, identity, 0, [this, curve, title](CContainer* child) {
        std::unique_ptr<CKVIEditor> editor = CreateThicknessCurveEditor(*curve, child, title, CFileSpec());
        // The change callback exists only on EquationEditor, so the cast decides whether it can be
        // attached; an editor of another class is returned without it.
        if (auto* formula = dynamic_cast<EquationEditor*>(editor.get()))
            formula->onChanged = [this]() { SetModified(true); };
        return std::unique_ptr<Editor>(std::move(editor));
    });
}

// Refills for a change in any unit category, without checking whether it was the length unit that
// the distribution rows show.
void CMPEditor::OnUnitChanged(const CUnitCategory&, std::int16_t)
{
    FillOutputList();
}
