#pragma once
// CAnalysisSamplesSubEditor: the controls of a sample-selection page through
// which the user fills an analysis sample list: per port a row to create,
// browse, edit and clear the port's sample file, and an optional method
// area that applies one method to every port. The rows follow the document
// frames in which the same samples are edited.
//
// Files this editor generates (one sample file per port made from a chosen
// method) are remembered per port: only those are deleted when a port is
// cleared or another method is chosen. A file the user browsed is never
// deleted without asking.
//
// Mass fields (when built with them): per port the sample mass, density,
// tare and gross mass on controls 260+p, 290+p, 270+p and 280+p. They edit
// the port's own mass record, which is copied from the sample information
// on refresh and back into it on commit.
//
// Method mode (the page has the edit-method button 806): the list's method
// file is the method of every port; while it is open in a frame every row
// is locked and clear-all is disabled. A port's sample opened from here in
// method mode is registered with the file hub: the sample's editors learn
// state 2 (the method governs its conditions) and lock those fields, and
// any holder asking the state of a port file later gets the same answer.
//
// Pages that have them show the information of the last sample taken in
// (1117 the operator text, 1043 description 2, 1670 its number, 1669 a
// mark when the sample needs confirmation before it runs).

#include "datafiles/CBaseEvtNotify.h"
#include "datafiles/CFileSpec.h"
#include "forms/CContainer.h"
#include "forms/CKVBaseView.h"
#include "forms/Editor.h"
#include "foundation/CStr.h"
#include "sample/CSampleMass.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAnalysisSamplesData;
class CKVButtonField;
class CKVTextEditField;
class CMassFieldsSubEditor;
class CMethodCombo;
class CSampleBase;

class CAnalysisSamplesSubEditor : public CSubEditor,
                                  public CBaseEvtNotify<CSampleBase>,
                                  public CContainer::CObserver {
public:
    enum : unsigned {
        kNewBase = 550,
        kBrowseBase = 600,
        kEditBase = 650,
        kClearBase = 700,
        kFileNameBase = 750,
        kDescriptionBase = 800,
        kMethodComboId = 1169,
        kEditMethodId = 806,
        kClearAllId = 807,
        kSampleMassBase = 260,
        kTareBase = 270,
        kGrossBase = 280,
        kDensityBase = 290,
        kInfoTextId = 1117,
        kInfoDescriptionId = 1043,
        kInfoNumberId = 1670,
        kInfoConfirmId = 1669,
    };
    enum : int {
        kNoMethodText = 1834,
        kQuestionMethodDiffers = 3732,
        kQuestionDeleteFile = 3733,
        kTextNeedsConfirmation = 2168,
    };
    // What the editor answers a status query about a port file (and tells
    // the file's other holders): the sample belongs to an analysis list.
    static constexpr std::uint16_t kPortFileState = 2;

    CAnalysisSamplesSubEditor(CKVBaseView* view, std::shared_ptr<CAnalysisSamplesData> list, bool withMassFields,
                              bool methodFlag);
    ~CAnalysisSamplesSubEditor() override;

    bool IsMethodMode() const { return m_methodMode; }
    std::uint32_t GetPortCount() const;

    // ---- the rows
    void Refresh() override;
    virtual void RefreshPort(std::uint32_t port);
    virtual void CommitPort(std::uint32_t port);
    // False (nothing committed, the field in error marked and focused)
    // while the port's mass fields hold an error, typed text judged too;
    // else commits the port and shows it locked.
    virtual bool CommitPortChecked(std::uint32_t port);
    // Every port's mass fields judged as CommitPortChecked judges them:
    // false, the first field in error marked and focused, when one holds an
    // error.
    bool CheckMassFields();
    // Whether some port's mass field shows an error.
    bool HasMassError() const;
    void Commit();
    virtual void UpdatePortControls(std::uint32_t port, bool hasSample, bool locked);
    virtual void ClearPort(std::uint32_t port);
    // Closes every port's frame (false at the first refusal), commits and
    // saves every sample.
    virtual bool CloseAndSavePorts();

    // ---- what the buttons run (public for tests)
    virtual void OnNewPort(std::uint32_t port);
    virtual void OnBrowsePort(std::uint32_t port);
    virtual void OnEditPort(std::uint32_t port);
    void OnClearAll();
    void OnEditMethod();
    virtual void OnMethodChosen(const CFileSpec& methodPath);

    // ---- state
    const CFileSpec& GetPendingNew(std::uint32_t port) const { return m_ports[port].pendingNew; }
    const CFileSpec& GetSavedAs(std::uint32_t port) const { return m_ports[port].savedAs; }
    const CFileSpec& GetGenerated(std::uint32_t port) const { return m_ports[port].generated; }
    CStr GetMethodText() const { return m_methodText; }
    CKVButtonField* GetEditMethodButton() const { return m_editMethod; }
    CKVButtonField* GetClearAllButton() const { return m_clearAll; }
    // Whether the row's browse button is enabled (false while locked).
    bool IsPortLocked(std::uint32_t port) const { return m_ports[port].locked; }
    // The port's mass fields (null without mass fields) and the record they edit.
    CMassFieldsSubEditor* GetMassFields(std::uint32_t port) const { return m_ports[port].mass; }
    const CSampleMass& GetPortMass(std::uint32_t port) const { return m_ports[port].massRecord; }

    // ---- container observer and sample-saved events
    void OnContainerViewsCreated(CContainer* container) override;
    void OnContainerClosing(CContainer* container) override;
    void OnContainerSaved(CContainer* container) override;
    void OnContainerFileChanged(CContainer* container) override;
    void OnContainerReplaced(CContainer* oldContainer, CContainer* newContainer) override;
    void OnEvent(const CFileSpec& samplePath, const CFileSpec& targetPath) override;

    // ---- file hub: a status query (code request class 4) about one of the
    // list's port files is answered with kPortFileState, and the file's
    // other holders are told the same; anything else is not our concern (2).
    int OnHubRequest(const SHubKey& key, CBaseRequest& request);
    // The hub client's entry points.
    int OnFileRequest(const SHubKey& key, CBaseRequest& request) { return OnHubRequest(key, request); }
    void OnFileStateNotify(const SHubKey&, const CBaseRequest&) {}
    // The sample's information in the page's information controls.
    void ShowSampleInfo(const CSampleBase& sample);

protected:
    // The document kind of the method (0: no method documents here).
    virtual std::uint16_t GetMethodKind() const { return 0; }
    virtual void PreparePortFile(const CFileSpec& path, const CFileSpec& methodPath) {}
    // The name of a sample file made from a method for a port, when the
    // method names its samples itself (path: folder, name and extension);
    // false leaves it to the default sample's generator in the sample
    // folder. A name another file or port has gets a suffix after this.
    virtual bool NameFileFromMethod(const CFileSpec& methodPath, CFileSpec& path) const { return false; }
    // Every file the rows give a port (a new sample once written, a
    // generated file, a frame's saved name) goes through here; an owner
    // with more to do per assignment (port marks, announcements) takes it.
    virtual bool AssignPortFile(std::uint32_t port, const CFileSpec& path);
    // The ports a chosen method makes sample files for (every selectable
    // port here; an owner that runs one port at a time offers that one).
    virtual bool IsPortOffered(std::uint32_t port) const;
    // In method mode, a sample just taken by the port meets the list's
    // method: without a method file its method becomes the list's; with one
    // that differs the user is asked to apply it (No clears the port).
    void TakeMethodOf(std::uint32_t port);
    // The port's sample's method becomes the list's method file; the sample
    // stays on its own file.
    void CopyMethodFromSample(std::uint32_t port, CSampleBase& sample);
    // Gives a port's sample the method the ports share, named as the combo
    // names it.
    void ApplyPortsMethod(CSampleBase& sample);
    std::shared_ptr<CAnalysisSamplesData> const& GetList() const { return m_list; }

private:
    struct SPortRow {
        CKVButtonField* newButton = nullptr;
        CKVButtonField* browse = nullptr;
        CKVButtonField* edit = nullptr;
        CKVButtonField* clear = nullptr;
        CKVTextEditField* fileName = nullptr;
        CKVTextEditField* description = nullptr;
        CMassFieldsSubEditor* mass = nullptr; // owned by the view
        CSampleMass massRecord;
        CStr fileText;
        CStr descriptionText;
        CFileSpec pendingNew;
        CFileSpec savedAs;
        CFileSpec generated; // the file this editor made for the port
        bool locked = false;
    };
    struct SObserved {
        CContainer* container = nullptr;
        CFileSpec file; // the file its document had when last seen
    };
    void UpdateMethodButtons();
    void ObserveContainer(CContainer* container);
    CFileSpec FileOfContainer(CContainer* container) const;
    // Ports whose pending new sample is the file (now on disk) take it;
    // false when no port waited for it.
    bool TakePendingFile(const CFileSpec& file);
    CContainer* FindContainer(const CFileSpec& path) const;
    bool IsAnyPortOpen() const;
    bool MethodFileExists() const;
    CFileSpec MakePortFilePath(std::uint32_t port, const CFileSpec& methodPath) const;
    void DeletePortFile(std::uint32_t port, const CFileSpec& path);
    void ShowMethodText(const CStr& text);
    // Registers the file with the hub and tells its other holders kPortFileState.
    void RegisterPortFile(const CFileSpec& path);
    void UnregisterPortFile(const CFileSpec& path);

    std::shared_ptr<CAnalysisSamplesData> m_list;
    std::vector<SPortRow> m_ports;
    CMethodCombo* m_methodCombo = nullptr;
    CKVButtonField* m_editMethod = nullptr;
    CKVButtonField* m_clearAll = nullptr;
    CStr m_methodText;
    bool m_methodMode = false;
    std::vector<SObserved> m_observed;
    std::unique_ptr<NotifyKVI<CAnalysisSamplesSubEditor>> m_hubClient;
};
