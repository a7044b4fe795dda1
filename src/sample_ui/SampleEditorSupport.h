#pragma once
// What the editors of the sample's sections share: the form templates of
// the sample-information, tube and degas-conditions editors (declared in
// code, registered once), the test for a control of a form, the refresh of
// every view of a document frame, the file choice of the "take from a
// sample" buttons and the report of a file error with its path.

#include "datafiles/CFileSpec.h"

class CContainer;
class CKVBaseView;
class CCoordSubset;
class Editor;

namespace sampleforms {
// Sample-information editors.
constexpr int kSampleInfo = 5364;
constexpr int kDefaultSampleInfo = 5363;
constexpr int kMethodInfo = 5540;
// Tube editors by tube type: 0, 2, 1 with model option 8204, 1.
constexpr int kTubeType0 = 5240;
constexpr int kTubeType2 = 5320;
constexpr int kTubeType1Short = 5322;
constexpr int kTubeType1 = 5323;
// Degas-conditions editors by degas layout 0 to 3.
constexpr int kDegasLayout0 = 5051;
constexpr int kDegasLayout1 = 5052;
constexpr int kDegasLayout2 = 5050;
constexpr int kDegasLayout3 = 5053;
} // namespace sampleforms

// Installs the window side of the sample's sections: the editor hooks of
// the information, tube, degas-conditions, sample and script-test-sample
// sections (sample/SectionEditorHooks.h) and the sample list's file dialog.
// The program calls it once at start (C5130App::WireProgram); calling it
// again changes nothing.
void InstallSampleEditors();
// Registers the templates above (once per process; later calls do nothing).
class CGasAdsSample;

void RegisterSampleEditorTemplates();

// True when the view's form has a control with that id.
bool HasFormControl(const CKVBaseView& view, unsigned controlId);

// Every editor of the frame shows its data again (after a section was
// loaded from another file); without a frame only the editor itself.
void RefreshHostViews(Editor& editor);

// Asks for one existing sample file ("*.SMP") with the dialog type 3
// titled "select file", starting in the selection settings of the file
// kind; empty when cancelled.
CFileSpec ChooseSampleFile(int fileKind);

// Reports the error of a part's file for a path (message 1392 with the
// path); a part that has no error number of its own reports an input and
// output error, so a failure never passes in silence.
void ReportPartFileError(const CCoordSubset& part, const CFileSpec& path);

// Loads the sample's tube from a tube file ("*.STD"): on success every
// editor of the frame shows it and the editor is marked modified; a failed
// load is reported with the path and changes nothing. False without a tube.
bool TakeTubeFileInto(Editor& editor, CGasAdsSample* document, const CFileSpec& path);
