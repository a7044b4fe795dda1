#pragma once
// CDFTModelSpec: a DFT report's choice of model, stored in the report
// options of sample and method files.
//
// Stored record: version byte 2, then the descriptor fields of the model
// file header in their version-2 form (three u16 codes, the f64 bath
// temperature, four tagged texts). A stored version of 1 reads the old
// fixed-length texts. fileKind, path and headerValid are not stored: a
// report finds the model again through CDFTModelList::Find.

#include "calc/CDFTModelSpecBase.h"
#include "foundation/CDataContainer.h"

class CDFTModelSpecEdit;   // the chooser sub-editor, made by the report editors

class CDFTModelSpec : public CDataContainer, public CDFTModelSpecBase {
public:
    CDFTModelSpec() { CDFTModelSpecBase::Clear(); }
    // A copy of the source's descriptor: every field, path and headerValid included.
    explicit CDFTModelSpec(const CDFTModelSpecBase& source) : CDFTModelSpecBase(source) {}
    CDFTModelSpec(const CDFTModelSpec& other) : CDataContainer(other), CDFTModelSpecBase(other) {}
    CDFTModelSpec& operator=(const CDFTModelSpec& other);
    CDFTModelSpec& operator=(const CDFTModelSpecBase& other);

    void SetDefaults() override { CDFTModelSpecBase::Clear(); }
    std::uint32_t GetSize() const override;
    bool ReadBody(std::istream& is) override;
    bool WriteBody(std::ostream& os) const override;
    std::uint8_t GetVersion() const override { return 2; }

    // Text 3340 for the porosity category, 3341 otherwise.
    CStr GetCategoryText() const;

    // The chooser currently editing this record (null when none); it clears
    // the link when it goes away.
    CDFTModelSpecEdit* GetEditor() const { return m_editor; }
    void SetEditor(CDFTModelSpecEdit* editor) { m_editor = editor; }

private:
    CDFTModelSpecEdit* m_editor = nullptr;
};
