/*
 * Shows the manual status as a form of text rows, each with a caption, a value, a second value and
 * a unit. The templates give every cell a fixed control id; m_rows keeps the readings and turns
 * them into texts, and RefreshTexts copies those into the controls by id. A status record updates
 * m_rows first and then the controls, while a unit change only repeats the copying. The view is
 * attached to the channel as the last step of construction and detached first in destruction.
 */
#include "manualcontrol_ui/CAllReadingsView51xx.h"

#include "forms/CUnitText.h"
#include "foundation/CFormat.h"
#include "foundation/UnitCategories.h"
#include "instrument/CInstConfig5130.h"
#include "link/CCommManual.h"
#include "link/ManualRecord.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

namespace {
// Captions of the rows (control ids of ours beside the form's own).
constexpr unsigned kCaption1000 = 15259, kCaptionTemp = 15260, kCaptionVacuum = 15261, kCaptionSecond = 15262;
// Six ports use the second-pressure caption ids 15262 to 15267, and the heading row also takes
// kHeadValue - 1, 15269, so these ids cannot move down by two without a clash.
constexpr unsigned kHeadValue = 15270, kHeadSecond = 15271, kHeadUnit = 15272;
enum : int {
    kText1000 = 39013, kText10 = 39014, kTextLow = 39015, kTextTemp = 39016, kTextVacuum = 39017,
    kTextSecondPressure = 39018, kTextHeadValue = 39019, kTextHeadSecond = 39020, kTextHeadUnit = 39021,
};

// The value and second cells start as a dash, which stays until RefreshTexts writes to them.
void AddRow(ui::CTemplateBuilder& b, unsigned caption, int captionText, const CStr& captionString, unsigned value,
            unsigned second, unsigned unit)
{
    b.Static(caption, captionText, captionString);
    b.Add(ui::EControlKind::Static, value, 0, CStr(u"-"), true);
    b.Add(ui::EControlKind::Static, second, 0, CStr(u"-"), true);
    b.Add(ui::EControlKind::Static, unit, 0, CStr(), true);
}

void Register(int templateId, int ports)
{
    ui::CTemplateBuilder b(templateId);
    // An empty caption, so that the heading row has four cells like the rows from AddRow.
    b.Static(kHeadValue - 1, 0, CStr());
    b.Add(ui::EControlKind::Static, kHeadValue, kTextHeadValue, CStr(), true);
    b.Add(ui::EControlKind::Static, kHeadSecond, kTextHeadSecond, CStr(), true);
    b.Add(ui::EControlKind::Static, kHeadUnit, kTextHeadUnit, CStr(), true);
    AddRow(b, kCaption1000, kText1000, CStr(), 15218, 15228, 15223);
    AddRow(b, CAllReadingsRows::kCaption10, kText10, CStr(), 15219, 15229, 15224);
    AddRow(b, CAllReadingsRows::kCaptionLow, kTextLow, CStr(), 15220, 15230, 15225);
    AddRow(b, kCaptionTemp, kTextTemp, CStr(), 15221, 15231, 15226);
    AddRow(b, kCaptionVacuum, kTextVacuum, CStr(), 15222, 15232, 15227);
    // The per-port ids lie in blocks of six: values from 15200, units from 15206, second values
    // from 15212. A seventh port would get value id 15206, which is already the unit of port 1.
    for (unsigned p = 0; p < static_cast<unsigned>(ports); ++p) {
        AddRow(b, CAllReadingsRows::kPortCaption + p, 0,
               (FormatFromResource(CAllReadingsRows::kTextPort) % static_cast<int>(p + 1)).Str(), 15200 + p,
               15212 + p, 15206 + p);
        AddRow(b, kCaptionSecond + p, kTextSecondPressure, CStr(), 15233 + p, 15245 + p, 15239 + p);
    }
    ui::SDialogTemplate t = b.Get();
    t.buttonRow = false;
    ui::RegisterDialogTemplate(t);
}
} // namespace

void CAllReadingsView51xx::RegisterTemplates()
{
    // Every construction passes through here, but only the first one registers the templates.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    Register(CAllReadingsRows::kTemplate6, 6);
    Register(CAllReadingsRows::kTemplate4, 4);
    Register(CAllReadingsRows::kTemplateOther, 2);
}

// The comma expression registers the templates before the base class receives the template id,
// because base classes are constructed ahead of the members and the body.
CAllReadingsView51xx::CAllReadingsView51xx(CKVViewFrame* frame, CCommManual* channel, const CInstConfig5130& config)
    : CKVFormView(frame, (RegisterTemplates(), CAllReadingsRows::TemplateFor(config.GetNumPorts()))), m_rows(config)
{
    if (ui::IWindow* w = GetWnd()) {
        for (unsigned id : m_rows.GetHiddenControls())
            if (ui::IControl* c = w->FindControl(id))
                c->Show(false);
        // Zero means that the caption from the template stays.
        if (m_rows.GetLowRangeCaptionText() != 0)
            if (ui::IControl* c = w->FindControl(CAllReadingsRows::kCaptionLow))
                c->SetText(CStr(m_rows.GetLowRangeCaptionText()));
        // Comes after the hiding and the caption change, so the layout is worked out from the
        // final set of controls.
        w->Relayout();
    }
    // Each port's caption names the saturation-pressure symbol the user
    // chose (P\u00b0 or Po; no symbol for other choices) after "Port n".
    const std::array<CUnitText::SUnitChoice, 3> symbols{{{38, 10114}, {39, 10118}, {CUnitText::kNoUnit, 0}}};
    // Tries all six ports and skips those whose caption is not in the chosen template.
    for (unsigned p = 0; p < 6; ++p)
        if (GetWnd() && GetWnd()->FindControl(CAllReadingsRows::kPortCaption + p))
            AddField(new CUnitText(CAllReadingsRows::kPortCaption + p, &units::SatPressureLabel, symbols,
                                   (FormatFromResource(CAllReadingsRows::kTextPort) % static_cast<int>(p + 1)).Str() +
                                       u" "_s));
    InitializeFields();
    RefreshTexts();
    // Attached last, so that a record arriving from the channel finds the rows and fields ready.
    Attach(channel);
}

CAllReadingsView51xx::~CAllReadingsView51xx()
{
    // Detached while m_rows still exists, because OnManualRecord writes to it.
    Detach();
}

// Gives an empty text when there is no window or no control with that id.
CStr CAllReadingsView51xx::GetControlText(unsigned id) const
{
    ui::IWindow* w = GetWnd();
    ui::IControl* c = w ? w->FindControl(id) : nullptr;
    return c ? c->GetText() : CStr();
}

void CAllReadingsView51xx::OnManualRecord(const std::uint8_t* record)
{
    // The pointer carries no length, so the caller must supply at least kStatusSize bytes.
    m_rows.ApplyRecord(record, manrec::kStatusSize);
    RefreshTexts();
}

// Which category changed does not matter, as all rows are formatted again.
void CAllReadingsView51xx::OnUnitChanged(const CUnitCategory&, std::int16_t)
{
    RefreshTexts();
}

void CAllReadingsView51xx::OnUnitsReset()
{
    RefreshTexts();
}

void CAllReadingsView51xx::RefreshTexts()
{
    ui::IWindow* w = GetWnd();
    if (!w)
        return;
    // Id 0 marks a cell the row does not have; an id without a control in this form is passed over
    // as well.
    auto set = [w](unsigned id, const CStr& text) {
        if (id != 0)
            if (ui::IControl* c = w->FindControl(id))
                c->SetText(text);
    };
    for (const CAllReadingsRows::SRow& row : m_rows.GetRows()) {
        const CAllReadingsRows::STexts t = m_rows.TextsOf(row);
        set(row.valueId, t.value);
        set(row.secondId, t.second);
        set(row.unitId, t.unit);
    }
}
