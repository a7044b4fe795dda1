// porosa_pyhost: the helper process that runs user-defined report scripts.
//
// The program starts it on the first script run and keeps it; it talks to
// it over one socket handed in as file descriptor 3 (its standard input,
// output and error are /dev/null). Each request is one frame (PyWire.h):
// a probe (do numpy and scipy import?) or a run (a script and its params).
// Each run executes the support module's compiled code afresh as the module
// "zul", calls zul._Initialize with four new lists and the params, executes
// the script in a dictionary holding only "__builtins__", and reads the
// results back into the wire records. A Python error never leaves a run:
// it becomes the reply's traceback text, its lines ending in CR LF.
//
// The interpreter is configured isolated (no PYTHON* variables, no user
// site folder) and is never finalised: the process ends when the program
// closes the socket, or is killed by the program at a time limit.

// pybind11 comes before anything else (it includes Python.h first).
#include <pybind11/embed.h>

#include "userreports/PyWire.h"

#include <cerrno>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace py = pybind11;
using namespace pywire;

// The support module's source, generated from src/userreports/python.
extern const char* const kZulSource;

namespace {

constexpr int kChannel = 3;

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

bool ReadFrame(std::string& frame)
{
    unsigned char head[4];
    if (!ReadAll(kChannel, reinterpret_cast<char*>(head), 4))
        return false;
    const std::uint32_t n = ReadFrameHeader(head);
    if (n > kMaxFrame)
        return false;
    frame.assign(n, '\0');
    return ReadAll(kChannel, frame.data(), n);
}

bool WriteFrame(const std::string& payload)
{
    return WriteAll(kChannel, FrameHeader(static_cast<std::uint32_t>(payload.size())) + payload);
}

// ---- value trees

py::object ToPython(const SValue& v)
{
    switch (v.kind) {
    case SValue::kNone:
        return py::none();
    case SValue::kBool:
        return py::bool_(v.b);
    case SValue::kInt:
        return py::int_(v.i);
    case SValue::kFloat:
        return py::float_(v.f);
    case SValue::kStr:
        return py::str(v.s);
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

SRange Range(const py::object& o)
{
    py::tuple t(o);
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
        py::object xr = d["xrange"], yr = d["yrange"], yyr = d["yyrange"];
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
            curve.color = color < 0 ? -1 : static_cast<std::int32_t>(color & 0xFFFFFF);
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
            reply.standardOutput = Captured(zul, "_stdout");
            reply.standardError = Captured(zul, "_stderr");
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
        reply.status = EStatus::kScriptError;
        reply.errorText = FormatError(e);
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

} // namespace

int main()
{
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

    // The support module is compiled once; each run executes the code afresh.
    py::object zulCode;
    try {
        zulCode = py::module_::import("builtins").attr("compile")(py::str(kZulSource), "zul", "exec");
    } catch (py::error_already_set&) {
        PyErr_Clear();
    }

    std::string frame;
    while (ReadFrame(frame)) {
        SRequest request;
        std::string why;
        if (!DecodeRequest(frame, request, why))
            return 3;
        SReply reply;
        if (request.kind == ERequest::kProbe) {
            reply.hasNumpy = Imports("numpy");
            reply.hasScipy = Imports("scipy");
        } else if (!zulCode) {
            reply.status = EStatus::kScriptError;
            reply.errorText = "The support module zul could not be compiled.\r\n";
        } else {
            Run(request, zulCode, reply);
        }
        if (!WriteFrame(EncodeReply(reply)))
            return 4;
    }
    // The interpreter is never finalised: the process simply ends.
    std::fflush(nullptr);
    ::_exit(0);
}
