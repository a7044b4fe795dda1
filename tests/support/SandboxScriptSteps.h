#pragma once
// The steps the sandbox tests take around a report script run by the Python
// helper in a child process: the run request, and the pipe through which
// the child tells the test what the script achieved.

#include "userreports/PyWire.h"

#include <cstddef>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace test {

// A request to run script on an empty physisorption sample.
inline pywire::SRequest SandboxRunRequest(const std::string& script)
{
    pywire::SRequest request;
    request.kind = pywire::ERequest::kRun;
    request.script = script;
    request.params = pywire::SValue::Dict();
    request.params.Set("DataType", pywire::SValue::Str("Physisorption"));
    request.params.Set("SampleInfo", pywire::SValue::Dict());
    return request;
}

// Writes all of text to fd.
inline void TellPipe(int fd, const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n <= 0)
            return;
        at += static_cast<std::size_t>(n);
    }
}

// All that fd gives until its end.
inline std::string ReadPipeToEnd(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

} // namespace test
