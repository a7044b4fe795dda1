#pragma once
// The calibration dialogs of a unit's Calibration menu. Each asks for one
// reference value (or the nominal setting) of a transducer or gauge, can
// fetch the analyzer's current reading into the dialog (button 500), and on
// OK sends one manual-channel command through the unit's calibration
// service, which notes the pending calibration; the result comes back later
// as the analyzer's calibration block.
//
// CCalModalDlg: the base (message-form dialog and one-shot reading sink).
// CCalPressScale: the pressure-scale dialogs (templates 30061, 30062):
// radio 100 nominal, 101 entered value; edit 102 with label 103 and units
// 104; the Manifold(1000) kind adds check boxes 105 (Manifold(1000)),
// 110..115 (Sample 1..6) and 120..125 (Po 1..6), hidden above the port count.
// CCalVacLevel: a vacuum-gauge point (template 30063), edit 100, units 102.
// CCalManifoldTempDlg: the manifold temperature (template 30060), edit 100,
// units 102. Values are shown and typed in the user's units (pressure,
// vacuum, temperature) and sent in base units.
//
// A fetched reading is rounded to the display decimals and refused when it
// lies outside the quantity's limits rounded the same way (notice 30077 for
// the scales, 30076 for the gauges). OK refuses a typed text that is no
// number or lies outside the limits as shown, names the range in the user's
// unit and sends nothing; a value that shows as a limit is sent as the limit.

#include "calibration/CCalSystem.h"
#include "forms/CKVFormDialog.h"
#include "foundation/TFormatter.h"
#include "link/CManualSnk.h"
#include "platform/ui/IControl.h"

#include <optional>

class CCommManual;

class CCalModalDlg : public CMessageFormDlg, public CManualSnk {
public:
    static constexpr unsigned kReadingButton = 500;

    // One quantity's limits and reading precision (base units) and the
    // formatter that shows and reads it in the user's units.
    struct SQuantity {
        int decimals;
        double minimum;
        double maximum;
        double defaultValue;
        const TFormatter<double>& (*formatter)();
    };

    CCalModalDlg(ui::IWindow* parent, int templateId, CCalSystem& service, CCommManual* manual, int titleText);
    ~CCalModalDlg() override;

    bool OnInitDialog() override;
    // Sends the calibration, then closes with OK.
    bool CanAccept() override;
    // Asks the analyzer for its reading (button 500).
    virtual void RequestReading() = 0;
    virtual void SendCalibration() = 0;

    // The typed value in base units; nothing, with the message that gives
    // the accepted range in the user's unit, when the text is no number or
    // lies outside the limits as that unit shows them.
    std::optional<double> ReadTypedValue(CStr& error) const;
    void SetValue(double value);
    // A reading arrived: taken (true) or refused with the notice.
    bool TakeReading(float reading);
    static void RegisterTemplates();

protected:
    virtual const SQuantity& Quantity() const = 0;
    virtual unsigned ValueEdit() const { return 100; }
    virtual unsigned UnitLabel() const { return 102; }
    virtual int RefusedText() const { return 30077; }
    // Whether OK sends the typed value (the nominal scale command does not).
    virtual bool UsesTypedValue() const { return true; }

    CCalSystem& m_service;
    CCommManual* m_manual;
    double m_value = 0.0;
};

class CCalPressScale : public CCalModalDlg {
public:
    // Which scale: the Manifold(1000), Manifold(10), low-range (1 or 0.1)
    // and degas transducers.
    enum EScale { kScale1000, kScale10, kScale1, kScale01, kScaleDegas };
    CCalPressScale(ui::IWindow* parent, CCalSystem& service, CCommManual* manual, EScale scale);

    bool OnInitDialog() override;
    void RequestReading() override;
    void SendCalibration() override;
    void OnReply102(float value) override { TakeReading(value); }
    // 1: the entered value (button 101), 0: the nominal scale (button 100).
    int GetChoice() const;
    // The Manifold(1000) dialog's transducer choice as the boxes show it.
    calpayload::SScale1000Choice GetScale1000Choice() const;
    static const SQuantity& QuantityOf(EScale scale);

protected:
    const SQuantity& Quantity() const override { return QuantityOf(m_scale); }
    unsigned ValueEdit() const override { return 102; }
    unsigned UnitLabel() const override { return 104; }
    bool UsesTypedValue() const override { return GetChoice() == 1; }

private:
    void FollowChoice();
    // The radio buttons' clicks enable or disable the value.
    struct SChoiceListener : ui::IControlListener {
        CCalPressScale* dialog = nullptr;
        void OnControlClicked() override { dialog->FollowChoice(); }
    };
    EScale m_scale;
    SChoiceListener m_choiceListener;
};

class CCalVacLevel : public CCalModalDlg {
public:
    CCalVacLevel(ui::IWindow* parent, CCalSystem& service, CCommManual* manual, bool analysisSide, bool lowPoint);
    void RequestReading() override;
    void SendCalibration() override;
    void OnReply101(float value) override { TakeReading(value); }

protected:
    const SQuantity& Quantity() const override;
    int RefusedText() const override { return 30076; }

private:
    bool m_analysisSide;
    bool m_lowPoint;
};

class CCalManifoldTempDlg : public CCalModalDlg {
public:
    CCalManifoldTempDlg(ui::IWindow* parent, CCalSystem& service);
    // The analyzer has no reading request for its manifold temperature: the
    // user types the reference value, so there is nothing to fetch.
    void RequestReading() override {}
    void SendCalibration() override;

protected:
    const SQuantity& Quantity() const override;
};
