#pragma once
// CKVFancyListCtrl: a sub-editor owning a list in which every item has its
// own text colour and in which Ctrl+Up and Ctrl+Down ask the owner to move
// the current entry one place (OnMoveEntry). The request is posted, so the
// owner moves its data after the key handling has finished.

#include "forms/CKVBaseView.h"
#include "forms/CKVListBoxField.h"

#include <cstdint>
#include <vector>

class CKVFancyListCtrl;

// Keys of the move request.
constexpr int kKeyUp = 0x26;
constexpr int kKeyDown = 0x28;

class CKVFancyListField : public CKVListBoxField {
public:
    CKVFancyListField(unsigned controlId, CKVFancyListCtrl* owner);
    ~CKVFancyListField() override;

    bool Attach(CKVBaseView* view) override;
    void Detach() override;
    void ResetContent() override;
    void DeleteString(int index) override;
    int InsertControlString(int index, const CStr& text) override;
    int AddControlString(const CStr& text) override;

    // Colour (0x00BBGGRR) of the item at the position; black without one.
    std::uint32_t GetItemColour(int index) const;
    void InsertColour(int index, std::uint32_t colour);
    void ClearSelection();
    // The key handling of the list: Up/Down move the selection, with Ctrl
    // they post a move request for the entry at the caret; true (handled)
    // always. Without a caret (-1) the chosen entry stands in for it. The
    // list's other navigation keys (Home, End, Page Up, Page Down, Left,
    // Right, Space) do nothing.
    bool HandleKey(int key, bool ctrl, int caretIndex);

private:
    void ApplyColour(int index);

    std::vector<std::uint32_t> m_colours;
    CKVFancyListCtrl* m_ctrl;
    void* m_filter = nullptr;
};

class CKVFancyListCtrl : public CSubEditor {
public:
    CKVFancyListCtrl(CKVBaseView* view, unsigned controlId);
    ~CKVFancyListCtrl() override;

    CKVFancyListField* GetListField() const { return m_list; }
    int InsertItem(int index, const CStr& text, std::int32_t data, bool selected, std::uint32_t colour);
    void DeleteItem(int index) { m_list->DeleteString(index); }
    void ResetContent() { m_list->ResetContent(); }
    const CStr& GetClassName() const { return m_className; }

    // Moves the entry one place up (kKeyUp) or down (kKeyDown) in the
    // owner's data and refreshes the list; 1 done, 0 not possible.
    virtual int OnMoveEntry(int key, int index) = 0;
    // Delivers a posted request while the control still exists.
    void PostMoveRequest(int key, int index);

private:
    CStr m_className;
    CKVFancyListField* m_list;
    std::shared_ptr<bool> m_alive;
};
