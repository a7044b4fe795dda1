/*
 * Sends one report script with its parameters to the Python helper and appends what comes back to
 * a result list its creator may share. Run executes on the interpreter thread; it builds the
 * request, exchanges it through the host and sorts the reply by status, with TakeResults carrying
 * graphs, tables and summaries across. RunUDRJob is the poster's side: it queues the job and waits
 * for its signal, after which the list and the error text can be read.
 */
#include "userreports/CUDRScript.h"

using pywire::SValue;

// A null output gets a fresh list, so m_output can be used without a check.
CUDRScript::CUDRScript(std::shared_ptr<CUDRSubReport> output, const CStr& titlePrefix, const CStr& script)
    : m_output(output ? std::move(output) : std::make_shared<CUDRSubReport>()), m_titlePrefix(titlePrefix),
      m_script(script)
{
}

bool CUDRScript::Run(IPyHost& host)
{
    pywire::SRequest request;
    request.kind = pywire::ERequest::kRun;
    request.script = m_script.ToUtf8();
    request.params = SValue::Dict();
    request.params.Set("DataType", SValue::Str(GetDataType().ToUtf8()));
    // Parameters that cannot be filled fail the job before the helper is asked, and Run itself
    // leaves m_errorText as it was.
    if (!FillParams(request.params))
        return false;
    pywire::SReply reply;
    std::string failure;
    if (host.Exchange(request, reply, failure) != IPyHost::EResult::kOk) {
        m_errorText = CStr::FromUtf8(failure);
        return false;
    }
    switch (reply.status) {
    case pywire::EStatus::kSucceeded: {
        TakeResults(reply);
        std::string error;
        // The results are already in the list by now: control sets that cannot be read fail the
        // job but do not take them back.
        ReadUDRControlSets(reply.controls, m_firstControls, m_furtherControls, error);
        if (!error.empty()) {
            m_errorText = CStr::FromUtf8(error);
            return false;
        }
        return true;
    }
    case pywire::EStatus::kScriptError:
        // A result of the wrong shape ends the read-back where it stands:
        // what was read before it stays in the list, beside the traceback.
        TakeResults(reply);
        m_errorText = CStr::FromUtf8(reply.errorText);
        return false;
    // CPyManager's host turns this status into kDied, so with it the job has already failed at the
    // exchange above.
    case pywire::EStatus::kEnded: m_errorText = CStr::FromUtf8(reply.errorText); return false;
    case pywire::EStatus::kComplaint: {
        auto out = std::make_shared<SUDROutput>();
        out->title = m_titlePrefix + CStr(3070);
        out->standardOutput = CStr::FromUtf8(reply.standardOutput);
        out->standardError = CStr::FromUtf8(reply.standardError);
        out->message = CStr::FromUtf8(reply.standardOutput + reply.standardError + reply.lastError);
        SUDRResult entry;
        entry.output = std::move(out);
        m_output->push_back(std::move(entry));
        return false;
    }
    case pywire::EStatus::kInitRefused:
        return false;
    }
    return false;
}

// Appends without clearing, in a fixed order: two graphs and one table added to an empty list take
// places 0 and 1, then 2, whichever the script made first. Each entry gets just one of its
// pointers set.
void CUDRScript::TakeResults(const pywire::SReply& reply)
{
    const auto text = [](const std::string& s) { return CStr::FromUtf8(s); };
    // Filled by position, so the order must match SUDRRange: both auto flags, then both limits.
    const auto range = [](const pywire::SRange& r) { return SUDRRange{r.lowAuto, r.highAuto, r.low, r.high}; };
    for (const pywire::SGraph& g : reply.graphs) {
        auto graph = std::make_shared<SUDRGraph>();
        graph->title = m_titlePrefix + text(g.title);
        graph->xLabel = text(g.xLabel);
        graph->yLabel = text(g.yLabel);
        graph->yyLabel = text(g.yyLabel);
        graph->xBarsId = text(g.xBarsId);
        graph->xLinear = g.xLinear;
        graph->yLinear = g.yLinear;
        graph->yyLinear = g.yyLinear;
        graph->xRange = range(g.xRange);
        graph->yRange = range(g.yRange);
        graph->yyRange = range(g.yyRange);
        for (const pywire::SCurve& c : g.curves)
            graph->curves.push_back(SUDRCurve{text(c.name), c.leftAxis, c.color, c.lineStyle, c.marker, c.graphType,
                                              c.smoothed, c.points});
        SUDRResult entry;
        entry.graph = std::move(graph);
        m_output->push_back(std::move(entry));
    }
    for (const pywire::STable& t : reply.tables) {
        auto table = std::make_shared<SUDRTable>();
        table->title = m_titlePrefix + text(t.title);
        for (const pywire::SSubTable& s : t.tables) {
            SUDRSubTable sub;
            sub.name = text(s.name);
            // Cells are kept by column, so columns[1][2] is the third cell of the second column;
            // lengths may differ, and nothing here pads them.
            for (const auto& column : s.columns) {
                std::vector<CStr> cells;
                for (const std::string& cell : column)
                    cells.push_back(text(cell));
                sub.columns.push_back(std::move(cells));
            }
            table->tables.push_back(std::move(sub));
        }
        SUDRResult entry;
        entry.table = std::move(table);
        m_output->push_back(std::move(entry));
    }
    for (const pywire::SSummary& s : reply.summaries) {
        auto summary = std::make_shared<SUDRSummary>();
        summary->title = m_titlePrefix + text(s.title);
        for (const pywire::SSection& section : s.sections) {
            SUDRSummarySection out;
            out.name = text(section.name);
            for (const auto& [label, value] : section.rows)
                out.rows.emplace_back(text(label), text(value));
            summary->sections.push_back(std::move(out));
        }
        SUDRResult entry;
        entry.summary = std::move(summary);
        m_output->push_back(std::move(entry));
    }
}

void RunUDRJob(const std::shared_ptr<CUDRScript>& job)
{
    if (!job)
        return;
    CPyManager::Instance().PostJob(job);
    WaitForPyJob(job->GetSignal());
}
