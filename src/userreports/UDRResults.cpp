/*
 * Reads an entry by its first set pointer, tested in the same order for kind and title, so both
 * describe the same record.
 */
#include "userreports/UDRResults.h"

int SUDRResult::GetKind() const
{
    if (output)
        return kOutput;
    if (graph)
        return kGraph;
    if (table)
        return kTable;
    if (summary)
        return kSummary;
    return kEmpty;
}

CStr SUDRResult::GetTitle() const
{
    if (output)
        return output->title;
    if (graph)
        return graph->title;
    if (table)
        return table->title;
    if (summary)
        return summary->title;
    return CStr();
}
