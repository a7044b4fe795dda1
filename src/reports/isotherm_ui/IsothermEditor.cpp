/*
 * Edits the isotherm report's options in place: the table and its columns, five plots, the
 * branches, the overlay switch and the basis of the quantity. The constructor makes sure the
 * form's template exists, takes the undo state and binds the fields. A click on a check or a basis
 * button writes the option and then runs UpdateEnabling, which works out from the options what can
 * be used. Each plot button opens a child editor on that plot's own data.
 */
#include "reports/isotherm_ui/IsothermEditor.h"

#include "datafiles/CFileSubsystem.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVRadioField.h"
#include "foundation/QuantityTypes.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/isotherm/CIsothermReportType.h"
#include "reports/isotherm_ui/CBoundNumberField.h"
#include "reports/isotherm_ui/RegisterEditorTemplate.h"
#include "reports/isotherm_ui/CPlotOptionsEditor.h"
#include "reports/isotherm_ui/ShowChildEditor.h"
#include "reports/isotherm_ui/IsothermOptionFields.h"

namespace {

// Texts of the five plots (the plot checks and their buttons).
constexpr int kIsoPlotTexts[5] = {7615, 7616, 8122, 8124, 8123};
// Indexed by plot number, like the texts above, the items from kIsoLinearRelative on and the cases
// in OpenPlotOptions. The orders must agree, or a button opens the form of a different plot.
constexpr int kIsoPlotTemplates[5] = {CLinearPlotOptionsEditor::kTemplate, CLogPlotOptionsEditor::kTemplate,
                                      CAbsLinearPlotOptionsEditor::kTemplate, CAbsLogPlotOptionsEditor::kTemplate,
                                      CPressCompPlotOptionsEditor::kTemplate};

} // namespace

void IsothermEditor::RegisterTemplate()
{
    // The constructor comes here each time, so a template already present is kept and not built
    // again.
    if (ui::FindDialogTemplate(kTemplate) != nullptr)
        return;
    ui::CTemplateBuilder b(kTemplate, 0, CIsothermReportType().GetDisplayName());
    b.Check(kTabular, 0, u"Tabular report"_s);
    b.Check(kColumn1, 0, u"Elapsed time column"_s);
    b.Check(kColumn2, 0, u"Equilibration interval column"_s);
    b.Check(kColumn3, 0, u"Weight percent column"_s);
    for (int i = 0; i < 5; ++i) {
        b.Check(kPlotChecks[i], kIsoPlotTexts[i]);
        b.Add(ui::EControlKind::PushButton, kPlotButton1 + static_cast<unsigned>(i), 0, u"Options..."_s, true);
    }
    b.Check(kAdsorption, 0, u"Adsorption"_s).Check(kDesorption, 0, u"Desorption"_s);
    b.Check(kOverlay, 1909);
    b.Radio(kBasisFirst, 0, u"Quantity per gram"_s);
    b.Radio(kBasisFirst + 1, 0, u"Quantity per BET surface area"_s);
    b.Radio(kBasisEntered, 0, u"Quantity per entered surface area"_s);
    b.Static(kEnteredAreaLabel, 0, u"Surface area:"_s).Edit(kEnteredArea);
    RegisterEditorTemplate(b);
}

// The comma expression registers the template before the base class is constructed with its
// number; in the body it would be too late.
IsothermEditor::IsothermEditor(CIsothermReportType* type, CContainer* host, const CFileSpec& file)
    : CKVIEditor((RegisterTemplate(), kTemplate), host, type, nullptr, file), m_type(type)
{
    PushUndoState();
    auto check = [this](unsigned id, std::int16_t* member) {
        return isoeditors::AddCheckCalling(*this, id, member, [this] { UpdateEnabling(); });
    };
    SetPreferredFirstField(check(kTabular, &type->items[kIsoTabular]));
    for (int i = 0; i < 5; ++i)
        check(kPlotChecks[i], &type->items[kIsoLinearRelative + i]);
    check(kAdsorption, &type->branches[kIsoAdsorption]);
    check(kDesorption, &type->branches[kIsoDesorption]);
    // One overlay check for all five plots.
    CKVCheckField* overlay = check(kOverlay, &type->plots[0].overlays);
    // The box is bound to the first plot alone, so a click copies that value on: once it is 1
    // there, it becomes 1 in plots 1 to 4 too.
    overlay->AddCallback(evClicked, this, [this](zEvent*) {
        for (std::size_t i = 1; i < m_type->plots.size(); ++i)
            m_type->plots[i].overlays = m_type->plots[0].overlays;
        return 0;
    });
    check(kColumn1, &type->tableColumns[kIsoElapsedTime]);
    check(kColumn2, &type->tableColumns[kIsoInterval]);
    check(kColumn3, &type->tableColumns[kIsoWeightColumn]);
    auto* basis = new CKVRadioField(kBasisFirst, kBasisEntered, &type->basis);
    AddField(basis);
    basis->AddCallback(evClicked, this, [this](zEvent*) {
        UpdateEnabling();
        return 0;
    });
    const TFormatter<double>& area = DSurfaceArea::GetStaticFormatter();
    const SNumberFormat format = area.GetRawEditFormat();
    AddField(new CBoundNumberField(kEnteredArea, &type->enteredArea, format.width, format.digits, area.GetMinimum(),
                                   area.GetMaximum(), kEnteredAreaLabel, 0, area.GetUnit()));
    for (int i = 0; i < 5; ++i) {
        auto* button = new CKVButtonField(kPlotButton1 + static_cast<unsigned>(i));
        AddField(button);
        button->AddCallback(evClicked, this, [this, i](zEvent*) {
            OpenPlotOptions(i);
            return 0;
        });
    }
    isoeditors::FinishOptionsEditor(*this, [this] { UpdateEnabling(); });
}

IsothermEditor::~IsothermEditor() = default;

// Reads the options, not the controls, so they must be up to date first. With just plot 2 on,
// button kPlotButton1 + 2 and the branch and overlay checks are enabled; with no plot on, the five
// buttons and those three checks are disabled.
void IsothermEditor::UpdateEnabling()
{
    bool any = false;
    for (int i = 0; i < 5; ++i) {
        const bool on = m_type->items[kIsoLinearRelative + i] != 0;
        any = any || on;
        EnableField(kPlotButton1 + static_cast<unsigned>(i), on);
    }
    for (unsigned id : {kAdsorption, kDesorption, kOverlay})
        EnableField(id, any);
    EnableField(kEnteredArea, m_type->basis == kIsoPerEnteredArea);
}

void IsothermEditor::Undo()
{
    // The base class puts the options back first; no click is involved, so the enabling has to be
    // worked out again from the restored values.
    CKVIEditor::Undo();
    UpdateEnabling();
}

bool IsothermEditor::OpenPlotOptions(int plot)
{
    if (plot < 0 || plot >= 5)
        return false;
    RegisterPlotOptionsTemplates();
    // Points into the report's own plot array, so the report must outlive the child editor that is
    // given it.
    CPlotData* data = &m_type->plots[static_cast<std::size_t>(plot)];
    const CFileSpec file;
    return ShowChildEditor(*this, kIsoPlotTemplates[plot], [plot, data, file](CContainer* child) -> std::unique_ptr<Editor> {
        switch (plot) {
        case 0: return std::make_unique<CLinearPlotOptionsEditor>(data, child, file);
        case 1: return std::make_unique<CLogPlotOptionsEditor>(data, child, file);
        case 2: return std::make_unique<CAbsLinearPlotOptionsEditor>(data, child, file);
        case 3: return std::make_unique<CAbsLogPlotOptionsEditor>(data, child, file);
        // Only plot 4 gets here, since the range test above turned other numbers away.
        default: return std::make_unique<CPressCompPlotOptionsEditor>(data, child, file);
        }
    });
}
