#pragma once
// CUDRScript: the job that runs one report script (on the interpreter
// thread, in the helper process) and reads its results back.
//
// A run ends in one of three ways, which callers tell apart:
// - success: Run is true, the error text empty, the output list holds the
//   graphs, tables and summaries the script made;
// - script error: Run is false and the error text holds the Python
//   traceback (lines ending in CR LF), or our own text when the helper
//   timed out, was cancelled or died; when a result of the wrong shape
//   stopped the read-back, the results read before it stay in the list;
// - script complaint: Run is false, the error text empty, and the output
//   list ends with one output record of what the script printed (it wrote
//   to its standard error without raising).
// The script goes to Python as UTF-8, so any character survives.

#include <memory>
#include <string>

#include "foundation/CStr.h"
#include "userreports/CPyManager.h"
#include "userreports/UDRControls.h"
#include "userreports/UDRResults.h"

class CUDRScript : public CPyScriptBase {
public:
    CUDRScript(std::shared_ptr<CUDRSubReport> output, const CStr& titlePrefix, const CStr& script);

    bool Run(IPyHost& host) override;
    void OnSucceeded() override { SignalDone(); }
    void OnFailed() override { SignalDone(); }
    void SignalDone() { m_done.Set(); }

    // The data type handed to the script as "DataType".
    virtual CStr GetDataType() const = 0;
    // Fills the params dictionary; false stops the run before the script.
    virtual bool FillParams(pywire::SValue& params) = 0;

    // Read by the poster after the wait.
    CStr GetErrorText() const { return m_errorText; }
    CPyJobSignal& GetSignal() { return m_done; }
    const std::shared_ptr<CUDRSubReport>& GetOutput() const { return m_output; }
    const SUDRControlSet& GetFirstControls() const { return m_firstControls; }
    const SUDRControlSet& GetFurtherControls() const { return m_furtherControls; }

private:
    void TakeResults(const pywire::SReply& reply);

    std::shared_ptr<CUDRSubReport> m_output;
    CStr m_titlePrefix;
    CStr m_script;
    CStr m_errorText;
    CPyJobSignal m_done;
    SUDRControlSet m_firstControls;
    SUDRControlSet m_furtherControls;
};

// Posts the job and waits for it (WaitForPyJob); shows nothing itself.
void RunUDRJob(const std::shared_ptr<CUDRScript>& job);
