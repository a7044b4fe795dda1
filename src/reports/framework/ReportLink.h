#pragma once
// The observer link between a report object and the views that show it.
//
// CLinkBase is the observed side (a report and every report item), CLinkView
// the observing side (the viewer's windows). A change is told to the views as
// a code (0 everything changed, 1 moved, 2 resized, 3 rectangle replaced, 4
// anchors changed, 5 graph changed, 6 to 11 kind-specific). While the hold
// count is above 0 codes are collected without repeats (a pending 0 absorbs
// every other code) and EndUpdate sends them in the order recorded.

#include <cstdint>
#include <vector>

#include "reports/framework/ReportLists.h"

class CLinkView;

class CLinkBase {
public:
    CLinkBase() = default;
    CLinkBase(const CLinkBase&) = delete;
    CLinkBase& operator=(const CLinkBase&) = delete;
    virtual ~CLinkBase();

    virtual void AddView(CLinkView* view);
    // Null removes every view.
    virtual void RemoveView(CLinkView* view);
    virtual CLinkView* GetView(std::size_t index) const;
    virtual std::size_t GetViewCount() const;
    virtual void NotifyView(CLinkView* view, std::uint32_t code);

    void Notify(std::uint32_t code);
    void BeginUpdate() { ++m_hold; }
    void EndUpdate();
    std::int32_t GetHoldCount() const { return m_hold; }
    // The codes waiting to be sent, in the order recorded.
    std::vector<std::uint32_t> GetPendingCodes() const;

private:
    void SendNow(std::uint32_t code);

    TPtrDList<CLinkView, const CLinkView*> m_views{false};
    TDLinkList<std::uint32_t, std::uint32_t> m_pending{true};
    std::int32_t m_hold = 0;
};

class CLinkView {
public:
    CLinkView() = default;
    CLinkView(const CLinkView&) = delete;
    CLinkView& operator=(const CLinkView&) = delete;
    virtual ~CLinkView();
    virtual void Attach(CLinkBase* object);
    virtual void Detach();
    virtual void OnLinkNotify(std::uint32_t code) = 0;

    CLinkBase* GetLinked() const { return m_linked; }

private:
    friend class CLinkBase;
    CLinkBase* m_linked = nullptr;
};
