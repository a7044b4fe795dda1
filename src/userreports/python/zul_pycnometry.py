

# ---- pycnometry data functions --------------------------------------------

def pycnometry_sample(sample_number=0):
    _logger.debug("pycnometry_sample")
    _CheckType([_ZUL_TYPE_PYCNOMETRY])
    try:
        return _param["Pycnometry"][int(sample_number)]
    except Exception:
        return None


def pycnometry_cycle_data(sample_number=0, cycle_number=1):
    _logger.debug("pycnometry_cycle_data")
    _CheckType([_ZUL_TYPE_PYCNOMETRY])
    try:
        data = _param["Pycnometry"][int(sample_number)]["data"]
    except Exception:
        raise _ZulException(_ZUL_ERROR_PYC_INVALID_ARG % "pycnometry_cycle_data")
    try:
        i = int(cycle_number) - 1
        if i < 0:
            raise IndexError(i)
        return data["time"][i], data["p1"][i], data["p2"][i], data["temperature"][i]
    except Exception:
        return None, None, None, None


def pycnometry_equilibration_data(sample_number=0, cycle_number=1):
    _logger.debug("pycnometry_equilibration_data")
    _CheckType([_ZUL_TYPE_PYCNOMETRY])
    try:
        data = _param["Pycnometry"][int(sample_number)]["data"]
    except Exception:
        raise _ZulException(_ZUL_ERROR_PYC_INVALID_ARG % "pycnometry_equilibration_data")
    i = int(cycle_number) - 1
    try:
        p1 = list(data["p1 equil"][i]) if i >= 0 else []
    except Exception:
        p1 = []
    try:
        p2 = list(data["p2 equil"][i]) if i >= 0 else []
    except Exception:
        p2 = []
    return p1, p2
