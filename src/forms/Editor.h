#pragma once
// Editor: a form view that edits one data container, with undo through the
// container's snapshots and the link to its document frame (CContainer),
// which owns the Save and Apply buttons and the status line.
// CKVIEditor: an editor of a part of a file opened through the file hub:
// it asks the file's other holders for the file's status, disables the
// fields whose lock mask meets it, and follows the status they announce.

#include "datafiles/CodeRequest.h"
#include "datafiles/Hub.h"
#include "forms/CKVFormView.h"

#include <cstdint>
#include <memory>
#include <vector>

class CContainer;
class CDataContainer;
class CFileSpec;
class CUnitCategory;

// Text number of the status text shown while the form has errors.
constexpr int kTextEditorHasErrors = 1713;

class Editor : public CKVFormView {
public:
    // An empty rectangle gives the template's size.
    Editor(int templateId, CContainer* host, CDataContainer* data, const ui::SRect& rect = ui::SRect{});
    ~Editor() override;

    CDataContainer* GetData() const;
    void SetWeakData(std::weak_ptr<CDataContainer> data) { m_weakData = std::move(data); }
    CContainer* GetHost() const { return m_host; }

    virtual void PushUndoState();
    virtual void DiscardUndoStates();
    virtual bool HasUndoState() const;
    // Restores the newest snapshot (it stays, so Undo can repeat) and refreshes the fields.
    virtual void Undo();
    virtual void SetFormSize(int width, int height);
    // Recomputes what the edited data feeds (report editors); nothing here.
    virtual void Recalculate() {}
    // Called by controls of scripts after a change.
    virtual void OnControlChanged() { Recalculate(); }
    // Discards the snapshots and fires event 11 (id 16) to the editor's observers.
    void Close() override;

    void SetModified(bool modified) override;
    void SetStatusText(const CStr& text) override;
    void OnFieldError(CKVField* field) override;
    void OnFieldErrorCleared(CKVField* field) override;

    void EnableUndo(bool enable) { m_undoEnabled = enable; }
    const ui::SSize& GetFormSize() const { return m_formSize; }

protected:
    CContainer* m_host;
    std::weak_ptr<CDataContainer> m_weakData;
    CDataContainer* m_data;
    CStr m_defaultStatus;
    bool m_undoEnabled = true;
    ui::SSize m_formSize;
};

class CKVIEditor;

// The editor's hub object.
template <class T>
class NotifyKVI : public CBaseKVI {
public:
    NotifyKVI(Hub* hub, T* editor) : CBaseKVI(hub), m_editor(editor) {}
    ~NotifyKVI() override
    {
        if (GetHub())
            GetHub()->Unregister(this);
    }
    void OnHubNotify(const SHubKey& key, const CBaseRequest& notification) override
    {
        m_editor->OnFileStateNotify(key, notification);
    }
    int OnHubRequest(const SHubKey& key, CBaseRequest& request) override { return m_editor->OnFileRequest(key, request); }

private:
    T* m_editor;
};

class CKVIEditor : public Editor {
public:
    struct SLockField {
        CKVField* field;
        std::uint16_t mask;
        std::int32_t word1 = 2;
        std::int32_t word2 = 2;
    };

    CKVIEditor(int templateId, CContainer* host, CDataContainer* data, Hub* hub, const CFileSpec& file,
               const ui::SRect& rect = ui::SRect{});
    ~CKVIEditor() override;

    virtual void OnFileHook() {}
    virtual void OnFileStateNotify(const SHubKey& key, const CBaseRequest& request);
    // A later state notice switched on every field the new state leaves
    // unlocked, and the check-box and radio rules greyed theirs again: an
    // editor whose own code greys fields by a choice or a value greys them
    // again here (state is the announced one). The state's locks are applied
    // after it, so what the state locks stays locked whatever this enables.
    virtual void ReapplyOwnEnables(std::uint16_t state) {}
    virtual int OnFileRequest(const SHubKey& key, CBaseRequest& request) { return 2; }

    void AddLockableField(CKVField* field, std::uint16_t lockMask) override;
    void ApplyFieldLocks(std::uint16_t status, bool leaveUnlocked);
    void QueryFieldLocks();
    // Asks the other holders of the editor's file for its state (a status
    // query): the hub's answer (0 refused, 1 answered, 2 nobody concerned),
    // -1 when the editor holds no file; code is the answered state (0
    // unless answered).
    int AskHolders(std::uint16_t& code);
    void SetTitleFormat(const CStr& format, const std::vector<const CUnitCategory*>& units);
    void UpdateTitle();
    const SHubKey& GetFileKey() const { return m_fileKey; }
    // The hub the editor's file is held through (null without one).
    Hub* GetFileHub() const { return m_observer.GetHub(); }
    const std::vector<SLockField>& GetLockFields() const { return m_lockFields; }

protected:
    SHubKey m_fileKey;
    std::vector<SLockField> m_lockFields;
    NotifyKVI<CKVIEditor> m_observer;
    CStr m_titleFormat;
    std::vector<const CUnitCategory*> m_titleUnits;
};
