/*
 * Edits the nine report styles and the curve defaults (two line widths and a fill hatch) in one
 * form dialog. EditDefaultStyles runs it modally, and the buttons and a double click in the style
 * list meet in OnButton. A changed style is handed to SetReportStyle as soon as its font dialog is
 * accepted, while the curve values wait in the fields until Save collects them. Save writes both
 * groups and closes only if both succeed; Close calls LoadReportFonts before ending.
 */
#include "reports/viewer_ui/CRptDefStyleDialog.h"

// The curve defaults bring the graph record, which has a member named like
// a Qt keyword: it comes before the Qt headers.
#include "reports/viewer/CurveDefaults.h"

#include "reports/viewer_ui/CRptFontDialog.h"

#include <QCheckBox>
#include <QFontDialog>

#include "forms/CKVButtonField.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVListBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "foundation/CLogger.h"
#include "foundation/ResourceTexts.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "reports/viewer_ui/QtReportMetrics.h"

namespace {

// The dialog's own captions.
constexpr int kStylesTextTitle = 51330;
constexpr int kStylesTextModify = 51331;
constexpr int kStylesTextLineWidth = 51332;
constexpr int kStylesTextFill = 51333;
constexpr int kStylesTextFrameWidth = 51334;
constexpr int kStylesTextSave = 51335;
constexpr int kStylesTextClose = 51336;
constexpr int kStylesTextListHeading = 2779;

// The font dialog on a report style, with its colour and orientation and
// without the use-style box (a style is what the box would go back to).
bool EditStyleInFontDialog(SReportStyle& style)
{
    // The dialog works on a font record, so the style's fields are copied across and back; a
    // cancelled dialog leaves the style untouched.
    CReportFont record;
    record.useStyle = 0;
    record.face = style.face;
    record.size = style.size;
    record.style = style.flags;
    record.escapement = style.orientation;
    record.red = style.red;
    record.green = style.green;
    record.blue = style.blue;
    CRptFontDialog dialog(record, nullptr);
    dialog.GetUseStyleBox()->hide();
    dialog.ShowOrientation();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.currentFont();
    style.face = rview::FromQ(chosen.family());
    style.size = dialog.GetChosenSize();
    const CReportFont result = dialog.GetResult();
    // The protected bit is kept from the old style and the other bits come from the dialog, so
    // editing cannot set or clear the protection.
    style.flags = static_cast<std::uint8_t>(result.style & ~CReportFont::kProtected) |
                  static_cast<std::uint8_t>(style.flags & CReportFont::kProtected);
    style.red = result.red;
    style.green = result.green;
    style.blue = result.blue;
    style.orientation = result.escapement;
    return true;
}

} // namespace

// The template must be registered before the fields are used with it. The width members are filled
// before the numeric fields get their addresses.
CRptDefStyleDialog::CRptDefStyleDialog(ui::IWindow* parent) : CKVFormDialog(parent, kTemplate)
{
    RegisterTemplate();
    const SCurveDefaults curves = GetCurveDefaults();
    m_lineWidth = curves.lineWidth;
    m_frameWidth = curves.frameWidth;
    // In style order, not sorted by name (any style bit but "sorted").
    m_list = new CKVListBoxField(kList, 0x0100);
    AddField(m_list);
    m_fill = new CKVComboBoxField(kFill);
    AddField(m_fill);
    for (auto [id, member] : {std::pair{kLineWidth, &m_lineWidth}, std::pair{kFrameWidth, &m_frameWidth}}) {
        auto* f = new CKVNumericEditField<short>(id, member, 1, 0);
        f->SetLimits(1, 9);
        AddField(f);
    }
    for (unsigned id : {kModify, kSave, kClose})
        AddField(new CKVButtonField(id))->AddHandler(evClicked, this, &CRptDefStyleDialog::OnButton);
    m_list->AddHandler(evDoubleClicked, this, &CRptDefStyleDialog::OnButton);
    editStyle = EditStyleInFontDialog;
    showError = [](int text) { CLogger::Instance().Show(CStr(FindResourceText(text)), EMessageKind::Error); };
}

void CRptDefStyleDialog::RegisterTemplate()
{
    // The flag is static, so the template is built once, however many dialogs are created.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ui::CTemplateBuilder b(kTemplate, 0, CStr(kStylesTextTitle));
    // A label's id is that of its control plus 1000.
    b.Static(kList + 1000, 0, CStr(kStylesTextListHeading))
        .Add(ui::EControlKind::ListBox, kList)
        .Button(kModify, 0, CStr(kStylesTextModify))
        .Static(kLineWidth + 1000, 0, CStr(kStylesTextLineWidth))
        .Edit(kLineWidth)
        .Static(kFill + 1000, 0, CStr(kStylesTextFill))
        .Add(ui::EControlKind::ComboBox, kFill, 0, CStr(), true)
        .Static(kFrameWidth + 1000, 0, CStr(kStylesTextFrameWidth))
        .Edit(kFrameWidth)
        .Button(kSave, 0, CStr(kStylesTextSave))
        .Button(kClose, 0, CStr(kStylesTextClose))
        .Register();
}

bool CRptDefStyleDialog::OnInitDialog()
{
    const bool ok = CKVFormDialog::OnInitDialog();
    // Row i shows text 2770 + i and carries style number i + 1: row 0 is style 1, row 8 is style
    // 9.
    for (int i = 0; i < 9; ++i)
        m_list->AddItem(CStr(FindResourceText(2770 + i)), i + 1, false);
    m_list->SetSelection(0, true);
    for (int i = 0; i < 7; ++i)
        m_fill->AddString(CStr(FindResourceText(2881 + i)));
    const int index = ComboIndexForFillHatch(GetCurveDefaults().fillHatch);
    // A hatch that has no entry among the seven leaves the combo box without a selection.
    m_fill->SetSelection(index >= 0 && index <= 6 ? index : -1, true);
    return ok;
}

// Style numbers start at 1, so 0 is free to mean that no row is marked.
int CRptDefStyleDialog::GetMarkedStyle() const
{
    const int row = m_list ? m_list->GetSelection() : -1;
    return row < 0 ? 0 : static_cast<int>(m_list->GetItemData(row));
}

void CRptDefStyleDialog::Modify()
{
    const int index = GetMarkedStyle();
    if (index < 1 || index > 9 || !editStyle)
        return;
    SReportStyle style = GetReportStyle(index);
    if (editStyle(style))
        SetReportStyle(index, style);
}

bool CRptDefStyleDialog::Save()
{
    // Both groups are attempted even if the first fails, so the message can tell which one was not
    // written.
    const bool fonts = SaveReportFonts();
    // The controls' values into the members.
    for (CKVField* f : {FindField(kLineWidth), FindField(kFrameWidth)})
        if (f && f->IsModified())
            f->CommitChange();
    SCurveDefaults curves = GetCurveDefaults();
    curves.lineWidth = m_lineWidth;
    curves.frameWidth = m_frameWidth;
    // The live control's selection counts while the window exists; otherwise the field's own is
    // used.
    const ui::IControl* fill = GetWnd() ? GetWnd()->FindControl(kFill) : nullptr;
    curves.fillHatch = FillHatchForComboIndex(fill ? fill->GetCurSel() : m_fill->GetSelection());
    SetCurveDefaults(curves);
    const bool curveSaved = SaveCurveDefaults();
    if (fonts && curveSaved) {
        End();
        return true;
    }
    // 2769 if both failed, 2767 if only the fonts did, 2768 if only the curve defaults did.
    if (showError)
        showError(!fonts && !curveSaved ? 2769 : !fonts ? 2767 : 2768);
    return false;
}

void CRptDefStyleDialog::CloseAndReload()
{
    LoadReportFonts();
    End();
}

// A modal window has to leave its loop through EndModal; a modeless one is destroyed directly.
void CRptDefStyleDialog::End()
{
    if (ui::IWindow* w = GetWnd()) {
        if (w->IsModal())
            w->EndModal(kResultClosed);
        else
            DestroyWindow();
    }
}

int CRptDefStyleDialog::OnButton(zEvent* event)
{
    switch (event->id) {
    case kModify:
    // The list's only handler is for the double click, so its id here means the same as the Modify
    // button.
    case kList:
        Modify();
        break;
    case kSave:
        Save();
        break;
    case kClose:
        CloseAndReload();
        break;
    default:
        return 0;
    }
    return 1;
}

// Returns true however the dialog was closed, so the result doesn't tell whether anything was
// saved.
bool EditDefaultStyles(ui::IWindow* parent)
{
    CRptDefStyleDialog dialog(parent);
    dialog.RunModal();
    return true;
}
