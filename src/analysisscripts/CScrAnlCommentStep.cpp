/*
 * Reads, writes and words the comment step, whose text both the step list and the printed listing
 * show.
 */
#include "analysisscripts/CScrAnlCommentStep.h"

#include "foundation/CFormat.h"

bool CScrAnlCommentStep::ReadBody(std::istream& is)
{
    // Records before version 2 hold a fixed 64-character field; WriteBody writes the newer form.
    if (GetVersionByte() >= 2)
        Text.Read(is);
    else
        scrstep::ReadFixedText(is, Text, kTextLength);
    return static_cast<bool>(is);
}

bool CScrAnlCommentStep::WriteBody(std::ostream& os) const
{
    Text.Write(os);
    return static_cast<bool>(os);
}

CStr CScrAnlCommentStep::GetListText() const
{
    return FormatFromResource(30103) % Text;
}

CStr CScrAnlCommentStep::GetReportText() const
{
    return FormatFromText(u"Comment: %s") % GetListText();
}
