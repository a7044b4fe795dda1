#pragma once
// CInstLogView: one unit's instrument log window: check boxes choose the
// categories shown (100 to 105), a pattern narrows the further categories
// (112, only when category 5 is offered and checked), the list (109) shows
// at most 1000 rows newest at the top, a comment (111) is added to the log
// as a message with button 110 (enabled only while the field holds text),
// and button 107 makes a log report from a chosen date. The check boxes and
// the pattern persist in the unit's settings data file (CInstLogSettings),
// saved on every change. New entries of the log appear at the top while the
// window is open.

#include "forms/CKVFormView.h"
#include "instlog/CInstLogSettings.h"
#include "instlog/InstLogFilter.h"
#include "instrument/InstLog.h"

#include <memory>

class CInstConfigBase;
class CKVListBoxField;
class CKVTextEditField;
class CKVButtonField;

class CInstLogView : public CKVFormView, public NInstLog::CObserver {
public:
    static constexpr int kTemplate = 2230;
    static constexpr unsigned kFirstCheck = 100;
    static constexpr unsigned kReportButton = 107;
    static constexpr unsigned kExtraButton = 108;
    static constexpr unsigned kList = 109;
    static constexpr unsigned kAddComment = 110;
    static constexpr unsigned kComment = 111;
    static constexpr unsigned kPattern = 112;
    static constexpr int kMaxText = 128;
    enum : int {
        kTextCheckFirst = 2232,
        kTextReport = 2238,
        kTextAddComment = 2266,
        kTextCommentLabel = 39414,
        kTextReportTruncated = 53361,
    };

    // The offered categories come from the factory. The log is held weakly:
    // the window's frame may go after the unit's system and its log.
    CInstLogView(CKVViewFrame* frame, std::shared_ptr<NInstLog::CInstLogBase> log,
                 std::shared_ptr<CInstConfigBase> config, const std::array<bool, NInstLogView::kCategoryCount>& offered,
                 bool wideColumns);
    ~CInstLogView() override;

    // NInstLog::CObserver: a new entry at the top.
    void OnEntry(const NInstLog::SEntry& entry, std::int32_t param) override;
    void OnFormSize(int type, int width, int height) override;
    void OnInitialUpdate() override;

    // The user's actions (also what the controls call).
    void OnCheckChanged();
    void OnPatternChanged();
    void OnCommentEdited();
    void AddComment();
    // The log report from the start (seconds since 1970) to now.
    void ReportLog(std::int64_t start);
    // The report dialog, then the report.
    void OnReportButton();

    void Refill();
    int GetRowCount() const;
    CStr GetRow(int index) const;
    const NInstLog::SFilter& GetFilter() const { return m_filter; }
    CInstLogSettings& GetSettings() { return m_settings; }
    CReportDest& GetDestination() { return m_settings.destination; }

private:
    void AddRow(const CStr& row, bool append);
    void ApplyOfferRule();
    void Layout(int width, int height);
    // The client size the controls need: the row of check boxes (and the
    // pattern field while enabled) and the bottom row with a few list lines
    // between them.
    ui::SSize NeededSize() const;
    // Grows the frame when it is narrower or lower than NeededSize.
    void GrowFrameToFit();

    std::weak_ptr<NInstLog::CInstLogBase> m_log;
    std::shared_ptr<CInstConfigBase> m_config;
    std::array<bool, NInstLogView::kCategoryCount> m_offered;
    bool m_wide;
    CInstLogSettings m_settings;
    CStr m_comment;
    NInstLog::SFilter m_filter;
    CKVListBoxField* m_list = nullptr;
    CKVTextEditField* m_patternField = nullptr;
    CKVTextEditField* m_commentField = nullptr;
    bool m_refilling = false;
};

// The log window's maker for a unit: categories 0, 1 and 2 offered, no extra
// button, narrow columns.
class CInstLogViewFactory : public NInstLog::CViewFactory {
public:
    explicit CInstLogViewFactory(std::shared_ptr<CInstConfigBase> config);
    void SetCategory(int category, bool on);
    CKVFrameInterface* CreateView(const std::shared_ptr<NInstLog::CInstLogBase>& log,
                                  CKVViewFrame* parentFrame) override;
    const std::array<bool, NInstLogView::kCategoryCount>& GetOffered() const { return m_offered; }

private:
    std::shared_ptr<CInstConfigBase> m_config;
    std::array<bool, NInstLogView::kCategoryCount> m_offered{};
    bool m_wideColumns = false;
};

// Registers template 2230 (once).
void RegisterInstLogViewTemplate();
// Every unit's log from now on gets the log window (kind 0).
void InstallInstLogWindow();
