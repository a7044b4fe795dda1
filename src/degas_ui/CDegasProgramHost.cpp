/*
 * Runs the three modal start dialogs for the degas code and hands their results back through
 * reference parameters. The constructor registers the templates these dialogs are built from. The
 * two dialogs that pick files get a lambda leading back to ChooseFiles, so a chooser set from
 * outside replaces the file selector in both. A false answer from a start function means that
 * nothing is to be started.
 */
#include "degas_ui/CDegasProgramHost.h"

#include "datafiles/CFileSubsystem.h"
#include "degas_ui/CDegasStart.h"
#include "degas_ui/CDegasStartEvac.h"
#include "degas_ui/CDegasStartSingle.h"
#include "degas/CDegasSample.h"
#include "forms/CFileSelector.h"
#include "forms/CWizzardState.h"
#include "foundation/CUserMessage.h"
#include "instrument/CInstrumentControllerBase.h"

namespace {
constexpr int kTextSelectFile = 1613;
constexpr std::int32_t kSampleFileKind = 1;
constexpr std::int32_t kDegasConditionsKind = 9;
constexpr int kTextSampleAndDegasFiles = 47604;
} // namespace

CDegasProgramHost::CDegasProgramHost(std::shared_ptr<CInstrumentSimpleController> statusWindow,
                                     std::shared_ptr<CInstConfig5130> config)
    : m_statusWindow(std::move(statusWindow)), m_config(std::move(config))
{
    CDegasStart::RegisterTemplate();
    CDegasStartEvac::RegisterTemplate();
    CDegasStartSingle::RegisterTemplate();
}

std::vector<CStr> CDegasProgramHost::ChooseFiles(bool several)
{
    if (m_choose)
        return m_choose(several);
    SFileSelectParams params(3);
    params.title = CStr(kTextSelectFile);
    params.multiSelect = several;
    // A typed name of a file not there yet makes a new sample to degas
    // (the selector asks before it creates it).
    params.mustExist = false;
    params.column1 = true;
    params.column2 = true;
    CFileSpec start;
    CFileSelectorInfo* info = nullptr;
    // Without a file subsystem the selector runs with an empty start path and a null info.
    if (CFileSubsystem* files = GetFileSubsystem()) {
        info = &files->GetSelectorInfo(kSampleFileKind);
        start = CFileSpec(info->GetFolder() + u"/*.SMP"_s);
    }
    CFileSelector selector(params, start, info);
    selector.AddFileTypeFilter(kSampleFileKind);
    selector.AddFileTypeFilter(kDegasConditionsKind);
    selector.AddCombinedFilter(CStr(kTextSampleAndDegasFiles));
    selector.AddAllFilesFilter();
    // An empty list stands for a cancelled selection; the start dialogs then leave their state as
    // it is.
    if (!selector.Run())
        return {};
    return selector.GetResults();
}

bool CDegasProgramHost::RunStartSingle(CDegasCond& conditions, CDegasSample& sample, std::uint16_t& position)
{
    // Capturing this is enough, since the dialog is local and ends before this call returns.
    CDegasStartSingle dialog(nullptr, m_config, conditions, sample, [this](bool several) { return ChooseFiles(several); });
    if (!dialog.RunModal())
        return false;
    position = dialog.GetPosition();
    return sample.HasDocument();
}

bool CDegasProgramHost::RunStartPositions(SampleSlots& samples, std::array<std::uint16_t, 12>& chosen)
{
    CDegasStart dialog(nullptr, m_config, samples, [this](bool several) { return ChooseFiles(several); });
    if (!dialog.RunModal())
        return false;
    // After a cancel the caller's array is untouched. The samples need no copying, as the dialog
    // works directly in the caller's slots.
    chosen = dialog.GetChosen();
    return true;
}

bool CDegasProgramHost::RunStartEvacuation(degasmsg::SEvacuation& settings)
{
    CDegasStartEvac dialog(nullptr, m_config, CDegasStartEvac::DefaultSettings());
    if (!dialog.RunModal())
        return false;
    settings = dialog.GetAccepted();
    return true;
}

void CDegasProgramHost::OpenStatusWindow()
{
    if (m_statusWindow)
        m_statusWindow->ShowWindow();
}

// The leading :: picks the free function; without it the member would call itself without end.
void CDegasProgramHost::BeginRestartResume() { ::BeginRestartResume(); }
void CDegasProgramHost::EndRestartResume() { ::EndRestartResume(); }
