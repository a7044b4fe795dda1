/*
 * Answers the menu commands of unit functions that have no working controller with an error
 * message instead of a window. MakeStandInControllers decides from the two built flags and the
 * unit's options which functions need one, and gives each a window description, a message text and
 * a greyed flag. The constructor binds the command; after that OnCommand only shows the stored
 * text.
 */
#include "instrument/CStandInControllers.h"

#include "foundation/CUserMessage.h"
#include "instrument/CInstConfig5130.h"

namespace {

enum : int {
    kTextNoServiceTests = 2395, kTextNoAnalysis = 2396, kTextNoEvacuation = 2397, kTextNeedsOptionA = 2398,
    kTextNeedsOptionBOrC = 2399,
};

// Command offsets and placement keys of the real controllers' windows.
const SInstrumentWindowDesc kStandInUserDiag{12, 0, "ServiceTestUserDiag", kTextNoServiceTests, 0, 0};
const SInstrumentWindowDesc kStandInServiceAnalysis{7, 0, "ServiceTestAnalysis", kTextNoServiceTests, 0, 0};
const SInstrumentWindowDesc kStandInServiceDegas{13, 0, "ServiceTestDegas", kTextNoServiceTests, 0, 0};
const SInstrumentWindowDesc kStandInStandardAnalysis{30, 0, "StandardAnalysisWindow", kTextNoAnalysis, 0, 0};
const SInstrumentWindowDesc kStandInHighAnalysis{32, 0, "HighAnalysisWindow", kTextNoAnalysis, 0, 0};
const SInstrumentWindowDesc kStandInKryptonAnalysis{31, 0, "KryptonAnalysisWindow", kTextNoAnalysis, 0, 0};
const SInstrumentWindowDesc kStandInMicroporeAnalysis{33, 0, "MicroporeAnalysisWindow", kTextNoAnalysis, 0, 0};
const SInstrumentWindowDesc kStandInEvacuation{36, 0, "AnalysisEvacWindow", kTextNoEvacuation, 0, 0};

} // namespace

// OnCommand shows messageText, not the text id inside kind. The two can differ: the krypton
// description carries 2396, but a unit without option A gets 2398 here.
CStandInController::CStandInController(std::shared_ptr<CInstConfigBase> config, const SInstrumentWindowDesc& kind,
                                       int messageText, bool greyed)
    : CInstrumentControllerBase(std::move(config), kind, false), m_messageText(messageText), m_greyed(greyed)
{
    // Never opens at start: there is no window to reopen.
    Bind(false);
}

int CStandInController::OnCommand(zEvent*)
{
    CUserMessage::ShowErrorId(m_messageText);
    return 1;
}

std::vector<std::shared_ptr<CStandInController>> MakeStandInControllers(
    const std::shared_ptr<CInstConfig5130>& config, bool hasDegasScript, bool analysesBuilt, bool serviceTestsBuilt)
{
    std::vector<std::shared_ptr<CStandInController>> made;
    auto add = [&made, &config](const SInstrumentWindowDesc& kind, int text, bool greyed = false) {
        made.push_back(std::make_shared<CStandInController>(config, kind, text, greyed));
    };
    if (!serviceTestsBuilt) {
        add(kStandInUserDiag, kTextNoServiceTests);
        add(kStandInServiceAnalysis, kTextNoServiceTests);
        if (hasDegasScript)
            add(kStandInServiceDegas, kTextNoServiceTests);
    }
    const bool optionA = config && config->HasOptionA();
    const bool optionBOrC = config && config->HasOptionBOrC();
    if (!analysesBuilt) {
        add(kStandInStandardAnalysis, kTextNoAnalysis);
        add(kStandInHighAnalysis, kTextNoAnalysis);
    }
    // Without the option there is no such analysis: its item stays in the
    // menu, greyed, and the command says which option it needs.
    if (!analysesBuilt || !optionA)
        add(kStandInKryptonAnalysis, optionA ? kTextNoAnalysis : kTextNeedsOptionA, !optionA);
    // With analysesBuilt set and option B or C present nothing is added. Without the option the
    // item is greyed with text 2399; with the option but no built analyses it stays enabled with
    // text 2396.
    if (!analysesBuilt || !optionBOrC)
        add(kStandInMicroporeAnalysis, optionBOrC ? kTextNoAnalysis : kTextNeedsOptionBOrC, !optionBOrC);
    // Evacuation depends on analysesBuilt alone, no option is asked, and it is never greyed.
    if (!analysesBuilt)
        add(kStandInEvacuation, kTextNoEvacuation);
    return made;
}
