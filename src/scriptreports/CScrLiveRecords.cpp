/*
 * Keeps a running test's record tables current by appending new records at each data notification.
 */
#include "scriptreports/CScrLiveRecords.h"

CScrLiveRecords::CScrLiveRecords(CScrCollectedData& data) : m_data(data), m_run(&data)
{
    // Set before any table is loaded, because GetTable chooses its way of loading by it.
    m_run.SetLive(true);
    m_data.AddDataObserver(this);
}

CScrLiveRecords::~CScrLiveRecords()
{
    m_data.RemoveDataObserver(this);
}

void CScrLiveRecords::OnDataChanged()
{
    m_run.TakeNewRecords();
}
