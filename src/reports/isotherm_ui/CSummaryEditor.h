#pragma once
// The options editor of the summary report (report id 100, template 5260):
// one check box per include switch (31 values and 6 blocks), the relative
// pressures of the two single-point pore volumes, select all and none, and
// the four pass/fail checks, each with its enable switch (captioned with the
// check's description) and a button that runs the check dialog. Every field
// edits the summary options in place.

#include <cstdint>
#include <functional>

#include "forms/Editor.h"

class CSummaryReportType;

class CSummaryEditor : public CKVIEditor {
public:
    static constexpr unsigned kSelectAll = 11547, kSelectNone = 11548;
    static constexpr unsigned kFirstCheckSwitch = 11566, kFirstCheckButton = 11552;
    static constexpr unsigned kFirstPressure = 11570, kSecondPressure = 11572;
    // The include switch a control binds: a summary value (0 to 30) or a
    // block (kBlockBase + block), in the options' member order.
    static constexpr int kBlockBase = 100;
    struct SIncludeControl {
        unsigned control;
        int item;
    };
    static const SIncludeControl kIncludes[37];
    // The controls of the items that need program option switch 1.
    static const unsigned kOptionalItems[13];

    CSummaryEditor(int templateId, CSummaryReportType& type, CContainer* host);

    int OnSelectAll();
    int OnSelectNone();
    // Runs the check dialog on check k; Cancel leaves the check as it was.
    int OnEditPassFail(int k);
    // The check dialog's modal run; tests answer it (true: OK).
    static std::function<bool(class CSummaryPassFailEditor& dialog)>& PassFailRunner();

private:
    void UpdateCheckCaption(int k);
    CSummaryReportType& m_type;
};
