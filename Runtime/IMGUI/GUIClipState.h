#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

struct InputEvent;

// One region of the GUI clip stack: a group, a scroll view or a window.
struct GUIClip
{
    Rectf physicalRect; // visible part in absolute coordinates, already cut to the parent
    Rectf screenRect; // as pushed, in the parent's local coordinates
    Vector2f scrollOffset;
    Vector2f accumulatedScrollOffset;
    Vector2f renderOffset;
};

// The regions an OnGUI has open and the GUI matrix. The current event's mouse position and delta
// are kept in the innermost region's local coordinates; on repaint events the device's projection
// and the GUI clip rect follow the innermost region.
class GUIClipState
{
public:
    GUIClipState();

    void BeginOnGUI(InputEvent& event);
    void EndOnGUI(InputEvent& event);
    // An OnGUI that threw leaves its regions open: they are dropped without a message, and the
    // event gets its screen mouse position and delta back, so the next script is not handed the
    // local coordinates of a region it never pushed.
    void EndThroughException(InputEvent& event);

    void Push(InputEvent& event, const Rectf& screenRect, Vector2f scrollOffset, const Vector2f& renderOffset,
        bool resetOffset);
    void Pop(InputEvent& event);
    void Reapply(InputEvent& event);
    void SetMatrix(InputEvent& event, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix() const { return m_Matrix; }

    // Conversions between absolute and local coordinates; zero with an empty stack.
    Vector2f Clip(const Vector2f& absolute) const;
    Vector2f Unclip(const Vector2f& local) const;
    Rectf Clip(const Rectf& absolute) const;
    Rectf Unclip(const Rectf& local) const;

    Rectf GetTopRect() const;
    Rectf GetTopMostPhysicalRect() const;
    Vector2f GetOffset() const;
    const Rectf& GetVisibleRect() const { return m_VisibleRect; }
    bool GetEnabled() const { return m_Enabled; }
    const Vector2f& GetAbsoluteMousePosition() const { return m_AbsoluteMousePosition; }
    void SetAbsoluteMousePosition(const Vector2f& position) { m_AbsoluteMousePosition = position; }
    int GetCount() const { return static_cast<int>(m_Stack.size()); }
    // Set by the GUI state for each frame of events.
    void SetPixelsPerPoint(float pixelsPerPoint) { m_PixelsPerPoint = pixelsPerPoint; }

private:
    void Apply(InputEvent& event, const GUIClip& clip);
    void CalculateMouseValues(InputEvent& event);
    void RestoreScreenMouse(InputEvent& event) const;
    void ApplyToDevice(const GUIClip& clip);

    dynamic_array<GUIClip> m_Stack;
    Matrix4x4f m_Matrix;
    Matrix4x4f m_InverseMatrix;
    Vector2f m_AbsoluteMousePosition;
    Vector2f m_AbsolutePreviousMousePosition;
    Rectf m_VisibleRect;
    bool m_Enabled;
    float m_PixelsPerPoint;
};
