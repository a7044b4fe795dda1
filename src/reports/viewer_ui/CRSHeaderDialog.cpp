/*
 * Edits a copy of the header settings taken at construction. The fields write into that copy
 * through pointers to its members, the two button handlers change its font and logo path, and the
 * caller reads the result back with GetValues. Nothing here writes to the caller's own values, so
 * dropping them after a cancel is up to the caller.
 */
#include "reports/viewer_ui/CRSHeaderDialog.h"

#include "forms/CFileSelector.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVEditField.h"
#include "forms/CKVNumericEditField.h"
#include "platform/ui/DialogTemplate.h"
#include "reports/viewer/ReportFonts.h"
#include "reports/viewer_ui/QtReportMetrics.h"

CRSHeaderDialog::CRSHeaderDialog(ui::IWindow* parent, const SHeaderDialogValues& values)
    : CKVFormDialog(parent, kTemplate), m_values(values)
{
    RegisterTemplate();
    // The fields must point into m_values, not into the parameter, which need not outlive the
    // constructor.
    auto* showTitle = new CKVCheckField(kShowTitle, &m_values.showTitle);
    auto* showLogo = new CKVCheckField(kShowLogo, &m_values.showLogo);
    AddField(showTitle);
    AddField(showLogo);
    CKVField* title = AddField(new CKVTextEditField(kTitle, &m_values.title, 255));
    CKVField* font = AddField(new CKVButtonField(kFont));
    CKVField* path = AddField(new CKVTextEditField(kLogoPath, &m_values.logoPath, 259));
    auto* height = new CKVNumericEditField<double>(kHeight, &m_values.logoHeight, 6, 2, kHeightLabel);
    // Both sizes are in inches and may be 0: a height from 0 to 11, a width from 0 to 8.5.
    height->SetLimits(0.0, 11.0);
    auto* width = new CKVNumericEditField<double>(kWidth, &m_values.logoWidth, 6, 2, kWidthLabel);
    width->SetLimits(0.0, 8.5);
    AddField(height);
    AddField(width);
    CKVField* browse = AddField(new CKVButtonField(kBrowse));
    showTitle->EnableWhenChecked(title);
    showTitle->EnableWhenChecked(font);
    // The casts give the braced list one element type, without which the loop does not compile.
    for (CKVField* f : {path, static_cast<CKVField*>(height), static_cast<CKVField*>(width), browse})
        showLogo->EnableWhenChecked(f);
    font->AddHandler(evClicked, this, &CRSHeaderDialog::OnFontClicked);
    browse->AddHandler(evClicked, this, &CRSHeaderDialog::OnBrowseClicked);
    editFont = [](CReportFont& f) { return EditReportFont(f); };
    selectImageFile = []() { return SelectImageFile().GetFullPath(); };
}

void CRSHeaderDialog::RegisterTemplate()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    ui::CTemplateBuilder b(kTemplate, 0, u"Report Header"_s);
    b.Check(kShowTitle, 0, u"Show title text"_s)
        .Edit(kTitle, false)
        .Button(kFont, 0, u"Font..."_s)
        .Check(kShowLogo, 0, u"Show logo"_s)
        .Edit(kLogoPath, false)
        .Button(kBrowse, 0, u"Browse..."_s)
        .Static(kHeightLabel, 0, u"Logo height (in):"_s)
        .Edit(kHeight)
        .Static(kWidthLabel, 0, u"Logo width (in):"_s)
        .Edit(kWidth)
        .Ok()
        .Cancel()
        .Register();
}

int CRSHeaderDialog::OnFontClicked(zEvent*)
{
    // Works directly on the dialog's copy, so the answer needs no check here.
    if (editFont)
        editFont(m_values.font);
    return 1;
}

int CRSHeaderDialog::OnBrowseClicked(zEvent*)
{
    // An unset function counts as an empty choice, which keeps the present path.
    const CStr path = selectImageFile ? selectImageFile() : CStr();
    if (!path.IsEmpty()) {
        m_values.logoPath = path;
        // The path was set in m_values and not typed, so the fields must be refreshed to show it.
        UpdateAllFields();
    }
    return 1;
}
