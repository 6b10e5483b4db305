// Where a style puts a content's image and text inside a rect, and how big a control must be.
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMeshGenerator.h"
#include "Runtime/Core/Interfaces/ITextRendering.h"
#include "Runtime/IMGUI/GUILayoutMath.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Objects/ObjectModel/InstanceIDMap.h"
#include "Runtime/Textures/Texture.h"

#include <algorithm>
#include <cmath>

namespace
{
using IMGUI::Roundf;

const float kGUITabSize = 16.0f;
const float kGUILineSpacing = 1.0f;

float ClampScale01(float value)
{
    return std::min(1.0f, std::max(0.0f, value));
}

Vector2f ContentImageSize(const GUIContent& content, int imagePosition)
{
    // Most content has no image: no lookup for id 0.
    if (imagePosition == GUIStyle::kTextOnly || content.m_Image.IsNull())
        return Vector2f(0.0f, 0.0f);
    Texture* image = content.m_Image.Resolve();
    if (image == nullptr)
        return Vector2f(0.0f, 0.0f);
    return Vector2f(static_cast<float>(image->GetDataWidth()), static_cast<float>(image->GetDataHeight()));
}

Vector2f GeneratorTextSize(const TextRendering::TextMeshGenerator* generator)
{
    return generator != nullptr ? Vector2f(generator->GetTextWidth(), generator->GetTextHeight()) : Vector2f(0, 0);
}

Vector2f BoundImageHeight(Vector2f size, float constraint, float room)
{
    const float height = constraint - room;
    return Vector2f(size.x * height / size.y, height);
}

Vector2f BoundImageWidth(Vector2f size, float constraint, float room)
{
    const float width = constraint - room;
    return Vector2f(width, size.y * width / size.x);
}

// Sizing and drawing ask for a generator for every control: the request is made in one inlined
// step down to the text module, since each call layer in between passed its thirteen settings on.
__attribute__((always_inline)) inline TextRendering::TextMeshGenerator* RequestGUIGenerator(const UTF16String& text,
    TextRendering::Font* font, int alignment, float wrapWidth, bool richText, ColorRGBA32 color, float pixelsPerPoint,
    int fontSize, int fontStyle)
{
    TextRendering::ITextRendering* textRendering = TextRendering::GetITextRendering();
    if (textRendering == nullptr)
        return nullptr;
    return textRendering->TMGenGet(text, font, static_cast<TextAnchor>(alignment), kAuto, wrapWidth, kGUITabSize,
        kGUILineSpacing, richText, true, color, pixelsPerPoint, fontSize, fontStyle);
}

__attribute__((always_inline)) inline TextRendering::TextMeshGenerator* GeneratorInRect(const Rectf& rect,
    const GUIContent& content, TextRendering::Font* font, int anchor, bool wordWrap, bool richText, ColorRGBA32 color,
    float pixelsPerPoint, int fontSize, int fontStyle, int imagePosition)
{
    float wrapWidth = 0.0f;
    if (wordWrap)
    {
        if (imagePosition == GUIStyle::kImageOnly)
            return nullptr;
        wrapWidth = rect.width;
        Texture* image = content.m_Image.Resolve();
        if (imagePosition == GUIStyle::kImageLeft && image != nullptr)
        {
            const float width = static_cast<float>(image->GetDataWidth());
            const float height = static_cast<float>(image->GetDataHeight());
            const float scale = ClampScale01(std::min(rect.width / width, rect.height / height));
            wrapWidth = rect.width - std::floor(0.5f + width * scale);
        }
    }
    return RequestGUIGenerator(
        content.m_Text, font, anchor, wrapWidth, richText, color, pixelsPerPoint, fontSize, fontStyle);
}

__attribute__((always_inline)) inline TextRendering::TextMeshGenerator* StyleGenerator(
    const GUIStyle& style, float pixelsPerPoint, const Rectf& rect, const GUIContent& content, ColorRGBA32 color)
{
    return GeneratorInRect(style.m_Padding.Remove(rect), content, style.GetCurrentFont(), style.m_Alignment,
        style.m_WordWrap, style.m_RichText, color, pixelsPerPoint, style.m_FontSize, style.m_FontStyle,
        style.m_ImagePosition);
}

// The generator in the style's normal text colour under the GUI's colours.
__attribute__((always_inline)) inline TextRendering::TextMeshGenerator* StyleGenerator(
    const GUIStyle& style, const Rectf& rect, const GUIContent& content)
{
    const GUIState& state = GetGUIState();
    const OnGUIState& gui = state.m_OnGUIState;
    ColorRGBAf color = style.m_Normal.m_TextColor * gui.color * gui.contentColor;
    if (!gui.enabled)
        color.a *= 0.5f;
    return StyleGenerator(style, state.m_PixelsPerPoint, rect, content, style.GetTextColorBytes(color));
}
} // namespace

namespace IMGUI
{
float AnchorFactorX(int anchor)
{
    return anchor >= 0 && anchor <= 8 ? (anchor % 3) * 0.5f : 0.0f;
}

float AnchorFactorY(int anchor)
{
    return anchor >= 0 && anchor <= 8 ? (anchor / 3) * 0.5f : 0.0f;
}

TextRendering::TextMeshGenerator* GetGenerator(const Rectf& rect, const GUIContent& content, TextRendering::Font* font,
    int anchor, bool wordWrap, bool richText, ColorRGBA32 color, int fontSize, int fontStyle, int imagePosition)
{
    return GeneratorInRect(rect, content, font, anchor, wordWrap, richText, color, GetGUIState().m_PixelsPerPoint,
        fontSize, fontStyle, imagePosition);
}
} // namespace IMGUI

TextRendering::Font* GUIStyle::GetCurrentFont() const
{
    // Every size and draw asks for the font: the one found last time is taken again while it must
    // still be the object at the style's id. Small enough to inline into this file's sizing.
    if (m_FoundFont != nullptr && m_Font.m_InstanceID == m_FoundFontID
        && GetInstanceIDMapEraseCount() == m_FoundFontEraseCount)
        return m_FoundFont;
    return FindCurrentFont();
}

TextRendering::Font* GUIStyle::FindCurrentFont() const
{
    const int id = m_Font.m_InstanceID;
    const uint32_t erases = GetInstanceIDMapEraseCount();
    if (TextRendering::Font* font = dynamic_pptr_cast<TextRenderingPrivate::Font>(InstanceIDToObject(id)))
    {
        m_FoundFont = font;
        m_FoundFontID = id;
        m_FoundFontEraseCount = erases;
        return font;
    }
    if (TextRendering::Font* font = GetDefaultFont())
        return font;
    return GetBuiltinFont();
}

TextRendering::TextMeshGenerator* GUIStyle::GetGenerator(
    const Rectf& rect, const GUIContent& content, ColorRGBA32 color) const
{
    return StyleGenerator(*this, GetGUIState().m_PixelsPerPoint, rect, content, color);
}

TextRendering::TextMeshGenerator* GUIStyle::GetGenerator(const Rectf& rect, const GUIContent& content) const
{
    return StyleGenerator(*this, rect, content);
}

void GUIStyle::CalcContentRects(const Rectf& rect, Vector2f imageSize, Vector2f textSize, Rectf& imageRect,
    Rectf& textRect, float& contentWidth, float& contentHeight, int imagePosition, int alignment,
    const Vector2f& contentOffset)
{
    contentWidth = contentHeight = 0.0f;
    const bool hasImage = imageSize.x > 0.0f;
    const bool hasText = textSize.x > 0.0f;
    if (hasImage && imagePosition >= kImageLeft && imagePosition <= kImageOnly)
    {
        float scale;
        if (imagePosition == kImageLeft)
            scale = ClampScale01(std::min((rect.width - textSize.x) / imageSize.x, rect.height / imageSize.y));
        else if (imagePosition == kImageAbove)
            scale = ClampScale01(std::min(rect.width / imageSize.x, (rect.height - textSize.y) / imageSize.y));
        else
            scale = std::min(1.0f, std::min(rect.width / imageSize.x, rect.height / imageSize.y));
        imageSize = Vector2f(Roundf(imageSize.x * scale), Roundf(imageSize.y * scale));
    }
    switch (imagePosition)
    {
    case kImageLeft:
        contentWidth = imageSize.x + textSize.x;
        contentHeight = std::max(imageSize.y, textSize.y);
        break;
    case kImageAbove:
        contentWidth = std::max(imageSize.x, textSize.x);
        contentHeight = imageSize.y + textSize.y;
        break;
    case kImageOnly:
        contentWidth = imageSize.x;
        contentHeight = imageSize.y;
        break;
    case kTextOnly:
        contentWidth = textSize.x;
        contentHeight = textSize.y;
        break;
    default:
        break;
    }
    const float x0 = Roundf(rect.x + (rect.width - contentWidth) * IMGUI::AnchorFactorX(alignment) + contentOffset.x);
    const float y0 = Roundf(rect.y + (rect.height - contentHeight) * IMGUI::AnchorFactorY(alignment) + contentOffset.y);
    switch (imagePosition)
    {
    case kImageLeft:
        if (hasImage)
            imageRect = Rectf(x0, y0 + (contentHeight - imageSize.y) * 0.5f, imageSize.x, imageSize.y);
        if (hasText)
        {
            // One pixel between the image and the text.
            const float textX = hasImage ? x0 + imageSize.x + 1.0f : x0;
            textRect = Rectf(textX, y0 + (contentHeight - textSize.y) * 0.5f, textSize.x, textSize.y);
        }
        break;
    case kImageAbove:
        if (hasImage)
            imageRect = Rectf(Roundf(x0 + (contentWidth - imageSize.x) * 0.5f), y0, imageSize.x, imageSize.y);
        if (hasText)
            textRect = Rectf(Roundf(x0 + (contentWidth - textSize.x) * 0.5f), y0 + imageSize.y, textSize.x, textSize.y);
        break;
    case kImageOnly:
        if (hasImage)
            imageRect = Rectf(Roundf(x0 + (contentWidth - imageSize.x) * 0.5f), y0, imageSize.x, imageSize.y);
        break;
    case kTextOnly:
        if (hasText)
            textRect = Rectf(x0, y0, textSize.x, textSize.y);
        break;
    default:
        break;
    }
}

namespace
{
// Whether the size is the text's alone plus padding: no fixed size, no image and some text, placed
// at any position that shows text. Most controls are such labels, sized many times a frame; the
// image bounds and position cases below never change their size, so they are skipped.
inline bool IsPlainTextSize(const GUIStyle& style, const GUIContent& content)
{
    const int position = style.m_ImagePosition;
    return style.m_FixedWidth == 0.0f && style.m_FixedHeight == 0.0f && content.m_Image.IsNull()
        && !content.m_Text.IsEmpty()
        && (position == GUIStyle::kImageLeft || position == GUIStyle::kImageAbove || position == GUIStyle::kTextOnly);
}

__attribute__((always_inline)) inline Vector2f PlainTextSize(const GUIStyle& style, const GUIContent& content)
{
    const Vector2f text = GeneratorTextSize(StyleGenerator(style, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content));
    const RectOffset& padding = style.m_Padding;
    return Vector2f(text.x + padding.m_Left + padding.m_Right, text.y + padding.m_Top + padding.m_Bottom);
}

__attribute__((noinline)) Vector2f DoCalcSize(const GUIStyle& style, const GUIContent& content, Vector2f constraints)
{
    if (style.m_FixedWidth != 0.0f && style.m_FixedHeight != 0.0f)
        return Vector2f(style.m_FixedWidth, style.m_FixedHeight);
    const int position = style.m_ImagePosition;
    Vector2f text(0.0f, 0.0f);
    if (!content.m_Text.IsEmpty() && position != GUIStyle::kImageOnly)
        text = GeneratorTextSize(StyleGenerator(style, Rectf(0.0f, 0.0f, 0.0f, 0.0f), content));
    Vector2f image = ContentImageSize(content, position);
    const Vector2f& c = constraints;
    if (position == GUIStyle::kImageLeft && image.x > 0.0f)
    {
        const bool widthExcess = c.x > 0.0f && image.x + text.x > c.x;
        if (c.y > 0.0f && image.y > c.y)
        {
            if (widthExcess && !(c.y / image.y < c.x / image.x))
                image = BoundImageWidth(image, c.x, text.x);
            else
                image = BoundImageHeight(image, c.y, 0.0f);
        }
        else if (widthExcess)
            image = BoundImageWidth(image, c.x, text.x);
    }
    else if (position == GUIStyle::kImageAbove && image.y > 0.0f)
    {
        const bool widthExcess = c.x > 0.0f && image.x > c.x;
        if (c.y > 0.0f && image.y + text.y > c.y)
        {
            if (widthExcess && !(c.y / image.y < c.x / image.x))
                image = BoundImageWidth(image, c.x, 0.0f);
            else
                image = BoundImageHeight(image, c.y, text.y);
        }
        else if (widthExcess)
            image = BoundImageWidth(image, c.x, 0.0f);
    }
    Vector2f size(0.0f, 0.0f);
    switch (position)
    {
    case GUIStyle::kImageLeft:
        size = Vector2f(text.x + image.x, std::max(text.y, image.y));
        break;
    case GUIStyle::kImageAbove:
        size = Vector2f(std::max(text.x, image.x), text.y + image.y);
        break;
    case GUIStyle::kImageOnly:
        size = image;
        break;
    case GUIStyle::kTextOnly:
        size = text;
        break;
    default:
        break;
    }
    if (content.m_Text.IsEmpty() && content.m_Image.Resolve() == nullptr && position != GUIStyle::kImageOnly)
        size.y = style.GetLineHeight();
    const RectOffset& padding = style.m_Padding;
    return Vector2f(style.m_FixedWidth != 0.0f ? style.m_FixedWidth : size.x + padding.m_Left + padding.m_Right,
        style.m_FixedHeight != 0.0f ? style.m_FixedHeight : size.y + padding.m_Top + padding.m_Bottom);
}
} // namespace

Vector2f GUIStyle::CalcSize(const GUIContent& content) const
{
    if (IsPlainTextSize(*this, content))
        return PlainTextSize(*this, content);
    return DoCalcSize(*this, content, Vector2f(0.0f, 0.0f));
}

Vector2f GUIStyle::CalcSizeWithConstraints(const GUIContent& content, Vector2f constraints) const
{
    // The constraints bound only an image.
    if (IsPlainTextSize(*this, content))
        return PlainTextSize(*this, content);
    return DoCalcSize(*this, content, constraints);
}

float GUIStyle::CalcHeight(const GUIContent& content, float width) const
{
    if (m_FixedHeight != 0.0f)
        return m_FixedHeight;
    float text = 0.0f;
    if (!content.m_Text.IsEmpty())
        text = GeneratorTextSize(GetGenerator(Rectf(0.0f, 0.0f, width, 1000.0f), content)).y;
    const float image = ContentImageSize(content, kImageLeft).y;
    float height = 0.0f;
    switch (m_ImagePosition)
    {
    case kImageLeft:
        height = std::max(text, image);
        break;
    case kImageAbove:
        height = text + image;
        break;
    case kImageOnly:
        height = image;
        break;
    case kTextOnly:
        height = text;
        break;
    default:
        break;
    }
    return height + m_Padding.m_Top + m_Padding.m_Bottom;
}

void GUIStyle::CalcMinMaxWidth(const GUIContent& content, float* minWidth, float* maxWidth) const
{
    if (m_FixedWidth != 0.0f)
    {
        *minWidth = *maxWidth = m_FixedWidth;
        return;
    }
    if (TextRendering::GetITextRendering() == nullptr)
        return;
    const TextRendering::TextMeshGenerator* generator
        = RequestGUIGenerator(content.m_Text, GetCurrentFont(), m_Alignment, 0.0f, m_RichText,
            ColorRGBA32(255, 255, 255, 255), GetGUIState().m_PixelsPerPoint, m_FontSize, m_FontStyle);
    const float textWidth = GeneratorTextSize(generator).x;
    float maximum = textWidth;
    float minimum = m_WordWrap ? std::min(textWidth, 32.0f) : textWidth;
    if (Texture* image = content.m_Image.Resolve())
    {
        const float width = static_cast<float>(image->GetDataWidth());
        switch (m_ImagePosition)
        {
        case kImageLeft:
            minimum += width;
            maximum += width;
            break;
        case kImageAbove:
            minimum = std::max(minimum, width);
            maximum = std::max(maximum, width);
            break;
        case kImageOnly:
            minimum = maximum = width;
            break;
        default:
            break;
        }
    }
    const float padding = static_cast<float>(m_Padding.m_Left + m_Padding.m_Right);
    *minWidth = minimum + padding;
    *maxWidth = maximum + padding;
}

Rectf GUIStyle::ClampRect(const Rectf& rect) const
{
    Rectf result = rect;
    if (m_FixedWidth != 0.0f)
        result.width = m_FixedWidth;
    if (m_FixedHeight != 0.0f)
        result.height = m_FixedHeight;
    return result;
}

float GUIStyle::GetLineHeight() const
{
    TextRendering::Font* font = GetCurrentFont();
    if (font == nullptr)
        return 0.0f;
    return font->GetLineSpacing(m_FontSize);
}

int GUIStyle::GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width) const
{
    TextRendering::ITextRendering* textRendering = TextRendering::GetITextRendering();
    if (textRendering == nullptr)
        return 0;
    return textRendering->FontGetNumCharactersThatFitWithinWidth(
        GetCurrentFont(), text, width - m_Padding.m_Left - m_Padding.m_Right, m_FontSize, m_FontStyle);
}

Vector2f GUIStyle::GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int index) const
{
    TextRendering::TextMeshGenerator* generator = GetGenerator(rect, content);
    if (generator == nullptr)
        return Vector2f(0.0f, 0.0f);
    const Vector2f position
        = TextRendering::GetITextRendering()->TMGenGetCursorPosition(generator, m_Padding.Remove(rect), index);
    return position + m_ContentOffset + m_ClipOffset;
}

int GUIStyle::GetCursorStringIndex(const Rectf& rect, const GUIContent& content, const Vector2f& position) const
{
    TextRendering::TextMeshGenerator* generator = GetGenerator(rect, content);
    if (generator == nullptr)
        return 0;
    return TextRendering::GetITextRendering()->TMGenGetCursorIndexAtPosition(
        generator, m_Padding.Remove(rect), position - m_ContentOffset - m_ClipOffset);
}
