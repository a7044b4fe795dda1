#pragma once
// CManualSnk: a sink of the manual-command channel's status items. Every
// operation is empty here. Attaching replays items 0..86 to the sink.

#include <cstdint>

#include "foundation/CStr.h"

class CCommManual;

class CManualSnk {
public:
    CManualSnk() = default;
    virtual ~CManualSnk();
    CManualSnk(const CManualSnk&) = delete;
    CManualSnk& operator=(const CManualSnk&) = delete;

    // Binds the sink to the channel (null binds nothing) and adds it.
    void Attach(CCommManual* channel);
    void Replay();
    void Detach();
    CCommManual* GetChannel() const { return m_channel; }

    virtual void OnPortReadingB(int port, float value, float second) {}
    virtual void OnPortReadingA(int port, float value, float second) {}
    virtual void OnReading2(float value, float second, float reading3) {}
    virtual void OnReading1(float value, float second) {}
    virtual void OnPortText(int port, const CStr& text) {}
    // 16 bytes: f64 reading (never below 0), 4 zero bytes, flag byte, one byte, u16 value.
    virtual void OnServoA(const std::uint8_t* servo) {}
    // 16 bytes: f64 reading (never below 0), 4 zero bytes, u32 flag.
    virtual void OnServoB(const std::uint8_t* servo) {}
    virtual void OnReadingPair(float reading6, float reading7) {}
    virtual void OnReadingSingle(float reading7) {}
    virtual void OnValve(int index, bool open) {}
    virtual void OnDegasValve(int index, bool open) {}
    virtual void OnDegasHeater(int number, bool on, double a, double b, double c) {}
    virtual void OnElevator(int port, const std::uint16_t* flags) {}
    virtual void OnReading3(float value, float second) {}
    virtual void OnReading4(bool flag1, bool flag2, float value, float second) {}
    virtual void OnReading5(bool flag12, bool flag3, float value, float second) {}
    virtual void OnManualStatus() {}
    virtual void OnReply101(float value) {}
    virtual void OnReply102(float value) {}
    virtual void OnManualComplete() {}
    virtual void OnManualRecord(const std::uint8_t* record) {}   // 488 bytes

private:
    friend class CCommManual;
    CCommManual* m_channel = nullptr;
};
