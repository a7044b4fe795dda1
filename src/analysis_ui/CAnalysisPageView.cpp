#include "analysis_ui/CAnalysisPageView.h"

#include "analysis/AnalysisSampleParts.h"
#include "analysis/CAnalysisController.h"
#include "analysis/CGasAnalysisSamplesData.h"
#include "analysis/PointCountText.h"
#include "datafiles/CReportDest.h"
#include "analysis_ui/CAnalysisHeader.h"
#include "analysis_ui/CGasSelectSamplesSubEditor.h"
#include "analysis_ui/CLiveGraphOptionsDlg.h"
#include "analysis_ui/SelectionWarningsDlg.h"
#include "reports/binding/SampleReportRun.h"
#include "reports/framework_ui/CReportDestDlg.h"
#include "foundation/CEventServer.h"
#include "forms/CKVButtonField.h"
#include "forms/CKVFormDialog.h"
#include "forms/CKVComboBoxField.h"
#include "forms/CKVNumericEditField.h"
#include "forms/CKVRadioField.h"
#include "forms/CKVStaticField.h"
#include "forms/CUnitText.h"
#include "forms/CInstrumentSystemFrame.h"
#include "forms/CWizzardButtonView.h"
#include "forms/CWizzardState.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "platform/ui/MainWindow.h"
#include "foundation/UnitCategories.h"
#include "instrument/CInstConfig5130.h"
#include "instrument/CInstrument.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/IControl.h"
#include "platform/ui/IWindow.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QVariant>

#include <algorithm>

namespace {

// "Collected data": the export kind of an analysis's destinations.
constexpr int kTextCollectedDataExport = 8112;

// A port's state text names the file, whose name may be long: the label
// never widens its column (a wider column pushed Edit, Clear and the units
// behind a sideways scroll bar), but keeps the room a running row's text
// with a name of usual length needs. A name too long for the label is
// shortened in the middle, so the port and the run's state and point count
// stay whole; the whole text goes to the label's tool tip.
constexpr char kWholeText[] = "porosaWholeText";
constexpr char kFileName[] = "porosaFileName";
// What the state column has on the selection page at 1024x768; and the
// most a row's text may ask for on the running and review pages, whose rows
// hold no fields below them (the page stays within a 1024-px screen).
constexpr int kStateMinWidth = 210;
constexpr int kStateMostWidth = 360;

void FitStateText(QLabel& label)
{
    const QString whole = label.property(kWholeText).toString();
    const QString name = label.property(kFileName).toString();
    const QFontMetrics metrics = label.fontMetrics();
    const int room = label.contentsRect().width();
    QString shown = whole;
    if (metrics.horizontalAdvance(whole) > room) {
        const qsizetype at = name.isEmpty() ? -1 : whole.indexOf(name);
        if (at >= 0) {
            const QString before = whole.left(at);
            const QString after = whole.mid(at + name.size());
            const int nameRoom = room - metrics.horizontalAdvance(before + after);
            shown = before + metrics.elidedText(name, Qt::ElideMiddle, std::max(0, nameRoom)) + after;
        }
        // Too narrow even for the text around the name.
        if (metrics.horizontalAdvance(shown) > room)
            shown = metrics.elidedText(whole, Qt::ElideMiddle, room);
    }
    label.setText(shown);
    label.setToolTip(shown == whole ? QString() : whole);
}

class CStateTextFitter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            if (auto* label = qobject_cast<QLabel*>(watched))
                FitStateText(*label);
        return false;
    }
};

enum : int {
    kTextPort = 39500,
    kTextBrowse = 39501,
    kTextClear = 39502,
    kTextNoSample = 39503,
    kTextSample = 39504,
    kTextStarting = 39505,
    kTextRunning = 39506,
    kTextHeld = 39507,
    kTextEnded = 39508,
    kTextFinished = 39509,
    kTextCutShort = 41951,
    kTextStopped = 41970,
    kTextCancelled = 41994,
    kTextSelectHeading = 39510,
    kTextSelectPortHeading = 45301,
    kTextPortInUse = 45300,
    kTextRunHeading = 39511,
    kTextHeldHeading = 44602,
    kTextReviewHeading = 39512,
    kTextStop = 39513,
    kTextGraphOptions = 39532,
    kTextDestinations = 39541,
    kTextStart = 2030,
    kTextNext = 2026,
    kTextClose = 2028,
    kTextTitle = 30156,
    kTextSaturationPressure = 3582,
    kTextBathTemperature = 6335,
    kTextPoSymbol = 10114,
    kTextPoName = 10118,
    kTextNew = 39546,
    kTextEdit = 39547,
    kTextMethod = 39548,
    kTextClearAll = 39550,
    kTextDescription = 39807,
    kTextPortReportTip = 48500,
};

void RegisterPage(int id)
{
    using K = ui::EControlKind;
    ui::CTemplateBuilder b(id, kTextTitle);
    b.Static(CAnalysisPageView::kHeading, kTextSelectHeading).Wrap();
    // Three rows per port: [Port n] state text, New, Browse, Edit, Clear;
    // under them the file's name (not editable) and the sample's
    // description.
    using V = CAnalysisPageView;
    for (unsigned p = 0; p < 6; ++p) {
        // Each row starts with its port's control: on the page of a
        // standard analysis a radio button (the ports form one choice,
        // which the sample follows), on the page of all ports a button;
        // while the analysis runs and after it, either shows the reports of
        // the port's sample.
        const CStr port = (FormatFromResource(kTextPort) % (p + 1)).Str();
        if (id == CAnalysisPageView::kTemplateSingle)
            b.Radio(V::kPortBase + p, 0, port);
        else
            b.Button(V::kPortBase + p, 0, port);
        b.Add(K::Static, CAnalysisPageView::kStateBase + p, 0, CStr(), true);
        b.Add(K::PushButton, CAnalysisPageView::kNewBase + p, kTextNew, CStr(), true);
        b.Add(K::PushButton, CAnalysisPageView::kBrowseBase + p, kTextBrowse, CStr(), true);
        b.Add(K::PushButton, CAnalysisPageView::kEditBase + p, kTextEdit, CStr(), true);
        b.Add(K::PushButton, CAnalysisPageView::kClearBase + p, kTextClear, CStr(), true);
        // Both fields take the width of the columns beside them (a row of
        // their own from where they start): a path or description of 54
        // characters is not cut.
        b.Add(K::Edit, CAnalysisPageView::kFileBase + p).Wrap();
        b.Static(CAnalysisPageView::kDescriptionLabelBase + p, kTextDescription);
        b.Add(K::Edit, CAnalysisPageView::kDescriptionBase + p, 0, CStr(), true).Wrap();
        // The sample's mass (weighed directly, or tare and gross for the
        // mass by difference) and its density, each with its unit.
        const struct {
            unsigned label, field, unit;
            const char16_t *name, *unitText;
        } mass[] = {{V::kMassLabelBase, V::kMassBase, V::kMassUnitBase, u"Sample mass:", u"g"},
                    {V::kDensityLabelBase, V::kDensityBase, V::kDensityUnitBase, u"Density:", u"g/cm\u00B3"},
                    {V::kTareLabelBase, V::kTareBase, V::kTareUnitBase, u"Tare mass:", u"g"},
                    {V::kGrossLabelBase, V::kGrossBase, V::kGrossUnitBase, u"Gross mass:", u"g"}};
        for (std::size_t i = 0; i < std::size(mass); ++i) {
            b.Add(K::Static, mass[i].label + p, 0, CStr(mass[i].name), i % 2 == 1);
            b.Add(K::Edit, mass[i].field + p, 0, CStr(), true);
            b.Add(K::Static, mass[i].unit + p, 0, CStr(mass[i].unitText), true);
        }
    }
    // One method for every port; its names are as wide as the file names
    // (the column beside the label is a narrow button column on the page of
    // all ports), and Clear All goes under it.
    b.Static(CAnalysisPageView::kMethodLabel, kTextMethod);
    b.Add(K::ComboBox, CAnalysisPageView::kMethodCombo, 0, CStr(), true).Wrap();
    b.Add(K::PushButton, CAnalysisPageView::kClearAll, kTextClearAll);
    // One Po and one bath temperature for every port.
    b.Static(CAnalysisPageView::kPoUnitText);
    b.Edit(CAnalysisPageView::kPo);
    b.Unit(CAnalysisPageView::kPoLabel);
    b.Static(CAnalysisPageView::kTemperatureLabel, kTextBathTemperature);
    b.Edit(CAnalysisPageView::kTemperature);
    b.Unit(CAnalysisPageView::kTemperatureUnit);
    // Why a start was refused names a port's file, whose name may be long:
    // the message wraps across the columns instead of widening the first.
    b.Static(CAnalysisPageView::kMessage).Wrap();
    // The page's own buttons sit in the row at the foot, which stays in view
    // when the rows scroll (the wizard's buttons are in the window's button
    // bar, the port commands in its header).
    b.Button(CAnalysisPageView::kGraphOptions, kTextGraphOptions).Foot();
    b.Button(CAnalysisPageView::kDestinations, kTextDestinations).Foot();
    b.Register();
}

} // namespace

void CAnalysisPageView::RegisterTemplates()
{
    RegisterPage(kTemplateSingle);
    RegisterPage(kTemplateMulti);
}

// The wizard's buttons of the window's bar: 0 Back (the analysis has no
// way back), 1 Start or Next, 2 Stop, 3 Close; a click does what the page's
// operation of that name does.
class CAnalysisPageView::CWizardButtons : public CWizzardHandler {
public:
    enum : int { kBack = 0, kNext = 1, kStop = 2, kClose = 3 };
    explicit CWizardButtons(CAnalysisPageView& page) : m_page(page)
    {
        SetButtonText(kStop, CStr(kTextStop));
        SetButtonText(kClose, CStr(kTextClose));
    }
    // The bar the page made on its frame (the page keeps the focus: the bar
    // does not become the frame's active view).
    void AttachBar(CWizzardButtonView* bar) { m_buttonView = bar; }
    void OnButton(int n) override
    {
        switch (n) {
        case kNext: m_page.OnNext(); break;
        case kStop: m_page.OnStop(); break;
        case kClose: m_page.OnClose(); break;
        default: break;
        }
    }

private:
    CAnalysisPageView& m_page;
};

CAnalysisPageView::CAnalysisPageView(CKVViewFrame* frame, CAnalysisController& controller)
    : CKVFormView(frame, controller.GetWizard().GetKind() == 0 ? kTemplateSingle : kTemplateMulti),
      CCommOperationNotify(controller.GetWizard().GetInstrument() ? controller.GetWizard().GetInstrument()->GetOperation()
                                                                   : nullptr),
      m_controller(controller),
      m_wizard(controller.GetWizard())
{
    // Six ports' rows are taller than the pane a 1024x768 screen leaves the
    // page above the graph: they scroll rather than squeeze.
    if (GetWnd())
        GetWnd()->ScrollFieldsWhenCut();
    const CInstConfig5130* config = m_wizard.GetConfig();
    m_ports = config ? std::clamp(config->GetNumPorts(), 0, 6) : 6;
    // One port at a time: the ports' radio buttons are one choice, bound to
    // the port the page shows chosen (the wizard's, which Refresh copies).
    if (m_wizard.GetKind() == 0) {
        m_radioPort = m_wizard.GetChosenPort();
        m_portChoice = new CKVRadioField(kPortBase, kPortBase + 5, &m_radioPort);
        AddField(m_portChoice);
        // Its buttons exist once it is attached: the page enables and
        // shows them one by one from here on.
        if (GetWnd())
            m_portChoice->Attach(this);
    }
    for (unsigned p = 0; p < 6; ++p) {
        if (m_portChoice) {
            m_port[p] = m_portChoice->FindButton(kPortBase + p);
        } else {
            m_port[p] = new CKVButtonField(kPortBase + p);
            AddField(m_port[p]);
        }
        if (m_port[p])
            m_port[p]->AddHandler(evClicked, this, &CAnalysisPageView::OnPort);
        m_state[p] = new CKVStaticField(kStateBase + p);
        AddField(m_state[p]);
        if (QLabel* label = StateLabel(static_cast<int>(p))) {
            // Its text is fitted to the width it has, so it asks for no
            // more than that; its minimum (set with the text) holds the
            // column open where the rows below leave it narrow (the running
            // page).
            label->setSizePolicy(QSizePolicy::Preferred, label->sizePolicy().verticalPolicy());
            label->installEventFilter(new CStateTextFitter(label));
        }
        m_descriptionLabel[p] = new CKVStaticField(kDescriptionLabelBase + p);
        AddField(m_descriptionLabel[p]);
    }
    m_methodLabel = new CKVStaticField(kMethodLabel);
    AddField(m_methodLabel);
    // The Po label names the Po by the user's choice of symbol.
    const std::array<CUnitText::SUnitChoice, 3> symbols{
        {{38, kTextPoSymbol}, {39, kTextPoName}, {CUnitText::kNoUnit, 0}}};
    m_poLabel = new CUnitText(kPoUnitText, &units::SatPressureLabel, symbols, CStr(kTextSaturationPressure) + u" "_s);
    m_po = new CKVNumericEditField<double>(kPo, &m_wizard.PoValue(), 0, kPoLabel);
    m_temperatureLabel = new CKVStaticField(kTemperatureLabel);
    m_temperature = new CKVNumericEditField<double>(kTemperature, &m_wizard.BathTemperatureValue(), 0,
                                                    kTemperatureUnit);
    for (CKVField* f : {static_cast<CKVField*>(m_poLabel), static_cast<CKVField*>(m_po),
                        static_cast<CKVField*>(m_temperatureLabel), static_cast<CKVField*>(m_temperature)})
        AddField(f);
    m_heading = new CKVStaticField(kHeading);
    m_message = new CKVStaticField(kMessage);
    m_graphOptions = new CKVButtonField(kGraphOptions);
    m_destinations = new CKVButtonField(kDestinations);
    for (CKVField* f : {static_cast<CKVField*>(m_heading), static_cast<CKVField*>(m_message),
                        static_cast<CKVField*>(m_graphOptions), static_cast<CKVField*>(m_destinations)})
        AddField(f);
    m_graphOptions->AddHandler(evClicked, this, &CAnalysisPageView::OnGraphOptions);
    m_destinations->AddHandler(evClicked, this, &CAnalysisPageView::OnDestinations);
    // The port rows' buttons, file names, descriptions and the method
    // choice (the form owns its sub-editors).
    m_samples = new CGasSelectSamplesSubEditor(this, m_wizard);
    m_samples->SetOnChanged([this](bool valuesChanged) {
        Refresh();
        if (valuesChanged)
            ShowPoAndTemperature();
    });
    // The wizard's buttons, in the bar at the foot of the window.
    m_buttons = std::make_unique<CWizardButtons>(*this);
    if (auto* instrumentFrame = dynamic_cast<CInstrumentSystemFrame*>(frame))
        m_buttonView = std::make_unique<CWizzardButtonView>(instrumentFrame, m_buttons.get());
    m_buttons->AttachBar(m_buttonView.get());
    m_controller.SetPageView(this);
    m_focusState = m_wizard.GetStateId();
    Refresh();
    ShowPoAndTemperature();
    Attach();
    m_wizard.AddSamplesView(this);
    if (CInstrument* instrument = m_wizard.GetInstrument(); instrument && instrument->GetConfig())
        m_portFlags = std::make_unique<CPortFlagsObserver>(instrument->GetConfig(), *this);
}

void CAnalysisPageView::UpdateWizardButtons(int id)
{
    if (!m_buttons)
        return;
    // Start (Next on the review) until the run, Stop while it runs, Close
    // but while it runs.
    const bool running = id == CAnalysisWizard::kStateRunning;
    m_buttons->ShowButton(CWizardButtons::kBack, false);
    m_buttons->SetButtonText(CWizardButtons::kNext, CStr(id == CAnalysisWizard::kStateReview ? kTextNext : kTextStart));
    m_buttons->ShowButton(CWizardButtons::kNext, !running);
    m_buttons->EnableButton(CWizardButtons::kNext, IsNextEnabled());
    m_buttons->ShowButton(CWizardButtons::kStop, running);
    m_buttons->EnableButton(CWizardButtons::kStop, running);
    m_buttons->EnableButton(CWizardButtons::kClose, !running);
    if (m_buttonView && id != m_buttonsState) {
        // A new state's page puts its first button forward.
        m_buttonsState = id;
        m_buttonView->UpdateDefaultButton();
    }
}

CAnalysisPageView::~CAnalysisPageView()
{
    // The bar goes before the buttons' handler it asks.
    if (m_buttons)
        m_buttons->AttachBar(nullptr);
    m_buttonView.reset();
    m_buttons.reset();
    m_portFlags.reset();
    m_wizard.RemoveSamplesView(this);
    Detach();
    m_controller.SetPageView(nullptr);
}

QLabel* CAnalysisPageView::StateLabel(int p) const
{
    ui::IControl* c = GetWnd() ? GetWnd()->FindControl(kStateBase + static_cast<unsigned>(p)) : nullptr;
    return c ? qobject_cast<QLabel*>(static_cast<QObject*>(c->GetNativeHandle())) : nullptr;
}

void CAnalysisPageView::ShowStateText(int p, const CStr& text)
{
    QLabel* label = StateLabel(p);
    if (!label) {
        m_state[static_cast<std::size_t>(p)]->SetText(text);
        return;
    }
    const QString whole = QString::fromStdU16String(text.Str());
    label->setProperty(kWholeText, whole);
    const int margins = label->contentsMargins().left() + label->contentsMargins().right();
    label->setMinimumWidth(
        m_wizard.GetStateId() == CAnalysisWizard::kStateSelect
            ? kStateMinWidth
            : std::clamp(label->fontMetrics().horizontalAdvance(whole) + margins, kStateMinWidth, kStateMostWidth));
    const CStr name = text.IsEmpty()
                          ? CStr()
                          : m_wizard.GetSamplesData()->GetPortFile(static_cast<std::uint32_t>(p)).GetFileName();
    label->setProperty(kFileName, QString::fromStdU16String(name.Str()));
    FitStateText(*label);
}

CStr CAnalysisPageView::GetStateText(int p) const
{
    const auto& samples = m_wizard.GetSamplesData();
    const auto up = static_cast<std::uint32_t>(p);
    const CFileSpec file = samples->GetPortFile(up);
    if (file.GetFullPath().IsEmpty()) {
        // A port another analysis or evacuation window holds is greyed on
        // this page: its row says so, also once this window's own run has
        // started (a port window said "no sample" of a port running
        // elsewhere). A standard analysis holds only its chosen port.
        const CInstConfig5130* config = m_wizard.GetConfig();
        const bool elsewhere = m_wizard.GetStateId() == CAnalysisWizard::kStateSelect ||
                               (m_wizard.GetKind() == 0 && p != m_wizard.GetChosenPort());
        if (elsewhere && config && config->IsPortInUse(p))
            return (FormatFromResource(kTextPortInUse) % (p + 1)).Str();
        return (FormatFromResource(kTextNoSample) % (p + 1)).Str();
    }
    const CStr name = file.GetFileName();
    if (m_wizard.GetStateId() == CAnalysisWizard::kStateSelect)
        return (FormatFromResource(kTextSample) % (p + 1) % name).Str();
    int points = 0;
    if (auto sample = samples->GetGasSample(up))
        if (CGasAdsCollectedData* data = AnalysisCollectedOf(*sample))
            points = data->GetPressureTable().GetCount();
    // A run that ended early says how: cut by the program's end, stopped or
    // cancelled by the user; "finished" is kept for a run that reached its
    // end.
    const int ended = m_wizard.IsPortCut(p)         ? kTextCutShort
                      : m_wizard.IsPortStopped(p)   ? kTextStopped
                      : m_wizard.IsPortCancelled(p) ? kTextCancelled
                                                    : kTextFinished;
    if (m_wizard.GetStateId() == CAnalysisWizard::kStateReview)
        return (FormatFromResource(PointCountText(ended, points)) % (p + 1) % name % points).Str();
    int text = kTextStarting;
    switch (samples->GetPortValue(up)) {
    case CAnalysisState::kRunning: text = kTextRunning; break;
    case CAnalysisState::kHeld: text = kTextHeld; break;
    case CAnalysisState::kEnded3:
    case CAnalysisState::kEnded4: text = kTextEnded; break;
    case CAnalysisState::kFinished: text = ended; break;
    default: break;
    }
    if (text == kTextStarting)
        return (FormatFromResource(text) % (p + 1) % name).Str();
    return (FormatFromResource(PointCountText(text, points)) % (p + 1) % name % points).Str();
}

CStr CAnalysisPageView::GetMessageText() const
{
    return m_messageText;
}

bool CAnalysisPageView::IsNextEnabled() const
{
    const int id = m_wizard.GetStateId();
    const bool fieldsValid = !m_po->HasError() && !m_temperature->HasError() && !m_samples->HasMassError();
    return (id == CAnalysisWizard::kStateSelect && m_wizard.CanGoNext() && fieldsValid) ||
           id == CAnalysisWizard::kStateReview;
}

bool CAnalysisPageView::IsPoShown() const
{
    return m_wizard.GetStateId() == CAnalysisWizard::kStateSelect && m_wizard.HaveSameAdsorptive();
}

void CAnalysisPageView::OnWizardStateChanged(int stateId)
{
    // The rows show the ports' files and descriptions again (not on every
    // refresh, which would undo typing in a description).
    m_samples->Refresh();
    Refresh();
    ShowPoAndTemperature();
    if (stateId != m_focusState) {
        m_focusState = stateId;
        FocusStatePage();
    }
}

void CAnalysisPageView::FocusStatePage()
{
    // The form is the new state's page now: the focus starts on its first
    // field, as on a page newly shown, not on a field the last state's page
    // had (hidden or greyed on this one). The page becomes the frame's
    // active view, whatever view the user had worked in.
    SetFocusedField(nullptr);
    CKVViewFrame* frame = GetFrame();
    // A window behind another takes no focus: focus given to it brought it
    // to the front, over the frame the user was editing when a run ended.
    // It starts on its first field when the user brings it forward.
    if (const ui::IMainWindow* main = ui::GetMainWindow())
        if (frame && frame->GetWindow() && main->GetActiveChild() != frame->GetWindow()->GetNativeHandle())
            return;
    if (frame)
        frame->SetActiveView(this);
    CKVFrameInterface* active = frame ? frame->GetActiveView() : nullptr;
    if (active)
        active->SetInitialFocus();
    else
        SetInitialFocus();
}

void CAnalysisPageView::ShowPoAndTemperature()
{
    m_po->UpdateControl();
    m_temperature->UpdateControl();
}

// Tells the page each change of the unit's port flags.
class CAnalysisPageView::CPortFlagsObserver : public CPortNotify {
public:
    CPortFlagsObserver(std::shared_ptr<CInstConfig5130> config, CAnalysisPageView& page)
        : CPortNotify(std::move(config)), m_page(page)
    {
        AttachPortFlags();
    }
    CPortFlagsObserver(const CPortFlagsObserver&) = delete;
    CPortFlagsObserver& operator=(const CPortFlagsObserver&) = delete;
    ~CPortFlagsObserver() override { DetachPortFlags(); }
    void OnPortChanged(int) override { m_page.EnablePortButtons(); }

private:
    CAnalysisPageView& m_page;
};

void CAnalysisPageView::EnablePortButtons()
{
    const bool choosing = m_wizard.GetKind() == 0 && m_wizard.GetStateId() == CAnalysisWizard::kStateSelect;
    const CInstConfig5130* config = m_wizard.GetConfig();
    // The chosen port stays enabled (checked, the port of the sample); the
    // others may be chosen while no other window holds them.
    for (int p = 0; p < m_ports; ++p)
        if (CKVButtonField* button = m_port[static_cast<std::size_t>(p)])
            button->Enable(choosing ? p == m_wizard.GetChosenPort() || !(config && config->IsPortInUse(p))
                                    : IsPortReportOffered(p));
    ShowChosenPort();
}

void CAnalysisPageView::ShowChosenPort()
{
    if (!m_portChoice)
        return;
    m_radioPort = m_wizard.GetChosenPort();
    m_portChoice->UpdateControl();
}

void CAnalysisPageView::Refresh()
{
    const int id = m_wizard.GetStateId();
    const bool selecting = id == CAnalysisWizard::kStateSelect;
    const bool single = m_wizard.GetKind() == 0;
    // A standard analysis takes one port: the other ports' rows are greyed
    // until their radio button moves the sample there, which the heading says.
    // A run whose every port with a sample is held is not running: the
    // heading says so, as the port rows do.
    bool held = false, running = false;
    if (id == CAnalysisWizard::kStateRunning)
        if (const auto& samples = m_wizard.GetSamplesData())
            for (int p = 0; p < m_ports; ++p) {
                const std::uint16_t v = samples->GetPortValue(static_cast<std::uint32_t>(p));
                held = held || v == CAnalysisState::kHeld;
                running = running || v == CAnalysisState::kRunning;
            }
    m_heading->SetText(CStr(selecting ? (single ? kTextSelectPortHeading : kTextSelectHeading)
                            : id != CAnalysisWizard::kStateRunning ? kTextReviewHeading
                            : held && !running                     ? kTextHeldHeading
                                                                   : kTextRunHeading));
    for (int p = 0; p < 6; ++p) {
        const auto up = static_cast<std::size_t>(p);
        const bool exists = p < m_ports;
        // A standard analysis edits the chosen port's row only.
        const bool row = exists && (!single || p == m_wizard.GetChosenPort() || !selecting);
        // Choosing a standard analysis's port, else showing the reports of
        // the port's sample.
        const bool choosing = single && selecting;
        if (m_port[up])
            m_port[up]->Show(exists);
        if (ui::IControl* button = GetWnd() ? GetWnd()->FindControl(kPortBase + static_cast<unsigned>(p)) : nullptr)
            button->SetToolTip(choosing ? CStr() : (FormatFromResource(kTextPortReportTip) % (p + 1)).Str());
        // The state text names the file; the file and description line
        // shows while choosing. The rows' editor enables its own controls.
        // A port the unit lacks has no field in the rows' editor: its row's
        // controls are hidden on the window itself (a unit of four ports
        // showed the buttons and fields of ports 5 and 6).
        for (unsigned base : {kNewBase, kBrowseBase, kEditBase, kClearBase})
            ShowControl(base + static_cast<unsigned>(p), exists);
        for (unsigned base : {kFileBase, kDescriptionBase, kDescriptionLabelBase, kMassBase, kDensityBase, kTareBase,
                              kGrossBase, kMassLabelBase, kMassUnitBase, kDensityLabelBase, kDensityUnitBase,
                              kTareLabelBase, kTareUnitBase, kGrossLabelBase, kGrossUnitBase})
            ShowControl(base + static_cast<unsigned>(p), exists && selecting && row);
        m_state[up]->Show(exists);
        ShowStateText(p, exists ? GetStateText(p) : CStr());
    }
    EnablePortButtons();
    UpdateWizardButtons(id);
    // The header has the graph options where the window has one (then in
    // reach also while a view is shown whole), so the foot does not repeat
    // them.
    m_graphOptions->Show(CAnalysisHeader::Of(GetFrame()) == nullptr);
    m_destinations->Show(selecting);
    m_destinations->Enable(selecting);
    for (unsigned control : {kMethodLabel, kMethodCombo, kClearAll})
        if (CKVField* field = FindField(control))
            field->Show(selecting);
    const bool poShown = IsPoShown();
    m_poLabel->Show(poShown);
    m_po->Show(poShown);
    m_temperatureLabel->Show(selecting);
    m_temperature->Show(selecting);
    m_message->SetText(m_messageText);
    // The port commands of the window's header follow the same states.
    if (CAnalysisHeader* header = CAnalysisHeader::Of(GetFrame()))
        header->Refresh();
}

void CAnalysisPageView::ShowSelectionErrors(const CStr& text)
{
    m_messageText = text;
    Refresh();
    // One error window at a time: the last check's.
    m_errorWindow.reset();
    m_errorWindow = ShowSelectionErrorsDlg(text);
}

CKVFormDialog* CAnalysisPageView::GetErrorWindow() const
{
    return m_errorWindow ? m_errorWindow->GetDialog() : nullptr;
}

bool CAnalysisPageView::ConfirmSelectionWarnings(const CStr& text)
{
    m_messageText = text;
    Refresh();
    return ConfirmSelectionWarningsDlg(GetWnd(), text);
}

int CAnalysisPageView::OnNext(zEvent*)
{
    if (m_wizard.GetStateId() == CAnalysisWizard::kStateSelect) {
        // What is typed counts, also when the focus never left the field.
        if (m_po->Validate() != 0 || m_temperature->Validate() != 0)
            return 1;
        // A mass typed on a row counts too; one in error keeps the page,
        // the field marked.
        if (!m_samples->CheckMassFields()) {
            Refresh();
            return 1;
        }
        m_po->CommitChange();
        m_temperature->CommitChange();
        // The descriptions typed on the rows go into the ports' samples,
        // which the wizard saves before it checks them.
        m_samples->Commit();
    }
    m_messageText.Empty();
    m_wizard.OnButton1();
    Refresh();
    return 1;
}

void CAnalysisPageView::CommitBeforeClose()
{
    m_messageText.Empty();
    if (m_wizard.GetStateId() != CAnalysisWizard::kStateSelect)
        return;
    // A value in error stays out: the wizard keeps the last good one.
    if (m_po->Validate() == 0)
        m_po->CommitChange();
    if (m_temperature->Validate() == 0)
        m_temperature->CommitChange();
    m_samples->Commit();
    m_wizard.SaveState();
}

int CAnalysisPageView::OnStop(zEvent*)
{
    // A run ended by a slip of the mouse cannot be taken back: Stop asks,
    // as Suspend, Resume and Cancel do, through the wizard's port prompt
    // (which also logs the action on OK).
    if (m_wizard.GetAnalysisState() != nullptr)
        m_wizard.ShowPortCommandPrompt(0);
    return 1;
}

int CAnalysisPageView::OnClose(zEvent*)
{
    m_wizard.OnButton3();
    return 1;
}

int CAnalysisPageView::OnGraphOptions(zEvent*)
{
    ShowGraphOptions(m_wizard);
    return 1;
}

void CAnalysisPageView::ShowGraphOptions(const CAnalysisWizard& wizard)
{
    // The dialog has no parent window; the analysis window's live graph
    // ends it when the window goes (nothing stored), and this page is not
    // touched after it returns.
    const CInstConfig5130* config = wizard.GetConfig();
    const auto& samples = wizard.GetSamplesData();
    ShowLiveGraphOptions(config ? config->GetUnitNumber() : 1, *samples, &wizard);
}

int CAnalysisPageView::OnDestinations(zEvent*)
{
    if (m_wizard.GetStateId() != CAnalysisWizard::kStateSelect)
        return 1;
    // The dialog edits copies; the wizard takes them (and saves) on OK.
    CReportDest report = m_wizard.GetReportDest();
    CReportDest exportDest = m_wizard.GetExportDest();
    CReportDestDlg dialog(nullptr, &report, &exportDest);
    // An analysis exports one kind of data: its collected points.
    if (auto* kinds = dialog.GetExportKindList())
        kinds->AddItem(CStr(kTextCollectedDataExport), 0, true);
    if (dialog.Run())
        m_wizard.SetDestinations(report, exportDest);
    return 1;
}

bool CAnalysisPageView::IsPortReportOffered(int p) const
{
    return p < m_ports && IsPortReportOffered(m_wizard, p);
}

bool CAnalysisPageView::IsPortReportOffered(const CAnalysisWizard& wizard, int p)
{
    const CInstConfig5130* config = wizard.GetConfig();
    const int ports = config ? std::clamp(config->GetNumPorts(), 0, 6) : 6;
    if (p < 0 || p >= ports || (wizard.GetKind() == 0 && wizard.GetStateId() == CAnalysisWizard::kStateSelect))
        return false;
    // The sample's file as last saved: while the analysis runs it is saved
    // after every point.
    const CFileSpec file = wizard.GetSamplesData()->GetPortFile(static_cast<std::uint32_t>(p));
    return !file.GetFullPath().IsEmpty() && file.FileExists();
}

bool CAnalysisPageView::ShowPortReports(CAnalysisWizard& wizard, int p)
{
    if (!IsPortReportOffered(wizard, p))
        return false;
    // The port's sample file reported on the screen, as File > Report
    // does; a port command's question still open is dropped first.
    wizard.ClosePortCommandPrompt();
    const CFileSpec file = wizard.GetSamplesData()->GetPortFile(static_cast<std::uint32_t>(p));
    CPreviewDest screen;
    screen.SetFileSpec(file);
    ReportSampleFile(file, &screen, false, EReportRunPurpose::kScreen);
    return true;
}

int CAnalysisPageView::OnPort(zEvent* event)
{
    const int p = event ? static_cast<int>(event->id) - static_cast<int>(kPortBase) : -1;
    if (IsPortReportOffered(p) && ShowPortReports(m_wizard, p))
        return 1;
    if (m_wizard.GetKind() != 0 || m_wizard.GetStateId() != CAnalysisWizard::kStateSelect) {
        // A radio button pressed for the reports of its sample stays the
        // port of the analysis.
        ShowChosenPort();
        return 1;
    }
    // The sample moves only when the choice changes; a port another window
    // took meanwhile is refused and the choice shows the old port again.
    if (p != m_wizard.GetChosenPort()) {
        m_wizard.ChoosePort(p);
        // The window's title names the port.
        m_controller.UpdateTitle();
    }
    m_samples->Refresh();
    Refresh();
    ShowPoAndTemperature();
    return 1;
}
