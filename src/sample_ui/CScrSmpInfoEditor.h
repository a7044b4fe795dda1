#pragma once
// CScrSmpInfoEditor: the full form of a script-test sample's information
// (template 1121): the descriptions under their prompts ("Test",
// "Operator"), the comment and the mass fields of the information form,
// and
// - the file-name prefix of new test files (504, two characters; locked
//   while a script or an analysis holds the file),
// - the confirmation check box (1669) and the option count (1670, 1 to
//   5000),
// - a comment for the sample log (1664; disabled without a log or without
//   the installed comment dialog),
// - taking the set-up of another script-test file (1661; locked while the
//   file is held, refused once the sample holds data),
// - saving the test under another name (1663: the main window's File >
//   Save As on the active document).
//
// At construction the form asks the file's holders for the sample's status
// and locks its fields by it.

#include "sample_ui/SmpInfoEditorBase.h"

class CScrSample;
class CScrSampleInfo;

class CScrSmpInfoEditor : public SmpInfoEditorBase {
public:
    static constexpr int kTemplate = 1121;
    enum : unsigned {
        kLogButton = 1664,
        kImportButton = 1661,
        kSaveAsButton = 1663,
        kPrefix = 504,
        kConfirm = 1669,
        kCount = 1670,
    };

    CScrSmpInfoEditor(CScrSampleInfo* info, CScrSample* document, CContainer* host);

    // Button 1664: the comment dialog; true (and the form modified) when an
    // entry was added.
    bool OnAddLogEntry();
    // Button 1661 after its dialog: the set-up of another script-test file.
    bool ImportTestFrom(const CFileSpec& path);
    bool OnImportTest();
    // Button 1663: posts File > Save As (menu command 1000) to the main window.
    void OnSaveAs();

protected:
    CSampleBase* GetSampleDocument() const override;

private:
    CScrSampleInfo* m_info;
    CScrSample* m_document;
};

void RegisterScrInfoEditorTemplate();
// The script-test sample's full editors: the information (1121), then the
// conditions (1122). 1 when the information form opened.
int OpenScrSampleEditors(CScrSample& sample, CContainer* parent);
