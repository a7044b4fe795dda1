#pragma once
// CDegasSystemHost: what the degas system of the analyzer's positions asks
// of the program around it: its three start dialogs, its status window and
// the restart entry that keeps a running degas alive across a restart of
// the program. The windows library gives the program's host
// (src/degas_ui); tests give a scripted one.

#include <array>
#include <cstdint>
#include <memory>

#include "degas/DegasMessages.h"

class CDegasCond;
class CDegasSample;

class CDegasSystemHost {
public:
    using SampleSlots = std::array<std::unique_ptr<CDegasSample>, 12>;

    virtual ~CDegasSystemHost() = default;

    // One position with the default conditions: the dialog edits the
    // conditions, lets the user choose the sample file into `sample` and a
    // position (preselected: the first free one). False when cancelled.
    virtual bool RunStartSingle(CDegasCond& conditions, CDegasSample& sample, std::uint16_t& position) = 0;
    // Several positions: samples chosen into the slots, chosen[n] = 1 for
    // each. False when cancelled (the dialog has let its samples go).
    virtual bool RunStartPositions(SampleSlots& samples, std::array<std::uint16_t, 12>& chosen) = 0;
    // Evacuation settings and the ticked positions. False when cancelled.
    virtual bool RunStartEvacuation(degasmsg::SEvacuation& settings) = 0;
    // Creates, restores or raises the degas status window.
    virtual void OpenStatusWindow() = 0;
    // The restart entry: counted while any degas that must survive a
    // restart runs.
    virtual void BeginRestartResume() = 0;
    virtual void EndRestartResume() = 0;
};
