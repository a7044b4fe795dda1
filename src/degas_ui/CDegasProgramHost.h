#pragma once
// CDegasProgramHost: what the degas positions ask of the running program:
// the start choices, the degas status window (the unit's window kind
// "DegasStatusWindow") and the restart entry of the form framework.
//
// The start dialogs: the single start (one file, one position), the
// multi-position start (a file per position, each chosen with Browse in
// the program's file dialog) and the evacuation settings.

#include <functional>
#include <memory>
#include <vector>

#include "degas/CDegasSystemHost.h"
#include "platform/ui/IWindow.h"

class CInstConfig5130;
class CInstrumentSimpleController;

class CDegasProgramHost : public CDegasSystemHost {
public:
    CDegasProgramHost(std::shared_ptr<CInstrumentSimpleController> statusWindow,
                      std::shared_ptr<CInstConfig5130> config);

    bool RunStartSingle(CDegasCond& conditions, CDegasSample& sample, std::uint16_t& position) override;
    bool RunStartPositions(SampleSlots& samples, std::array<std::uint16_t, 12>& chosen) override;
    bool RunStartEvacuation(degasmsg::SEvacuation& settings) override;
    void OpenStatusWindow() override;
    void BeginRestartResume() override;
    void EndRestartResume() override;

    // The file dialog's answer (tests replace the dialog).
    using FileChooser = std::function<std::vector<CStr>(bool several)>;
    void SetFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }
    // The file dialog of the start dialogs' Browse buttons.
    std::vector<CStr> ChooseFiles(bool several);

private:
    std::shared_ptr<CInstrumentSimpleController> m_statusWindow;
    std::shared_ptr<CInstConfig5130> m_config;
    FileChooser m_choose;
};
