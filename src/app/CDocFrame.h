#pragma once
// CDocFrame: the document frame, the child window of the main window that
// hosts the editor views of one data subset: a whole document (top-level,
// mode 0), a child frame with a subset of its own (mode 1), or a child frame
// whose editor works on its parent's data (mode 2, a sub-editor).
//
// It chooses which editors to show (the document's presentations: 0 the
// simple editor, 1 the full editor, from 2 on the interactive editors),
// stacks several under a tab strip (CTabPanel), keeps a status strip and a
// button bar with Save, Close, Report and the presentation list, composes
// its caption, opens child frames for sub-editors, and tells observers about
// its views, saves and closing.
//
// Save and close: the frame tracks unsaved changes and field errors, saves
// its document (checking the folder, the writability and, in the
// secure-account mode, the account's right and the parameter audit), asks
// about unsaved changes before it closes (Yes saves, No reloads the file,
// Cancel keeps the frame), a child hands its changes to its parent, and the
// frame answers the file hub when another holder wants the file.
//
// Frame slots: 0 the tab strip, 1 the current editor, 2 the button bar.
// A frame owns the editor views made on it (OwnsEditors): it deletes them
// when it rebuilds its views (a presentation switch) and when it is
// deleted; nothing else deletes them. A top-level frame that
// closed deletes itself from the event loop, unless its host owns it (the
// main frame does: it deletes the frame once the close has returned); child
// frames are deleted by their parent.

#include "datafiles/Hub.h"
#include "forms/CContainer.h"
#include "forms/Editor.h"
#include "foundation/CStr.h"
#include "foundation/NMeta.h"
#include "platform/ui/UiTypes.h"

#include <functional>
#include <memory>
#include <vector>

class CCoordSubset;
class CKVButtonField;
class CKVView;
class CTabPanel;
template <typename T>
class CKVComboBoxTypedField;
namespace ui {
class IControl;
}

class CDocFrame : public CContainer {
public:
    enum EMode : int { kTopLevel = 0, kChildOwnSubset = 1, kChildOnParent = 2 };

    // Control ids of the button bar and the status strip.
    static constexpr unsigned kSaveId = 1422;
    static constexpr unsigned kCloseId = 2;
    static constexpr unsigned kReportId = 1428;
    static constexpr unsigned kPresentationListId = 1474;
    static constexpr unsigned kStatusStripId = 59393;
    // Lines of a frame's view that stay above its button row however small
    // the frame is made.
    static constexpr int kLeastViewLines = 4;
    // Texts of the buttons and the presentation list.
    static constexpr int kTextChildSave = 1715;
    static constexpr int kTextSave = 1717;
    static constexpr int kTextSaveAs = 1718;
    static constexpr int kTextChildClose = 1719;
    static constexpr int kTextClose = 1720;
    static constexpr int kTextFullView = 1721;
    static constexpr int kTextSimpleView = 1722;
    static constexpr int kTextReport = 1734;
    static constexpr int kTextGroupSuffix = 2161;
    static constexpr int kTextUntitled = 2927;
    // Messages of the save and close protocol.
    static constexpr int kTextSaveChanges = 1710;
    static constexpr int kTextSaveWithErrors = 1711;
    static constexpr int kTextCloseWithErrors = 1712;
    static constexpr int kTextWantedWithErrors = 2075;
    static constexpr int kTextWantedSave = 2076;
    static constexpr int kTextOtherGroup = 2391;
    static constexpr int kTextNoFolder = 2646;
    static constexpr int kTextNotWritable = 2647;
    static constexpr int kTextReadOnlySaveAs = 41981;
    static constexpr int kTextFileGone = 52720;
    static constexpr int kTextFileGoneSaveAs = 52721;
    static constexpr int kTextKindRefused = 3662;
    static constexpr int kTextAuditFailed = 3663;
    static constexpr int kTextAuditEntry = 3669;
    // The option switch of the secure-account mode.
    static constexpr int kSecureAccountSwitch = 8;

    // Top-level frame of a document (owns: delete the document when closing).
    CDocFrame(CCoordSubset* document, bool ownsDocument);
    // Child frame with a subset of its own.
    CDocFrame(CCoordSubset* subset, CDocFrame* parent, bool ownsSubset);
    // Child frame on its parent's subset.
    explicit CDocFrame(CDocFrame* parent);
    ~CDocFrame() override;

    // Creates the views; on failure the frame deletes itself and the answer
    // is false (the caller must not touch the frame then).
    bool CreateFrame(const ui::SRect& rect = ui::SRect{});
    // A top-level frame on the document, created; null when it failed.
    static CDocFrame* OpenDocument(CCoordSubset* document, bool ownsDocument);

    // ---- the secure-account mode's questions about the current account
    // (the account layer installs them; without it: no analyst, every kind
    // may be written, role text empty).
    struct SAccountHooks {
        std::function<bool()> isAnalyst;
        std::function<bool(std::uint16_t subsetType)> mayWriteKind;
        std::function<CStr()> roleText;
    };
    static void SetAccountHooks(SAccountHooks hooks);
    // What the hooks answer (no hook: every kind may be written, no role).
    static bool AccountMayWriteKind(std::uint16_t subsetType);
    static CStr AccountRoleText();

    // ---- views and presentations
    void AddView(Editor* editor) override;
    void RemoveEditor(Editor* editor) override;
    bool OwnsEditors() const override { return true; }
    void SelectView(int index, bool focus);
    void SetPresentation(int presentation);
    int GetPresentation() const { return m_presentation; }
    int GetPresentationSet() const { return m_presentationSet; }
    int GetMode() const { return m_mode; }
    bool HasPresentationList() const;
    // The presentation list's entries (text, presentation number).
    std::vector<std::pair<CStr, int>> GetPresentationEntries() const;
    void RefreshViews() override;
    // A non-empty text becomes the caption; an empty one recomposes it.
    void SetCaption(const CStr& text);
    // The frame's large icon (platform/ui/ProgramIcons.h) by the kind of
    // its document: 200 for the kinds 1050 and 1620 and for data of no
    // known file group, else by the group of the file's product name
    // (attribute 0, or 8 when that is empty): 1 gives 202, 2 201, 3 200,
    // 4 210, 5 219.
    int GetDocumentIcon() const;
    CStr GetCaption() const;
    void SetUntitled(bool untitled);
    bool IsUntitled() const { return m_untitled; }
    Editor* GetCurrentView() const override;
    // The field that holds the keyboard focus in the current view stores
    // the text typed into it, as leaving the field would; the focus stays.
    void CommitFocusedEdit();
    void RebuildCurrentView() override;
    int GetCurrentIndex() const { return m_current; }
    int IndexOfView(const Editor* view) const;
    Editor* FindViewByTemplate(int templateId) const;
    const std::vector<Editor*>& GetViewList() const { return m_viewList; }
    void SetSizeHooks(SizeProvider provider, SizeKeeper keeper) override;
    void SetOwnsDocument(bool owns) { m_ownsSubset = owns; }
    void SetCloseAfterSave() override { m_closeAfterSave = true; }
    CCoordSubset* GetSubset() const { return m_subset; }
    CTabPanel* GetTabPanel() const { return m_tabs.get(); }
    CKVView* GetButtonBar() const { return m_buttonBar.get(); }
    CKVButtonField* GetSaveButton() const { return m_saveButton; }
    CKVButtonField* GetCloseButton() const { return m_closeButton; }
    CKVButtonField* GetReportButton() const { return m_reportButton; }
    int GetTabStripHeight() const { return m_tabHeight; }
    int GetButtonBarHeight() const { return m_buttonBarHeight; }
    ui::SSize GetLargestViewSize() const { return ui::SSize{m_largestWidth, m_largestHeight}; }

    // The caption for a path that fits the width: the path and the suffix;
    // when too wide the path alone, then the path compacted a character at a
    // time, and finally the file name once the compacted path is no longer
    // than the file name plus 6 characters.
    static CStr FitCaption(const CFileSpec& path, const CStr& suffix, int width,
                           const std::function<int(const CStr&)>& measure);

    // ---- child frames
    // The child's index, or -1 when its frame could not be made.
    int AddChild(Editor* opener, CCoordSubset* subset) override;
    int FindChildIndex(int templateId) const override;
    CDocFrame* GetChild(int index) const;
    CContainer* GetChildWindow(int index) const override { return GetChild(index); }
    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    void ShowChild(int index, bool show) override;
    void LayoutChild(int index) override;
    void DestroyChild(int index) override;
    void CloseChildrenOf(Editor* editor) override;
    CDocFrame* FindSelfOrChild(const CContainer* container);
    CDocFrame* GetTopContainer() override;
    CDocFrame* GetDocParent() const { return m_docParent; }

    // ---- modified state, errors, save and close
    bool IsModified() const override;
    bool HasErrors() const;
    void SetModified(bool modified);
    void MarkSaved() override { SetModified(false); }
    bool GetOwnModified() const { return m_modified; }
    void UpdateSaveButtons(Editor* editor) override;
    void ReportFieldError(Editor* editor) override;
    int Save(bool interactive) override;
    int QueryClose() override;
    // Asks QueryClose, unless the close was already settled.
    bool CanClose() override { return m_queryAnswered || QueryClose() != 0; }
    void OnCloseFrame() override;
    // Runs QueryClose; when allowed closes now or from the event loop.
    bool CloseIfAllowed(bool now);
    // Settles unsaved changes (Yes saves or hands over, No discards), then
    // closes the frame.
    void CloseAfterSaveQuery() override;
    // Whether the frame closed (its window is gone).
    bool HasClosed() const { return IsClosed(); }

    // ---- the file hub (the frame's client on the subset's file key)
    void OnFileStateNotify(const SHubKey& key, const CBaseRequest& notification);
    int OnFileRequest(const SHubKey& key, CBaseRequest& request);
    const SHubKey& GetHubKey() const { return m_hubKey; }

    // ---- layout
    void LayoutAll(bool resize);
    void LayoutPanes(int width, int height);
    void RecalcLayout() override;
    void SetStatusText(const CStr& text) override;
    // The frame's size for the current views and presentation.
    ui::SSize ComputeFrameSize() const;
    // Inside the main window: the frame is made to fit the main window's
    // area (smaller, then moved in), so that its buttons stay in sight.
    void FitIntoFrameArea();
    // A child frame first stands beside its parent, at the child offset from
    // the parent's top-left corner, and follows the parent's moves.
    void PlaceBesideParent();
    ui::SSize GetChildOffset() const { return m_childOffset; }
    void OnWindowMoved() override;

protected:
    virtual bool CreateViews();
    bool BuildViews();
    bool RebuildViews(bool resize);
    void DestroyViews();
    void CreateButtonBar();
    void RefreshPresentationList();
    void ShowCurrentView(bool show);
    void DiscardChanges();
    bool IsChild() const { return m_mode != kTopLevel; }
    bool IsOfOtherProgramGroup() const;
    bool RunAudit();
    int FinishSave();
    // Offers the user a file of another name for a save the file itself
    // cannot take; true once the changes are in that file.
    bool SaveUnderAnotherName(bool interactive, int refusal, int question, const CFileSpec& path);
    void BringToTop();
    CStr ComposeCaption() const;
    bool IsInteractivePresentation() const;

    int OnSaveButton(zEvent* e);
    int OnCloseButton(zEvent* e);
    int OnReportButton(zEvent* e);
    int OnPresentationChosen(zEvent* e);

private:
    struct SChild {
        CDocFrame* child;
        Editor* opener;
    };

    void Init();

    int m_mode;
    int m_presentationSet = 0;
    int m_presentation = -1;
    int m_previousPresentation = -1;
    int m_presentationChoice = 0;
    CCoordSubset* m_subset;
    bool m_ownsSubset;
    CDocFrame* m_docParent;
    std::unique_ptr<CTabPanel> m_tabs;
    std::unique_ptr<CKVView> m_buttonBar;
    CKVButtonField* m_saveButton = nullptr;
    CKVButtonField* m_closeButton = nullptr;
    CKVButtonField* m_reportButton = nullptr;
    CKVComboBoxTypedField<int>* m_presentationList = nullptr;
    ui::IControl* m_statusStrip = nullptr;
    int m_tabHeight = 0;
    int m_buttonBarHeight = 0;
    int m_statusHeight = 0;
    int m_largestWidth = 0;
    int m_largestHeight = 0;
    std::vector<Editor*> m_viewList;
    std::vector<ui::SRect> m_viewRects;
    int m_current = -1;
    std::vector<SChild> m_children;
    bool m_modified = false;
    bool m_autoCaption = true;
    bool m_untitled = false;
    bool m_closeAfterSave = false;
    bool m_closing = false;
    bool m_queryAnswered = false;
    ui::SSize m_childOffset{0, 0};
    bool m_placed = false;
    bool m_followingParent = false;
    // A top-level frame's first fitting has been done (it then also stood
    // clear of the frames already open).
    bool m_firstFitted = false;
    SizeProvider m_sizeProvider;
    SizeKeeper m_sizeKeeper;
    std::unique_ptr<NMeta::STypeValue> m_snapshot;
    NotifyKVI<CDocFrame> m_hubClient;
    SHubKey m_hubKey;
};
