#pragma once
// CGasAdsDefSmpInfoEditor: the information form of the default sample
// (template 5363) and of a method (5540): the identifier generator, the
// prompts and descriptions, the mass, the tube (with model option 1036),
// the kind of collected data, the sample log, loading parameters from a
// sample file and the user parameters with their names and "not used"
// boxes. A method's kind of collected data is analysis data and cannot be
// changed; the default sample's changes its status at once, without a
// question (entered data 4, analysis data 8; a refusal shows 1810).

#include "sample/CSampleInformation.h"
#include "sample_ui/SampleIDEditor.h"

#include <memory>

class CFileSelectComboField;
class CGasAdsSample;
class CGasAdsSmpInfo;
class CKVRadioField;
class CMassFieldsSubEditor;
class CTubeFormLauncher;

class CGasAdsDefSmpInfoEditor : public SampleIDEditor {
public:
    static constexpr std::uint16_t kDataTypeLockMask = 3;
    static constexpr std::uint16_t kLoadLockMask = 103;

    CGasAdsDefSmpInfoEditor(int templateId, CGasAdsSmpInfo* section, NewSampleIDControl* generator,
                            CContainer* host, CGasAdsSample* document, bool method);
    ~CGasAdsDefSmpInfoEditor() override;
    // The data type stays fixed on a secured system and in the method form.
    void ReapplyOwnEnables(std::uint16_t state) override;

    bool LoadParametersFrom(const CFileSpec& path);
    bool TakeTubeFile(const CFileSpec& path);
    bool IsMethodForm() const { return m_method; }
    CKVRadioField* GetDataTypeField() const { return m_dataType; }
    CMassFieldsSubEditor* GetMassFields() const { return m_mass; }

private:
    int OnDataTypeClicked(zEvent*);

    CGasAdsSmpInfo* m_section;
    CGasAdsSample* m_document;
    bool m_method;
    CMassFieldsSubEditor* m_mass = nullptr;
    CKVRadioField* m_dataType = nullptr;
    CollectedDataType m_acceptedType;
    std::unique_ptr<CTubeFormLauncher> m_tubeLauncher;
};
