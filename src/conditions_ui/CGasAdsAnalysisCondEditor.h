#pragma once
// The editors of the analysis conditions. CGasAdsAnalysisCond::OpenEditor
// chooses by field flag 1028: CGasAdsAnalysisCondEditor, the full form with
// the collection-type choice (target table 11503 or dosing 11504) and one
// button per option page, or CPTAnalysisCondEditor, which edits the target
// table in place (it is a target pressure table editor) and opens the other
// pages from its buttons. Both show a conditions-file combo (copy the
// conditions of a "*.ANC" file), the adsorptive combo (130) with its
// editor button (12672), the absolute-pressure flag (11515) and the second
// option flag (11500).
//
// Pages open in child frames of the editor's frame; a page already open is
// shown instead of opening a second one. Pages are found by their template
// id, so a page closed by the user is simply not found again. The table,
// pressure-options, dosing and equilibration pages are built here; the
// others come from the page factories (ConditionsPages.h).
//
// Copying conditions from a file reads the file into conditions of their
// own and takes them over only when the whole read succeeded; a failure is
// reported with the path and leaves the edited conditions unchanged.

#include "conditions_ui/CGasAdsPressTableEditor.h"
#include "conditions_ui/ConditionsPages.h"
#include "forms/Editor.h"
#include "foundation/CUnitSelectionChangeNotify.h"

#include <memory>

class CFileSelectComboField;
class CGasAdsAnalysisCond;
class CKVCheckField;
class CKVRadioField;
class CLocalAdsorptiveCombo;
class CSubEditor;

// Opens and finds the pages of one conditions editor.
class CConditionsPageHost {
public:
    CConditionsPageHost(Editor* opener, CGasAdsAnalysisCond* conditions) : m_opener(opener), m_conditions(conditions)
    {
    }
    // Shows the open page of that template, else makes it; the page, or
    // null when none could be shown or made.
    Editor* Open(int templateId, const std::function<std::unique_ptr<Editor>(CContainer* child)>& make);
    Editor* OpenFromFactory(EConditionsPage page, int templateId, bool separatePoAndT = false);
    // An installed page (preparation, free space, backfill, Po/T) or the
    // equilibration page on the template the conditions' flags choose for
    // the table editor or the full editor. The Po/T page first passes the
    // instrument-model check (message 1400 when refused).
    Editor* OpenInstalledPage(EConditionsPage page, bool tableEditor);
    Editor* OpenEquilibration(bool tableEditor);
    // The open page of a template, or null.
    Editor* Find(int templateId) const;
    void Close(int templateId);

private:
    Editor* m_opener;
    CGasAdsAnalysisCond* m_conditions;
};

// The template ids of the pages by the document's field flags.
struct SConditionsPageTemplates {
    int preparation = 0, freeSpace = 0, equilibration = 0, backfill = 0, poAndT = 0;
    bool separatePoAndT = false;
};
SConditionsPageTemplates ConditionsPageTemplates(const CGasAdsAnalysisCond& conditions, bool tableEditor);

// Opens the analysis adsorptive's editor page (from its factory), titled
// text 8248; the adsorptive combo is disabled while the page is open and
// reloads its list when the page closes.
// A page window that closes after comboAlive expired leaves the combo alone.
Editor* OpenAdsorptivePage(CConditionsPageHost& pages, CGasAdsAnalysisCond& conditions, CLocalAdsorptiveCombo* combo,
                           bool comboWasEnabled, const std::weak_ptr<bool>& comboAlive = {});

// Copies conditions of a file into the conditions (members, description and
// the four adsorptives) through conditions of their own: on any failure the
// error is reported with the path and nothing changes. True when copied.
bool CopyConditionsFromFile(CGasAdsAnalysisCond& conditions, const CFileSpec& path);

class CGasAdsAnalysisCondEditor : public CKVIEditor, public CUnitSelectionChangeNotify {
public:
    CGasAdsAnalysisCondEditor(int templateId, CGasAdsAnalysisCond* conditions, CContainer* host);
    ~CGasAdsAnalysisCondEditor() override;

    void OnFileStateNotify(const SHubKey& key, const CBaseRequest& request) override;
    // The adsorptive combo stays off while the adsorptive's page is open, and
    // the conditions of the native reference stay fixed once entered.
    void ReapplyOwnEnables(std::uint16_t state) override;
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;

    // The page openers (the buttons).
    Editor* OpenPreparation();
    Editor* OpenFreeSpace();
    Editor* OpenEquilibration();
    Editor* OpenBackfill();
    Editor* OpenPressureOptions();
    Editor* OpenTargetTable();
    Editor* OpenDosing();
    Editor* OpenPoAndT();
    Editor* OpenAdsorptive();
    // After the radio group stored the new collection type.
    void OnCollectionTypeChanged();
    // After the check box stored the new absolute-pressure flag.
    void OnAbsolutePressureChanged();
    bool CopyFromFile(const CFileSpec& path);

    int GetPressureTemplate() const { return m_pressureTemplate; }
    int GetDosingTemplate() const { return m_dosingTemplate; }
    const CConditionsPageHost& GetPages() const { return m_pages; }
    CKVRadioField* GetCollectionType() const { return m_collectionType; }

private:
    void AddPageButton(unsigned id, Editor* (CGasAdsAnalysisCondEditor::*open)());
    void TellPagesAbsolute(bool absolute);

    CGasAdsAnalysisCond* m_conditions;
    int m_pressureTemplate;
    int m_dosingTemplate;
    int m_tableTemplate;
    CKVRadioField* m_collectionType = nullptr;
    CKVCheckField* m_absolute = nullptr;
    CKVCheckField* m_second = nullptr;
    CFileSelectComboField* m_fileCombo = nullptr;
    CLocalAdsorptiveCombo* m_adsorptiveCombo = nullptr;
    bool m_adsorptiveComboEnabled = true;
    // Expires with the editor: a page window that closes later leaves the
    // combo alone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    CStr m_fileText;
    std::uint16_t m_shownType = 0;
    CConditionsPageHost m_pages;
};

class CPTAnalysisCondEditor : public CGasAdsPressTableEditor, public CUnitSelectionChangeNotify {
public:
    CPTAnalysisCondEditor(int templateId, CGasAdsAnalysisCond* conditions, CContainer* host);
    ~CPTAnalysisCondEditor() override;

    void OnFileStateNotify(const SHubKey& key, const CBaseRequest& request) override;
    void OnUnitChanged(const CUnitCategory& category, std::int16_t newCode) override;

    Editor* OpenPreparation();
    Editor* OpenFreeSpace();
    Editor* OpenEquilibration();
    Editor* OpenPoAndT();
    Editor* OpenBackfill();
    // Button 11507: the pressure options or the dosing page by the flags.
    Editor* OpenPressureOrDosing();
    Editor* OpenAdsorptive();
    void OnAbsolutePressureChanged();
    bool CopyFromFile(const CFileSpec& path);
    // The template button 11507 opens and whether it is the dosing page.
    int PressureOrDosingTemplate(bool& dosing) const;
    const CConditionsPageHost& GetPages() const { return m_pages; }

private:
    void AddPageButton(unsigned id, Editor* (CPTAnalysisCondEditor::*open)());

    CGasAdsAnalysisCond* m_conditions;
    CKVCheckField* m_absolute = nullptr;
    CFileSelectComboField* m_fileCombo = nullptr;
    CLocalAdsorptiveCombo* m_adsorptiveCombo = nullptr;
    bool m_adsorptiveComboEnabled = true;
    // Expires with the editor: a page window that closes later leaves the
    // combo alone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    CStr m_fileText;
    CConditionsPageHost m_pages;
};

// The one-combo piece of a simplified sample form that copies analysis
// conditions from a file (a conditions-file combo on the control, lock 3,
// focused first); the view's fields are initialised.
CSubEditor* NewAnlCondNoviceSubEditor(CKVBaseView* view, CGasAdsAnalysisCond* conditions, unsigned controlId);
// The conditions' form on the frame (their editor hook): the full editor
// with field flag 1028, else the table editor; 0 without a frame or when
// the template is missing.
int OpenAnalysisConditionsEditor(CGasAdsAnalysisCond& conditions, CContainer* parent);

// Whether a program whose default document belongs to programGroup opens the
// Po and T page of a file of fileGroup: the programs of this product's
// models cannot run the Po and T options that some other models write, so
// they show message 1400 instead (group names compare without case).
bool IsPoAndTPageAllowed(const CStr& programGroup, const CStr& fileGroup);
