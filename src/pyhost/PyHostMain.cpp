// porosa_pyhost: the helper process that runs user-defined report scripts.
//
// The program starts it on the first script run and keeps it; it talks to
// it over one socket handed in as file descriptor 3 (its standard input,
// output and error are /dev/null). Each request is one frame (PyWire.h):
// a probe (do numpy and scipy import?) or a run (a script and its params);
// each reply carries its request's number.
//
// The helper itself never runs a script. It starts the interpreter, imports
// NumPy and SciPy and compiles the support module once, and then forks a
// worker for every run: the worker starts from that clean state, so nothing
// one script changes (builtins, NumPy, the working folder, the module)
// reaches the next. The worker executes the support module's code afresh
// as the module "zul", calls zul._Initialize with four new lists and the
// params, executes the script in a dictionary holding only "__builtins__",
// reads the results back into the wire records and hands them to the helper
// over a pipe of its own. A Python error never leaves a run: it becomes the
// reply's traceback text, its lines ending in CR LF.
//
// The helper gets no channel with its start: from the exec until it is not
// dumpable, any process of the same user could copy its descriptors. It
// makes itself non-dumpable before any library's initialisation runs (the
// executable's pre-initialisation array), then makes the channel, a socket
// pair, itself and sends one end to the program over the start socket
// handed in on descriptor 3, which it then closes; the program takes only a
// channel made by the helper's own process while nobody traced it.
//
// The program's socket is out of a script's reach: the helper keeps it on
// a descriptor nobody is told of, close-on-exec, and the worker closes it
// before anything else. A script can write what it likes
// to its own pipe, which spoils its own result and nothing more.
//
// The program runs the helper in a sandbox (userreports/ScriptSandbox.h)
// where it is process 1 of a PID namespace of its own: a script cannot
// signal it, sees no process outside, and when the helper ends the kernel
// ends everything in the namespace. The helper is also a child subreaper:
// whatever a script starts stays below it even after setsid() and a double
// fork. When a run ends (its reply read,
// or the worker gone) the helper ends every process below it; at a time
// limit the program does the same before it kills the helper.
//
// The interpreter is configured isolated (no PYTHON* variables, no user
// site folder) and is never finalised: the helper ends when the program
// closes the socket, or is killed by the program.

// pybind11 comes before anything else (it includes Python.h first).
#include <pybind11/embed.h>

#include "userreports/ProcessTree.h"
#include "userreports/PyWire.h"

#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace py = pybind11;
using namespace pywire;

// The support module's source, generated from src/userreports/python.
extern const char* const kZulSource;

namespace {

// The descriptor the program hands the start socket in on.
constexpr int kStartSocket = 3;
int g_channel = -1;

bool ReadAll(int fd, char* data, std::size_t n)
{
    while (n > 0) {
        const ssize_t got = ::read(fd, data, n);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const std::string& bytes)
{
    const char* p = bytes.data();
    std::size_t n = bytes.size();
    while (n > 0) {
        const ssize_t put = ::write(fd, p, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        p += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}

bool ReadFrame(std::string& frame, std::uint64_t& id)
{
    unsigned char head[kFrameHeadSize];
    if (!ReadAll(g_channel, reinterpret_cast<char*>(head), kFrameHeadSize))
        return false;
    std::uint32_t n = 0;
    ReadFrameHead(head, n, id);
    if (n > kMaxFrame)
        return false;
    frame.assign(n, '\0');
    return ReadAll(g_channel, frame.data(), n);
}

bool WriteFrame(int fd, const std::string& payload, std::uint64_t id)
{
    return WriteAll(fd, FrameHead(static_cast<std::uint32_t>(payload.size()), id) + payload);
}

// ---- value trees

py::object ToPython(const SValue& v)
{
    switch (v.kind) {
    case SValue::kNone: return py::none();
    case SValue::kBool: return py::bool_(v.b);
    case SValue::kInt: return py::int_(v.i);
    case SValue::kFloat: return py::float_(v.f);
    case SValue::kStr: return py::str(v.s);
    case SValue::kList: {
        py::list list;
        for (const SValue& item : v.items)
            list.append(ToPython(item));
        return list;
    }
    case SValue::kTuple: {
        py::tuple tuple(v.items.size());
        for (std::size_t k = 0; k < v.items.size(); ++k)
            tuple[k] = ToPython(v.items[k]);
        return tuple;
    }
    case SValue::kDict: {
        py::dict dict;
        for (const auto& [key, item] : v.entries)
            dict[ToPython(key)] = ToPython(item);
        return dict;
    }
    }
    return py::none();
}

// What the script left in the controls list, as a plain tree; anything
// that is not a plain value becomes its text.
SValue FromPython(const py::handle& o, int depth)
{
    if (depth > kMaxDepth || o.is_none())
        return SValue::None();
    if (py::isinstance<py::bool_>(o))
        return SValue::Bool(o.cast<bool>());
    if (py::isinstance<py::int_>(o)) {
        const long long v = PyLong_AsLongLong(o.ptr());
        if (PyErr_Occurred()) {
            PyErr_Clear();
            return SValue::Str(py::str(o).cast<std::string>());
        }
        return SValue::Int(v);
    }
    if (py::isinstance<py::float_>(o))
        return SValue::Float(o.cast<double>());
    if (py::isinstance<py::str>(o))
        return SValue::Str(o.cast<std::string>());
    if (py::isinstance<py::dict>(o)) {
        SValue d = SValue::Dict();
        for (auto item : o.cast<py::dict>())
            d.Set(FromPython(item.first, depth + 1), FromPython(item.second, depth + 1));
        return d;
    }
    if (py::isinstance<py::list>(o) || py::isinstance<py::tuple>(o)) {
        std::vector<SValue> items;
        for (auto item : o)
            items.push_back(FromPython(item, depth + 1));
        return py::isinstance<py::tuple>(o) ? SValue::Tuple(std::move(items)) : SValue::List(std::move(items));
    }
    return SValue::Str(py::str(o).cast<std::string>());
}

// ---- read-back conversions: a value of the wrong type raises TypeError,
// which ends the run as a script error.

std::string Text(const py::handle& o, const char* key)
{
    if (!py::isinstance<py::str>(o))
        throw py::type_error(std::string("expected text for '") + key + "', got " +
                             std::string(py::str(o.get_type().attr("__name__"))));
    return o.cast<std::string>();
}

bool Flag(const py::handle& o, const char* key)
{
    if (!py::isinstance<py::bool_>(o) && !py::isinstance<py::int_>(o))
        throw py::type_error(std::string("expected a flag for '") + key + "', got " +
                             std::string(py::str(o.get_type().attr("__name__"))));
    return PyObject_IsTrue(o.ptr()) == 1;
}

long long Integer(const py::handle& o, const char* key)
{
    if (!py::isinstance<py::int_>(o))
        throw py::type_error(std::string("expected an integer for '") + key + "', got " +
                             std::string(py::str(o.get_type().attr("__name__"))));
    const long long v = PyLong_AsLongLong(o.ptr());
    if (PyErr_Occurred())
        throw py::error_already_set();
    return v;
}

double Float(const py::handle& o)
{
    const double v = PyFloat_AsDouble(o.ptr());
    if (PyErr_Occurred())
        throw py::error_already_set();
    return v;
}

// A member that converts to a float sets the bound; anything else (None)
// leaves it automatic.
void Bound(const py::handle& o, bool& automatic, double& value)
{
    const double v = PyFloat_AsDouble(o.ptr());
    if (PyErr_Occurred()) {
        PyErr_Clear();
        return;
    }
    automatic = false;
    value = v;
}

SRange Range(const py::tuple& t)
{
    if (t.size() < 2)
        throw py::index_error("a range needs two members");
    SRange r;
    Bound(t[0], r.lowAuto, r.low);
    Bound(t[1], r.highAuto, r.high);
    return r;
}

void ReadGraphs(const py::list& list, SReply& reply)
{
    for (std::size_t k = 0; k < py::len(list); ++k) {
        py::dict d(list[k]);
        if (py::len(d) == 0)
            continue;
        SGraph g;
        g.title = Text(d["title"], "title");
        g.xLabel = Text(d["xlabel"], "xlabel");
        g.yLabel = Text(d["ylabel"], "ylabel");
        g.yyLabel = Text(d["yylabel"], "yylabel");
        g.xBarsId = Text(d["xbars_id"], "xbars_id");
        g.xLinear = Flag(d["xlinear"], "xlinear");
        g.yLinear = Flag(d["ylinear"], "ylinear");
        g.yyLinear = Flag(d["yylinear"], "yylinear");
        // Every key is read and shaped before the content decides whether
        // the entry is kept, so a range that is no sequence fails the run
        // even for an entry skipped for lack of a title.
        py::tuple xr(d["xrange"]), yr(d["yrange"]), yyr(d["yyrange"]);
        py::list curves(d["graph"]);
        if (g.title.empty() || g.xLabel.empty() || g.yLabel.empty() || py::len(curves) == 0)
            continue;
        g.xRange = Range(xr);
        g.yRange = Range(yr);
        g.yyRange = Range(yyr);
        bool anyPoint = false;
        for (std::size_t c = 0; c < py::len(curves); ++c) {
            py::dict cd(curves[c]);
            if (py::len(cd) == 0)
                continue;
            SCurve curve;
            curve.name = Text(cd["name"], "name");
            py::list x(cd["x"]), y(cd["y"]);
            curve.leftAxis = Flag(cd["yaxis"], "yaxis");
            const long long color = Integer(cd["color"], "color");
            const long long style = Integer(cd["linestyle"], "linestyle");
            const long long marker = Integer(cd["marker"], "marker");
            const long long type = Integer(cd["graphtype"], "graphtype");
            curve.smoothed = !Flag(cd["lininterp"], "lininterp");
            if (curve.name.empty() || py::len(x) == 0 || py::len(y) == 0)
                continue;
            // Any negative colour is automatic, kept as given: the report
            // tells -1 (the first curve's colour toned down) from the others.
            // A colour past 24 bits keeps only its red, green and blue.
            if (color < 0)
                curve.color = color >= INT32_MIN ? static_cast<std::int32_t>(color) : -1;
            else
                curve.color = static_cast<std::int32_t>(color & 0xFFFFFF);
            curve.lineStyle = style >= 0 && style <= 4 ? static_cast<std::int32_t>(style) : 0;
            curve.marker = static_cast<std::uint8_t>(marker >= 0 && marker <= 10 ? marker : 10);
            curve.graphType = static_cast<std::uint8_t>(type >= 0 && type <= 3 ? type : 3);
            for (std::size_t p = 0; p < py::len(x) && p < py::len(y); ++p)
                curve.points.emplace_back(Float(x[p]), Float(y[p]));
            anyPoint = anyPoint || !curve.points.empty();
            if (g.curves.size() == kMaxCurves)
                throw py::value_error("a graph holds more curves than the support module allows");
            g.curves.push_back(std::move(curve));
        }
        if (!anyPoint)
            continue;
        if (reply.graphs.size() == kMaxGraphs)
            throw py::value_error("more graphical reports than the support module allows");
        reply.graphs.push_back(std::move(g));
    }
}

void ReadTables(const py::list& list, SReply& reply)
{
    for (std::size_t k = 0; k < py::len(list); ++k) {
        py::dict d(list[k]);
        if (py::len(d) == 0)
            continue;
        STable t;
        t.title = Text(d["title"], "title");
        py::list subs(d["tables"]);
        if (t.title.empty() || py::len(subs) == 0)
            continue;
        bool anyCell = false;
        for (std::size_t s = 0; s < py::len(subs); ++s) {
            py::dict sd(subs[s]);
            if (py::len(sd) == 0)
                continue;
            std::string name = Text(sd["name"], "name");
            py::list columns(sd["columns"]);
            if (name.empty() || py::len(columns) == 0)
                continue;
            SSubTable sub;
            sub.name = std::move(name);
            for (std::size_t c = 0; c < py::len(columns); ++c) {
                py::list column(columns[c]);
                if (py::len(column) == 0)
                    continue;
                std::vector<std::string> cells;
                for (std::size_t v = 0; v < py::len(column); ++v)
                    cells.push_back(Text(column[v], "columns"));
                anyCell = true;
                if (sub.columns.size() == kMaxColumns || cells.size() > kMaxColumnValues + 1)
                    throw py::value_error("a table larger than the support module allows");
                sub.columns.push_back(std::move(cells));
            }
            if (t.tables.size() == kMaxParts)
                throw py::value_error("too many tables in a tabular report");
            t.tables.push_back(std::move(sub));
        }
        if (!anyCell)
            continue;
        if (reply.tables.size() == kMaxTables)
            throw py::value_error("more tabular reports than the support module allows");
        reply.tables.push_back(std::move(t));
    }
}

void ReadSummaries(const py::list& list, SReply& reply)
{
    for (std::size_t k = 0; k < py::len(list); ++k) {
        py::dict d(list[k]);
        if (py::len(d) == 0)
            continue;
        SSummary s;
        s.title = Text(d["title"], "title");
        py::list sections(d["summaries"]);
        if (s.title.empty() || py::len(sections) == 0)
            continue;
        for (std::size_t n = 0; n < py::len(sections); ++n) {
            py::dict sd(sections[n]);
            if (py::len(sd) == 0)
                continue;
            std::string name = Text(sd["name"], "name");
            py::list labels(sd["labels"]), values(sd["values"]);
            if (name.empty() || py::len(labels) == 0 || py::len(values) == 0)
                continue;
            SSection section;
            section.name = std::move(name);
            for (std::size_t r = 0; r < py::len(labels) && r < py::len(values); ++r)
                section.rows.emplace_back(Text(labels[r], "labels"), Text(values[r], "values"));
            if (section.rows.size() > kMaxSummaryRows || s.sections.size() == kMaxParts)
                throw py::value_error("a summary larger than the support module allows");
            s.sections.push_back(std::move(section));
        }
        if (s.sections.empty())
            continue;
        if (reply.summaries.size() == kMaxSummaries)
            throw py::value_error("more summary reports than the support module allows");
        reply.summaries.push_back(std::move(s));
    }
}

std::string CrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// The pending Python error as the traceback module formats it.
std::string FormatError(py::error_already_set& e)
{
    try {
        py::module_ traceback = py::module_::import("traceback");
        py::object type = e.type() ? py::reinterpret_borrow<py::object>(e.type()) : py::none();
        py::object value = e.value() ? py::reinterpret_borrow<py::object>(e.value()) : py::none();
        py::object trace = e.trace() ? py::reinterpret_borrow<py::object>(e.trace()) : py::none();
        py::list lines(traceback.attr("format_exception")(type, value, trace));
        return CrLf(py::str("").attr("join")(lines).cast<std::string>());
    } catch (...) {
        PyErr_Clear();
        return "UDR - Error while attempting to create error message.";
    }
}

std::string Captured(const py::module_& zul, const char* name)
{
    py::object stream = zul.attr(name);
    if (!PyObject_IsTrue(stream.ptr()))
        return {};
    py::object value = stream.attr("getvalue")();
    if (!py::isinstance<py::str>(value))
        return {};
    return value.cast<std::string>();
}

void Run(const SRequest& request, const py::object& zulCode, SReply& reply)
{
    try {
        try {
            py::list graphs, tables, summaries, controls;
            py::object params = ToPython(request.params);
            py::module_ sys = py::module_::import("sys");
            py::dict modules = sys.attr("modules");
            if (modules.contains("zul"))
                PyDict_DelItemString(modules.ptr(), "zul");
            PyObject* made = PyImport_ExecCodeModule("zul", zulCode.ptr());
            if (!made)
                throw py::error_already_set();
            py::module_ zul = py::reinterpret_steal<py::module_>(made);
            py::object result = zul.attr("_Initialize")(graphs, tables, summaries, controls, params);
            if (result.equal(py::int_(0))) {
                reply.status = EStatus::kInitRefused;
                return;
            }
            py::dict globals;
            globals["__builtins__"] = zul.attr("__dict__")["__builtins__"];
            py::module_ builtins = py::module_::import("builtins");
            py::object code = builtins.attr("compile")(py::str(request.script), "<script>", "exec");
            builtins.attr("exec")(code, globals, globals);
            reply.standardOutput = CapOutputText(Captured(zul, "_stdout"));
            reply.standardError = CapOutputText(Captured(zul, "_stderr"));
            if (!reply.standardError.empty()) {
                // The module's last error counts only with an error pending,
                // which ends a run on the error path instead.
                reply.status = EStatus::kComplaint;
                return;
            }
            ReadGraphs(graphs, reply);
            ReadTables(tables, reply);
            ReadSummaries(summaries, reply);
            reply.controls = FromPython(controls, 0);
            reply.status = EStatus::kSucceeded;
        } catch (py::builtin_exception& e) {
            // Our own conversion refusals become Python errors with a traceback.
            e.set_error();
            throw py::error_already_set();
        }
    } catch (py::error_already_set& e) {
        // The graphs, tables and summaries read before a failing one go
        // with the traceback: the program keeps them.
        reply.status = EStatus::kScriptError;
        reply.errorText = CapOutputText(FormatError(e));
        PyErr_Clear();
    }
}

bool Imports(const char* name)
{
    try {
        py::module_::import(name);
        return true;
    } catch (...) {
        PyErr_Clear();
        return false;
    }
}

// Ends every process below the helper: the finished worker and whatever the
// script started, also what left its group and session.
void EndEverythingBelow()
{
    for (int round = 0; round < 2000; ++round) {
        pid_t got = 0;
        do
            got = ::waitpid(-1, nullptr, WNOHANG);
        while (got > 0 || (got < 0 && errno == EINTR));
        if (got < 0) // ECHILD: nothing is left below
            return;
        for (pid_t pid : proctree::LiveDescendants(::getpid()))
            ::kill(pid, SIGKILL);
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
}

// The worker: runs the script from the helper's clean state and writes its
// reply to the pipe. Never returns.
[[noreturn]] void Work(const SRequest& request, const py::object& zulCode, int pipe)
{
    ::close(g_channel);
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    SReply reply;
    Run(request, zulCode, reply);
    const bool written = WriteFrame(pipe, EncodeReply(reply), 0);
    ::_exit(written ? 0 : 4);
}

// Reads the worker's one frame until it is whole, the pipe ends or the
// worker ends; status gets the worker's end when it was seen.
bool ReadWorkerFrame(int pipe, pid_t worker, std::string& payload, bool& ended, int& status)
{
    std::string bytes;
    std::uint32_t length = 0;
    std::uint64_t id = 0;
    bool haveHead = false;
    char buffer[65536];
    for (;;) {
        pollfd p{pipe, POLLIN, 0};
        const int ready = ::poll(&p, 1, ended ? 0 : 50);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready > 0) {
            const ssize_t got = ::read(pipe, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            bytes.append(buffer, static_cast<std::size_t>(got));
            if (!haveHead && bytes.size() >= kFrameHeadSize) {
                ReadFrameHead(reinterpret_cast<const unsigned char*>(bytes.data()), length, id);
                if (length > kMaxFrame)
                    return false;
                haveHead = true;
            }
            if (haveHead && bytes.size() >= kFrameHeadSize + length) {
                payload = bytes.substr(kFrameHeadSize, length);
                return true;
            }
            continue;
        }
        if (ended)
            return false;
        // Nothing to read: a worker that has ended while something it
        // started holds the pipe open has no reply coming.
        if (::waitpid(worker, &status, WNOHANG) == worker)
            ended = true;
    }
}

// One run in a worker of its own; the reply's bytes for the program.
std::string RunInWorker(const SRequest& request, const py::object& zulCode)
{
    SReply failed;
    failed.status = EStatus::kEnded;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
        failed.errorText = std::string("no pipe to a worker: ") + std::strerror(errno);
        return EncodeReply(failed);
    }
    PyOS_BeforeFork();
    const pid_t worker = ::fork();
    if (worker == 0) {
        PyOS_AfterFork_Child();
        ::close(pipe[0]);
        Work(request, zulCode, pipe[1]);
    }
    PyOS_AfterFork_Parent();
    ::close(pipe[1]);
    if (worker < 0) {
        ::close(pipe[0]);
        failed.errorText = std::string("no worker: ") + std::strerror(errno);
        return EncodeReply(failed);
    }
    std::string payload;
    bool ended = false;
    int status = 0;
    const bool whole = ReadWorkerFrame(pipe[0], worker, payload, ended, status);
    ::close(pipe[0]);
    ::kill(-worker, SIGKILL);
    ::kill(worker, SIGKILL);
    if (!ended)
        while (::waitpid(worker, &status, 0) < 0 && errno == EINTR) {
        }
    EndEverythingBelow();
    // The worker's reply is the script's own: checked here, so that a script
    // that wrote its own frame spoils its result and not the helper.
    SReply reply;
    std::string why;
    if (whole && DecodeReply(payload, reply, why))
        return payload;
    failed.errorText = whole ? "its reply could not be read: " + why : proctree::DescribeEnd(status);
    return EncodeReply(failed);
}

// Not dumpable, before any library's initialisation: a script runs as the
// same user, and a dumpable helper could be traced by it or have its
// descriptors copied. The workers inherit it.
void BecomeNonDumpable(int, char**, char**)
{
    ::prctl(PR_SET_DUMPABLE, 0);
}

// The channel to the program, made now that the helper cannot be traced:
// one end is sent to the program over the start socket, the other kept on
// a descriptor a script is not told of, closed on exec.
bool MakeChannel()
{
    if (::prctl(PR_GET_DUMPABLE) != 0)
        return false;
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return false;
    char byte = 'c';
    iovec data{&byte, 1};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message{};
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = SCM_RIGHTS;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &pair[1], sizeof(int));
    ssize_t sent = 0;
    do
        sent = ::sendmsg(kStartSocket, &message, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    ::close(pair[1]);
    ::close(kStartSocket);
    if (sent != 1)
        return false;
    g_channel = ::fcntl(pair[0], F_DUPFD_CLOEXEC, 100);
    ::close(pair[0]);
    return g_channel >= 0;
}

} // namespace

__attribute__((section(".preinit_array"), used)) static void (*const g_beforeLibraries)(int, char**,
                                                                                        char**) = &BecomeNonDumpable;

int main()
{
    // Nothing but the start socket is the helper's: whatever else the
    // sandbox left open goes.
    ::close_range(kStartSocket + 1, ~0U, 0);
    if (!MakeChannel())
        return 2;
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    PyConfig config;
    PyConfig_InitIsolatedConfig(&config);
    config.install_signal_handlers = 0;
    // The site module still adds the system's dist-packages (NumPy, SciPy);
    // the isolated configuration leaves out the user's own site folder.
    config.site_import = 1;
    PyStatus status = PyConfig_SetBytesString(&config, &config.program_name, "porosa_pyhost");
    if (PyStatus_Exception(status))
        return 2;
    py::initialize_interpreter(&config, 0, nullptr, false);
    PyConfig_Clear(&config);

    // Imported and compiled once, before any script: every worker starts
    // with them ready and unchanged.
    const bool hasNumpy = Imports("numpy");
    const bool hasScipy = Imports("scipy");
    py::object zulCode;
    try {
        zulCode = py::module_::import("builtins").attr("compile")(py::str(kZulSource), "zul", "exec");
    } catch (py::error_already_set&) {
        PyErr_Clear();
    }

    std::string frame;
    std::uint64_t id = 0;
    while (ReadFrame(frame, id)) {
        SRequest request;
        std::string why;
        if (!DecodeRequest(frame, request, why))
            return 3;
        std::string reply;
        if (request.kind == ERequest::kProbe) {
            SReply probe;
            probe.hasNumpy = hasNumpy;
            probe.hasScipy = hasScipy;
            reply = EncodeReply(probe);
        } else if (!zulCode) {
            SReply failed;
            failed.status = EStatus::kScriptError;
            failed.errorText = "The support module zul could not be compiled.\r\n";
            reply = EncodeReply(failed);
        } else {
            reply = RunInWorker(request, zulCode);
        }
        if (!WriteFrame(g_channel, reply, id))
            return 4;
    }
    // The interpreter is never finalised: the process simply ends.
    std::fflush(nullptr);
    ::_exit(0);
}
