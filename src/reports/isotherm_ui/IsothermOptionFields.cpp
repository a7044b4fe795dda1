/*
 * Helpers that bind the controls of an options form to members of the report's data and add the
 * rules between them. A form adds its fields first, through one of two plot helpers: AddPlotBlock
 * links the enabling between the fields themselves, while AddTabularAndPlotFields leaves it to a
 * callback of the form. FinishOptionsEditor comes last, since it initializes the fields already
 * added and then applies locks. The file dialog helper stands apart and can be answered by a
 * replacement function.
 */
#include "reports/isotherm_ui/IsothermOptionFields.h"

#include "conditions_ui/CKVMinMaxSubEditor.h"
#include "datafiles/CFileSelectorInfo.h"
#include "datafiles/CFileSubsystem.h"
#include "forms/CFileSelector.h"
#include "forms/CKVCheckField.h"
#include "forms/SFileSelectParams.h"
#include "forms/Editor.h"
#include "foundation/CFormat.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "foundation/UnitCategories.h"
#include "reports/framework/CPlotData.h"
#include "reports/framework_ui/EditReportPressures.h"
#include "reports/isotherm_ui/CBoundNumberField.h"

namespace isoeditors {

// The limits are given to the base field and also kept here, because KeepInside checks the member
// again after the base has stored a value.
CBoundedField::CBoundedField(unsigned controlId, double* member, int width, int digits, double lower, double upper,
                             unsigned labelId, unsigned unitId, const CCompositeUnit& unit)
    : CKVNumericEditField<double>(controlId, member, width, digits, labelId, unitId, unit), m_member(member),
      m_lowest(lower), m_highest(upper)
{
    SetLimits(lower, upper);
}

// The old value must be read before the base commits, since the base may overwrite the member. The
// result is the base's own, even when KeepInside has put the old value back.
bool CBoundedField::CommitChange()
{
    const double before = *m_member;
    const bool committed = CKVNumericEditField<double>::CommitChange();
    KeepInside(before);
    return committed;
}

// The same guard while typing: with limits 0 to 1 and a member of 0.3, a 5 stored by the base is
// replaced by 0.3 at once.
void CBoundedField::OnTextEdited()
{
    const double before = *m_member;
    CKVNumericEditField<double>::OnTextEdited();
    KeepInside(before);
}

// Both limits are allowed values. The condition is written as "not inside" so that a NaN, which
// fails both comparisons, is refused as well.
void CBoundedField::KeepInside(double before)
{
    // The limits are in base units; a value outside them is refused.
    if (!(*m_member >= m_lowest && *m_member <= m_highest))
        *m_member = before;
}

CPressureUnitLabel::CPressureUnitLabel(unsigned controlId, int formatText)
    : CKVStaticField(controlId), m_formatText(formatText)
{
}

// A repeated call succeeds without attaching again. The text is set only once the base has
// attached, as it depends on the unit in force at that moment.
bool CPressureUnitLabel::Attach(CKVBaseView* view)
{
    if (m_control)
        return true;
    if (!CKVStaticField::Attach(view))
        return false;
    UpdateControl();
    return true;
}

CStr CPressureUnitLabel::GetLabelText() const
{
    return (FormatFromResource(m_formatText) % units::GasPressure.GetUnitText()).Str();
}

void CPressureUnitLabel::UpdateControl()
{
    // Unit changes also come here; without an owner there is no form to show the text in, so
    // nothing is done.
    if (m_owner)
        SetText(GetLabelText());
}

CKVCheckField* AddCheckCalling(CKVBaseView& form, unsigned controlId, std::shared_ptr<CKVFieldData> data,
                               std::function<void()> onClick)
{
    auto* field = new CKVCheckField(controlId, std::move(data));
    form.AddField(field);
    // The click calls onClick without testing it, so an empty function must not be passed: calling
    // one throws std::bad_function_call.
    field->AddCallback(evClicked, &form, [onClick = std::move(onClick)](zEvent*) {
        onClick();
        return 0;
    });
    return field;
}

bool HasControl(const CKVBaseView& view, unsigned controlId)
{
    // A live window is asked first. Before it exists the registered template answers, and an
    // unregistered template counts as not holding the control.
    if (ui::IWindow* w = view.GetWnd())
        return w->FindControl(controlId) != nullptr;
    const ui::SDialogTemplate* t = ui::FindDialogTemplate(view.GetTemplateId());
    return t != nullptr && t->Find(controlId) != nullptr;
}

SPlotBlock AddPlotBlock(CKVBaseView& view, const SPlotControls& c, std::uint16_t* plotSwitch, CPlotData& plot,
                        const SAxisFormat& x, const SAxisFormat& y, bool xPair, bool yPair,
                        bool scalesFollowSwitch)
{
    SPlotBlock b;
    // The fields work on the addresses of plotSwitch and of the plot's members, so both must
    // outlive the view's fields.
    b.plotSwitch = new CKVCheckField(c.plotSwitch, plotSwitch);
    view.AddField(b.plotSwitch);
    auto* overlay = new CKVCheckField(c.overlay, Switch(plot.overlays));
    view.AddField(overlay);
    // Each axis: its automatic check, then the minimum (beside the axis's
    // label static) and the maximum (beside its unit static).
    const auto axis = [&view](unsigned autoId, std::int16_t& autoSwitch, unsigned minId, unsigned maxId,
                              double& minimum, double& maximum, unsigned minLabel, unsigned maxUnit,
                              const SAxisFormat& f, CKVCheckField*& autoField, CBoundedField*& minField,
                              CBoundedField*& maxField) {
        autoField = new CKVCheckField(autoId, Switch(autoSwitch));
        view.AddField(autoField);
        minField = new CBoundedField(minId, &minimum, f.width, f.digits, f.lower, f.upper, minLabel, 0, f.unit);
        view.AddField(minField);
        // Width and digits fall back separately: width 9 with maxWidth 0 gives 9, with maxWidth 12
        // gives 12. The limits are the same for both ends.
        maxField = new CBoundedField(maxId, &maximum, f.maxWidth != 0 ? f.maxWidth : f.width,
                                     f.maxDigits != 0 ? f.maxDigits : f.digits, f.lower, f.upper, 0, maxUnit, f.unit);
        view.AddField(maxField);
    };
    axis(c.autoX, plot.xAuto, c.minX, c.maxX, plot.minimum.x, plot.maximum.x, c.minXLabel, c.maxXUnit, x, b.autoX,
         b.minX, b.maxX);
    axis(c.autoY, plot.yAuto, c.minY, c.maxY, plot.minimum.y, plot.maximum.y, c.minYLabel, c.maxYUnit, y, b.autoY,
         b.minY, b.maxY);

    // Clearing the plot switch disables the automatic checks, and with them
    // the ranges, whatever the automatic switches say.
    b.plotSwitch->EnableWhenChecked(overlay);
    if (scalesFollowSwitch) {
        b.plotSwitch->EnableWhenChecked(b.autoX, true);
        b.plotSwitch->EnableWhenChecked(b.autoY, true);
    }
    // A ticked automatic check means the range is not entered by hand, so the ranges follow the
    // check in reverse.
    b.autoX->EnableWhenUnchecked(b.minX, true);
    b.autoX->EnableWhenUnchecked(b.maxX, true);
    b.autoY->EnableWhenUnchecked(b.minY, true);
    b.autoY->EnableWhenUnchecked(b.maxY, true);
    // Without the pair, each end is still held to its own limits, but the minimum may exceed the
    // maximum.
    if (xPair)
        new CKVMinMaxSubEditor<double>(&view, b.minX, b.maxX, 0.0);
    if (yPair)
        new CKVMinMaxSubEditor<double>(&view, b.minY, b.maxY, 0.0);
    return b;
}

void FinishOptionsEditor(CKVIEditor& editor, const std::function<void()>& attached)
{
    // The order matters: the callback may enable fields, so locks come after it, and the
    // restriction comes last so that nothing enables a field again. Without a file subsystem no
    // restriction applies.
    editor.InitializeFields();
    if (attached)
        attached();
    editor.QueryFieldLocks();
    if (CFileSubsystem* files = GetFileSubsystem(); files != nullptr && files->IsRestricted())
        editor.DisableAllFields();
}

FileChooserFn& FileChooser()
{
    // Empty at first, and kept for the life of the program; assigning {} brings the real dialog
    // back.
    static FileChooserFn chooser;
    return chooser;
}

std::vector<CStr> ChooseFiles(std::int32_t dialogType, std::int32_t directoryKind, int title, const CStr& pattern,
                              bool multi, bool mustExist)
{
    // A replacement sees only the type, title and pattern, not the folder kind, multi or
    // mustExist.
    if (FileChooser())
        return FileChooser()(dialogType, title, pattern);
    SFileSelectParams params(dialogType);
    params.LoadTitle(title);
    params.SetFilePattern(pattern);
    params.SetMultiSelect(multi);
    params.SetMustExist(mustExist);
    // The folder of a directory kind, as File > Open finds the samples in
    // theirs: a library number here named another kind's folder (samples
    // were looked for in the parameter folder).
    CFileSubsystem* fs = GetFileSubsystem();
    // Without a file subsystem the dialog still runs, with an empty starting folder and no
    // selector info.
    CFileSelectorInfo* info = fs ? &fs->GetSelectorInfo(directoryKind) : nullptr;
    CFileSelector selector(params, info ? CFileSpec(info->GetBrowseFolder()) : CFileSpec(), info);
    if (!selector.Run())
        return {};
    return selector.GetResults();
}

void AddTabularAndPlotFields(CKVBaseView& form, std::int16_t* tabular, std::int16_t* plotSwitch, CPlotData& plot,
                             const SBoundRange& x, const SBoundRange& y, const std::function<void()>& onClick)
{
    // Unlike AddPlotBlock, this links no enabling itself. Each check holds its own copy of
    // onClick, so whatever the function refers to must last as long as the form.
    const SPlotControls& c = kPlot1;
    AddCheckCalling(form, kTabularSwitch, tabular, onClick);
    AddCheckCalling(form, c.plotSwitch, plotSwitch, onClick);
    AddCheckCalling(form, c.overlay, &plot.overlays, onClick);
    AddCheckCalling(form, c.autoX, &plot.xAuto, onClick);
    AddRangeFields(form, c.minX, c.maxX, &plot.minimum.x, &plot.maximum.x, x, c.minXLabel, c.maxXUnit);
    AddCheckCalling(form, c.autoY, &plot.yAuto, onClick);
    AddRangeFields(form, c.minY, c.maxY, &plot.minimum.y, &plot.maximum.y, y, c.minYLabel, c.maxYUnit);
}

void AddTabularAndPlotRows(ui::CTemplateBuilder& b, const CStr& plotCaption)
{
    // The rows use the same kPlot1 ids as AddTabularAndPlotFields, so the two must change
    // together. The "To:" statics have id 0 because no field uses them as its label.
    const SPlotControls& c = kPlot1;
    b.Check(kTabularSwitch, 0, u"Tabular report"_s).Check(c.plotSwitch, 0, plotCaption);
    b.Check(c.overlay, 1909).Check(c.autoX, 1907);
    b.Static(c.minXLabel, 0, u"From:"_s).Edit(c.minX);
    b.Static(0, 0, u"To:"_s).Edit(c.maxX).Unit(c.maxXUnit);
    b.Check(c.autoY, 1908);
    b.Static(c.minYLabel, 0, u"From:"_s).Edit(c.minY);
    b.Static(0, 0, u"To:"_s).Edit(c.maxY).Unit(c.maxYUnit);
    b.Button(kReportPressuresButton, 0, u"Report Pressures..."_s);
}

} // namespace isoeditors
