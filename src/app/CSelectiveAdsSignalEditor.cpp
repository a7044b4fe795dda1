/*
 * Loads, edits and stores the signal tags of the settings file. The dialog's constructor loads the
 * signals from the defaults and the stored values and binds one edit field to each tag; accepting
 * the dialog writes the tags back. A stored value is split at the separator on loading and joined
 * again on saving, so the user edits the part before the separator while the suffix is carried
 * along.
 */
#include "app/CSelectiveAdsSignalEditor.h"

#include "app/OptionDialogTemplates.h"
#include "forms/CKVEditField.h"
#include "platform/os/CIniFile.h"

namespace {

constexpr char kSignalSection[] = "Selective Adsorption";
constexpr char kSeparatorKey[] = "SuffixSeparator";
constexpr int kMaxSeparator = 127;

CStr ReadSetting(const std::string& key, const CStr& def, int maxChars)
{
    os::CIniFile& settings = os::GetSettingsFile();
    // Only a missing key gives the default; a key that is there is read as stored, cut to
    // maxChars.
    if (!settings.HasKey(kSignalSection, key))
        return def;
    CStr value = CStr::FromUtf8(settings.GetString(kSignalSection, key));
    return value.GetLength() > maxChars ? value.Left(maxChars) : value;
}

} // namespace

const std::vector<SSelectiveAdsSignal>& GetDefaultSelectiveAdsSignals()
{
    static const std::vector<SSelectiveAdsSignal> signals = [] {
        struct SRow {
            const char16_t* name;
            const char16_t* tag;
            const char16_t* suffix;
            bool enabled;
        };
        static constexpr SRow kRows[] = {
            {u"Trigger", u"GC01", u"INJ", true},        {u"Gas1", u"FIC01", u"PV", true},
            {u"Gas2", u"FIC02", u"PV", true},           {u"Gas3", u"FIC03", u"PV", false},
            {u"Gas4", u"FIC04", u"PV", false},          {u"Gas5", u"FIC05", u"PV", false},
            {u"Gas6", u"FIC06", u"PV", false},          {u"TotalFlow", u"FI09", u"PV", true},
            {u"TemperatureIn", u"TIC02", u"PV", true},  {u"TemperatureOut", u"TIA12", u"PV", true},
            {u"Pressure", u"PIC01", u"PV", true},       {u"Valve1", u"VRP01", u"STATE", true},
            {u"Valve2", u"VRP02", u"STATE", false},     {u"Valve3", u"VRP03", u"STATE", false},
            {u"Valve4", u"VRP04", u"STATE", false},     {u"Valve5", u"HB BLOW", u"STATE", false},
        };
        // Their labels: texts 44610 on, in the rows' order.
        constexpr int kFirstLabelText = 44610;
        std::vector<SSelectiveAdsSignal> list;
        // The label number is taken from the list's size before the row is added: Trigger gets
        // 44610, Gas1 44611 and Valve5 44625.
        for (const SRow& r : kRows)
            list.push_back(SSelectiveAdsSignal{r.name, r.tag, r.tag, r.suffix, r.enabled,
                                               kFirstLabelText + static_cast<int>(list.size())});
        return list;
    }();
    return signals;
}

void SplitSignalTag(CStr& tag, CStr& suffix, const CStr& separator)
{
    if (separator.IsEmpty())
        return;
    const int at = tag.Find(separator);
    if (at < 0)
        return;
    // The suffix has to be taken before the tag is cut. With separator "." the tag "FIC01.PV"
    // gives suffix "PV" and tag "FIC01".
    suffix = tag.Mid(at + separator.GetLength());
    tag = tag.Left(at);
}

CStr JoinSignalTag(const CStr& tag, const CStr& separator, const CStr& suffix)
{
    if (tag.IsEmpty() || separator.IsEmpty())
        return tag;
    return tag + separator + suffix;
}

void LoadSelectiveAdsSignals(SSelectiveAdsSignals& signalSet)
{
    signalSet.separator = ReadSetting(kSeparatorKey, CStr(), kMaxSeparator);
    signalSet.signalList.clear();
    // The loop variable is a copy, so the shared defaults stay unchanged. A stored tag without the
    // separator keeps the default suffix.
    for (SSelectiveAdsSignal s : GetDefaultSelectiveAdsSignals()) {
        s.tag = ReadSetting(s.name.ToUtf8(), s.defaultTag, 1023);
        SplitSignalTag(s.tag, s.suffix, signalSet.separator);
        signalSet.signalList.push_back(s);
    }
}

void SaveSelectiveAdsSignals(SSelectiveAdsSignals& signalSet)
{
    os::CIniFile& settings = os::GetSettingsFile();
    for (SSelectiveAdsSignal& s : signalSet.signalList) {
        // The user may have typed a separator, so the tag is split again: "FIC01.SP" replaces the
        // suffix with "SP", while "FIC01" alone keeps the earlier one and is stored with it.
        SplitSignalTag(s.tag, s.suffix, signalSet.separator);
        settings.WriteString(kSignalSection, s.name.ToUtf8(), JoinSignalTag(s.tag, signalSet.separator, s.suffix).ToUtf8());
    }
}

CSelectiveAdsSignalEditor::CSelectiveAdsSignalEditor(ui::IWindow* parent)
    : CMessageFormDlg(parent, (RegisterOptionDialogTemplates(), kTemplate))
{
    // The signals must be loaded before the fields are made: each field holds a pointer to a tag
    // inside signalList, which must not be resized afterwards.
    LoadSelectiveAdsSignals(m_signals);
    for (std::size_t i = 0; i < m_signals.signalList.size(); ++i)
        AddField(new CKVTextEditField(kFirstTagId + static_cast<unsigned>(i), &m_signals.signalList[i].tag,
                                      kMaxTagLength));
}

bool CSelectiveAdsSignalEditor::OnInitDialog()
{
    const bool ok = CMessageFormDlg::OnInitDialog();
    if (ui::IWindow* w = GetWnd())
        for (std::size_t i = 0; i < m_signals.signalList.size(); ++i)
            if (ui::IControl* c = w->FindControl(kFirstNameId + static_cast<unsigned>(i)))
                c->SetText(CStr(m_signals.signalList[i].labelText));
    return ok;
}

bool CSelectiveAdsSignalEditor::CanAccept()
{
    // The base class decides first; if it refuses, nothing is written to the settings.
    if (!CMessageFormDlg::CanAccept())
        return false;
    SaveSelectiveAdsSignals(m_signals);
    return true;
}

void RunSelectiveAdsSignalEditor(ui::IWindow* parent)
{
    CSelectiveAdsSignalEditor dialog(parent);
    dialog.RunModal();
}
