#pragma once
// CDegasStart: the dialog that starts several of the analyzer's degas
// positions at once (template 30080, caption 30279 with the unit's title).
// Position k has a row of its own: its name (control 300 + 7k), the chosen
// file's path (302 + 7k, shortened to 54 characters), Browse (303 + 7k) and
// Remove (304 + 7k). A busy position's buttons are disabled, also when it
// becomes busy while the dialog is open. OK is enabled while at least one
// position has a file.
//
// The chosen samples go into the caller's twelve slots; chosen[k] is 1 for
// a position that holds a chosen file. A Browse that does not end with a
// usable file leaves the position without a file and unmarked (it replaced
// the old sample with an empty one, so keeping the mark would start an
// empty position). OK checks the choice again: a chosen position that
// became busy while the dialog was open gives its file back (released,
// unmarked), error 30208 names it and the dialog stays open. Cancel gives
// every chosen file back.

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "degas/CDegasSystemHost.h"
#include "forms/CKVFormDialog.h"

class CInstConfig5130;

class CDegasStart : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 30080;
    static constexpr int kCaption = 30279;
    static constexpr int kPositions = 12;
    static constexpr unsigned kFirstName = 300;
    static constexpr unsigned kFirstFile = 302;
    static constexpr unsigned kFirstBrowse = 303;
    static constexpr unsigned kFirstRemove = 304;
    static constexpr unsigned kStep = 7;
    using FileChooser = std::function<std::vector<CStr>(bool several)>;
    using Chosen = std::array<std::uint16_t, 12>;

    CDegasStart(ui::IWindow* parent, std::shared_ptr<CInstConfig5130> config, CDegasSystemHost::SampleSlots& samples,
                FileChooser choose);
    ~CDegasStart() override;

    bool OnInitDialog() override;
    bool CanAccept() override;
    void OnCancel() override;

    const Chosen& GetChosen() const { return m_chosen; }
    // The buttons of position k (tests press them as a user does).
    void OnBrowse(int position);
    void OnRemove(int position);
    void OnPositionBusyChanged(int position);
    // The position of a control of its block of seven, or -1.
    static int PositionOf(unsigned controlId);

    static void RegisterTemplate();

private:
    class CListener;
    class CBusyObserver;
    void ReleasePosition(int position);
    void UpdateOk();

    std::shared_ptr<CInstConfig5130> m_config;
    CDegasSystemHost::SampleSlots& m_samples;
    FileChooser m_choose;
    Chosen m_chosen{};
    std::vector<std::unique_ptr<CListener>> m_listeners;
    std::unique_ptr<CBusyObserver> m_busy;
};
