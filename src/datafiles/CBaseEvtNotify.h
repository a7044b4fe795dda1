#pragma once
// CBaseEvtNotify<T>: observer base of the events of T. Subscribers register
// in their constructor and leave in their destructor; the list keeps
// registration order. For sample documents the event is a finished save,
// told with the sample's path and the path of the file saved into.

#include "datafiles/CFileSpec.h"

#include <algorithm>
#include <vector>

template <class T>
class CBaseEvtNotify {
public:
    CBaseEvtNotify() { GetSubscriberList().push_back(this); }
    CBaseEvtNotify(const CBaseEvtNotify&) = delete;
    CBaseEvtNotify& operator=(const CBaseEvtNotify&) = delete;
    virtual ~CBaseEvtNotify()
    {
        auto& list = GetSubscriberList();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }

    virtual void OnEvent(const CFileSpec& documentPath, const CFileSpec& filePath) = 0;

    static std::vector<CBaseEvtNotify*>& GetSubscriberList()
    {
        static std::vector<CBaseEvtNotify*> list;
        return list;
    }
};
