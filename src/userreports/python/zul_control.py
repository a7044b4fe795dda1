

# ---- controls -------------------------------------------------------------
#
# Control sets describe input controls that a host shows beside a report.
# Every builder first checks that the data type is "MultiType"; this
# program always passes "Physisorption", so here every call that reaches
# that check raises the invalid-instrument text.

import os.path  # noqa: E402,F811
import ast  # noqa: E402

_ZUL_ERROR_CONTROL_SAMPLE = "Error creating sample object."
_ZUL_ERROR_CONTROL_CREATE_SET = "Error creating control set."
_ZUL_ERROR_CONTROL_SAMPLE_NODATA = "Error accessing sample data."
_ZUL_ERROR_CONTROL_UNIDENTIFIED_SAMPLE = "Can not identify sample of type: %s."
_ZUL_ERROR_CONTROL_ADD_NODATA = "Error:  No control data was passed to add."
_ZUL_ERROR_CONTROL_ADD_NOSET = ("Could not access a set of controls when controls.add() was called.  "
                                "Create a named set of controls before adding a control.")
_ZUL_ERROR_CONTROL_ADD_NOID = "Error creating control:  A unique id is required."
_ZUL_ERROR_CONTROL_ADD_BADVAL = "Error creating control:  In improper value was supplied"
_ZUL_ERROR_CONTROL_ADD_FORMAT = "Error creating control:  The control set is uninterpretable."
_ZUL_ERROR_CONTROL_GET_NOTSTRING = "Error getting control value:  The control id must be a string."
_ZUL_ERROR_CONTROL_NORESULT = "Error getting control value:  requested control ID did not return a result."
_ZUL_ERROR_CONTROL_GET_BADID = "Error getting control value:  The control id %s was not found."
_ZUL_ERROR_CONTROL_UPDATE = "Error accessing the control list from the application."


class Sample(object):
    def __init__(self, d):
        self.sample_dict = d if d else {}

    def ok(self):
        return bool(self.sample_dict)


class PhysisorptionSample(Sample):
    def adsorption(self):
        if "relative pressure" not in self.sample_dict:
            raise _ZulException(_ZUL_ERROR_CONTROL_SAMPLE_NODATA)
        return {"relative pressure": self.sample_dict["relative pressure"],
                "quantity adsorbed": self.sample_dict["quantity adsorbed"]}


class MercurySample(Sample):
    def intrusion(self):
        d = self.sample_dict
        if "start index" not in d or "pressure" not in d:
            raise _ZulException(_ZUL_ERROR_CONTROL_SAMPLE_NODATA)
        starts = d["start index"]
        end = starts[1] if len(starts) >= 2 else len(d["pressure"])
        return {"pressure": d["pressure"][:end], "diameter": d["diameter"][:end], "volume": d["volume"][:end]}


class _ZulControl(object):
    def __call__(self, set_id='controls'):
        _logger.debug("control")
        _CheckType([_ZUL_TYPE_MULTITYPE])
        try:
            _control.append({"set id": set_id, "control set": []})
        except Exception:
            raise _ZulException(_ZUL_ERROR_CONTROL_CREATE_SET)
        return self

    def add(self, newcontrol=None):
        _logger.debug("control.add")
        _CheckType([_ZUL_TYPE_MULTITYPE])
        if not newcontrol:
            raise _ZulException(_ZUL_ERROR_CONTROL_ADD_NODATA)
        if not _control:
            raise _ZulException(_ZUL_ERROR_CONTROL_ADD_NOSET)
        if "id" not in newcontrol:
            raise _ZulException(_ZUL_ERROR_CONTROL_ADD_NOID)
        try:
            _control[-1]["control set"].append(newcontrol)
        except Exception:
            raise _ZulException(_ZUL_ERROR_CONTROL_ADD_FORMAT)
        return self

    def add_numeric(self, type='double', id='', label='', value=None, units='', minval=None, maxval=None):
        return self.add({"type": "numeric", "subtype": type, "id": id, "label": label, "value": value,
                         "units": units, "min": minval, "max": maxval})

    def add_static(self, type='text', id='', value=''):
        # An empty static keeps its empty text: there is no label to fall back on.
        return self.add({"type": "static", "subtype": type, "id": id, "value": value})

    def add_checkbox(self, id='', value=True):
        return self.add({"type": "checkbox", "id": id, "value": value})

    def add_fileselect(self, id='', value='', label='Select file...', default_description=''):
        return self.add({"type": "file select", "id": id, "value": value, "label": label,
                         "default description": default_description})

    def add_checklistbox(self, id='', value=[], label='Select Reports'):
        return self.add({"type": "listbox", "subtype": "checklist", "id": id, "value": value, "label": label})

    def add_subdialog(self, id='', modal=True, label='range', value=None, controls=''):
        if not value:
            value = label
        return self.add({"type": "subdialog", "modal": modal, "controls": controls, "id": id, "label": label,
                         "value": value})

    def add_textedit(self, id='', value=''):
        self.add({"type": "text", "id": id, "value": value})
        return None

    def add_dftmodel(self, id='', sample_id=''):
        self.add({"type": "dft model", "id": id, "sample id": sample_id, "value": {}})
        return None

    def add_xbars(self, id='', type='range', value=None):
        if value is None:
            pair = (None, None)
        else:
            try:
                pair = tuple(None if v is None else float(v) for v in list(value)[:2])
            except Exception:
                raise _ZulException(_ZUL_ERROR_CONTROL_ADD_BADVAL)
        if len(pair) < 2:
            return self
        return self.add({"type": "xbar", "subtype": type, "id": id, "value": pair})

    def add_sample(self, id='', type='', label='', default_description=''):
        if type not in ("physisorption", "mercury"):
            raise _ZulException(_ZUL_ERROR_CONTROL_UNIDENTIFIED_SAMPLE % type)
        return self.add({"type": "sample", "subtype": type, "id": id, "value": {}, "label": label,
                         "default description": default_description})

    def getcontrol(self, ctrl_id):
        try:
            for cset in _control:
                for c in cset["control set"]:
                    if c["id"] == ctrl_id:
                        return c
        except Exception:
            raise _ZulException(_ZUL_ERROR_CONTROL_GET_BADID % ctrl_id)
        return {}

    def getvalue(self, ctrl_id):
        _logger.debug("control.getvalue")
        _CheckType([_ZUL_TYPE_MULTITYPE])
        if not isinstance(ctrl_id, str):
            raise _ZulException(_ZUL_ERROR_CONTROL_GET_NOTSTRING)
        c = self.getcontrol(ctrl_id)
        if not c:
            raise _ZulException(_ZUL_ERROR_CONTROL_NORESULT)
        if c.get("type") == "sample":
            if c.get("subtype") == "physisorption":
                return PhysisorptionSample(c.get("value"))
            if c.get("subtype") == "mercury":
                return MercurySample(c.get("value"))
            raise _ZulException(_ZUL_ERROR_CONTROL_UNIDENTIFIED_SAMPLE % c.get("subtype"))
        return c["value"]

    def _statefile(self):
        notify = _param["notify"]
        return notify["save directory"] + notify["save name"] + ".pyrpt"

    def done(self):
        _logger.debug("control.done")
        _CheckType([_ZUL_TYPE_MULTITYPE])
        path = self._statefile()
        notify = _param["notify"]
        if notify["do read state"] and os.path.exists(path):
            # The state file is parsed as a literal, never evaluated: a file
            # on the disk must not run code.
            with open(path, "r") as f:
                updates = ast.literal_eval(f.read())["parameters"]
        else:
            updates = _param["control"]
        try:
            for uset in updates:
                if "control set" not in uset:
                    continue
                for update in uset["control set"]:
                    for cset in _control:
                        for c in cset["control set"]:
                            if c["id"] == update["id"]:
                                c["value"] = update["value"]
        except Exception:
            raise _ZulException(_ZUL_ERROR_CONTROL_UPDATE)
        if notify["do write state"]:
            text = pp.pformat({"report id": "unified method", "report version": "1.0", "parameters": _control},
                              indent=1, width=100000)
            with open(path, "w") as f:
                f.write(text)
        return self

    def is_print_mode(self):
        return _param["notify"]["do print"]


control = _ZulControl()
