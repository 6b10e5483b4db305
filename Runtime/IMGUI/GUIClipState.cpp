#include "Runtime/IMGUI/GUIClipState.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Player/InputEvent.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>

namespace
{
// The root region reaches far past every screen, so local coordinates at the root are screen
// coordinates and nothing drawn on screen is cut by it.
const float kRootOrigin = -10000.0f;
const float kRootSize = 40000.0f;

// Inlined: every OnGUI's begin places the mouse through it three times.
__attribute__((always_inline)) inline Vector2f TransformPoint(const Matrix4x4f& matrix, const Vector2f& point)
{
    const Vector3f result = matrix.MultiplyPoint3(Vector3f(point.x, point.y, 0.0f));
    return Vector2f(result.x, result.y);
}

// An absolute point in the local coordinates of a region.
__attribute__((always_inline)) inline Vector2f ClipPoint(
    const GUIClip& top, const Matrix4x4f& inverse, const Vector2f& absolute)
{
    const Vector2f point = TransformPoint(inverse, absolute);
    return Vector2f(
        point.x - top.scrollOffset.x - top.physicalRect.x, point.y - top.scrollOffset.y - top.physicalRect.y);
}

Vector2f RenderTargetSize()
{
    if (RenderTexture* target = RenderTexture::GetActive(0))
        return Vector2f(static_cast<float>(target->GetWidth()), static_cast<float>(target->GetHeight()));
    if (ScreenManager* screen = GetScreenManagerPtr())
        return Vector2f(static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight()));
    return Vector2f(0.0f, 0.0f);
}

// The pixel projection of a rect whose y grows downwards, placed by the given matrix.
void LoadPixelMatrix(GfxDevice& device, float left, float top, float width, float height, const Matrix4x4f& placement)
{
    Matrix4x4f projection;
    CalcPixelMatrix(Rectf(left, top + height, width, -height), projection);
    projection *= placement;
    const RenderSurfaceHandle active = device.GetActiveRenderColorSurface(0);
    const bool backBuffer = !active.IsValid() || active == device.GetBackBufferColorSurface();
    ApplyTexelOffsetsToPixelMatrix(false, projection, backBuffer);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
}
} // namespace

GUIClipState::GUIClipState()
    : m_Stack(kMemDynamicArray)
    , m_Matrix(Matrix4x4f::identity)
    , m_InverseMatrix(Matrix4x4f::identity)
    , m_AbsoluteMousePosition(0.0f, 0.0f)
    , m_AbsolutePreviousMousePosition(0.0f, 0.0f)
    , m_Enabled(false)
    , m_PixelsPerPoint(1.0f)
{
}

void GUIClipState::BeginOnGUI(InputEvent& event)
{
    m_AbsoluteMousePosition = event.mousePosition;
    m_AbsolutePreviousMousePosition = event.mousePosition - event.delta;
    m_Matrix = Matrix4x4f::identity;
    m_InverseMatrix = Matrix4x4f::identity;
    // Emptied keeping its memory: every OnGUI of every event begins here.
    m_Stack.resize_uninitialized(0);
    GUIClip root;
    root.physicalRect = Rectf(kRootOrigin, kRootOrigin, kRootSize, kRootSize);
    root.screenRect = root.physicalRect;
    root.scrollOffset = Vector2f(-kRootOrigin, -kRootOrigin);
    root.accumulatedScrollOffset = Vector2f(0.0f, 0.0f);
    root.renderOffset = Vector2f(0.0f, 0.0f);
    m_Stack.push_back(root);
    Apply(event, root);
}

void GUIClipState::EndOnGUI(InputEvent& event)
{
    const bool quiet = m_Stack.size() == 1 || event.type == InputEvent::kIgnore || event.type == InputEvent::kUsed;
    if (m_Stack.size() == 0)
    {
        if (!quiet)
            ErrorString("GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)");
        return;
    }
    if (!quiet)
        ErrorString("GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)");
    m_Stack.pop_back();
    RestoreScreenMouse(event);
}

void GUIClipState::EndThroughException(InputEvent& event)
{
    m_Stack.resize_uninitialized(0);
    RestoreScreenMouse(event);
}

void GUIClipState::RestoreScreenMouse(InputEvent& event) const
{
    event.mousePosition = m_AbsoluteMousePosition;
    event.delta = m_AbsoluteMousePosition - m_AbsolutePreviousMousePosition;
}

void GUIClipState::Push(
    InputEvent& event, const Rectf& screenRect, Vector2f scroll, const Vector2f& render, bool resetOffset)
{
    if (m_Stack.size() == 0)
    {
        ErrorString("GUIClip pushing empty stack not allowed.");
        return;
    }
    const GUIClip& parent = m_Stack.back();
    const Rectf& parentRect = parent.physicalRect;
    float x0 = screenRect.x + parentRect.x + parent.scrollOffset.x;
    float y0 = screenRect.y + parentRect.y + parent.scrollOffset.y;
    float x1 = x0 + screenRect.width;
    float y1 = y0 + screenRect.height;
    // The part cut off at the parent's left and top edges scrolls the content instead.
    if (x0 < parentRect.x)
    {
        scroll.x += x0 - parentRect.x;
        x0 = parentRect.x;
    }
    if (y0 < parentRect.y)
    {
        scroll.y += y0 - parentRect.y;
        y0 = parentRect.y;
    }
    x1 = std::max(std::min(x1, parentRect.x + parentRect.width), x0);
    y1 = std::max(std::min(y1, parentRect.y + parentRect.height), y0);

    GUIClip clip;
    clip.physicalRect = Rectf(x0, y0, x1 - x0, y1 - y0);
    clip.screenRect = screenRect;
    if (!resetOffset)
    {
        clip.renderOffset = parent.renderOffset + render;
    }
    else
    {
        // A window: its content is drawn with the GUI matrix undone, about the region's centre.
        const float sx = 1.0f / (m_Matrix.Get(0, 0) + 0.000001f);
        const float sy = 1.0f / (m_Matrix.Get(1, 1) + 0.000001f);
        scroll = Vector2f(m_Matrix.Get(0, 3) * sx, m_Matrix.Get(1, 3) * sy);
        Rectf& physical = clip.physicalRect;
        physical.x += physical.width * (1.0f - sx) * 0.5f;
        physical.width *= sx;
        physical.y += physical.height * (1.0f - sy) * 0.5f;
        physical.height *= sy;
        clip.renderOffset = Vector2f(physical.x + scroll.x + render.x, physical.y + scroll.y + render.y);
    }
    clip.scrollOffset = scroll;
    clip.accumulatedScrollOffset = parent.accumulatedScrollOffset + scroll;
    m_Stack.push_back(clip);
    Apply(event, clip);
}

void GUIClipState::Pop(InputEvent& event)
{
    if (m_Stack.size() <= 1)
    {
        ErrorString("Invalid GUIClip stack popping");
        return;
    }
    m_Stack.pop_back();
    Apply(event, m_Stack.back());
}

void GUIClipState::Reapply(InputEvent& event)
{
    if (m_Stack.size() != 0)
        Apply(event, m_Stack.back());
}

void GUIClipState::SetMatrix(InputEvent& event, const Matrix4x4f& matrix)
{
    Matrix4x4f inverse;
    if (!Matrix4x4f::Invert_Full(matrix, inverse))
    {
        ErrorString("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale "
                    "by 0 on Z-axis?");
        return;
    }
    m_Matrix = matrix;
    m_InverseMatrix = inverse;
    Reapply(event);
}

Vector2f GUIClipState::Clip(const Vector2f& absolute) const
{
    if (m_Stack.size() == 0)
        return Vector2f(0.0f, 0.0f);
    return ClipPoint(m_Stack.back(), m_InverseMatrix, absolute);
}

Vector2f GUIClipState::Unclip(const Vector2f& local) const
{
    if (m_Stack.size() == 0)
        return Vector2f(0.0f, 0.0f);
    const GUIClip& top = m_Stack.back();
    const Vector2f point = TransformPoint(m_Matrix, local);
    return Vector2f(
        point.x + top.scrollOffset.x + top.physicalRect.x, point.y + top.scrollOffset.y + top.physicalRect.y);
}

Rectf GUIClipState::Clip(const Rectf& absolute) const
{
    if (m_Stack.size() == 0)
        return Rectf();
    const GUIClip& top = m_Stack.back();
    return Rectf(absolute.x - top.accumulatedScrollOffset.x - top.physicalRect.x,
        absolute.y - top.accumulatedScrollOffset.y - top.physicalRect.y, absolute.width, absolute.height);
}

Rectf GUIClipState::Unclip(const Rectf& local) const
{
    if (m_Stack.size() == 0)
        return Rectf();
    const GUIClip& top = m_Stack.back();
    return Rectf(local.x + top.scrollOffset.x + top.physicalRect.x, local.y + top.scrollOffset.y + top.physicalRect.y,
        local.width, local.height);
}

Rectf GUIClipState::GetTopRect() const
{
    return m_Stack.size() == 0 ? Rectf() : m_Stack.back().screenRect;
}

Rectf GUIClipState::GetTopMostPhysicalRect() const
{
    return m_Stack.size() == 0 ? Rectf() : m_Stack.back().physicalRect;
}

Vector2f GUIClipState::GetOffset() const
{
    if (m_Stack.size() <= 2)
        return Vector2f(0.0f, 0.0f);
    const Rectf& top = m_Stack.back().physicalRect;
    const Rectf& second = m_Stack[1].physicalRect;
    return Vector2f(top.x - second.x, top.y - second.y);
}

void GUIClipState::CalculateMouseValues(InputEvent& event)
{
    const GUIClip* top = m_Stack.size() != 0 ? &m_Stack.back() : nullptr;
    const Vector2f mouse
        = top != nullptr ? ClipPoint(*top, m_InverseMatrix, m_AbsoluteMousePosition) : Vector2f(0.0f, 0.0f);
    const Vector2f previous
        = top != nullptr ? ClipPoint(*top, m_InverseMatrix, m_AbsolutePreviousMousePosition) : Vector2f(0.0f, 0.0f);
    const Vector2f unscaled = TransformPoint(m_InverseMatrix, m_AbsoluteMousePosition);
    const Rectf physical = top != nullptr ? top->physicalRect : Rectf();
    m_Enabled = unscaled.x >= physical.x && unscaled.x < physical.x + physical.width && unscaled.y >= physical.y
        && unscaled.y < physical.y + physical.height;
    event.mousePosition = mouse;
    // A scroll-wheel event's delta is the wheel amount, not a movement to rebase.
    if (event.type != InputEvent::kScrollWheel)
        event.delta = mouse - previous;
}

void GUIClipState::Apply(InputEvent& event, const GUIClip& clip)
{
    CalculateMouseValues(event);
    m_VisibleRect
        = Rectf(-clip.scrollOffset.x, -clip.scrollOffset.y, clip.physicalRect.width, clip.physicalRect.height);
    if (event.type == InputEvent::kRepaint && IsGfxDevice())
        ApplyToDevice(clip);
}

void GUIClipState::ApplyToDevice(const GUIClip& clip)
{
    const Vector2f target = RenderTargetSize();
    if (target.x <= 0.0f || target.y <= 0.0f)
        return;
    Rectf physical = clip.physicalRect;
    physical.width = std::max(physical.width, 0.0f);
    physical.height = std::max(physical.height, 0.0f);
    const Vector3f p
        = m_Matrix.MultiplyPoint3(Vector3f(physical.x - clip.renderOffset.x, physical.y - clip.renderOffset.y, 0.0f));
    const Vector2f scale(physical.width / target.x, physical.height / target.y);
    Matrix4x4f placement;
    placement.SetTRS(
        Vector3f(p.x * scale.x, p.y * scale.y, 0.0f), Quaternionf::identity(), Vector3f(scale.x, scale.y, 1.0f));

    GfxDevice& device = GetGfxDevice();
    device.SetViewport(RectT<int>(0, 0, static_cast<int>(target.x), static_cast<int>(target.y)));
    const Vector3f q = m_Matrix.MultiplyPoint3(Vector3f(-clip.scrollOffset.x, -clip.scrollOffset.y, 0.0f));
    const float left = q.x * scale.x;
    const float top = q.y * scale.y;
    Matrix4x4f transform = placement;
    transform *= m_Matrix;
    LoadPixelMatrix(
        device, left, top, physical.width / m_PixelsPerPoint, physical.height / m_PixelsPerPoint, transform);
    GUIStyle::SetGUIClipRect(m_VisibleRect);
}
