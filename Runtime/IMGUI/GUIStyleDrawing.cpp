// How a style draws a control on repaint: the state it shows, its bordered background, its text
// and image cut to the GUI clip, and the cursor, selection and underline of text fields.
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Core/Strings/UnicodeConversion.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/GUILayoutMath.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>

namespace
{
using IMGUI::Roundf;

// Position, colour and the first texture coordinates.
const unsigned kGUITextChannels = 13;

std::string TooltipToUTF8(const UTF16String& text)
{
    std::string result;
    ConvertUTF16toUTF8(text.GetText(), static_cast<size_t>(text.GetLength()), result);
    return result;
}

ColorRGBAf HalvedWhenGUIDisabled(ColorRGBAf color, const OnGUIState& gui)
{
    if (!gui.enabled)
        color.a *= 0.5f;
    return color;
}

bool StateHasBackground(const GUIStyleState& state)
{
    return state.GetBackground() != nullptr;
}

// A white rectangle in the colour through the blend material (cursors, selections, underlines).
void DrawGUIFlatRect(const Rectf& rect, const ColorRGBAf& color)
{
    Texture2D* white = builtintex::GetWhiteTexture();
    if (white == nullptr)
        return;
    DrawGUITexture(rect, white, ColorRGBA32(color), GetGUIBlendMaterial());
}

// The rect the text of a clipping style stays in while a selection or underline is drawn.
Rectf BeginStyleTextClip(const GUIStyle& style, GUIState& state, const Rectf& rect)
{
    const Rectf& visible = state.m_ClipState.GetVisibleRect();
    GUIStyle::SetGUIClipRect(visible);
    Rectf clip = style.m_Padding.Remove(rect);
    if (style.m_TextClipping != 0)
    {
        clip.Clamp(visible);
        clip.x += style.m_ContentOffset.x + style.m_ClipOffset.x;
        clip.y += style.m_ContentOffset.y + style.m_ClipOffset.y;
        GUIStyle::SetGUIClipRect(clip);
    }
    return clip;
}

void EndStyleTextClip(const GUIStyle& style, GUIState& state)
{
    if (style.m_TextClipping != 0)
        GUIStyle::SetGUIClipRect(state.m_ClipState.GetVisibleRect());
}
} // namespace

namespace IMGUI
{
int TextSelectionRects(const Vector2f& a, const Vector2f& b, const Rectf& c, float h, Rectf (&out)[3])
{
    if (a.y == b.y)
    {
        out[0] = Rectf(a.x, a.y, b.x - a.x + 1.0f, h);
        return 1;
    }
    out[0] = Rectf(a.x, a.y, c.x + c.width - a.x, h);
    out[1] = Rectf(c.x, a.y + h, c.width, b.y - a.y - h);
    if (b.x == c.x)
        return 2;
    out[2] = Rectf(c.x, b.y, b.x - c.x + 1.0f, h);
    return 3;
}
} // namespace IMGUI

Texture* GUIStyleState::GetBackground() const
{
    return dynamic_cast<Texture*>(InstanceIDToObject(m_Background.m_InstanceID));
}

void GUIStyle::SetMouseTooltip(GUIState& state, const UTF16String& tooltip, const Rectf&)
{
    state.m_OnGUIState.mouseTooltip = TooltipToUTF8(tooltip);
}

void GUIStyle::Draw(GUIState& state, const Rectf& rect, const GUIContent& content, int controlID, bool on) const
{
    const InputEvent& event = state.GetCurrentEvent();
    const bool mouseInRect = rect.Contains(event.mousePosition);
    const int hotControl = state.m_EternalGUIState->hotControl;
    bool isHover = false;
    bool tooltipArea = false;
    if (mouseInRect && state.m_ClipState.GetEnabled())
    {
        state.m_MouseUsed = true;
        isHover = hotControl == 0 || hotControl == controlID;
        tooltipArea = true;
    }
    const bool enabled = state.m_OnGUIState.enabled;
    const bool isActive = enabled && hotControl == controlID && mouseInRect;
    const bool hasKeyboardFocus
        = state.m_MultiFrameGUIState.keyboardControl == controlID && enabled && state.m_OnGUIState.showKeyboardControl;
    Draw(state, rect, content, isHover, isActive, on, hasKeyboardFocus);
    if (content.m_Tooltip.IsEmpty())
        return;
    if (isActive || tooltipArea || hotControl == controlID)
        SetMouseTooltip(state, content.m_Tooltip, rect);
    if (hasKeyboardFocus)
        state.m_OnGUIState.keyTooltip = TooltipToUTF8(content.m_Tooltip);
}

void GUIStyle::Draw(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
    bool hasKeyboardFocus) const
{
    const Rectf clamped = ClampRect(rect);
    const float x0 = Roundf(clamped.x);
    const float y0 = Roundf(clamped.y);
    const float x1 = Roundf(clamped.x + clamped.width);
    const float y1 = Roundf(clamped.y + clamped.height);
    const Rectf r(x0, y0, x1 - x0, y1 - y0);
    // Only vertical culling: a control beside the clip is still drawn (and clipped).
    const Rectf& visible = state.m_ClipState.GetVisibleRect();
    if (y1 < visible.y || y0 > visible.y + visible.height)
        return;
    isHover = isHover && state.m_EternalGUIState->allowHover;
    const GUIStyleState& styleState = GetGUIStyleState(state, isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, r, styleState);
    DrawContent(state, r, content, styleState);
}

void GUIStyle::DrawWithTextSelection(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
    bool isActive, bool on, bool hasKeyboardFocus, bool underline, int first, int last, const ColorRGBAf& cursorColor,
    const ColorRGBAf& selectionColor) const
{
    const Rectf clamped = ClampRect(rect);
    const Rectf r(Roundf(clamped.x), Roundf(clamped.y), Roundf(clamped.width), Roundf(clamped.height));
    const GUIStyleState& styleState = GetGUIStyleState(state, isHover, isActive, on, hasKeyboardFocus);
    DrawBackground(state, r, styleState);
    if (hasKeyboardFocus)
    {
        if (underline)
        {
            DrawTextUnderline(state, r, content, first, last, styleState);
            DrawTextSelection(state, r, content, last, last, cursorColor, selectionColor);
        }
        else
            DrawTextSelection(state, r, content, first, last, cursorColor, selectionColor);
    }
    DrawContent(state, r, content, styleState);
}

const GUIStyleState& GUIStyle::GetGUIStyleState(
    GUIState& state, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const
{
    if (!state.m_OnGUIState.enabled)
        return on && StateHasBackground(m_OnNormal) ? m_OnNormal : m_Normal;
    const GUIStyleState& active = on ? m_OnActive : m_Active;
    const GUIStyleState& focused = on ? m_OnFocused : m_Focused;
    const GUIStyleState& hover = on ? m_OnHover : m_Hover;
    if (isHover && isActive && StateHasBackground(active))
        return active;
    if (hasKeyboardFocus && StateHasBackground(focused))
        return focused;
    // A control with the keyboard focus but no focused background shows its hover one.
    if ((isHover || hasKeyboardFocus) && StateHasBackground(hover))
        return hover;
    if (on && StateHasBackground(m_OnNormal))
        return m_OnNormal;
    return m_Normal;
}

void GUIStyle::DrawBackground(GUIState& state, const Rectf& rect, const GUIStyleState& styleState) const
{
    SetGUIClipRect(state.m_ClipState.GetVisibleRect());
    Texture* background = styleState.GetBackground();
    if (background == nullptr)
        return;
    const OnGUIState& gui = state.m_OnGUIState;
    const ColorRGBAf color = HalvedWhenGUIDisabled(gui.color * gui.backgroundColor, gui);
    const Rectf target(rect.x - m_Overflow.m_Left, rect.y - m_Overflow.m_Top,
        rect.width + m_Overflow.m_Left + m_Overflow.m_Right, rect.height + m_Overflow.m_Top + m_Overflow.m_Bottom);
    DrawGUITexture(target, background, Rectf(0.0f, 0.0f, 1.0f, 1.0f), m_Border.m_Left, m_Border.m_Right, m_Border.m_Top,
        m_Border.m_Bottom, ColorRGBA32(color), GetGUIBlendMaterial());
}

void GUIStyle::DrawContent(
    GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyleState& styleState) const
{
    const OnGUIState& gui = state.m_OnGUIState;
    const ColorRGBAf imageColor = HalvedWhenGUIDisabled(gui.color * gui.contentColor, gui);
    ColorRGBAf textColor = styleState.m_TextColor * gui.color * gui.contentColor;
    if (!gui.enabled)
        textColor.a *= 0.5f;
    TextRendering::TextMeshGenerator* generator = nullptr;
    Vector2f textSize(0.0f, 0.0f);
    if (m_ImagePosition != kImageOnly && !content.m_Text.IsEmpty())
    {
        generator = GetGenerator(rect, content, ColorRGBA32(textColor));
        if (generator != nullptr)
            textSize = Vector2f(generator->GetTextWidth(), generator->GetTextHeight());
    }
    Texture* image = m_ImagePosition != kTextOnly ? content.m_Image.Resolve() : nullptr;
    const Vector2f imageSize = image != nullptr
        ? Vector2f(static_cast<float>(image->GetDataWidth()), static_cast<float>(image->GetDataHeight()))
        : Vector2f(0.0f, 0.0f);
    const Rectf contentRect = m_Padding.Remove(rect);
    Rectf imageRect(0.0f, 0.0f, 0.0f, 0.0f);
    Rectf textRect(0.0f, 0.0f, 0.0f, 0.0f);
    float contentWidth;
    float contentHeight;
    CalcContentRects(contentRect, imageSize, textSize, imageRect, textRect, contentWidth, contentHeight,
        m_ImagePosition, m_Alignment, m_ContentOffset);

    const Rectf& visible = state.m_ClipState.GetVisibleRect();
    bool clipped = false;
    if (m_TextClipping != 0 && (contentWidth > contentRect.width || contentHeight > contentRect.height))
    {
        Rectf clip(contentRect.x + m_ContentOffset.x + m_ClipOffset.x,
            contentRect.y + m_ContentOffset.y + m_ClipOffset.y, contentRect.width, contentRect.height);
        clip.Clamp(visible);
        if (clip.width <= 0.0f || clip.height <= 0.0f)
            return;
        SetGUIClipRect(clip);
        clipped = true;
    }
    else
        SetGUIClipRect(visible);
    // The text goes first, then the image.
    if (textRect.width > 0.0f && generator != nullptr)
        RenderText(textRect, *generator, ColorRGBA32(textColor));
    if (imageRect.width > 0.0f)
        DrawGUITexture(imageRect, image, ColorRGBA32(imageColor), GetGUIBlendMaterial());
    if (clipped)
        SetGUIClipRect(visible);
}

void GUIStyle::RenderText(const Rectf& rect, TextRendering::TextMeshGenerator& generator, ColorRGBA32) const
{
    Velto::Material* material = GetGUITextMaterial();
    Mesh* mesh = generator.GetMesh();
    if (material == nullptr || mesh == nullptr || mesh->GetVertexCount() == 0)
        return;
    // The text mesh's vertex colours carry the colour.
    material->SetColor(RavidoDev::FastPropertyName("_Color"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    if (TextRendering::Font* font = GetCurrentFont())
        material->SetTexture(RavidoDev::FastPropertyName("_MainTex"), font->GetTexture());

    const int anchor = generator.GetAnchor();
    float x = 0.0f;
    float y = 0.0f;
    if (anchor >= 0 && anchor <= 8)
    {
        const float height = generator.GetTextHeight();
        x = generator.Roundf(rect.x + rect.width * IMGUI::AnchorFactorX(anchor));
        y = generator.Roundf(rect.y + (rect.height - height) * IMGUI::AnchorFactorY(anchor));
    }
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    Matrix4x4f view = Matrix4x4f::identity;
    view.SetTranslate(Vector3f(x, y, 0.0f));
    device.SetViewMatrix(view);
    ShaderPassContext& context = GetSharedPassContext();
    for (int pass = 0; pass < material->GetPassCount(); ++pass)
        if (const ChannelAssigns* channels = material->SetPassSlow(pass, context, 0))
            DrawUtil::DrawTextMeshRaw(*channels, *mesh, kGUITextChannels);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void GUIStyle::DrawCursor(
    GUIState& state, const Rectf& rect, const GUIContent& content, int index, const ColorRGBAf& color) const
{
    if (!state.m_OnGUIState.enabled)
        return;
    const Vector2f p = GetCursorPixelPosition(rect, content, index) - m_ClipOffset;
    DrawGUIFlatRect(Rectf(p.x, p.y, 1.0f, GetLineHeight()), color * state.m_OnGUIState.color);
}

void GUIStyle::DrawTextSelection(GUIState& state, const Rectf& rect, const GUIContent& content, int first, int last,
    const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const
{
    if (!state.m_OnGUIState.enabled)
        return;
    const float h = GetLineHeight();
    const Rectf c = BeginStyleTextClip(*this, state, rect);
    const ColorRGBAf& guiColor = state.m_OnGUIState.color;
    if (first == last)
    {
        Vector2f p = GetCursorPixelPosition(rect, content, first) - m_ClipOffset;
        if (first == content.m_Text.GetLength() && p.x >= rect.x + rect.width)
            p.x -= 1.0f;
        DrawGUIFlatRect(Rectf(p.x, p.y, 1.0f, h), cursorColor * guiColor);
    }
    else
    {
        const ColorRGBAf color = selectionColor * guiColor;
        const Vector2f a = GetCursorPixelPosition(rect, content, std::min(first, last)) - m_ClipOffset;
        const Vector2f b = GetCursorPixelPosition(rect, content, std::max(first, last)) - m_ClipOffset;
        Rectf rects[3];
        const int count = IMGUI::TextSelectionRects(a, b, c, h, rects);
        for (int i = 0; i < count; ++i)
            DrawGUIFlatRect(rects[i], color);
    }
    EndStyleTextClip(*this, state);
}

void GUIStyle::DrawTextUnderline(GUIState& state, const Rectf& rect, const GUIContent& content, int first, int last,
    const GUIStyleState& styleState) const
{
    if (!state.m_OnGUIState.enabled)
        return;
    const Rectf c = BeginStyleTextClip(*this, state, rect);
    const OnGUIState& gui = state.m_OnGUIState;
    const ColorRGBAf color = styleState.m_TextColor * gui.color * gui.contentColor;
    Vector2f start = GetCursorPixelPosition(rect, content, std::min(first, last)) - m_ClipOffset;
    const Vector2f end = GetCursorPixelPosition(rect, content, std::max(first, last)) - m_ClipOffset;
    const float h = GetLineHeight();
    const float thickness = std::max(h * 0.03f, 1.0f);
    const float offset = h * 0.95f - thickness;
    while (start.y < end.y - 0.01f)
    {
        DrawGUIFlatRect(Rectf(start.x, start.y + offset, c.x + c.width - start.x + 1.0f, thickness), color);
        start.y += std::ceil(h);
        start.x = c.x;
    }
    DrawGUIFlatRect(Rectf(start.x, start.y + offset, end.x - start.x + 1.0f, thickness), color);
    EndStyleTextClip(*this, state);
}
