/*
 * Turns a section's stored report list into items and back. Reload reads the bytes and remembers
 * how this code would write the same list; Store compares the edited list with that form and
 * replaces the bytes only on a difference. The installed reader serves the section's counts and
 * listings from short-lived lists and never writes back.
 */
#include "scriptreports/CScrReportOptList.h"

#include "analysisscripts/CScrAnlStep.h"
#include "sample/CScrSample.h"
#include "scripttest/CScrReportOpt.h"

#include <sstream>

std::string WriteScrRptListBody(const CScrRptList& list)
{
    std::ostringstream os(std::ios::binary);
    list.WriteBody(os);
    return os.str();
}

// A failed read may leave some items behind, so the list is cleared to keep it whole or empty.
bool ReadScrRptListBody(CScrRptList& list, const CScrRawRecord& stored)
{
    std::istringstream is(stored.GetBody(), std::ios::binary);
    if (list.ReadBody(is))
        return true;
    list.Clear();
    return false;
}

CScrReportOptList::CScrReportOptList(CScrReportOpt& options) : m_options(options), m_list(options.GetFlavour())
{
    Reload();
}

void CScrReportOptList::Reload()
{
    m_unreadable = !ReadScrRptListBody(m_list, m_options.GetReportList());
    // Also taken after a failed read: the form is then that of an empty list, so Store on the
    // untouched list finds no difference and leaves the unreadable bytes alone.
    m_readForm = WriteScrRptListBody(m_list);
}

bool CScrReportOptList::Store()
{
    std::string body = WriteScrRptListBody(m_list);
    if (body == m_readForm)
        return false;
    // Copied before the body is moved into the section below, after which it can no longer be
    // used.
    m_readForm = body;
    m_unreadable = false;
    m_options.GetReportList().SetBody(m_list.GetVersion(), std::move(body));
    return true;
}

const CScrRecordSetPool& CScrReportOptList::GetTables() const
{
    // Static, so the reference returned for a missing sample or missing conditions stays valid.
    static const CScrRecordSetPool kNone;
    const auto* sample = dynamic_cast<const CScrSample*>(m_options.GetRootSubset());
    if (sample && sample->GetConditions())
        return sample->GetConditions()->GetScript().GetRecordSet();
    return kNone;
}

namespace {

// Each call reads the stored record into its own list. The read's result is ignored on purpose of
// the clearing above: an unreadable record counts as 0 reports.
class CListReader : public IScrReportListReader {
public:
    int CountReports(std::int32_t flavour, const CScrRawRecord& stored) const override
    {
        CScrRptList list(flavour);
        ReadScrRptListBody(list, stored);
        return static_cast<int>(list.GetCount());
    }
    int CountSelected(std::int32_t flavour, const CScrRawRecord& stored) const override
    {
        CScrRptList list(flavour);
        ReadScrRptListBody(list, stored);
        return list.CountSelected();
    }
    CReportDataItemBase* AddListing(std::int32_t flavour, const CStr& description, const CScrRawRecord& stored,
                                    CReportTypeData* report, CReportModel* model,
                                    CReportDataItemBase* last) const override
    {
        CScrRptList list(flavour);
        ReadScrRptListBody(list, stored);
        return AddScrReportListListing(description, list, report, model, last);
    }
    CReportDataItemBase* AddRowsTable(const CStr& title, const ScrReportRows& rows, CReportTypeData* report,
                                      CReportModel* model, CReportDataItemBase* last) const override
    {
        return AddScrRowsListing(title, rows, report, model, last);
    }
};

} // namespace

void InstallScrReportListReader()
{
    // The section side keeps only a pointer, so the reader has to live as long as the program.
    static const CListReader reader;
    SetScrReportListReader(&reader);
}
