#pragma once
// What the editors of the analysis conditions share: their form template
// ids, the registration of those templates, the status question to the
// other holders of the edited document, and a test for a control of a form.

#include "datafiles/Hub.h"

#include <cstdint>

namespace condforms {
// Pages and forms of the analysis conditions (ids of the dialog templates).
constexpr int kFullEditor = 5180;      // collection-type form (field flag 1028)
constexpr int kTableEditor1047 = 5459; // table form with dose columns
constexpr int kTableEditor1041 = 5032; // table form of dosing models
constexpr int kTableEditor = 5466;     // table form
constexpr int kTargetTable = 5182;     // target pressure table page
constexpr int kPressureOptions = 5186;
constexpr int kPressureOptionsShort = 5031;
constexpr int kPressureOptions1047 = 5520;
constexpr int kDosingList = 5210;      // entry-list dosing form
constexpr int kDosingRange = 5200;     // entry-list dosing form with the range group
constexpr int kDoseEntry = 5211;       // the dosing entry dialog
constexpr int kEquilibrationTable = 5214;
constexpr int kEquilibrationSingle = 5280;
constexpr int kSealPrompt = 1132;
// Pages other libraries build (opened through the page factories).
constexpr int kPreparation = 5212, kPreparation1029 = 5034, kPreparation1042 = 5482;
constexpr int kFreeSpace = 5294, kFreeSpace1031 = 5279, kFreeSpace1043 = 5491;
constexpr int kBackfill = 5215, kBackfillShort = 5580;
constexpr int kPoAndT = 5216, kPoAndT5217 = 5217, kPoAndT5219 = 5219, kPoAndT5222 = 5222, kPoAndT5030 = 5030,
              kPoAndTSeparate = 5510;
} // namespace condforms

// Registers the templates of the forms above that this library builds
// (once per process; later calls do nothing).
void RegisterConditionsEditorTemplates();

// Asks the other holders of the document for its status (a code request of
// class 4 without values). Returns the hub's answer (0: nobody answered);
// code receives the status the answering holder set.
int AskDocumentState(Hub* hub, CBaseKVI* asker, const SHubKey& key, std::uint16_t& code);

class Editor;

// A page shown in a child frame whose controls now need more room than the
// frame gave it when it opened (a choice shows a row it kept hidden, a
// caption grew): the frame grows to the page. Nothing for a page not shown
// yet, whose frame is laid out when it opens.
void FitHostToPage(Editor& page);
