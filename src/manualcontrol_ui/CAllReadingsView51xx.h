#pragma once
// CAllReadingsView51xx: the all-readings window: a form (template 30086 for
// six ports, 30087 for four, 30088 otherwise) listing every reading of the
// manual status with a second value and its unit, from CAllReadingsRows.
// Every status record refreshes every row; a unit change re-formats them
// at once from the stored values.

#include <memory>

#include "foundation/CUnitSelectionChangeNotify.h"
#include "forms/CKVFormView.h"
#include "link/CManualSnk.h"
#include "manualcontrol/CAllReadingsRows.h"

class CCommManual;
class CInstConfig5130;

class CAllReadingsView51xx : public CKVFormView, public CManualSnk, public CUnitSelectionChangeNotify {
public:
    CAllReadingsView51xx(CKVViewFrame* frame, CCommManual* channel, const CInstConfig5130& config);
    ~CAllReadingsView51xx() override;

    // Declares the three templates (once).
    static void RegisterTemplates();
    const CAllReadingsRows& GetRows() const { return m_rows; }
    // The text a control shows (tests).
    CStr GetControlText(unsigned id) const;

    void OnManualRecord(const std::uint8_t* record) override;
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;
    void OnUnitsReset() override;

private:
    void RefreshTexts();

    CAllReadingsRows m_rows;
};
