#pragma once
// CPrendaluxStart: the start dialog of an external degas unit (template
// 5060, a form dialog): per port (b = 300 + 10 x port) the chosen file
// (b + 2), the short degas-conditions editor of the sample forms
// (CNoviceDegasCondEditor: label b + 3, the conditions' chooser b + 4,
// which shows their description and takes another conditions file), Browse
// (b + 5) and Clear (b + 6). A busy port shows the sample it degasses and
// offers nothing. Browse on the first port takes several files at once,
// which go to the free ports from there on (AssignStartFiles); the other
// ports take one. A chosen file brings its own degas conditions into the
// editor, which the user may then replace; the unit degasses the port with
// what the editor holds on OK. OK is enabled while a port is chosen.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "datafiles/CFileSpec.h"
#include "degas/CPrendaluxWindows.h"
#include "forms/CKVFormDialog.h"

class CNoviceDegasCondEditor;

class CPrendaluxStart : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 5060;
    static unsigned Base(int port) { return 300u + 10u * static_cast<unsigned>(port); }

    CPrendaluxStart(ui::IWindow* parent, const CStr& title, PrendaluxStartEntries& entries,
                    std::array<bool, 6>& chosen);
    ~CPrendaluxStart() override;

    static void RegisterTemplate();
    ui::IWindow* GetWindow() const { return GetWnd(); }
    // Runs the dialog modally; true on OK.
    bool Run() { return RunModal(); }
    bool OnInitDialog() override;
    // The buttons as the user presses them. Browse asks the file chooser
    // (tests set one; the program's file dialog otherwise).
    void Browse(int port);
    void Clear(int port);
    using FileChooser = std::function<bool(int port, bool several, std::vector<CFileSpec>& files)>;
    void SetFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }
    CStr GetControlText(unsigned id) const;
    // The sample file's path as it fits the port's file field (54 average
    // characters): the middle of a long path gives way to "...".
    static CStr FitPath(const ui::IControl& field, const CStr& path);
    bool IsControlEnabled(unsigned id) const;
    // The port's conditions editor (null for a port that offers nothing).
    CNoviceDegasCondEditor* GetConditionsEditor(int port) const;

private:
    class CListener;
    void Refresh();
    bool ChooseFiles(int port, bool several, std::vector<CFileSpec>& files);
    bool OffersNothing(int port) const;

    PrendaluxStartEntries& m_entries;
    std::array<bool, 6>& m_chosen;
    std::array<CNoviceDegasCondEditor*, 6> m_editors{};
    std::vector<std::unique_ptr<CListener>> m_listeners;
    FileChooser m_choose;
};
