#pragma once
// The editors of a script test's report list:
// - CScrRptListField: a check list with one line per report (its title,
//   its check mark the report's selected flag); with the empty last line
//   a blank, unchecked line closes the list and stands for its end.
// - CScrRptListSubEdit: the list with its buttons (add a data, summary or
//   log report, edit, delete, clear, move up and down); Ctrl+Up and
//   Ctrl+Down in the list run the same moves. A new report goes to the
//   current line, or to the end when the closing line (or none) is current.
// - CScrReportOptEditor (template 1124): a report-options section on a
//   frame: its description, the list, loading another options file over it,
//   appending the reports of another file, and saving it as a file.
// - CScrReportOptListDialog (template 1254): the modal list of check marks
//   the script-test sample offers; Cancel leaves every mark as it was.
// Every change of the list is written back into the section at once
// (CScrReportOptList::Store), so a save of the document takes it; a list
// that was only looked at keeps its stored bytes.

#include "forms/CKVCheckListBoxField.h"
#include "forms/CKVFormDialog.h"
#include "forms/Editor.h"
#include "scriptreports/CScrReportOptList.h"

#include <functional>
#include <memory>

class CFileSpec;
class CScrReportOpt;

class CScrRptListField : public CKVCheckListBoxField {
public:
    CScrRptListField(CScrRptList& list, unsigned controlId, bool emptyLastLine);
    // Refills the lines; keeps the former top line in view when it still
    // exists and makes the former current line current (line 0 when none).
    void Refresh();
    // The check box of the current line was clicked: flips its report's
    // selected flag.
    void ToggleCurrent();
    // Called after a check mark changed a report.
    void SetOnChanged(std::function<void()> changed) { m_changed = std::move(changed); }
    // Ctrl+Up (true) and Ctrl+Down (false) in the list; answers whether
    // the report moved.
    void SetOnMove(std::function<bool(bool up)> move) { m_move = std::move(move); }
    bool RequestMove(bool up) { return m_move && m_move(up); }
    // The report on line i (null for the closing line or past the end).
    CScrRpt* ReportAt(int line) const;
    ~CScrRptListField() override;
    void Detach() override;

protected:
    void OnAttached() override;

private:
    void Fill();

    CScrRptList& m_list;
    bool m_emptyLastLine;
    std::function<void()> m_changed;
    std::function<bool(bool)> m_move;
    void* m_filter = nullptr;
};

class CScrRptListSubEdit : public CSubEditor {
public:
    enum : unsigned {
        kAddData = 1514, kAddSummary = 1664, kAddLog = 1515, kEdit = 1516, kDelete = 1517, kClear = 1520,
        kUp = 1524, kDown = 1525, kList = 1521,
    };

    CScrRptListSubEdit(std::int32_t flavour, CKVBaseView* view, CScrReportOptList& session);
    // With its own reading of the section, which it reads again on every
    // refresh of the form (a form that shows the list beside other parts
    // of the sample, where the section may change under it).
    CScrRptListSubEdit(std::int32_t flavour, CKVBaseView* view, std::unique_ptr<CScrReportOptList> session);
    ~CScrRptListSubEdit() override;

    void AddDataReport();
    void AddSummaryReport();
    void AddLogReport();
    void EditReport();
    void DeleteReport();
    void ClearReports();
    // false when the current report cannot move.
    bool MoveUp();
    bool MoveDown();
    void UpdateButtons();
    // Copies of every report of the other list, in order, at the position
    // of a new report.
    void InsertReportsFrom(const CScrRptList& other);
    void Refresh() override;

    CScrRptListField* GetListField() const { return m_field; }

private:
    // Where a new report goes: the current line, or the end of the list.
    std::size_t NewPosition() const;
    void Add(std::unique_ptr<CScrRpt> report);
    // Writes the list into the section and marks the view modified.
    void Changed();
    ui::IWindow* Window() const;

    std::int32_t m_flavour;
    std::unique_ptr<CScrReportOptList> m_ownSession;
    CScrReportOptList& m_session;
    CScrRptListField* m_field = nullptr;
};

class CScrReportOptEditor : public CKVIEditor {
public:
    static constexpr int kTemplate = 1124;
    enum : unsigned { kDescription = 1512, kLoad = 1661, kAppend = 1662, kSaveAs = 1663 };

    CScrReportOptEditor(CScrReportOpt* options, CContainer* host);
    ~CScrReportOptEditor() override;

    // After their file dialogs: false when nothing was taken or written.
    bool LoadOptions(const CFileSpec& path);
    bool AppendReports(const CFileSpec& path);
    bool SaveOptionsAs(const CFileSpec& path);
    // The buttons' whole paths, dialog included.
    bool OnLoadOptions();
    bool OnAppendReports();
    bool OnSaveOptionsAs();

    CScrRptListSubEdit* GetListEditor() const { return m_sub; }
    CScrReportOptList& GetSession() { return *m_session; }

private:
    CScrReportOpt* m_options;
    std::unique_ptr<CScrReportOptList> m_session;
    CScrRptListSubEdit* m_sub = nullptr;
};

class CScrReportOptListDialog : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 1254;
    static constexpr unsigned kList = 2233;

    CScrReportOptListDialog(ui::IWindow* parent, CScrReportOpt& options);
    void OnOK() override;
    CScrRptListField* GetListField() const { return m_field; }

private:
    CScrReportOptList m_session;
    CScrRptListField* m_field = nullptr;
};

// The section's editor on a frame (1 when it opened) and its modal list.
int OpenScrReportOptEditor(CScrReportOpt& options, CContainer* parent);
bool RunScrReportOptListDialog(CScrReportOpt& options, ui::IWindow* parent);

void RegisterScrReportOptTemplates();
// Installs the editor and the list dialog as the section's hooks.
void InstallScrReportOptEditors();
