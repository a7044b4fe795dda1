#pragma once
// The interactive editor of one script slot of the user-defined report: the
// sample's isotherm in a range window (bottom right) on which the user drags
// the pressure range the slot's script sees, and the script's first graph
// (top left), second graph (bottom left) and the first table of its first
// tabular report (top right), recalculated after every applied range.
//
// A pane without its graph or table shows a one-cell message table instead:
// "No graph" (3058) or "No table" (3059; also for a tabular report without
// tables or whose first table has no columns). A third graph is not shown.
//
// While the editor lives the slot carries the in-edit mark and the report
// type is in interactive mode, so a calculation of the report type runs
// only this slot's script (with the overlay samples exactly when the
// type's overlay-samples switch is on); closing the editor clears both, and
// the next report calculation runs every switched-on slot again.
//
// A missing report type, data-set list or output list, or a slot past the
// fifth: the editor opens empty, without calculating or building panes.

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <array>
#include <memory>

#include "reports/editors_ui/CInteractiveReport.h"
#include "userreports/CUDRType.h"
#include "userreports/UDRTrust.h"

class CReportModel;
class CReportTypeWin;

class CUDRInteractiveEdit : public QWidget, public CInteractiveReport {
public:
    static constexpr int kTextNoGraph = 3058;
    static constexpr int kTextNoTable = 3059;
    // Message panes: 0 the first graph's, 1 the second graph's, 2 the table's.
    static constexpr int kMessagePanes = 3;

    // isotherm: the sample's isotherm report type of the same report options
    // (draws the range window; null: no range window).
    CUDRInteractiveEdit(NGasAds::CUDRType* type, CIsothermReportType* isotherm, int slot,
                        std::shared_ptr<GADList> dataSets, QWidget* parent = nullptr);
    ~CUDRInteractiveEdit() override;

    // The dragged range goes into the slot's own range (the one its script
    // run uses), then the base stores it and recalculates.
    void ApplyRange(double lower, double upper, const std::vector<std::uint16_t>& selections) override;
    // Runs the slot's script again and rebuilds the panes, then the isotherm.
    void Redraw() override;
    // The recalculation the script's controls ask for after a change.
    void OnControlChanged() { Redraw(); }

    // The text message pane i shows; empty while the pane shows its graph or
    // table.
    const CStr& GetMessage(int i) const { return m_messages.at(static_cast<std::size_t>(i)); }
    // The window shown for message pane i (graph, table or message) and the
    // items it shows.
    QWidget* GetShownWindow(int i) const { return m_windows.at(static_cast<std::size_t>(i)).data(); }
    const CReportTypeData* GetShownItems(int i) const { return m_reports.at(static_cast<std::size_t>(i)); }
    int GetSlot() const { return m_slot; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildPanes();
    void ShowInPane(int message, CReportTypeData* report);

    NGasAds::CUDRType* m_type;
    int m_slot;
    std::shared_ptr<CUDRSubReport> m_output;
    std::shared_ptr<NGasAds::SUDRConfig> m_config;
    bool m_valid = false;
    // The user's answer for a slot script that came in a file, for the
    // editor's life.
    CUDRConsentSession m_consent;
    // The items the panes show; replaced with every recalculation.
    std::unique_ptr<CReportModel> m_paneModel;
    std::array<QPointer<QWidget>, kMessagePanes> m_windows;
    std::array<CStr, kMessagePanes> m_messages;
    std::array<CReportTypeData*, kMessagePanes> m_reports{};
};
