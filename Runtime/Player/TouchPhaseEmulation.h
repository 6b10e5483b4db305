#pragma once

#include "Runtime/Player/Touch.h"

#include <cstdint>

// Turns time-stamped pointer events into touches with phases, finger ids, tap counts and deltas,
// one frame at a time. Per frame: events arrive through AddTouchEvent, PreprocessTouches runs
// before the frame's touches are read, PostprocessTouches after.
class TouchPhaseEmulation : public TouchSource
{
public:
    enum
    {
        kMaxTouches = 32
    };
    // How long after its end a touch's slot waits for a second tap, in microseconds.
    static const int64_t kMultitapWindowMicroseconds = 150000;

    TouchPhaseEmulation(float dpi, bool singleTouchDevice, bool touchPressureSupported);
    TouchPhaseEmulation(float dpi, bool singleTouchDevice);
    ~TouchPhaseEmulation();
    TouchPhaseEmulation(const TouchPhaseEmulation&) = delete;
    TouchPhaseEmulation& operator=(const TouchPhaseEmulation&) = delete;

    // time is in ticks of timeUnit per second.
    void AddTouchEvent(int pointerId, float x, float y, int phase, int64_t time, int64_t timeUnit);
    void PreprocessTouches();
    void PostprocessTouches();

    // Touches updated in the current frame.
    int GetTouchCount() const override;
    // Touches that have not finished.
    int GetActiveTouchCount() const override;
    // The n-th touch of the current frame, in slot order.
    bool GetTouch(int index, Touch& touch) const override;
    // The largest tap count among touches that a new tap here and now would continue.
    int CalculateTapCount(int64_t time, const Vector2f& position) const;

    bool IsTouchPressureSupported() const { return m_TouchPressureSupported; }
    bool IsStylusTouchSupported() const { return false; }
    bool IsMultiTouchEnabled() const { return m_MultiTouchEnabled; }
    void SetMultiTouchEnabled(bool enabled);
    bool GetMousePresent() const { return true; }
    uint32_t GetFrame() const { return m_Frame; }

private:
    struct TouchImpl;

    void InitTouches();
    void DispatchTouchEvent(int pointerId, const Vector2f& position, int phase, int64_t time, uint32_t frame);
    void DiscardRedundantTouches();
    void UpdateActiveTouches();
    void FreeExpiredTouches(uint32_t frame, int64_t time);
    TouchImpl* AllocateNew();
    void ExpireOld(TouchImpl& touch);
    int CompactFingerID(int id);
    bool IsMultitap(const TouchImpl& touch, int64_t time, const Vector2f& position) const;

    TouchImpl* m_Touches;
    uint32_t m_FingerIdMask;
    uint32_t m_Frame;
    float m_Dpi;
    bool m_TouchPressureSupported;
    bool m_MultiTouchEnabled;
    bool m_SingleTouchDevice;
};
