#pragma once
// The report window's bookkeeping of its document's reports: which reports
// the viewer shows (a flag per report, in document order) and the report
// list bar's commands on them (show, hide, delete), with the choice of the
// report selected afterwards. The viewer is reached through IReportView,
// so the bookkeeping runs headless; the report window owns one of these.

#include <cstdint>
#include <memory>
#include <vector>

class CReportModel;
class CReportTypeData;

// What the bookkeeping needs of the viewer view.
class IReportView {
public:
    virtual ~IReportView() = default;
    // Drops every report (tab) of the view.
    virtual void Reset() = 0;
    virtual void AddReport(CReportTypeData* report) = 0;
    // Selects a report, adding its tab when it is missing.
    virtual void SelectReport(CReportTypeData* report) = 0;
    // Whether the report is the one displayed in the view's report pane.
    virtual bool IsDisplayed(const CReportTypeData* report) const = 0;
};

class CReportFrameReports {
public:
    CReportFrameReports(std::shared_ptr<CReportModel> document, IReportView& view);

    // Every report shown, each added to the view in order; on the screen
    // the first is selected. Each graph's axis scales are stored as its
    // defaults ("Default scale" of the graph's menu).
    void Open(bool screen);
    // 1 shown, 0 hidden or not in the document.
    std::int32_t IsReportShown(const CReportTypeData* report) const;
    void ShowReport(CReportTypeData* report);
    void HideReport(CReportTypeData* report);
    // Removes the report from the document and its flag; the view shows the
    // rest, the first of them selected.
    void DeleteReport(CReportTypeData* report);

    const std::vector<std::int32_t>& GetShownFlags() const { return m_shown; }
    // For each report now in the document, its position in the document as
    // it was opened (reports the user deleted leave gaps).
    const std::vector<std::size_t>& GetOpenedPositions() const { return m_opened; }

    // The document was made again (other units): the fresh document, opened
    // here, loses the reports the user deleted from the earlier one and
    // hides the ones hidden there, each found by its position when opened.
    // False, everything left shown, when the fresh document holds another
    // number of reports than the earlier one was opened with: then nothing
    // tells which report is which.
    bool TakeOverChoices(const CReportFrameReports& earlier);

private:
    int IndexOf(const CReportTypeData* report) const;
    // The report to select after showing (startWithFirst) or hiding a.
    CReportTypeData* ChooseNext(const CReportTypeData* a, bool startWithFirst) const;
    // Resets the view and adds the shown reports; gives the first added.
    CReportTypeData* AddShown();

    std::shared_ptr<CReportModel> m_document;
    IReportView& m_view;
    std::vector<std::int32_t> m_shown;
    std::vector<std::size_t> m_opened;
    std::size_t m_openedCount = 0;
};
