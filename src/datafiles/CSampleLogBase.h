#pragma once
// CSampleLogBase: the sample-log section of a sample file, a part whose
// parent is the sample. The script-test layer supplies the real log; the
// sample base creates it through the factory installed here.

#include "datafiles/CCoordSubset.h"
#include "datafiles/ReportRows.h"
#include "foundation/CTimeStamp.h"

#include <functional>
#include <memory>

class CSampleBase;
namespace ui {
class IWindow;
}

class CSampleLogBase : public CCoordSubset {
public:
    using CCoordSubset::CCoordSubset;
    // Adds an entry (an empty text is ignored) and tells the listeners.
    virtual void AddEntry(const CTimeStamp& time, const CStr& text) = 0;
    // The log as a plain report table (a standard table with headings);
    // the report side makes it a table item. The default, a table without
    // columns, adds nothing.
    virtual SReportTable GetReportTable() const { return SReportTable{}; }
    // Asks the user for a comment and adds it as an entry; false when
    // cancelled or empty, and for a log that takes no comments (this one).
    virtual bool AddEntryByDialog(ui::IWindow* parent)
    {
        (void)parent;
        return false;
    }
};

using SampleLogFactory = std::function<std::shared_ptr<CSampleLogBase>(CSampleBase& sample)>;
void SetSampleLogFactory(SampleLogFactory factory);
