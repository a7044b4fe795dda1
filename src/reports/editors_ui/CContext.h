#pragma once
// CContext: a contributor of entries to a pane window's context menu. The
// window asks each contributor in turn to insert its entries and hands a
// chosen command to each until one takes it.

class QMenu;

class CContext {
public:
    virtual ~CContext() = default;
    // Inserts entries into the menu (before the entry at position, at the
    // end when there is none); answers the number inserted.
    virtual int AddMenuItems(QMenu& menu, int position) = 0;
    // Whether the command was taken.
    virtual bool OnMenuCommand(unsigned command) = 0;
};
