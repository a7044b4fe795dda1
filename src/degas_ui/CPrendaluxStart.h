#pragma once
// CPrendaluxStart: the start dialog of an external degas unit (template
// 5060): per port (b = 300 + 10 x port) the chosen file (b + 2), the
// port's degas conditions by their description (b + 4), Browse (b + 5) and
// Clear (b + 6). A busy port shows the sample it degasses and offers
// nothing. Browse on the first port takes several files at once, which go
// to the free ports from there on (AssignStartFiles); the other ports take
// one. OK is enabled while a port is chosen. The conditions are those the
// chosen sample file carries (its section is loaded for the port); the
// short conditions editor (b + 3) of the sample forms is left out.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "datafiles/CFileSpec.h"
#include "degas/CPrendaluxWindows.h"
#include "platform/ui/IWindow.h"

class CPrendaluxStart {
public:
    static constexpr int kTemplate = 5060;
    static unsigned Base(int port) { return 300u + 10u * static_cast<unsigned>(port); }

    CPrendaluxStart(const CStr& title, PrendaluxStartEntries& entries, std::array<bool, 6>& chosen);
    ~CPrendaluxStart();

    static void RegisterTemplate();
    ui::IWindow* GetWindow() const { return m_window.get(); }
    // Runs the dialog; true on OK.
    bool Run();
    // The buttons as the user presses them. Browse asks the file chooser
    // (tests set one; the program's file dialog otherwise).
    void Browse(int port);
    void Clear(int port);
    using FileChooser = std::function<bool(int port, bool several, std::vector<CFileSpec>& files)>;
    void SetFileChooser(FileChooser chooser) { m_choose = std::move(chooser); }
    CStr GetControlText(unsigned id) const;
    bool IsControlEnabled(unsigned id) const;

private:
    class CButtons;
    void Refresh();
    bool ChooseFiles(int port, bool several, std::vector<CFileSpec>& files);

    PrendaluxStartEntries& m_entries;
    std::array<bool, 6>& m_chosen;
    std::unique_ptr<ui::IWindow> m_window;
    std::unique_ptr<CButtons> m_buttons;
    FileChooser m_choose;
};
