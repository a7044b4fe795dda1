#pragma once
// CInitItemNotify: told once when a channel first answers during the start-up
// of an instrument (the start-up status watcher implements it).

class CInitItemNotify {
public:
    virtual ~CInitItemNotify() = default;
    virtual void OnItemReady() = 0;
};
