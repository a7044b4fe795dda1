#include "app/CMainJob.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>

#include "app/CDemoRunReport.h"
#include "app/CUnitLinkChoice.h"
#include "app/DemoJobTexts.h"
#include "foundation/CFormat.h"
#include "foundation/CUserMessage.h"
#include "link/CCommPhysicalTCP.h"
#include "link/CDemoPhysical5130.h"

namespace {

constexpr int kTextNoAddress = 38322;
constexpr int kTextConnectFailed = 38327;
constexpr int kTextRunFailed = 38330;
constexpr int kTextOutputFailed = 38363;
constexpr int kTextClosedAtOnce = 38364;
constexpr int kTextSampleWritten = 38331;
constexpr int kTextReportWritten = 38332;
constexpr int kTextNotRecorded = 38333;
constexpr int kTextReportsWritten = 38334;

// Model designation the analyzer's probe expects.
constexpr const char* kAnalyzerModel = "5135";

// Ends the run when the TCP layer gives up on the analyzer, or when a
// connection closes before the analyzer answered anything on it (a peer that
// accepts and hangs up at once would otherwise be retried until the run's
// time-out).
class CTcpWatch : public CCommPhysicalTCPNotify {
public:
    CTcpWatch(CDemoAnalysisRun*& run, std::string address) : m_run(run), m_address(std::move(address)) {}
    void OnFailed(CCommPhysicalTCP*, int) override
    {
        if (m_run)
            m_run->Fail((FormatFromResource(kTextConnectFailed) % m_address).StrUtf8());
    }
    void OnConnected(CCommPhysicalTCP*) override { m_answersBefore = m_run ? m_run->GetAnswerCount() : 0; }
    void OnClosed(CCommPhysicalTCP*) override
    {
        if (m_run && m_run->GetAnswerCount() == m_answersBefore)
            m_run->Fail((FormatFromResource(kTextClosedAtOnce) % m_address).StrUtf8());
    }

private:
    CDemoAnalysisRun*& m_run;
    std::string m_address;
    int m_answersBefore = 0;
};

} // namespace

CMainJob::CMainJob(os::IEventLoop& loop, const os::CIniFile& settings, std::ostream& out, std::ostream& err)
    : m_loop(loop), m_settings(settings), m_out(out), m_err(err), m_analyzerPort(CCommPhysicalTCP::kDefaultPort)
{
}

void CMainJob::Print(const std::string& line)
{
    CUserMessage::LogText(CStr::FromUtf8(line));
    if (m_out) {
        errno = 0;
        m_out << line << '\n';
        m_out.flush();
        if (!m_out)
            m_outError = errno != 0 ? errno : EIO;
    } else if (m_outError == 0) {
        m_outError = EIO;
    }
}

int CMainJob::Failure(const std::string& message)
{
    const std::string line = (FormatFromResource(kTextRunFailed) % message).StrUtf8();
    m_err << "porosa: " << line << '\n';
    m_err.flush();
    CUserMessage::LogText(CStr::FromUtf8(line));
    return kFailed;
}

int CMainJob::Run()
{
    const CUnitLinkChoice unit = CUnitLinkChoice::FromSettings(m_settings, 1);
    auto progress = [this](const std::string& line) { Print(line); };

    if (m_path) {
        // A unit with nowhere to connect to is refused before anything runs.
        if (!unit.IsSimulated() && !unit.HasUsableAddress())
            return Failure((FormatFromResource(kTextNoAddress) % unit.unitNumber % unit.serial %
                            CUnitLinkChoice::SectionName(unit.unitNumber))
                               .StrUtf8());
        std::vector<SMeasuredPoint> points;
        SDemoRunFiles files;
        std::string why;
        if (!m_path->Run(m_loop, unit, m_run, progress, points, files, why))
            return Failure(why);
        return Finish(unit, points, &files);
    }

    // The physical layer lives longer than the run built on it, and its
    // watcher longer than the layer.
    CDemoAnalysisRun* current = nullptr;
    std::unique_ptr<CTcpWatch> watch;
    std::unique_ptr<CCommPhysical> physical;
    if (unit.IsSimulated()) {
        physical = std::make_unique<CDemoPhysical5130>(unit.unitNumber);
    } else {
        if (!unit.HasUsableAddress())
            return Failure((FormatFromResource(kTextNoAddress) % unit.unitNumber % unit.serial %
                            CUnitLinkChoice::SectionName(unit.unitNumber))
                               .StrUtf8());
        watch = std::make_unique<CTcpWatch>(current, unit.address);
        auto tcp = std::make_unique<CCommPhysicalTCP>(watch.get());
        tcp->Configure(kAnalyzerModel, unit.serial, unit.address, m_analyzerPort, unit.localAddress);
        Print((FormatFromResource(demotext::kConnecting) % unit.address % unit.unitNumber % unit.serial).StrUtf8());
        tcp->Start();
        physical = std::move(tcp);
    }

    std::vector<SMeasuredPoint> points;
    {
        CDemoAnalysisRun run(*physical, m_run, progress);
        current = &run;
        const bool ok = run.Run(m_loop);
        current = nullptr;
        if (!ok)
            return Failure(run.GetError());
        points = run.GetPoints();
    }
    return Finish(unit, points, nullptr);
}

int CMainJob::Finish(const CUnitLinkChoice& unit, const std::vector<SMeasuredPoint>& points,
                     const SDemoRunFiles* analysed)
{
    // The reports are written first: when they hold a BET result, the text
    // report prints it, so the lines and the PDF agree.
    SDemoRunFiles files;
    std::string why;
    bool kept = true;
    if (analysed) {
        files = *analysed;
        kept = m_path->WriteReports(files, why);
    } else if (m_recorder) {
        kept = m_recorder->Record(unit, m_run, points, files, why);
    }
    const CDemoRunReport report = kept && files.bet ? CDemoRunReport(unit, m_run.port, points, *files.bet, files.betLow,
                                                                     files.betHigh)
                                                    : CDemoRunReport(unit, m_run.port, points);
    for (const std::string& line : report.Lines())
        Print(line);
    if (analysed || m_recorder) {
        if (!kept)
            return Failure((FormatFromResource(kTextNotRecorded) % why).StrUtf8());
        std::string names;
        for (const std::string& name : files.reports)
            names += (names.empty() ? "" : ", ") + name;
        Print((FormatFromResource(kTextReportsWritten) % names).StrUtf8());
        Print((FormatFromResource(kTextSampleWritten) % files.sample).StrUtf8());
        Print((FormatFromResource(kTextReportWritten) % files.report).StrUtf8());
    }
    if (m_outError != 0) {
        // The report is in the program log, but whoever reads the output
        // did not get it: that is a failure, not a success.
        const std::string line = (FormatFromResource(kTextOutputFailed) % std::strerror(m_outError)).StrUtf8();
        m_err << line << '\n';
        m_err.flush();
        CUserMessage::LogText(CStr::FromUtf8(line));
        return kFailed;
    }
    return kSuccess;
}
