/*
 * Builds the graph settings form and runs it against the program's defaults.
 * RunGraphSettingsDialog registers the template, then constructs the dialog, whose constructor
 * loads the defaults into members and hands each field the address of its member. CanAccept is the
 * one place here that writes those members back.
 */
#include "app/CGraphSettingsDlg.h"

#include "app/CDefaults.h"
#include "forms/CKVCheckField.h"
#include "forms/CKVRadioField.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Windows.h"

namespace {

enum : int {
    kTextCaption = 38342,
    kTextHorizontal = 38343,
    kTextVertical = 38344,
    kTextMajorScaled = 38345,
    kTextMinorScaled = 38346,
    kTextMajorOther = 38347,
    kTextMinorOther = 38348,
    kTextMajorStyle = 38349,
    kTextMinorStyle = 38350,
    kTextSolid = 38351,
    kTextDotted = 38352,
};

enum : unsigned { kGroupHorz = 1190, kGroupVert = 1191, kGroupMajor = 1192, kGroupMinor = 1193 };

} // namespace

void RegisterGraphSettingsTemplate()
{
    // A repeated call ends here, so each run of the dialog can ask for registration.
    if (ui::FindDialogTemplate(CGraphSettingsDlg::kTemplate))
        return;
    // Must stay in flag order, since one index picks both id and text: i = 2 pairs box 1119 with
    // text 38347, and in the vertical group box 1121 with the same text.
    const int flagTexts[4] = {kTextMajorScaled, kTextMinorScaled, kTextMajorOther, kTextMinorOther};
    ui::CTemplateBuilder b(CGraphSettingsDlg::kTemplate, kTextCaption);
    b.Group(kGroupHorz, kTextHorizontal);
    for (int i = 0; i < 4; ++i)
        b.Check(CGraphSettingsDlg::kHorzIds[i], flagTexts[i]).InGroup(kGroupHorz);
    b.Group(kGroupVert, kTextVertical);
    for (int i = 0; i < 4; ++i)
        b.Check(CGraphSettingsDlg::kVertIds[i], flagTexts[i]).InGroup(kGroupVert);
    b.Group(kGroupMajor, kTextMajorStyle);
    b.Radio(CGraphSettingsDlg::kMajorSolid, kTextSolid).InGroup(kGroupMajor);
    b.Radio(CGraphSettingsDlg::kMajorSolid + 1, kTextDotted).InGroup(kGroupMajor);
    b.Group(kGroupMinor, kTextMinorStyle);
    b.Radio(CGraphSettingsDlg::kMinorSolid, kTextSolid).InGroup(kGroupMinor);
    b.Radio(CGraphSettingsDlg::kMinorSolid + 1, kTextDotted).InGroup(kGroupMinor);
    b.Ok().Cancel().Register();
}

CGraphSettingsDlg::CGraphSettingsDlg(ui::IWindow* parent, CDefaults& defaults)
    : CMessageFormDlg(parent, kTemplate), m_defaults(defaults)
{
    for (int i = 0; i < 4; ++i) {
        m_horz[i] = defaults.GetHorzFlag(i);
        m_vert[i] = defaults.GetVertFlag(i);
        AddField(new CKVCheckField(kHorzIds[i], &m_horz[i]));
        AddField(new CKVCheckField(kVertIds[i], &m_vert[i]));
    }
    // Any nonzero stored style becomes 1, so a stored 3 is edited, and on OK written back, as 1.
    m_majorStyle = defaults.GetMajorStyle() != 0 ? 1 : 0;
    m_minorStyle = defaults.GetMinorStyle() != 0 ? 1 : 0;
    AddField(new CKVRadioField(kMajorSolid, kMajorSolid + 1, &m_majorStyle));
    AddField(new CKVRadioField(kMinorSolid, kMinorSolid + 1, &m_minorStyle));
}

bool CGraphSettingsDlg::CanAccept()
{
    // The base class decides first; if it refuses, no default has been changed here.
    if (!CMessageFormDlg::CanAccept())
        return false;
    for (int i = 0; i < 4; ++i) {
        m_defaults.SetHorzFlag(i, m_horz[i] != 0);
        m_defaults.SetVertFlag(i, m_vert[i] != 0);
    }
    m_defaults.SetMajorStyle(m_majorStyle);
    m_defaults.SetMinorStyle(m_minorStyle);
    return true;
}

bool RunGraphSettingsDialog(CDefaults& defaults, ui::IWindow* parent)
{
    // Has to precede the constructor, which passes the template number to its base.
    RegisterGraphSettingsTemplate();
    CGraphSettingsDlg dialog(parent, defaults);
    return dialog.RunModal();
}
