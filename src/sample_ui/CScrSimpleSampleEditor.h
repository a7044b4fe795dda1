#pragma once
// CScrSimpleSampleEditor: the one-form editor of a script-test sample
// (template 1120): the groups of its sample information, conditions and
// report options, and two buttons. Open (1661) takes the parameters of
// another script-test file (only while the sample holds no data; locked
// while a script or an analysis holds the file); Save As (1663) writes the
// sample into another file.
//
// At construction the editor asks the file's holders for the sample's
// status (a status query through the file hub) and keeps the answer; a
// status-changed notice for the same file replaces it (and moves the
// locks).

#include "forms/Editor.h"

#include <cstdint>
#include <functional>
#include <vector>

class CContainer;
class CScrAnalysisCond;
class CScrReportOpt;
class CSubEditor;
class CFileSpec;
class CStr;
class CScrSample;

class CScrSimpleSampleEditor : public CKVIEditor {
public:
    static constexpr int kTemplate = 1120;
    enum : unsigned {
        kOpenId = 1661,
        kSaveAsId = 1663,
        kSelectReportsId = 1682, // the report list's check marks (the sample's EditReportOptions)
        kStepListId = 1506,      // the conditions' step list, with its detail (1507) and buttons
        kReportListId = 1521,    // the report list, below the report options' combo, with its buttons
    };

    CScrSimpleSampleEditor(CScrSample* document, CContainer* host);

    // Builds the step list of the conditions' script on the form; the
    // library that edits scripts sits above this one and installs it. The
    // steps are editable unless the sample's holders lock them (a run or
    // data on the file). Without it the form shows no steps.
    using StepsAdder = std::function<CSubEditor*(CKVBaseView& form, CScrAnalysisCond& conditions, bool editable)>;
    static void SetStepsAdder(StepsAdder adder);
    // The step list's group, null without one.
    CSubEditor* GetSteps() const { return m_steps; }
    // Builds the report list with its buttons under the report options'
    // combo; installed by the library that edits reports. It reads the
    // section again whenever the form is refreshed (another options file
    // picked in the combo, the check marks changed in their dialog).
    using ReportListAdder = std::function<CSubEditor*(CKVBaseView& form, CScrReportOpt& reports)>;
    static void SetReportListAdder(ReportListAdder adder);
    // The report list's group, null without one.
    CSubEditor* GetReportList() const { return m_reportList; }

    // What the buttons run after their file dialog (public for tests).
    bool TakeParametersFrom(const CFileSpec& path);
    bool SaveSampleAs(const CFileSpec& path);
    // The buttons' whole paths, dialog included; false when cancelled or
    // failed.
    bool OnOpen();
    bool OnSaveAs();
    // Runs the sample's list of report check marks; true when confirmed.
    bool OnSelectReports();

    CScrSample* GetDocument() const { return m_document; }
    // The last status the file's holders gave (0 while none answered).
    std::uint16_t GetFileState() const { return m_fileState; }
    bool HasFileState() const { return m_hasFileState; }
    void OnFileStateNotify(const SHubKey& key, const CBaseRequest& request) override;

private:
    void QueryFileState();
    // After a Save As that moved the document, the status notices of its
    // new file are the ones to follow.
    void FollowDocumentFile();

    CScrSample* m_document;
    CSubEditor* m_steps = nullptr;
    CSubEditor* m_reportList = nullptr;
    std::uint16_t m_fileState = 0;
    bool m_hasFileState = false;
};

// One file chosen in a file dialog of the type (3 open, 16 save) with the
// title and OK-button texts, starting in the directory kind's folder;
// empty when cancelled. With kinds the dialog offers those file types and one
// filter that combines them ("Script files"), else the pattern's type.
CFileSpec ChooseScriptFile(int dialogType, int title, int okLabel, std::int32_t directoryKind, const CStr& pattern,
                           const std::vector<std::int32_t>& kinds = {});

// Declares template 1120 (once per process).
void RegisterScrSimpleEditorTemplate();
// The script-test sample's editor (its OpenEditor and OpenSimpleEditor
// hooks): 1 when it opened; 0 without a frame, for a sample that is not
// complete or when the template is missing.
int OpenScrSimpleEditor(CScrSample& sample, CContainer* parent);
