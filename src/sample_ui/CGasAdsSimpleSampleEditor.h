#pragma once
// The simple editors: one form that gathers the short field groups of every
// part of a sample, a method or the default sample (information, tube,
// degas conditions, analysis conditions, adsorptive, report options) in
// place of the part-by-part editor chain. OpenGasAdsSimpleEditor (the
// sample's simple-editor hook) makes the one for its kind when its template is available.
//
// The groups of the analysis conditions (10005), the adsorptive (10007) and
// the report options (10009) come from their sections
// (AttachSimpleEditor); a section that has none leaves its controls
// disabled.

#include "forms/Editor.h"
#include "foundation/CStr.h"

class CContainer;
class CFileSpec;
class CGasAdsSample;
class CKVButtonField;
class CMethodCombo;

class CGasAdsSimpleSampleEditor : public CKVIEditor {
public:
    enum : int {
        kSampleTemplate = 5431,
        kMethodTemplate = 5541,
        kDefaultSampleTemplate = 5366,
    };
    enum : unsigned {
        kMethodFileId = 1169,
        kPrompt1Id = 1000,
        kPrompt2Id = 1031,
        kTubeLabelId = 10000,
        kTubeComboId = 10001,
        kDegasLabelId = 10002,
        kDegasComboId = 10003,
        kConditionsId = 10005,
        kAdsorptiveId = 10007,
        kReportsId = 10009,
        kTakeParametersId = 500,
        kSampleLogId = 501,
    };
    static constexpr std::uint16_t kTakeParametersLockMask = 7;

    CGasAdsSimpleSampleEditor(int templateId, CGasAdsSample* document, CContainer* host);

    // What the buttons and the method field run (public for tests).
    bool OnMethodFileChosen(const CFileSpec& path);
    bool TakeParametersFrom(const CFileSpec& path);
    void OnSampleLog();
    CGasAdsSample* GetDocument() const { return m_document; }
    CKVButtonField* GetTakeParametersButton() const { return m_takeParameters; }

protected:
    void RefreshPrompts();
    // After a method or another file's parameters were taken: the frame's
    // views and the prompts show them, and the form is modified.
    void ShowTakenParameters();

    CGasAdsSample* m_document;
    CMethodCombo* m_methodFile = nullptr;
    CKVButtonField* m_takeParameters = nullptr;
    CStr m_methodText;
};

class CGasAdsSimpleMethodEditor : public CGasAdsSimpleSampleEditor {
public:
    CGasAdsSimpleMethodEditor(CGasAdsSample* method, CContainer* host);
};

class CGasAdsSimpleDefSampleEditor : public CGasAdsSimpleSampleEditor {
public:
    CGasAdsSimpleDefSampleEditor(CGasAdsSample* defaultSample, CContainer* host);

private:
    CStr m_sequenceText;
};

// The simple editor of the sample's kind on the frame (the sample's
// OpenSimpleEditor hook); 0 when its template is missing or there is no frame.
int OpenGasAdsSimpleEditor(CGasAdsSample& sample, CContainer* parent);
// Declares the three simple-form templates (once per process).
void RegisterSimpleEditorTemplates();
