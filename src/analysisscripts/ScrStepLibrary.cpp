// The step library of the standard script flavour: the sixteen prototype
// steps in kind order, registered with flavour 0 as library "5130",
// version 1. Registering also registers the script document kinds (the
// data-file layer's registrar), so "*.SAC" and "*.SVT" files open after it.

#include "analysisscripts/CScrAnlBlockSteps.h"
#include "analysisscripts/CScrAnlCommentStep.h"
#include "analysisscripts/CScrAnlMoveElevatorStep.h"
#include "analysisscripts/CScrAnlServoSteps.h"
#include "analysisscripts/CScrAnlSetDegasTempStep.h"
#include "analysisscripts/CScrAnlStep.h"
#include "analysisscripts/CScrAnlWaitStep.h"
#include "analysisscripts/CScrShowIfData.h"
#include "analysisscripts/NScrSetValves.h"
#include "datafiles/SScriptFlavour.h"

#include <array>

namespace {

// How the analyzer's 45 recorded channels are written wherever a recorded
// value becomes text (report tables, statistics, data prompts): width in
// digits and decimals. The pressure transducers show a millionth of their
// span, the vacuum gauges a hundredth of a micron, the servo valves a tenth
// of a percent; the remaining channels keep four decimals.
std::array<SScriptVariableFormat, kScriptVariableCount> MakeChannelFormats()
{
    std::array<SScriptVariableFormat, kScriptVariableCount> formats{};
    for (SScriptVariableFormat& f : formats)
        f = {0, 8, 4, 0};
    formats[0] = {0, 7, 3, 0}; // 1000 mmHg transducer
    formats[1] = {0, 7, 5, 0}; // 10 mmHg transducer
    formats[2] = {0, 7, 6, 0}; // 1 mmHg transducer
    formats[3] = {0, 7, 2, 0}; // vacuum gauge (analysis), micron Hg
    formats[4] = {0, 7, 2, 0}; // vacuum gauge (degas), micron Hg
    formats[5] = {0, 7, 3, 0}; // degas transducer
    formats[6] = {0, 4, 1, 0}; // servo valve, percent open
    formats[7] = {0, 4, 1, 0}; // degas servo valve
    return formats;
}

void RegisterChannelFormats()
{
    // The descriptor keeps a pointer: the table lives as long as the process.
    static const std::array<SScriptVariableFormat, kScriptVariableCount> formats = MakeChannelFormats();
    GetScriptFlavour(0).SetVariableFormats(kScriptVariableCount, formats.data(), nullptr);
}

} // namespace

const CScrAnlStep* GetStepPrototype(std::int32_t flavour, std::uint16_t kind)
{
    const SScriptFlavour& library = GetScriptFlavour(flavour);
    if (kind >= library.palette.size())
        return nullptr;
    return dynamic_cast<const CScrAnlStep*>(library.palette[kind].get());
}

std::uint16_t GetStepKindCount(std::int32_t flavour)
{
    return static_cast<std::uint16_t>(GetScriptFlavour(flavour).palette.size());
}

void RegisterStandardScriptSteps()
{
    SScriptFlavour& flavour = GetScriptFlavour(0);
    RegisterChannelFormats();
    if (!flavour.palette.empty()) {
        // The library stays; the document kinds go to the program wired now.
        RegisterScriptDocumentKinds(0);
        return;
    }
    // A new condition has eight inputs; version 1 stored seven.
    RegisterShowIfVersions(0, {0, 7, 8});
    RegisterShowIfNames(0, 30383, 8);

    std::vector<std::unique_ptr<CScrStepPrototype>> steps;
    steps.push_back(std::make_unique<CScrAnlCommentStep>());
    steps.push_back(std::make_unique<CScrAnlRecordStart>());
    steps.push_back(std::make_unique<CScrAnlBlockEnd>(CScrAnlBlockEnd::ERole::Record, scrkind::kRecordStop));
    steps.push_back(std::make_unique<CScrAnlStoreRecording>());
    steps.push_back(std::make_unique<CScrAnlRepeatStart>());
    steps.push_back(std::make_unique<CScrAnlBlockEnd>(CScrAnlBlockEnd::ERole::Repeat, scrkind::kRepeatStop));
    steps.push_back(std::make_unique<CScrAnlDegasSetServoStep>());
    steps.push_back(std::make_unique<CScrAnlAnalysisSetServoStep>());
    steps.push_back(NScrSetValves::MakeSetValvesStep(std::make_unique<NScrSetValves::CScrDegSetValvesConfig>()));
    steps.push_back(NScrSetValves::MakeSetValvesStep(std::make_unique<NScrSetValves::CScrAnlSetValvesConfig>()));
    steps.push_back(std::make_unique<CScrAnlSetDegasTempStep>());
    steps.push_back(std::make_unique<CScrAnlMoveElevatorStep>());
    steps.push_back(std::make_unique<CScrAnlWaitStep>());
    steps.push_back(std::make_unique<CScrAnlDoIfStart51>(0, CScrAnlDoIfStart::SSettings{}));
    steps.push_back(std::make_unique<CScrAnlBlockEnd>(CScrAnlBlockEnd::ERole::DoIf, scrkind::kDoIfStop));
    steps.push_back(NScrSelectValve::MakeSelectValveStep(std::make_unique<NScrSelectValve::CConfig>()));
    flavour.SetStepPalette(u"5130"_s, 1, std::move(steps));
}
