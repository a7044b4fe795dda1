#pragma once
// The destination sub-editor: the reusable group of fields that edits one
// report destination (CReportDest) in place: a radio group screen /
// printer / file, the number of copies (1 to 10), the file type and the
// output folder; optionally an enabling check box and a file-name field.
//
// Two variants differ in their control ids: the report variant (report
// output) and the export variant (data export; it never offers the report
// document type). CExportDestSubEditor adds the export-kind list (1449).
//
// Enabling: the copies follow the printer button, the folder and file type
// the file button; with the check box, the radio group follows the box and
// the dependent fields need both (SEnableTwoCond). The sub-editor evaluates
// these rules itself whenever the box or the group changes, so a field
// never stays enabled behind a disabled group.
//
// The window layer has no spin control: the copies are a number field on
// the spin control's buddy edit (2154 or 1466), limited to 1 to 10.

#include <cstdint>
#include <memory>
#include <vector>

#include "datafiles/CReportDest.h"
#include "forms/CKVBaseView.h"
#include "forms/NKVActionField.h"

class CKVCheckField;
class CKVComboBoxField;
class CKVDirSelectEditField;
class CKVRadioField;
class CKVStaticField;
class CKVTextEditField;
template <typename T>
class CKVComboBoxTypedField;
template <typename T>
class CKVNumericEditField;
namespace ui {
class CTemplateBuilder;
}

// Control ids of one variant.
struct SDestControlIds {
    unsigned screen, printer, file;  // the radio group, first to last
    unsigned copies;                 // the copies field (the spin control's buddy)
    unsigned fileType, folder;
    unsigned copiesLabel, folderLabel, fileTypeLabel;
    unsigned check;                  // the enabling check box
    unsigned group;                  // the group box around the variant's controls
};
const SDestControlIds& GetReportDestIds();
const SDestControlIds& GetExportDestIds();
constexpr unsigned kIdDestFileName = 1430;
constexpr unsigned kIdDestFileNameLabel = 1457;
constexpr unsigned kIdExportKind = 1449;
constexpr unsigned kIdExportKindLabel = 1450;

// Whether a PDF writer is present (the file type list offers PDF only then).
// None exists yet; the report viewer switches it on when it brings one.
bool IsPdfLibraryPresent();
void SetPdfLibraryPresent(bool present);

// Enabled while the check box is enabled and checked and the radio group's
// chosen button is the given one.
struct SEnableTwoCond : NKVActionField::SEnableIf {
    SEnableTwoCond(const CKVCheckField* check, const CKVRadioField* radio, std::uint16_t button)
        : check(check), radio(radio), button(button)
    {
    }
    int Evaluate() const override;
    const CKVCheckField* check;
    const CKVRadioField* radio;
    std::uint16_t button;
};

class CReportDestSubEditor : public CSubEditor {
public:
    // reportVariant: the report variant (1), else the export variant (0).
    CReportDestSubEditor(CKVBaseView* view, CReportDest* destination, bool reportVariant);

    // The check box bound to the report flag (1460).
    void AddReportCheck();
    // The file-name field; with several files it stays empty and disabled
    // (each file gets its own name).
    void AddFileNameField(bool severalFiles);

    void Refresh() override;
    void EnableAll() override;

    // The file type changed: the path's extension follows it.
    void OnFileTypeChanged();
    // The folder or the file name changed: they go into the destination's
    // path (only while the destination is a file).
    void OnPathChanged();

    // Adds the controls of a variant to a template (the radio group, copies,
    // file type and folder, optionally the check box, the file-name field
    // and the export-kind list).
    static void AddControls(ui::CTemplateBuilder& builder, bool reportVariant, bool check, bool fileName,
                            bool exportKind);

    CReportDest* GetDestination() const { return m_dest; }
    const SDestControlIds& GetIds() const { return m_ids; }
    CKVRadioField* GetRadio() const { return m_radio; }
    CKVCheckField* GetCheck() const { return m_check; }
    CKVComboBoxField* GetFileTypeList() const;
    CKVDirSelectEditField* GetFolderField() const { return m_folder; }
    CKVTextEditField* GetFileNameField() const { return m_nameField; }
    CKVField* GetCopiesField() const;
    const CStr& GetFolderText() const { return m_folderText; }
    const CStr& GetNameText() const { return m_nameText; }

protected:
    // Applies the enable rules to every field that follows the group.
    void ApplyEnableRules();
    void AddCheck(unsigned id, std::int16_t& flag);
    CKVStaticField* AddLabel(unsigned id);
    // Fields that the check box alone enables (the export-kind list).
    std::vector<CKVField*> m_checkOnly;

private:
    CKVRadioField* m_radio = nullptr;
    CKVDirSelectEditField* m_folder = nullptr;
    CKVNumericEditField<short>* m_copies = nullptr;
    CKVCheckField* m_check = nullptr;
    CKVComboBoxTypedField<std::uint16_t>* m_fileType = nullptr;
    CKVTextEditField* m_nameField = nullptr;
    CKVStaticField* m_copiesLabel = nullptr;
    CKVStaticField* m_folderLabel = nullptr;
    CKVStaticField* m_fileTypeLabel = nullptr;
    CReportDest* m_dest;
    CStr m_folderText;
    CStr m_nameText;
    SDestControlIds m_ids;
    std::uint16_t m_reportVariant;
    std::uint16_t m_severalFiles = 0;
    std::shared_ptr<SEnableTwoCond> m_printerRule;
    std::shared_ptr<SEnableTwoCond> m_fileRule;
};

// The export variant with the export-kind list (1449), bound to the
// destination's export kind; whoever opens the dialog adds its entries.
class CExportDestSubEditor : public CReportDestSubEditor {
public:
    CExportDestSubEditor(CKVBaseView* view, CReportDest* destination);
    // The check box bound to the export flag (1461); the export-kind list
    // follows it too.
    virtual void AddExportCheck();
    CKVComboBoxTypedField<short>* GetExportKindList() const { return m_kind; }

private:
    CKVComboBoxTypedField<short>* m_kind = nullptr;
};

// The factories of a destination's sub-editors (the caller's view owns them).
CReportDestSubEditor* CreateReportDestSubEditor(CReportDest& destination, CKVBaseView* view);
CExportDestSubEditor* CreateExportDestSubEditor(CReportDest& destination, CKVBaseView* view);
