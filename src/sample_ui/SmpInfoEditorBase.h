#pragma once
// SmpInfoEditorBase: the form of a sample's information section: the
// method the sample takes its parameters from (1169), descriptions 1 to 4
// with their prompts as labels, the mass fields and the comment. It keeps
// the kind of collected data the section held last, so that a change the
// user or the document refuses can be taken back.
//
// A change of the kind of collected data changes the sample's status:
// entered data make it 4, analysis data 8. A sample without analysis data
// (status 8) changes at once; any other asks first (question 1820). A
// status the document does not take (error 1810) keeps the old kind.

#include "forms/Editor.h"
#include "sample/CSampleInformation.h"

class CMassFieldsSubEditor;
class CMethodCombo;
class CSampleBase;

class SmpInfoEditorBase : public CKVIEditor {
public:
    static constexpr int kQuestionChangeDataType = 1820;
    static constexpr int kMessageStatusRefused = 1810;
    // Sample statuses that follow the kind of collected data.
    static constexpr std::uint16_t kStatusEntered = 4;
    static constexpr std::uint16_t kStatusNoData = 8;

    SmpInfoEditorBase(int templateId, CSampleInformation* section, CContainer* host);
    ~SmpInfoEditorBase() override;

    // Prompts as labels; descriptions 2 to 4 with a kind other than 0 are
    // hidden with their labels.
    void RefreshPrompts();
    // The radio group changed the section's kind of collected data.
    virtual void OnCollectedDataTypeChanged();
    // True when the document takes the new kind's status (see above).
    virtual bool ConfirmCollectedDataType(CollectedDataType value);
    // The method selector's choice changed; 1 when a method was taken.
    virtual int OnMethodSelected();
    // The document takes the method file's sections; the views show them.
    bool TakeMethod(const CFileSpec& path);

    CSampleInformation* GetSection() const { return m_section; }
    CollectedDataType GetAcceptedDataType() const { return m_acceptedType; }
    CMassFieldsSubEditor* GetMassFields() const { return m_mass; }
    // Asks the other holders of the file for the sample's status; false
    // when nobody answered.
    bool QueryStatus(std::uint16_t& status);

protected:
    // The document of the section (null when it is no sample document).
    virtual CSampleBase* GetSampleDocument() const;
    // Sends a status change to the holders of the file; true when taken.
    bool RequestStatus(std::uint16_t status);
    int OnMethodComboEvent(zEvent*);

    CSampleInformation* m_section;
    CollectedDataType m_acceptedType;
    CMethodCombo* m_methodCombo = nullptr;
    CMassFieldsSubEditor* m_mass = nullptr;
};
