#pragma once
// The selective-adsorption signal tags: one tag per signal of the setup,
// kept in section "Selective Adsorption" of the settings file under the
// signal's name, optionally followed by the suffix separator
// ("SuffixSeparator") and a suffix. No other code of the program reads these
// keys; an external system does. CSelectiveAdsSignalEditor (template 1386)
// edits the tags: field 600 + i, name shown in static 700 + i.

#include "forms/CKVFormDialog.h"
#include "foundation/CStr.h"

#include <vector>

struct SSelectiveAdsSignal {
    CStr name;        // the settings key
    CStr defaultTag;
    CStr tag;         // the edited value
    CStr suffix;
    bool enabled = false; // carried, not used by the dialog
    int labelText = 0;    // the text the dialog shows for it (the key is no word for a user)
};

struct SSelectiveAdsSignals {
    std::vector<SSelectiveAdsSignal> signalList;
    CStr separator;
};

// The sixteen signals with their default tags and suffixes, in order.
const std::vector<SSelectiveAdsSignal>& GetDefaultSelectiveAdsSignals();
// With a separator that occurs in the tag, the text after its first
// occurrence becomes the suffix and the text before it the tag; otherwise
// both stay.
void SplitSignalTag(CStr& tag, CStr& suffix, const CStr& separator);
// The stored value: tag, separator and suffix when both the tag and the
// separator are not empty, else the tag alone.
CStr JoinSignalTag(const CStr& tag, const CStr& separator, const CStr& suffix);
void LoadSelectiveAdsSignals(SSelectiveAdsSignals& signalSet);
void SaveSelectiveAdsSignals(SSelectiveAdsSignals& signalSet);

class CSelectiveAdsSignalEditor : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1386;
    static constexpr unsigned kFirstTagId = 600;
    static constexpr unsigned kFirstNameId = 700;
    static constexpr int kMaxTagLength = 25;

    // Loads the signals and builds the fields; RunModal runs it.
    explicit CSelectiveAdsSignalEditor(ui::IWindow* parent);

    bool OnInitDialog() override;
    bool CanAccept() override;
    const SSelectiveAdsSignals& GetSignals() const { return m_signals; }

private:
    SSelectiveAdsSignals m_signals;
};

void RunSelectiveAdsSignalEditor(ui::IWindow* parent = nullptr);
