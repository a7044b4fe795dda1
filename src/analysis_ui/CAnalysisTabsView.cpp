#include "analysis_ui/CAnalysisTabsView.h"

#include "analysis/CAnalysisController.h"
#include "analysis_ui/CFullStatusView.h"
#include "analysis_ui/CLiveGraphStatusView.h"
#include "instrument/CInstrumentSystem5130.h"
#include "instrument_ui/UnitLogView.h"
#include "manualcontrol_ui/ManualControlWindows.h"
#include "platform/ui/IWindow.h"
#include "platform/ui/QtText.h"

#include <QLabel>
#include <QString>
#include <QTabWidget>

namespace {
enum : int {
    // The log and the schematic carry the names the unit's other wizard
    // windows give them.
    kTextTabLiveGraph = 39518,
    kTextTabLog = 2172,
    kTextTabManual = 2173,
    kTextTabStatus = 39544,
    kTextManualNotHere = 39545,
};

QString TabText(const CStr& text)
{
    return QString::fromStdString(text.ToUtf8());
}

} // namespace

CAnalysisTabsView::CAnalysisTabsView(CKVViewFrame* frame, CAnalysisController& controller) : CKVTabsView(frame)
{
    if (!m_tabs)
        return;

    // The live graph.
    m_liveGraph = new CLiveGraphStatusView(frame, controller.GetWizard());
    AdoptView(m_liveGraph, false);
    AddViewTab(m_liveGraph, CStr(kTextTabLiveGraph));

    // The unit's instrument log, as its log window shows it.
    AddViewTab(AdoptView(MakeUnitLogView(controller.GetUnit(), frame)), CStr(kTextTabLog));

    // The analyzer's schematic, as the unit's instrument window shows it
    // (its commands follow the unit's Manual control switch).
    if (auto* manual = AdoptView(static_cast<CKVFrameInterface*>(MakeManualControlView5130(&controller.GetUnit(), frame)))) {
        AddViewTab(manual, CStr(kTextTabManual));
    } else {
        auto* none = ui::NewPlainLabel(TabText(CStr(kTextManualNotHere)));
        none->setAlignment(Qt::AlignCenter);
        none->setWordWrap(true);
        m_tabs->addTab(none, TabText(CStr(kTextTabManual)));
        m_tabViews.push_back(nullptr);
    }

    // Every port's status.
    AddViewTab(AdoptView(static_cast<CKVFrameInterface*>(MakeFullStatusView(&controller.GetUnit(), frame))),
               CStr(kTextTabStatus));

    m_tabs->setCurrentIndex(kTabLiveGraph);
    m_tabs->show();
    m_tabConnection = QObject::connect(m_tabs, &QTabWidget::currentChanged, m_tabs, [this](int tab) {
        if (m_onTabChanged)
            m_onTabChanged(tab);
    });
}

CAnalysisTabsView::~CAnalysisTabsView()
{
    // The views go before the tabs that hold their windows.
    QObject::disconnect(m_tabConnection);
    m_onTabChanged = nullptr;
    m_liveGraph = nullptr;
    ReleaseViews();
}
