#pragma once
// CAnalysisPageView: the page of an analysis window. It follows its
// wizard: on the selection page each port row shows the port's sample file
// with New, Browse, Edit and Clear, the file name and the description
// (CGasSelectSamplesSubEditor; a standard analysis shows one row per port
// and a radio button per port to move the sample; the chosen port's row is
// the one used), and under the rows the method choice with Clear All;
// the running page shows each port's state and the Stop button; the review
// shows the finished samples. The wizard's buttons are the window's bar
// (CWizzardButtonView, made by the page on its frame): Start (Next on the
// review, button 1), Stop (button 2, while the run goes on) and Close
// (button 3, but while it runs); Back (button 0) stays hidden. At the foot
// of the page: Graph Options (2004: the unit's live-graph options, in every
// state; a window with a header has it there instead, so that it stays in
// reach while a view is shown whole);
// Report Destinations (1460, selection page: where each finished sample's
// reports and export go). Under the ports the selection page edits one Po
// and one bath temperature for every port: a port's newly loaded sample
// brings its own entered values, and Next stores the page's values into
// every sample; the Po field shows only while all samples share one
// adsorptive (samples of different gases keep their own Po).
//
// Template 30025 (one port at a time) and 30010 (all ports), controls by id:
// 102+p the port's radio button (30025: choice of port) or button (30010),
// either showing the report of its sample after the start, 550+p New,
// 600+p Browse, 650+p Edit, 700+p Clear, 750+p file, 800+p description
// (label 2210+p), the sample's mass 260+p, density 290+p, tare 270+p and
// gross mass 280+p (labels 300+p, 360+p, 320+p, 340+p, units 6 ids after
// their labels), 1169 method (label 1170), 807
// Clear All, 2200+p the port's state text, 2136 the page heading, 8225 the
// check's message line,
// 381 the Po's unit text (its name with the user's Po symbol), 380 the Po
// and 382 the field's label (its unit), 384 the bath-temperature label, 383
// the temperature and 385 its unit.
//
// While the analysis runs, the port commands (Suspend, Resume, Cancel) are
// the window header's (CAnalysisHeader), which this page keeps up to date.
//
// The page follows the unit's port flags: a port another window takes (a
// second standard analysis, an evacuation) or gives back enables or
// disables this page's radio button at once, not at its next refresh.

#include "analysis/CAnalysisWizard.h"
#include "forms/CKVFormDialog.h"
#include "forms/CKVFormView.h"
#include "link/CCommOperationNotify.h"

#include <array>
#include <memory>

class CAnalysisController;
class CGasSelectSamplesSubEditor;
class CKVButtonField;
class CKVRadioField;
class CKVStaticField;
class CWizzardButtonView;
class QLabel;
class CUnitText;
template <typename T>
class CKVNumericEditField;
struct zEvent;

class CAnalysisPageView : public CKVFormView,
                          public IAnalysisWizardView,
                          public IAnalysisSamplesView,
                          public CCommOperationNotify {
public:
    static constexpr int kTemplateSingle = 30025;
    static constexpr int kTemplateMulti = 30010;
    enum : unsigned {
        kPortBase = 102,
        kNewBase = 550,
        kFileBase = 750,
        kBrowseBase = 600,
        kEditBase = 650,
        kClearBase = 700,
        kDescriptionBase = 800,
        kDescriptionLabelBase = 2210,
        kMassBase = 260,
        kTareBase = 270,
        kGrossBase = 280,
        kDensityBase = 290,
        kMassLabelBase = 300,
        kMassUnitBase = 306,
        kTareLabelBase = 320,
        kTareUnitBase = 326,
        kGrossLabelBase = 340,
        kGrossUnitBase = 346,
        kDensityLabelBase = 360,
        kDensityUnitBase = 366,
        kMethodLabel = 1170,
        kMethodCombo = 1169,
        kClearAll = 807,
        kStateBase = 2200,
        kGraphOptions = 2004,
        kDestinations = 1460,
        kHeading = 2136,
        kMessage = 8225,
        kPo = 380,
        kPoUnitText = 381,
        kPoLabel = 382,
        kTemperature = 383,
        kTemperatureLabel = 384,
        kTemperatureUnit = 385,
    };
    static void RegisterTemplates();

    CAnalysisPageView(CKVViewFrame* frame, CAnalysisController& controller);
    ~CAnalysisPageView() override;

    // Refreshes every control from the wizard.
    void Refresh();
    // The window's bar of wizard buttons (null on a frame without one).
    CWizzardButtonView* GetButtonView() const { return m_buttonView.get(); }
    // The buttons (tests press them as a user does).
    int OnNext(zEvent* = nullptr);
    int OnStop(zEvent* = nullptr);
    int OnClose(zEvent* = nullptr);
    int OnGraphOptions(zEvent* = nullptr);
    int OnDestinations(zEvent* = nullptr);
    CGasSelectSamplesSubEditor& GetSamplesEditor() const { return *m_samples; }
    // A port's button: on a standard analysis's selection page it chooses
    // the port; otherwise it shows the reports of the port's sample file on
    // the screen (offered while the port holds a saved sample).
    int OnPort(zEvent* event);
    bool IsPortReportOffered(int port) const;
    // The same for any view of the wizard's window (the header's port
    // button): whether the port's saved sample file may be reported, and
    // its reports shown on the screen (false: nothing to show).
    static bool IsPortReportOffered(const CAnalysisWizard& wizard, int port);
    static bool ShowPortReports(CAnalysisWizard& wizard, int port);
    // The unit's live-graph options (the header's graph-options button and
    // the page's own, where there is no header).
    static void ShowGraphOptions(const CAnalysisWizard& wizard);
    CStr GetStateText(int port) const;
    CStr GetMessageText() const;
    bool IsNextEnabled() const;
    // The Po field shows (all samples share one adsorptive).
    bool IsPoShown() const;
    CKVNumericEditField<double>* GetPoField() const { return m_po; }
    CKVNumericEditField<double>* GetTemperatureField() const { return m_temperature; }

    // A state change or a newly loaded sample: the Po and temperature
    // fields show the wizard's values again; a state change puts the focus
    // on the new state's first field.
    void OnWizardStateChanged(int stateId) override;
    // Every status of the analyzer refreshes the ports' state texts.
    void OnStatusComplete() override { Refresh(); }
    // A port took points: its row counts them at once.
    void OnSamplesChanged() override { Refresh(); }
    // The errors under the rows and in the error-report window beside the
    // page (modeless; a later check's errors replace it).
    void ShowSelectionErrors(const CStr& text) override;
    CKVFormDialog* GetErrorWindow() const;
    bool ConfirmSelectionWarnings(const CStr& text) override;
    // The window closes with the wizard on its selection page: the Po and
    // bath temperature typed (when within their limits) and the rows'
    // descriptions go into the wizard and its samples, and the wizard is
    // saved; the status text goes.
    void CommitBeforeClose() override;
    // A field error (a Po or temperature out of range) disables Next.
    void OnFieldError(CKVField*) override { Refresh(); }
    void OnFieldErrorCleared(CKVField*) override { Refresh(); }

private:
    class CPortFlagsObserver;
    class CWizardButtons;
    // The bar's buttons follow the wizard's state.
    void UpdateWizardButtons(int stateId);
    // The ports' buttons: on a standard analysis's selection page the
    // chosen port's radio button and every free port's are enabled;
    // elsewhere a port's button shows its saved sample's reports.
    void EnablePortButtons();
    // A standard analysis's port choice checks the wizard's chosen port.
    void ShowChosenPort();
    // The port's state label (null without a window) and its text shown
    // within the label's width.
    QLabel* StateLabel(int port) const;
    void ShowStateText(int port, const CStr& text);
    // The Po and temperature fields show the wizard's values again (after
    // a sample was loaded); not on every refresh, which would undo typing.
    void ShowPoAndTemperature();
    // A new state's page takes the focus on its first field.
    void FocusStatePage();

    CAnalysisController& m_controller;
    CAnalysisWizard& m_wizard;
    int m_ports;
    // The ports' controls: on a standard analysis's page the radio buttons
    // of m_portChoice (the port chosen in m_radioPort), else buttons.
    std::array<CKVButtonField*, 6> m_port{};
    CKVRadioField* m_portChoice = nullptr; // owned by the form
    int m_radioPort = 0;
    std::array<CKVStaticField*, 6> m_state{};
    std::array<CKVStaticField*, 6> m_descriptionLabel{};
    CKVStaticField* m_methodLabel = nullptr;
    CGasSelectSamplesSubEditor* m_samples = nullptr; // owned by the form
    CKVButtonField* m_graphOptions = nullptr;
    CKVButtonField* m_destinations = nullptr;
    CKVStaticField* m_heading = nullptr;
    CKVStaticField* m_message = nullptr;
    CUnitText* m_poLabel = nullptr;
    CKVNumericEditField<double>* m_po = nullptr;
    CKVStaticField* m_temperatureLabel = nullptr;
    CKVNumericEditField<double>* m_temperature = nullptr;
    CStr m_messageText;
    // The last selection check's errors, open beside the page.
    std::unique_ptr<CModelessOwner> m_errorWindow;
    std::unique_ptr<CPortFlagsObserver> m_portFlags;
    std::unique_ptr<CWizardButtons> m_buttons;
    std::unique_ptr<CWizzardButtonView> m_buttonView;
    int m_buttonsState = -2;
    // The state whose page last took the focus (a sample loaded in the
    // same state leaves the focus where the user put it).
    int m_focusState = -1;
};
