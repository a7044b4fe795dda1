#pragma once
// CGasAdsSmpInfoEditor: the information form of a gas-adsorption sample
// (template 5364): what SmpInfoEditorBase shows, plus the sample tube (file
// chooser 10001 and the tube form behind button 12707, for models with
// option 1036), the kind of collected data (1074, 1075; fixed in
// secure-account mode), the sample log (501), loading the parameters of
// another sample file (500) and the values of the user parameters in use.
//
// The sample's status decides what may change: fields whose lock mask
// meets the status are disabled (a sample in analysis, status 2, keeps its
// kind of data, method and parameters).

#include "sample_ui/SmpInfoEditorBase.h"

#include <functional>
#include <memory>

class CContainer;
class CFileSelectComboField;
class CGasAdsSample;
class CGasAdsSmpInfo;
class CKVRadioField;
class CSampleLogBase;
class CSampleTube;
class CSampleTubeEditor;

// The dialog that edits a sample's log (installed by the library that owns
// it); answers whether the log changed. Without one, button 501 is disabled.
using SampleLogDialogFn = std::function<bool(CSampleLogBase& log, ui::IWindow* owner)>;
void SetSampleLogDialog(SampleLogDialogFn dialog);

// Opens the tube form of a sample's tube in a frame of its own under the
// information form's frame, and follows its closing. Shared by the sample's
// and the default sample's information forms.
class CTubeFormLauncher {
public:
    CTubeFormLauncher(Editor& owner, CSampleTube* tube, CFileSelectComboField* summary, bool summaryEnabled);
    ~CTubeFormLauncher();
    // Shows the open tube form, or opens one; false when its template
    // cannot be made (the summary stays enabled).
    bool Open();
    bool IsOpen() const;
    CSampleTubeEditor* GetEditor() const { return m_editor.get(); }
    CContainer* GetFrame() const { return m_frame.get(); }

private:
    void Closed();
    void Release();

    Editor& m_owner;
    CSampleTube* m_tube;
    CFileSelectComboField* m_summary;
    bool m_summaryEnabled;
    std::unique_ptr<CContainer> m_frame;
    std::unique_ptr<CSampleTubeEditor> m_editor;
    bool m_closed = true;
};

class CGasAdsSmpInfoEditor : public SmpInfoEditorBase {
public:
    static constexpr std::uint16_t kModelOptionTube = 1036;
    static constexpr std::uint16_t kDataTypeLockMask = 3;
    static constexpr std::uint16_t kLoadLockMask = 39;

    CGasAdsSmpInfoEditor(int templateId, CGasAdsSmpInfo* section, CContainer* host, CGasAdsSample* document);
    ~CGasAdsSmpInfoEditor() override;

    void OnCollectedDataTypeChanged() override;
    int OnMethodSelected() override;
    // The data type stays fixed on a secured system.
    void ReapplyOwnEnables(std::uint16_t state) override;

    // The sample takes the parameters of another sample file; the views
    // show them. On failure the file's error is reported with the path.
    bool LoadParametersFrom(const CFileSpec& path);
    // The tube file chosen in 10001 becomes the sample's tube.
    bool TakeTubeFile(const CFileSpec& path);
    bool OpenTubeEditor();

    CGasAdsSample* GetDocument() const { return m_document; }
    CKVRadioField* GetDataTypeField() const { return m_dataType; }
    CTubeFormLauncher* GetTubeLauncher() const { return m_tubeLauncher.get(); }

private:
    int OnDataTypeClicked(zEvent*);
    int OnLoadButton(zEvent*);
    int OnLogButton(zEvent*);

    CGasAdsSmpInfo* m_info;
    CGasAdsSample* m_document;
    CKVRadioField* m_dataType = nullptr;
    CFileSelectComboField* m_tubeSummary = nullptr;
    std::unique_ptr<CTubeFormLauncher> m_tubeLauncher;
};

// Shared by the information forms: the tube file chooser on 10001 and the
// tube button 12707 when the file's model has option 1036, else the three
// controls hidden. Returns the chooser (null without one).
CFileSelectComboField* AddTubeControls(Editor& editor, const CCoordSubset& section, CSampleTube* tube,
                                       std::function<void(const CFileSpec&)> onChosen, std::function<void()> onButton);
// Runs the sample-log dialog for the log; true when the log changed.
bool RunSampleLogDialog(CSampleLogBase* log, ui::IWindow* owner);
bool HasSampleLogDialog();
