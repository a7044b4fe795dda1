#pragma once
// CReportLogDlg: the start date and the destination of a log report or of
// the audit trail (template 1267). The date is a date field (control 1000)
// read as a date; the chosen start is local midnight of that date (the
// system decides daylight saving time). With a unit's configuration the
// first report offers the date 31 days back and the chosen date is kept as
// "LogStartDate" (decimal seconds) in the unit's section for the next one;
// without one (the audit trail) it offers today and keeps nothing. The
// destination is edited in place; Cancel puts back what it was.

#include "datafiles/CReportDest.h"
#include "forms/CKVFormDialog.h"

#include <cstdint>
#include <memory>
#include <optional>

class CInstConfigBase;
class CReportDestSubEditor;
class QDateEdit;

class CReportLogDlg : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1267;
    static constexpr unsigned kDateId = 1000;
    static constexpr std::int64_t kDefaultBackSeconds = 2678400; // 31 days
    enum : int { kTextCaption = 39411, kTextStartDate = 39412, kTextBadDate = 39413 };

    CReportLogDlg(ui::IWindow* parent, int templateId, CReportDest& destination,
                  std::shared_ptr<CInstConfigBase> config, int captionText = 0);
    ~CReportLogDlg() override;

    bool OnInitDialog() override;
    bool CanAccept() override;
    void OnCancel() override;

    // The chosen start in seconds since 1970 (below 0 for a date before
    // 1970); 0 until accepted.
    std::int64_t GetTime() const { return m_time; }
    // The date field (null before the window exists).
    QDateEdit* GetDateField() const { return m_date; }

    // Local midnight of the date in seconds since 1970, below 0 before
    // 1970; none for a date out of range or one local time cannot represent.
    static std::optional<std::int64_t> LocalMidnight(int year, int month, int day);

private:
    CReportDest& m_destination;
    CReportDest m_snapshot;
    std::shared_ptr<CInstConfigBase> m_config;
    std::unique_ptr<CReportDestSubEditor> m_subEditor;
    QDateEdit* m_date = nullptr;
    std::int64_t m_time = 0;
    int m_captionText;
};

void RegisterReportLogTemplate();
