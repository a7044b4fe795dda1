/*
 * Runs the pressures dialog for a report type and carries the result back to the sample. The
 * sample is found by going up from the type through its options; a type outside a sample still
 * gets the dialog, but without points. Range and interpolation list are handed to the dialog by
 * reference, while the points travel as a copy whose marks are merged afterwards.
 * BindReportPressuresButton ties this to a button of an options form.
 */
#include "reports/framework_ui/EditReportPressures.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "collected/CGasAdsCollectedData.h"
#include "conditions/CPressureTable.h"
#include "datafiles/CSubsetOptions.h"
#include "reports/framework/CReportOptions.h"
#include "reports/framework/CReportType.h"
#include "reports/framework_ui/CReportPressuresDialog.h"
#include "reports/framework_ui/CReportPressuresDialogBET.h"
#include "forms/CKVBaseView.h"
#include "forms/CKVButtonField.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IWindow.h"
#include "sample/CGasAdsSample.h"

namespace {

// The measured points of the sample whose report options hold the type.
CGasAdsCollectedData* CollectedOf(const CReportType& type, CGasAdsSample*& sample)
{
    // Goes from the type to its options, from there to the part that owns them, and on to the
    // sample. A missing link or one of another kind gives null for the sample and the result
    // alike, so the caller can rely on a valid sample whenever the result is not null.
    const auto* options = dynamic_cast<const CReportOptionsBase*>(type.GetParent());
    CCoordSubset* part = options != nullptr ? options->GetOwnerPart() : nullptr;
    sample = part != nullptr ? dynamic_cast<CGasAdsSample*>(part->GetParent()) : nullptr;
    return sample != nullptr ? GetSamplePart<CGasAdsCollectedData>(*sample) : nullptr;
}

} // namespace

bool EditReportPressures(CReportType& type, ui::IWindow* parent)
{
    // Has to come before either dialog is built, since both are created from these templates.
    RegisterReportPressuresTemplates();
    CGasAdsSample* sample = nullptr;
    CGasAdsCollectedData* collected = CollectedOf(type, sample);
    const std::uint16_t reportId = type.GetReportId();

    // A copy of the sample's points: the dialog's marks reach the sample
    // only after OK.
    std::unique_ptr<CPressureTable> points;
    std::vector<CStr> captions;
    bool highAbsolute = false;
    if (collected != nullptr && collected->GetPointCount() > 0) {
        points = std::make_unique<CPressureTable>(collected->GetPressureTable().Rows());
        const auto* options = dynamic_cast<const CReportOptionsBase*>(type.GetParent());
        // One caption per report of the table, in the table's order, because a caption is matched
        // to its column by position. A report the options do not know still needs its place, so
        // its number stands in: id 12 gets the caption "12".
        for (std::uint16_t id : points->GetReportList()) {
            const CReportTypeBase* named = options != nullptr ? options->GetReportList().FindReport(id) : nullptr;
            captions.push_back(named != nullptr ? named->GetDisplayName() : CStr::FromUtf8(std::to_string(id)));
        }
        // The sample needs no test here: collected was obtained from it.
        highAbsolute = sample->GetSubsetOptions().GetFieldFlag(8204) || collected->IsNativeModel();
    }

    CPressureRange& range = type.GetPressureRange();
    const CStr title = type.GetName();
    bool accepted = false;
    // The reports that interpolate at a list of pressures edit it here too.
    const CReportType::SInterpolationPressures table = type.InterpolationPressures();
    std::vector<double>* interpolation = table.pressures;
    std::uint16_t* useInterpolation = table.use;
    // The list decides which dialog opens. The switch is dereferenced along with it, so a type
    // that supplies pressures must supply use as well.
    if (interpolation != nullptr) {
        CReportPressuresDialogBET dialog(parent, points.get(), reportId, title, range, highAbsolute, captions,
                                         *interpolation, *useInterpolation);
        accepted = dialog.RunModal();
    } else {
        CReportPressuresDialog dialog(parent, CReportPressuresDialog::kTemplate, points.get(), reportId, title, range,
                                      highAbsolute, captions);
        accepted = dialog.RunModal();
    }
    // Without points there are no marks to merge, and the answer is simply how the dialog ended.
    if (!accepted || points == nullptr)
        return accepted;

    // The report's marks go back into the sample's points; the table keeps
    // no bit for a report outside its list.
    CPressureTable& rows = collected->GetPressureTable().Rows();
    const std::vector<std::uint16_t>& reports = rows.GetReportList();
    const auto it = std::find(reports.begin(), reports.end(), reportId);
    // A report's place in the list is its flag's number: the third report uses bit 2. A report at
    // position kMaxReportIds or beyond has no flag in the rows.
    if (it != reports.end() && it - reports.begin() < CPressureData::kMaxReportIds) {
        const auto bit = static_cast<std::uint16_t>(it - reports.begin());
        // Copy and original are paired by row index, so the smaller count keeps both within
        // bounds. Only this report's bit is written.
        const std::uint16_t n = std::min(rows.GetCount(), points->GetCount());
        for (std::uint16_t i = 0; i < n; ++i)
            rows.GetAt(i).SetFlag(bit, points->GetAt(i).TestFlag(bit));
    }
    return true;
}

CKVButtonField* BindReportPressuresButton(CKVBaseView& form, CReportType& type, unsigned controlId)
{
    bool present = false;
    // Before the form has a window, its template is asked instead, so the button can be bound
    // while the form is still being built.
    if (ui::IWindow* w = form.GetWnd())
        present = w->FindControl(controlId) != nullptr;
    else if (const ui::SDialogTemplate* t = ui::FindDialogTemplate(form.GetTemplateId()))
        present = t->Find(controlId) != nullptr;
    if (!present)
        return nullptr;
    auto* button = new CKVButtonField(controlId);
    // AddField hands back the field the form uses for that control. If it is not the new one, the
    // new one was not taken and is still ours to delete.
    if (form.AddField(button) != button) {
        // The form binds that control already.
        delete button;
        return nullptr;
    }
    CKVBaseView* view = &form;
    CReportType* report = &type;
    // The callback keeps plain pointers to the form and the report type, so both must outlive the
    // button.
    button->AddCallback(evClicked, view, [view, report](zEvent*) {
        if (EditReportPressures(*report, view->GetWnd())) {
            view->SetModified(true);
            view->UpdateAllFields();
        }
        return 0;
    });
    return button;
}
