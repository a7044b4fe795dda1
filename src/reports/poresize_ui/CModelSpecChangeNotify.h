#pragma once
// CModelSpecChangeNotify: the observer of the DFT model and regularization
// choosers. The choosers call the three Notify operations when the user
// changes something; each by default calls the hook before it, and the
// hooks do nothing. A report editor overrides the notifications to drop the
// report's stale calculations, the interactive editor the hooks to
// recalculate and redraw.

class CModelSpecChangeNotify {
public:
    virtual ~CModelSpecChangeNotify() = default;

    virtual void ModelChanged() {}
    // Another model was picked, or the smoothing check box was toggled.
    virtual int NotifyModelChanged(int argument)
    {
        (void)argument;
        ModelChanged();
        return 0;
    }
    virtual void ParameterChanged() {}
    // The user-defined regularization value was edited.
    virtual int NotifyParameterChanged(int argument)
    {
        (void)argument;
        ParameterChanged();
        return 0;
    }
    virtual void SelectionChanged() {}
    // Another of the fifteen regularization entries was selected.
    virtual int NotifySelectionChanged(int argument)
    {
        (void)argument;
        SelectionChanged();
        return 0;
    }
};
