# zul: the support module of user-defined report scripts.
#
# Version 0 : Prototyping.
# Version 1 : Initial implementation.
#
# A report script imports this module, reads the sample's data through the
# data functions below and describes its output through the objects graph,
# table and summary. The program compiles this module once per helper
# process and executes it afresh for every script run, so every run starts
# with a module whose globals hold nothing of an earlier run. The program
# calls _Initialize with the four output lists and the params dictionary
# before the script runs, and reads the lists back after it.
#
# Every refused argument raises _ZulException with a fixed text at the first
# failing check; a failed check appends nothing.

import sys
import io
import re
import logging
import os.path
import numpy as np
import pprint as pp

_MAX_PLOTS = 8 + 1
_MAX_OVERLAYS = 8
_MAX_TABLE_COL = 8
_MAX_TABLE_COL_LEN = 8000
_MAX_SUMMARY_LEN = 8000
_MAX_GRAPHS = 10
_MAX_TABLES = 10
_MAX_SUMMARIES = 10

_ZUL_TYPE_PHYSISORPTION = "Physisorption"
_ZUL_TYPE_CHEMISORPTION = "Chemisorption"
_ZUL_TYPE_DYNAMIC_CHEMISORPTION = "Dynamic Analysis"
_ZUL_TYPE_SELECTIVE_ADSORPTION = "Selective Adsorption"
_ZUL_TYPE_HGPOROSIMETRY = "HgPorosimetry"
_ZUL_TYPE_PYCNOMETRY = "Pycnometry"
_ZUL_TYPE_MULTITYPE = "MultiType"

_ZUL_BAD_LOGGER_ARGUMENTS = "Could not initialize logger because of bad argument for the log level."
_ZUL_ERROR_INVALID_INSTRUMENT = "A python call has been made which is not supported by a '%s' sample."
_ZUL_ERROR_ITEM_NOTAVAIL = "the '%s' item '%s' is not available"
_ZUL_ERROR_GRAPH_BAD_DATATYPE = ("Graphical report title and labels must be convertible to strings; "
                                 "x- and y-data must be convertible to lists of floats; "
                                 "flags must be convertible to bools.")
_ZUL_ERROR_GRAPH_BAD_ARGTYPE = "Graph (x, y) arguments must be convertible to lists of floats."
_ZUL_ERROR_GRAPH_BAD_ARGLEN = "Graph (x, y) data must contain 1 or more values and must be of the same length."
_ZUL_ERROR_GRAPH_BAD_ARGLEN_1 = "Graph (x, y) data must contain 1 or more values."
_ZUL_ERROR_GRAPH_BAD_ARGLEN_2 = "Graph (x, y) data must be of the same length."
_ZUL_ERROR_GRAPH_BAD_OVERLAY_MAX = "Graphical reports are limited to %s data sets." % _MAX_PLOTS
_ZUL_ERROR_GRAPH_TOO_MANY = "Maximum number of graphical reports is %s." % _MAX_GRAPHS
_ZUL_ERROR_GRAPH_BAD_ADD = ("Could not access a graphical report when graph.add() or graph.addyy() was called; "
                            "create a graphical report before adding graph data.")
_ZUL_ERROR_GRAPH_CREATE = "Error creating graph."
_ZUL_ERROR_GRAPH_BAD_COLOR = ("Graph color must be specified as an HTML hex code string (e.g., '#4169e1') "
                              "or a three-element list or tuple (e.g., [65,105,225]).")
_ZUL_ERROR_GRAPH_BAD_LINESTYLE = ("Graph line style must be one of the specified style strings "
                                  "(e.g., '-', '--', '.', '-.', '-..').")
_ZUL_ERROR_GRAPH_BAD_MARKER = ("Graph marker style must be one of the specified style strings "
                               "(e.g., '+', 'o', 'x', '^', 'v', 's', 'd', '8', '~').")
_ZUL_ERROR_GRAPH_BAD_GRAPHTYPE = ("Graph type must be one of the specified type strings "
                                  "(e.g., 'curve', 'points', 'both', 'hist').")
_ZUL_ERROR_GRAPH_BAD_CURVEINTERP = "Curve interpolation must be 'linear' or 'akima'."
_ZUL_ERROR_TABLE_BAD_DATATYPE = ("Tabular report title, table names, and column headers must be convertible to "
                                 "strings; column data must be convertible to a list of strings.")
_ZUL_ERROR_TABLE_BAD_ARGTYPE = "Table column arguments must be convertible to a list of strings."
_ZUL_ERROR_TABLE_BAD_ARGLEN = "Table columns must contain 1 or more values and must be of the same length."
_ZUL_ERROR_TABLE_BAD_COL_MAX = "Tables are limited to %s columns." % _MAX_TABLE_COL
_ZUL_ERROR_TABLE_BAD_COL_LEN = "Table columns are limited to %s values." % _MAX_TABLE_COL_LEN
_ZUL_ERROR_TABLE_TOO_MANY = "Maximum number of tabular reports is %s." % _MAX_TABLES
_ZUL_ERROR_TABLE_BAD_ADD = ("Could not access a tabular report when table.add() was called; "
                            "create a tabular report before adding tables.")
_ZUL_ERROR_TABLE_BAD_ADDCOLUMN = ("Could not access a table when table.addcolumn() was called; "
                                  "create a table before adding table columns.")
_ZUL_ERROR_TABLE_CREATE = "Error creating table."
_ZUL_ERROR_SUMMARY_BAD_DATATYPE = ("Summary report title and summary section names must be convertible to "
                                   "strings; label and value arguments must be convertible to lists of strings.")
_ZUL_ERROR_SUMMARY_BAD_ARGTYPE = "Summary label and value arguments must be convertible to lists of strings."
_ZUL_ERROR_SUMMARY_BAD_ARGLEN = ("Summary labels and values must contain 1 or more values and must be of the "
                                 "same length.")
_ZUL_ERROR_SUMMARY_BAD_COL_LEN = "Summaries are limited to %s values." % _MAX_SUMMARY_LEN
_ZUL_ERROR_SUMMARY_BAD_ADD = ("Could not access a summary report when summary.add() was called; "
                              "create a summary report before adding summary sections.")
_ZUL_ERROR_SUMMARY_TOO_MANY = "Maximum number of summary reports is %s." % _MAX_SUMMARIES
_ZUL_ERROR_SUMMARY_CREATE = "Error creating summary."

# Data functions. In the texts with a doubled %%s the single %s is the
# overlay limit, filled here; each doubled one is filled when raised.
_ZUL_ERROR_SAMPLEINFO_BAD_ARG = ("Unidentified item keyword in zul.sample_information.\n"
                                 "Call zul.sample_information() with no arguments to see the available keywords.")
_ZUL_ERROR_SAMPLEINFO_NAMED_ARG = ("Sample (overlay_number=%%s) was not expected in zul.sample_information; "
                                   "overlay_number should be between 0 and %s." % _MAX_OVERLAYS)
_ZUL_ERROR_MATERIAL_PROPERTY_NOTAVAIL = "the material property '%s' is not available"
_ZUL_ERROR_ISOTHERM_BAD_ARG = "Isotherm (press_type='%s') was not expected in zul.isotherm; press_type is 'rel' or 'abs'."
_ZUL_ERROR_ISOTHERM_NAMED_ARG = ("Isotherm (sample_number=%%s) was not expected in zul.isotherm; "
                                 "sample_number should be between 0 and %s." % _MAX_OVERLAYS)
_ZUL_ERROR_ISOTHERM_OVERLAYS_MISSING = ("Overlay is not available. Ensure that overlays are selected for this "
                                        "sample and enabled for this report.")
_ZUL_ERROR_OVERLAY_NAMED_ARG = ("Overlay (overlay_number=%%s, press_type='%%s') was not expected in zul.overlay; "
                                "overlay_number should be between 1 and %s, press_type should be 'rel' or 'abs'."
                                % _MAX_OVERLAYS)
_ZUL_ERROR_OVERLAYS_BAD_ARG = "Overlays (press_type='%s') was not expected in zul.overlays; press_type is 'rel' or 'abs'."
_ZUL_ERROR_IMPORT_NAMED_ARG = ("Imported data (import_number=%%s) was not expected in zul.imported_pore_data; "
                               "import_number should be between 1 and %s. " % _MAX_OVERLAYS)
_ZUL_ERROR_ADSORPTIVES_NAMED_ARG = ("Adsorptive data (overlay_number=%%s) was not expected in zul.adsorptive_data; "
                                    "overlay_number should be between 0 and %s. " % _MAX_OVERLAYS)
_ZUL_ERROR_REPORT_BAD_SAMPLENUM = ("Identifier (sample_number=%%s) was not expected in zul.report; "
                                   "sample_number should be between 0 and %s. " % _MAX_OVERLAYS)
_ZUL_ERROR_REPORT_BAD_REPORTNAME = ("Identifier (report_name='%s') was not expected in zul.report;\n"
                                    "report_name is bet, tplot, bjhads, bjhdes, dhads, dhdes, dft, nldft, hk ")
_ZUL_ERROR_REPORT_BAD_RESULTNAME = ("Identifier (result='%s') was not expected in zul.report; \n"
                                    "bet results are 'surface area', 'bet constant', 'monolayer capacity'\n"
                                    "tplot results are 'external surface area', 'micropore volume'\n"
                                    "distribution results are 'incremental distribution'")
_ZUL_ERROR_CHEM_ISOTHERM_BAD_ARG = ("Isotherm (branch='%s') was not expected in zul.chem_isotherm; "
                                    "branch is 'primary', 'repeat' or 'difference'.")
_ZUL_ERROR_CHEM_ISOTHERM_BAD_ITEM = ("The argument item='%s' was not expected in zul.chem_isotherm; "
                                     "allowed item is 'sample temperature'.")
_ZUL_ERROR_CHEM_ISOTHERM_BAD_ARG_COMBINATION = ("Arguments (branch='%s') and (item='%s') are not compatible in "
                                                "zul.chem_isotherm")
_ZUL_ERROR_CHEM_OVERLAYS_BAD_ARG = ("Overlays (branch='%s') was not expected in zul.chem_overlays; "
                                    "branch is 'primary', 'repeat' or 'difference'.")
_ZUL_ERROR_CHEM_OVERLAYS_BAD_NUMBER = "Invalid overlay number ('%d')."
_ZUL_ERROR_CHEM_METALS_BAD_ARG = ("Metals (='%s') was not expected in zul.chem_overlays; "
                                  "branch is 'primary', 'repeat' or 'difference'.")
_ZUL_ERROR_DYNCHEM_EXPERIMENT_BAD_INDEX = ("Experiment number (exp_num=%d, sec_num=%d) is unavailable.  "
                                           "NOTE: experiment numbers begin at one")
_ZUL_ERROR_INTRUSION_BAD_CYCLE = "cycle index exceeds bounds in zul.intrusion or zul.extrusion"
_ZUL_ERROR_INTRUSION_BAD_XAXIS = ("xaxis type not recognized in zul.intrusion or zul.extrusion. "
                                  "xaxis is 'pressure' or 'diameter'  ")
_ZUL_ERROR_HG_PROPERTY_NOTAVAIL = "the mercury property '%s' is not available"
_ZUL_ERROR_PYC_INVALID_ARG = "Invalid arguments to '%s'."

# The log goes to the scripts' log folder (POROSA_LOG_DIR, set by the
# helper process), never to a fixed drive path.
_LOG_FILE = os.path.join(os.environ.get("POROSA_LOG_DIR", "."), "pylog.log")


class _Logger(object):
    _LEVELS = {"debug": logging.DEBUG, "info": logging.INFO, "warn": logging.WARNING,
               "error": logging.ERROR, "critical": logging.CRITICAL}

    def __init__(self, value, level, filename):
        self.value = bool(value)
        self.logger = None
        if not self.value:
            return
        try:
            lvl = self._LEVELS[str(level).lower()]
            self.logger = logging.getLogger("zul")
            handler = logging.FileHandler(filename, mode="a")
            self.logger.addHandler(handler)
            self.logger.setLevel(lvl)
        except Exception:
            raise _ZulException(_ZUL_BAD_LOGGER_ARGUMENTS)
        self.logger.info("Starting up logger")

    def _log(self, fn, msg):
        if self.value and self.logger is not None:
            getattr(self.logger, fn)(msg)

    def debug(self, msg):
        self._log("debug", msg)

    def info(self, msg):
        self._log("info", msg)

    def warn(self, msg):
        self._log("warning", msg)

    def error(self, msg):
        self._log("error", msg)

    def critical(self, msg):
        self._log("critical", msg)


class _ZulException(Exception):
    """The module's refusal: the outermost stack entry (the script's line
    that led to the error) followed by the message, kept in _lastError."""

    def __init__(self, value):
        global _lastError
        import traceback
        import os.path  # noqa: F401  (kept with the exception, as the module's contract says)
        stack = traceback.format_list(traceback.extract_stack())
        if stack:
            self.value = stack[0] + value
            _lastError = self.value
        else:
            self.value = value
            _lastError = "Unknown error"
        Exception.__init__(self, self.value)
        _logger.error(repr(self.value))

    def __str__(self):
        return repr(self.value)


_param = {}
_graph = []
_table = []
_summary = []
_control = []
_lastError = ""
_stdout = io.StringIO()
_stderr = io.StringIO()
_reHexColor = re.compile("^#[a-fA-F0-9]{6}$")
_logger = _Logger(False, 'debug', _LOG_FILE)


def _Initialize(graphdata, tabledata, summarydata, controldata, params):
    global _graph, _table, _summary, _control
    _logger.debug("_Initialize")
    _graph = graphdata
    _table = tabledata
    _summary = summarydata
    _control = controldata
    for k, v in params.items():
        _param[k] = v
    sys.stdout = _stdout
    sys.stderr = _stderr
    return None


def _CheckType(allowed_data):
    _logger.debug("_CheckType")
    try:
        current = _param["DataType"]
        ok = current in allowed_data
    except Exception:
        raise _ZulException(_ZUL_ERROR_INVALID_INSTRUMENT % "?")
    if not ok:
        raise _ZulException(_ZUL_ERROR_INVALID_INSTRUMENT % current)


def _Flatten(values):
    return np.ravel(np.asarray(values))


_LINESTYLES = {"-": 0, "--": 1, ".": 2, "-.": 3, "-..": 4}
_MARKERS = {"+": 0, "o": 1, "0": 1, "x": 2, "^": 3, "v": 4, "s": 5, "d": 6, "8": 7, "~": 8, "": 9, "a": 10}
_GRAPHTYPES = {"hist": 0, "h": 0, "curve": 1, "c": 1, "points": 2, "p": 2, "both": 3, "b": 3}


def _Range(r):
    if r is None:
        return (None, None)
    lower, upper = r[0], r[1]
    if lower is None and upper is None:
        return (None, None)
    if lower is None:
        return (None, float(upper))
    if upper is None:
        return (float(lower), None)
    return (float(lower), float(upper))


class _ZulGraph(object):
    def __call__(self, title='User Graph', xlabel='X axis', ylabel='Y axis', yylabel='YY axis',
                 xlinear=True, ylinear=True, yylinear=True, xrange=None, yrange=None, yyrange=None,
                 xbars_id=''):
        _logger.debug("graph")
        try:
            title, xlabel, ylabel, yylabel = str(title), str(xlabel), str(ylabel), str(yylabel)
            xlinear, ylinear, yylinear = bool(xlinear), bool(ylinear), bool(yylinear)
        except Exception:
            raise _ZulException(_ZUL_ERROR_GRAPH_BAD_DATATYPE)
        if len(_graph) >= _MAX_GRAPHS:
            raise _ZulException(_ZUL_ERROR_GRAPH_TOO_MANY)
        xr, yr, yyr = _Range(xrange), _Range(yrange), _Range(yyrange)
        try:
            bars = str(xbars_id)
        except Exception:
            bars = ''
        try:
            _graph.append({"title": title, "xlabel": xlabel, "ylabel": ylabel, "yylabel": yylabel,
                           "xlinear": xlinear, "ylinear": ylinear, "yylinear": yylinear,
                           "xrange": xr, "yrange": yr, "yyrange": yyr, "xbars_id": bars, "graph": []})
        except Exception:
            raise _ZulException(_ZUL_ERROR_GRAPH_CREATE)
        return self

    def add(self, name, x, y, yyaxis=False, color=None, linestyle='-', marker='a', graphtype='both',
            interpolation='akima'):
        _logger.debug("graph.add")
        try:
            count = len(_graph[-1]["graph"])
        except Exception:
            raise _ZulException(_ZUL_ERROR_GRAPH_BAD_ADD)
        try:
            xa = _Flatten(x)
            ya = _Flatten(y)
        except Exception:
            raise _ZulException(_ZUL_ERROR_GRAPH_BAD_ARGTYPE)
        try:
            if not name:
                name = "Data Set %d" % (count + 1)
            name = str(name)
            yyaxis = bool(yyaxis)
            xa = xa.astype(float)
            ya = ya.astype(float)
        except Exception:
            raise _ZulException(_ZUL_ERROR_GRAPH_BAD_DATATYPE)
        try:
            if xa.size == 0:
                raise _ZulException(_ZUL_ERROR_GRAPH_BAD_ARGLEN_1)
            if xa.size != ya.size:
                raise _ZulException(_ZUL_ERROR_GRAPH_BAD_ARGLEN_2)
        except _ZulException:
            raise
        except Exception:
            raise _ZulException(_ZUL_ERROR_GRAPH_BAD_ARGLEN)
        if count >= _MAX_PLOTS:
            raise _ZulException(_ZUL_ERROR_GRAPH_BAD_OVERLAY_MAX)
        try:
            xl = xa.tolist()
            yl = ya.tolist()
        except Exception:
            raise _ZulException(_ZUL_ERROR_GRAPH_BAD_ARGTYPE)
        code = _ColorCode(color)
        if not isinstance(linestyle, str) or linestyle not in _LINESTYLES:
            raise _ZulException(_ZUL_ERROR_GRAPH_BAD_LINESTYLE)
        style = _LINESTYLES[linestyle]
        if marker is None:
            mark = 9
        else:
            try:
                mark = _MARKERS[marker.lower()]
            except Exception:
                raise _ZulException(_ZUL_ERROR_GRAPH_BAD_MARKER)
        try:
            kind = _GRAPHTYPES[graphtype.lower()]
        except Exception:
            raise _ZulException(_ZUL_ERROR_GRAPH_BAD_GRAPHTYPE)
        try:
            interp = interpolation.lower()
        except Exception:
            interp = None
        if interp not in ("linear", "akima"):
            raise _ZulException(_ZUL_ERROR_GRAPH_BAD_CURVEINTERP)
        try:
            _graph[-1]["graph"].append({"name": name, "x": xl, "y": yl, "yaxis": not yyaxis, "color": code,
                                        "linestyle": style, "marker": mark, "graphtype": kind,
                                        "lininterp": interp == "linear"})
        except Exception:
            raise _ZulException(_ZUL_ERROR_GRAPH_BAD_ADD)
        return self

    def addyy(self, name, xx, yy):
        _logger.debug("graph.addyy")
        return self.add(name, xx, yy, True)


def _ColorCode(color):
    if color is None:
        return -1
    if isinstance(color, str) and color.startswith("#"):
        if _reHexColor.match(color):
            r, g, b = int(color[1:3], 16), int(color[3:5], 16), int(color[5:7], 16)
            return r + 256 * g + 65536 * b
        raise _ZulException(_ZUL_ERROR_GRAPH_BAD_COLOR)
    try:
        if len(color) != 3:
            raise ValueError
        r, g, b = [abs(int(c)) % 256 for c in color]
    except Exception:
        raise _ZulException(_ZUL_ERROR_GRAPH_BAD_COLOR)
    return r + 256 * g + 65536 * b


class _ZulTable(object):
    def __call__(self, title='User Table'):
        _logger.debug("table")
        try:
            if not title:
                title = "User Table"
            title = str(title)
        except Exception:
            raise _ZulException(_ZUL_ERROR_TABLE_BAD_DATATYPE)
        if len(_table) >= _MAX_TABLES:
            raise _ZulException(_ZUL_ERROR_TABLE_TOO_MANY)
        try:
            _table.append({"title": title, "tables": []})
        except Exception:
            raise _ZulException(_ZUL_ERROR_TABLE_CREATE)
        return self

    def addtable(self, name):
        _logger.debug("table.addtable")
        try:
            count = len(_table[-1]["tables"])
        except Exception:
            raise _ZulException(_ZUL_ERROR_TABLE_BAD_ADD)
        try:
            if not name:
                name = "Table %d" % (count + 1)
            name = str(name)
        except Exception:
            raise _ZulException(_ZUL_ERROR_TABLE_BAD_DATATYPE)
        try:
            _table[-1]["tables"].append({"name": name, "columns": []})
        except Exception:
            raise _ZulException(_ZUL_ERROR_TABLE_BAD_ADD)
        return self

    def addcolumn(self, header, values):
        _logger.debug("table.addcolumn")
        try:
            columns = _table[-1]["tables"][-1]["columns"]
            count = len(columns)
        except Exception:
            raise _ZulException(_ZUL_ERROR_TABLE_BAD_ADDCOLUMN)
        if count >= _MAX_TABLE_COL:
            raise _ZulException(_ZUL_ERROR_TABLE_BAD_COL_MAX)
        try:
            flat = _Flatten(values)
        except Exception:
            raise _ZulException(_ZUL_ERROR_TABLE_BAD_ARGTYPE)
        try:
            if not header:
                header = "Column %d" % (count + 1)
            column = np.concatenate((np.array([str(header)]), flat.astype(str)))
        except Exception:
            raise _ZulException(_ZUL_ERROR_TABLE_BAD_DATATYPE)
        if column.size < 2 or (count > 0 and column.size != len(columns[-1])):
            raise _ZulException(_ZUL_ERROR_TABLE_BAD_ARGLEN)
        if column.size - 1 > _MAX_TABLE_COL_LEN:
            raise _ZulException(_ZUL_ERROR_TABLE_BAD_COL_LEN)
        try:
            column = column.tolist()
        except Exception:
            raise _ZulException(_ZUL_ERROR_TABLE_BAD_ARGTYPE)
        try:
            columns.append(column)
        except Exception:
            raise _ZulException(_ZUL_ERROR_TABLE_BAD_ADDCOLUMN)
        return self


class _ZulSummary(object):
    def __call__(self, title='User Summary'):
        _logger.debug("summary")
        try:
            if not title:
                title = "Summary"
            title = str(title)
        except Exception:
            raise _ZulException(_ZUL_ERROR_SUMMARY_BAD_DATATYPE)
        if len(_summary) >= _MAX_SUMMARIES:
            raise _ZulException(_ZUL_ERROR_SUMMARY_TOO_MANY)
        try:
            _summary.append({"title": title, "summaries": []})
        except Exception:
            raise _ZulException(_ZUL_ERROR_SUMMARY_CREATE)
        return self

    def add(self, name, labels, values):
        _logger.debug("summary.add")
        try:
            count = len(_summary[-1]["summaries"])
        except Exception:
            raise _ZulException(_ZUL_ERROR_SUMMARY_BAD_ADD)
        try:
            fl = _Flatten(labels)
            fv = _Flatten(values)
        except Exception:
            raise _ZulException(_ZUL_ERROR_SUMMARY_BAD_ARGTYPE)
        try:
            if not name:
                name = "Section %d" % (count + 1)
            name = str(name)
            fl = fl.astype(str)
            fv = fv.astype(str)
        except Exception:
            raise _ZulException(_ZUL_ERROR_SUMMARY_BAD_DATATYPE)
        if fl.size == 0 or fl.size != fv.size:
            raise _ZulException(_ZUL_ERROR_SUMMARY_BAD_ARGLEN)
        if fl.size > _MAX_SUMMARY_LEN:
            raise _ZulException(_ZUL_ERROR_SUMMARY_BAD_COL_LEN)
        try:
            ll, vl = fl.tolist(), fv.tolist()
        except Exception:
            raise _ZulException(_ZUL_ERROR_SUMMARY_BAD_ARGTYPE)
        try:
            _summary[-1]["summaries"].append({"name": name, "labels": ll, "values": vl})
        except Exception:
            raise _ZulException(_ZUL_ERROR_SUMMARY_CREATE)
        return self


graph = _ZulGraph()
table = _ZulTable()
summary = _ZulSummary()


# ---- data functions -------------------------------------------------------

def _SampleNumber(value, low, error, *fill):
    try:
        n = int(value)
    except Exception:
        raise _ZulException(error % (("?",) * max(1, len(fill))))
    if n < low or n > _MAX_OVERLAYS:
        raise _ZulException(error % (("?",) * max(1, len(fill))))
    return n


def sample_information(item='', sample_number=0):
    _logger.debug("sample_information")
    n = _SampleNumber(sample_number, 0, _ZUL_ERROR_SAMPLEINFO_NAMED_ARG)
    info = _param["SampleInfo"][n]
    if not item:
        return list(info.keys())
    try:
        return info[item]
    except Exception:
        raise _ZulException(_ZUL_ERROR_SAMPLEINFO_BAD_ARG)


def report(report_name='', result='', sample_number=0):
    _logger.debug("report")
    n = _SampleNumber(sample_number, 0, _ZUL_ERROR_REPORT_BAD_SAMPLENUM)
    try:
        data = _param["ReportData"][n]
    except Exception:
        return 0.0
    if not report_name:
        return list(data.keys())
    # A report or result the data do not hold is named by our own texts
    # rather than a bare lookup error.
    if report_name not in data:
        raise _ZulException(_ZUL_ERROR_REPORT_BAD_REPORTNAME % report_name)
    results = data[report_name]
    if not result:
        return list(results.keys())
    if result not in results:
        raise _ZulException(_ZUL_ERROR_REPORT_BAD_RESULTNAME % result)
    if result == "incremental distribution":
        try:
            pair = results[result]
            return np.array(pair[0]), np.array(pair[1]), "incremental distribution"
        except Exception:
            return np.array([]), np.array([]), ""
    return results[result]


def isotherm(press_type='rel', sample_number=0, item=''):
    _logger.debug("isotherm")
    _CheckType([_ZUL_TYPE_PHYSISORPTION])
    try:
        basis = press_type.lower()
    except Exception:
        raise _ZulException(_ZUL_ERROR_ISOTHERM_BAD_ARG % "?")
    if not item and basis not in ("rel", "abs"):
        raise _ZulException(_ZUL_ERROR_ISOTHERM_BAD_ARG % "?")
    n = int(sample_number)
    if n < 0 or n > _MAX_OVERLAYS:
        raise _ZulException(_ZUL_ERROR_ISOTHERM_NAMED_ARG % "?")
    if n == 0:
        data = _param["Isotherm"]
    else:
        try:
            overlays = _param["Overlay"]
            if len(overlays) < n:
                raise KeyError(n)
            data = overlays[n]
        except Exception:
            raise _ZulException(_ZUL_ERROR_ISOTHERM_OVERLAYS_MISSING)
    rel, absolute, quantity, dosed, z, nads, warm, cold, mass, description = data
    if not item:
        pressures = absolute if basis == "abs" else rel
        return np.array(pressures), np.array(quantity), nads, warm, cold, mass, description
    key = str(item).lower()
    arrays = {"absolute pressure": absolute, "relative pressure": rel, "compressibility factor": z,
              "quantity adsorbed": quantity, "quantity dosed": dosed}
    if key in arrays:
        return np.array(arrays[key])
    if key == "analysis freespace":
        return cold
    if key == "ambient freespace":
        return warm
    if key == "number adsorption":
        return nads
    raise _ZulException(_ZUL_ERROR_ITEM_NOTAVAIL % ("isotherm", item))


def overlay(overlay_number=1, press_type='rel'):
    _logger.debug("overlay")
    n = int(overlay_number)
    if n < 1 or n > _MAX_OVERLAYS:
        raise _ZulException(_ZUL_ERROR_OVERLAY_NAMED_ARG % ("?", "?"))
    return isotherm(press_type, sample_number=n, item=None)


def imported_pore_data(import_number=1):
    _logger.debug("imported_pore_data")
    _CheckType([_ZUL_TYPE_PHYSISORPTION])
    n = _SampleNumber(import_number, 1, _ZUL_ERROR_IMPORT_NAMED_ARG)
    try:
        entry = _param["Import"][n]
        description = list(entry.keys())[0]
        sizes, volumes = entry[description]
        return np.array(sizes), np.array(volumes), description
    except Exception:
        return np.array([]), np.array([]), ""


def adsorptive_data(sample_number=0):
    _logger.debug("adsorptive_data")
    _CheckType([_ZUL_TYPE_PHYSISORPTION, _ZUL_TYPE_CHEMISORPTION, _ZUL_TYPE_DYNAMIC_CHEMISORPTION])
    n = _SampleNumber(sample_number, 0, _ZUL_ERROR_ADSORPTIVES_NAMED_ARG)
    try:
        info = _param["SampleInfo"][n]
        return (info["molecular csa"], info["hard sphere diameter"], info["density conversion factor"],
                info["molecular weight"], info["analysis gas"])
    except Exception:
        return (0.0, 0.0, 0.0, 0.0, "")


def material_properties(property='', sample_number=0):
    _logger.debug("material_properties")
    _CheckType([_ZUL_TYPE_HGPOROSIMETRY, _ZUL_TYPE_PYCNOMETRY])
    props = _param["MaterialProperties"][int(sample_number)]
    if not property:
        return list(props.keys())
    if property not in props:
        raise _ZulException(_ZUL_ERROR_MATERIAL_PROPERTY_NOTAVAIL % property)
    return props[property]


_CHEM_BRANCHES = ("primary", "repeat", "difference")


def _ChemBranch(data, branch, item, error_branch):
    try:
        b = branch.lower()
    except Exception:
        b = None
    if b not in _CHEM_BRANCHES:
        raise _ZulException(error_branch % branch)
    if item is not None and str(item).lower() != "sample temperature":
        raise _ZulException(_ZUL_ERROR_CHEM_ISOTHERM_BAD_ITEM % item)
    if item is not None and b == "difference":
        raise _ZulException(_ZUL_ERROR_CHEM_ISOTHERM_BAD_ARG_COMBINATION % (branch, item))
    try:
        p1, q1, t1, p2, q2, t2, qd = data
        if b == "primary":
            return np.array(t1) if item is not None else (np.array(p1), np.array(q1))
        if b == "repeat":
            return np.array(t2) if item is not None else (np.array(p2), np.array(q2))
        return np.array(p1), np.array(qd)
    except Exception:
        return np.array([]), np.array([])


def chem_isotherm(branch='primary', item=None):
    _logger.debug("chem_isotherm")
    _CheckType([_ZUL_TYPE_CHEMISORPTION])
    return _ChemBranch(_param.get("Isotherm"), branch, item, _ZUL_ERROR_CHEM_ISOTHERM_BAD_ARG)


def chem_overlay(overlay_number=1, branch='primary', item=None):
    _logger.debug("chem_overlay")
    _CheckType([_ZUL_TYPE_CHEMISORPTION])
    n = int(overlay_number)
    if n < 1 or n > _MAX_OVERLAYS:
        raise _ZulException(_ZUL_ERROR_CHEM_OVERLAYS_BAD_ARG % branch)
    overlays = _param.get("Overlay", {})
    if n not in overlays:
        raise _ZulException(_ZUL_ERROR_CHEM_OVERLAYS_BAD_NUMBER % n)
    return _ChemBranch(overlays[n], branch, item, _ZUL_ERROR_CHEM_ISOTHERM_BAD_ARG)


def metal_composition(metal='', metal_property='', sample_number=0):
    _logger.debug("metal_composition")
    _CheckType([_ZUL_TYPE_CHEMISORPTION, _ZUL_TYPE_DYNAMIC_CHEMISORPTION])
    n = _SampleNumber(sample_number, 0, _ZUL_ERROR_CHEM_METALS_BAD_ARG)
    metals = _param["Metals"][n]
    if not metal:
        return list(metals.keys())
    if metal not in metals:
        return []
    if not metal_property:
        return metals[metal]
    return metals[metal][metal_property]


def dyn_chem_experiment_all():
    _logger.debug("dyn_chem_experiment_all")
    _CheckType([_ZUL_TYPE_DYNAMIC_CHEMISORPTION])
    return _param.get("AllExperiments", [])


def dyn_chem_experiment(exp_num, sec_num=0, item=''):
    _logger.debug("dyn_chem_experiment")
    _CheckType([_ZUL_TYPE_DYNAMIC_CHEMISORPTION])
    if int(exp_num) < 1 or int(sec_num) < 0:
        raise _ZulException(_ZUL_ERROR_DYNCHEM_EXPERIMENT_BAD_INDEX % (int(exp_num), int(sec_num)))
    try:
        experiment = _param["AllExperiments"][int(exp_num)][int(sec_num)]
    except Exception:
        # An experiment that is not there is named as such.
        raise _ZulException(_ZUL_ERROR_DYNCHEM_EXPERIMENT_BAD_INDEX % (int(exp_num), int(sec_num)))
    if not item:
        return experiment
    key = {"calibrated tcd": "active gas flow rate",
           "calibrated tcd units": "active gas flow rate units"}.get(item, item)
    if key not in experiment:
        raise _ZulException(_ZUL_ERROR_ITEM_NOTAVAIL % ("dyn_chem_experiment", item))
    return experiment[key]


def selective_adsorption():
    _logger.debug("selective_adsorption")
    _CheckType([_ZUL_TYPE_SELECTIVE_ADSORPTION])
    return _param.get("selective adsorption", [])


def intrusion(xaxis='pressure', cycle=1):
    _logger.debug("intrusion")
    _CheckType([_ZUL_TYPE_HGPOROSIMETRY])
    return intrusion_data(xaxis, (cycle - 1) * 2)


def extrusion(xaxis='pressure', cycle=1):
    _logger.debug("extrusion")
    _CheckType([_ZUL_TYPE_HGPOROSIMETRY])
    return intrusion_data(xaxis, (cycle - 1) * 2 + 1)


def intrusion_data(xaxis, half_cycle):
    _logger.debug("intrusion_data")
    try:
        axis = xaxis.lower()
    except Exception:
        axis = None
    if axis not in ("pressure", "diameter"):
        raise _ZulException(_ZUL_ERROR_INTRUSION_BAD_XAXIS)
    data = _param["Intrusion"][0]
    starts = data["start index"]
    if half_cycle < 0 or half_cycle > len(starts):
        raise _ZulException(_ZUL_ERROR_INTRUSION_BAD_CYCLE)
    try:
        first = starts[half_cycle]
        last = starts[half_cycle + 1] if half_cycle + 1 < len(starts) else len(data[axis])
        return np.array(data[axis][first:last]), np.array(data["volume"][first:last])
    except Exception:
        return np.array([]), np.array([])


def mercury_properties(property='', sample_number=0):
    _logger.debug("mercury_properties")
    _CheckType([_ZUL_TYPE_HGPOROSIMETRY])
    props = _param["MercuryProperties"][int(sample_number)]
    if not property:
        return list(props.keys())
    if property not in props:
        raise _ZulException(_ZUL_ERROR_HG_PROPERTY_NOTAVAIL % property)
    return props[property]
