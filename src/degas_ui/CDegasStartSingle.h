#pragma once
// CDegasStartSingle: the dialog that starts one of the analyzer's degas
// positions (template 30081, caption 30279 with the unit's title): the
// sample file (static 502, Browse 505, Remove 506) and the position (radio
// buttons 509 to 520). A busy position's button is disabled, also when it
// becomes busy while the dialog is open; the first free position is
// preselected. OK checks the choice again: a position that became busy,
// or none at all, is refused with 30202 and the dialog stays open; OK
// also wants a file. The conditions area (label 503, the short conditions
// editor on combo 504) shows the conditions the degas will run with: the
// default conditions ("STARTDG.DEG") until a file is chosen, then the
// file's own, which the user may replace by another conditions file. The
// area and OK are usable once a file is chosen; Remove greys them again.

#include <functional>
#include <memory>
#include <vector>

#include "forms/CKVFormDialog.h"

class CDegasCond;
class CDegasSample;
class CInstConfig5130;
class CNoviceDegasCondEditor;

class CDegasStartSingle : public CMessageFormDlg {
public:
    static constexpr int kTemplate = 30081;
    static constexpr int kCaption = 30279;
    static constexpr unsigned kFile = 502;
    static constexpr unsigned kConditionsLabel = 503;
    static constexpr unsigned kConditions = 504;
    static constexpr unsigned kBrowse = 505;
    static constexpr unsigned kRemove = 506;
    static constexpr unsigned kFirstRadio = 509;
    using FileChooser = std::function<std::vector<CStr>(bool several)>;

    CDegasStartSingle(ui::IWindow* parent, std::shared_ptr<CInstConfig5130> config, CDegasCond& conditions,
                      CDegasSample& sample, FileChooser choose);
    ~CDegasStartSingle() override;

    bool OnInitDialog() override;
    bool CanAccept() override;
    void OnCancel() override;
    // 12 until a free position is chosen.
    std::uint16_t GetPosition() const { return m_position; }
    void OnBrowse();
    void OnRemove();
    void OnPositionBusyChanged(int position);
    CNoviceDegasCondEditor* GetConditionsEditor() const { return m_editor; }

    static void RegisterTemplate();

private:
    class CListener;
    class CBusyObserver;
    int CheckedPosition() const;
    // The conditions area and OK follow whether a file is chosen.
    void EnableConditions(bool enable);

    std::shared_ptr<CInstConfig5130> m_config;
    CDegasCond& m_conditions;
    CDegasSample& m_sample;
    FileChooser m_choose;
    std::uint16_t m_position = 12;
    CNoviceDegasCondEditor* m_editor = nullptr;
    std::vector<std::unique_ptr<CListener>> m_listeners;
    std::unique_ptr<CBusyObserver> m_busy;
};
