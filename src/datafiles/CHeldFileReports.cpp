/*
 * Links the holders of one thread into a stack: t_innermost is the top and m_outer the next one
 * down, so holders must end in reverse order of creation, as local variables do.
 */
#include "datafiles/CHeldFileReports.h"

#include "foundation/CUserMessage.h"

namespace {

thread_local CHeldFileReports* t_innermost = nullptr;

} // namespace

CHeldFileReports::CHeldFileReports() : m_outer(t_innermost)
{
    t_innermost = this;
}

CHeldFileReports::~CHeldFileReports()
{
    // Unlinked first, so that Hold passes the texts to the outer holder and not back into the list
    // being walked.
    t_innermost = m_outer;
    // An outer holder's caller may still tell the failure.
    for (const CStr& text : m_texts)
        if (!Hold(text))
            CUserMessage::ShowError(text);
}

void CHeldFileReports::Log()
{
    for (const CStr& text : m_texts)
        CUserMessage::LogText(text);
    m_texts.clear();
}

bool CHeldFileReports::Hold(const CStr& text)
{
    if (!t_innermost)
        return false;
    t_innermost->m_texts.push_back(text);
    return true;
}
