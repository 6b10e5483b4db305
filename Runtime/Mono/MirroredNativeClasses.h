#pragma once

#include "Runtime/Core/Interfaces/TextEnums.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Gradient.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Strings/UTF16String.h"
#include "Runtime/Core/Utilities/StoredValue.h"
#include "Runtime/Mono/SerializationArrayFunctions.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>
#include <string>

// Managed classes that are thin shells around a native value (their first field points at it):
// AnimationCurve, Gradient, RectOffset and GUIStyle. Their script fields travel as the native value with
// its own transfer; reading copies the native value back into the managed object.

struct RectOffset
{
    int m_Left = 0;
    int m_Right = 0;
    int m_Top = 0;
    int m_Bottom = 0;

    static const char* GetTypeString() { return "RectOffset"; }
    bool operator==(const RectOffset& other) const
    {
        return m_Left == other.m_Left && m_Right == other.m_Right && m_Top == other.m_Top && m_Bottom == other.m_Bottom;
    }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Left, "m_Left");
        transfer.Transfer(m_Right, "m_Right");
        transfer.Transfer(m_Top, "m_Top");
        transfer.Transfer(m_Bottom, "m_Bottom");
    }
    // The rect shrunk by the offsets.
    Rectf Remove(const Rectf& rect) const
    {
        return Rectf(rect.x + m_Left, rect.y + m_Top, rect.width - m_Left - m_Right, rect.height - m_Top - m_Bottom);
    }
};

// A reference a GUI style keeps as an instance id, stored as the reference of its class: the style
// record sits below the texture and font classes, so it names them only by their stored type.
template<const char* (*TypeName)()>
struct GUIStyleReference
{
    int m_InstanceID = 0;

    static const char* GetTypeString() { return TypeName(); }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferPPtr(m_InstanceID, transfer);
    }
};
inline const char* GUIStyleTextureTypeName()
{
    return "PPtr<Texture2D>";
}
inline const char* GUIStyleFontTypeName()
{
    return "PPtr<Font>";
}

class GUIState;
class Texture;
struct GUIContent;
namespace TextRendering
{
class Font;
class TextMeshGenerator;
} // namespace TextRendering

// One look of a GUI style: its background image and its text colour.
struct GUIStyleState
{
    GUIStyleReference<&GUIStyleTextureTypeName> m_Background;
    ColorRGBAf m_TextColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);

    static const char* GetTypeString() { return "GUIStyleState"; }
    // The background when its reference resolves to a texture; defined with the GUI's drawing.
    Texture* GetBackground() const;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Background, "m_Background");
        transfer.Transfer(m_TextColor, "m_TextColor");
    }
};

// How an immediate-mode GUI control looks and sizes its content. The record lives here so that
// script fields can carry it; its layout and drawing are the immediate-mode GUI's
// (Runtime/IMGUI), which defines the member functions below.
class GUIStyle
{
public:
    enum
    {
        kStateCount = 8,
        kRectOffsetCount = 4
    };
    enum ImagePosition
    {
        kImageLeft = 0,
        kImageAbove = 1,
        kImageOnly = 2,
        kTextOnly = 3
    };

    static const char* GetTypeString() { return "GUIStyle"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The state at index 0 normal ... 7 on focused; the offset at 0 border, 1 margin, 2 padding,
    // 3 overflow. Null outside those.
    GUIStyleState* GetState(int index)
    {
        GUIStyleState* const states[kStateCount]
            = { &m_Normal, &m_Hover, &m_Active, &m_Focused, &m_OnNormal, &m_OnHover, &m_OnActive, &m_OnFocused };
        return index >= 0 && index < kStateCount ? states[index] : nullptr;
    }
    RectOffset* GetRectOffset(int index)
    {
        RectOffset* const offsets[kRectOffsetCount] = { &m_Border, &m_Margin, &m_Padding, &m_Overflow };
        return index >= 0 && index < kRectOffsetCount ? offsets[index] : nullptr;
    }
    // Calls fn(instanceID) for the eight backgrounds, then the font.
    template<class Function>
    void ForEachReference(Function fn)
    {
        for (int index = 0; index < kStateCount; ++index)
            fn(GetState(index)->m_Background.m_InstanceID);
        fn(m_Font.m_InstanceID);
    }

    // Layout and sizing.
    TextRendering::Font* GetCurrentFont() const;
    // The colour in bytes. Its controls mostly size and draw under one GUI colour, so the bytes of
    // the colour asked for last are taken again while the same colour is asked for (equal colours
    // give equal bytes; a NaN never equals and is converted each time).
    ColorRGBA32 GetTextColorBytes(const ColorRGBAf& color) const
    {
        if (!(color.r == m_AskedTextColor.r && color.g == m_AskedTextColor.g && color.b == m_AskedTextColor.b
                && color.a == m_AskedTextColor.a))
        {
            m_AskedTextColor = color;
            m_AskedTextColorBytes = ColorRGBA32(color);
        }
        return m_AskedTextColorBytes;
    }
    TextRendering::TextMeshGenerator* GetGenerator(
        const Rectf& rect, const GUIContent& content, ColorRGBA32 color) const;
    TextRendering::TextMeshGenerator* GetGenerator(const Rectf& rect, const GUIContent& content) const;
    static void CalcContentRects(const Rectf& contentRect, Vector2f imageSize, Vector2f textSize, Rectf& imageRect,
        Rectf& textRect, float& contentWidth, float& contentHeight, int imagePosition, int alignment,
        const Vector2f& contentOffset);
    Vector2f CalcSize(const GUIContent& content) const;
    Vector2f CalcSizeWithConstraints(const GUIContent& content, Vector2f constraints) const;
    float CalcHeight(const GUIContent& content, float width) const;
    void CalcMinMaxWidth(const GUIContent& content, float* minWidth, float* maxWidth) const;
    Rectf ClampRect(const Rectf& rect) const;
    float GetLineHeight() const;
    int GetNumCharactersThatFitWithinWidth(const UTF16String& text, float width) const;
    Vector2f GetCursorPixelPosition(const Rectf& rect, const GUIContent& content, int index) const;
    int GetCursorStringIndex(const Rectf& rect, const GUIContent& content, const Vector2f& position) const;

    // Drawing, during a repaint event.
    void Draw(GUIState& state, const Rectf& rect, const GUIContent& content, int controlID, bool on) const;
    void Draw(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover, bool isActive, bool on,
        bool hasKeyboardFocus) const;
    void DrawWithTextSelection(GUIState& state, const Rectf& rect, const GUIContent& content, bool isHover,
        bool isActive, bool on, bool hasKeyboardFocus, bool underline, int first, int last,
        const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;
    const GUIStyleState& GetGUIStyleState(
        GUIState& state, bool isHover, bool isActive, bool on, bool hasKeyboardFocus) const;
    void DrawBackground(GUIState& state, const Rectf& rect, const GUIStyleState& styleState) const;
    void DrawContent(
        GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyleState& styleState) const;
    void RenderText(const Rectf& rect, TextRendering::TextMeshGenerator& generator, ColorRGBA32 color) const;
    void DrawCursor(
        GUIState& state, const Rectf& rect, const GUIContent& content, int index, const ColorRGBAf& color) const;
    void DrawTextSelection(GUIState& state, const Rectf& rect, const GUIContent& content, int first, int last,
        const ColorRGBAf& cursorColor, const ColorRGBAf& selectionColor) const;
    void DrawTextUnderline(GUIState& state, const Rectf& rect, const GUIContent& content, int first, int last,
        const GUIStyleState& styleState) const;
    static void SetMouseTooltip(GUIState& state, const UTF16String& tooltip, const Rectf& rect);
    // Stores the rect and hands the GUI shaders the matrix that maps it into their clip texture.
    static void SetGUIClipRect(const Rectf& rect);
    static const Rectf& GetGUIClipRect();

    // The fonts and the clip texture the GUI shares.
    static void SetDefaultFont(TextRendering::Font* font);
    static TextRendering::Font* GetDefaultFont();
    static TextRendering::Font* GetBuiltinFont();
    static Texture* GetClipTexture();

    std::string m_Name;
    GUIStyleState m_Normal;
    GUIStyleState m_Hover;
    GUIStyleState m_Active;
    GUIStyleState m_Focused;
    GUIStyleState m_OnNormal;
    GUIStyleState m_OnHover;
    GUIStyleState m_OnActive;
    GUIStyleState m_OnFocused;
    RectOffset m_Border;
    RectOffset m_Margin;
    RectOffset m_Padding;
    RectOffset m_Overflow;
    GUIStyleReference<&GUIStyleFontTypeName> m_Font;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    int m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int m_TextClipping = 0;
    int m_ImagePosition = 0;
    Vector2f m_ContentOffset = Vector2f(0.0f, 0.0f);
    // Set by scripts at run time only; never stored.
    Vector2f m_ClipOffset = Vector2f(0.0f, 0.0f);
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

private:
    TextRendering::Font* FindCurrentFont() const;

    // The font found at m_Font's id when last asked for; it stays the object there while no object
    // leaves the id map (the map's erase count stands still). Never stored.
    mutable TextRendering::Font* m_FoundFont = nullptr;
    mutable int m_FoundFontID = 0;
    mutable uint32_t m_FoundFontEraseCount = 0;
    // The colour GetTextColorBytes converted last and its bytes. Never stored.
    mutable ColorRGBAf m_AskedTextColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    mutable ColorRGBA32 m_AskedTextColorBytes = ColorRGBA32(0, 0, 0, 0);
};

template<class TransferFunction>
void GUIStyle::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    transfer.Transfer(m_Normal, "m_Normal");
    transfer.Transfer(m_Hover, "m_Hover");
    transfer.Transfer(m_Active, "m_Active");
    transfer.Transfer(m_Focused, "m_Focused");
    transfer.Transfer(m_OnNormal, "m_OnNormal");
    transfer.Transfer(m_OnHover, "m_OnHover");
    transfer.Transfer(m_OnActive, "m_OnActive");
    transfer.Transfer(m_OnFocused, "m_OnFocused");
    transfer.Transfer(m_Border, "m_Border");
    transfer.Transfer(m_Margin, "m_Margin");
    transfer.Transfer(m_Padding, "m_Padding");
    transfer.Transfer(m_Overflow, "m_Overflow");
    transfer.Transfer(m_Font, "m_Font");
    transfer.Transfer(m_FontSize, "m_FontSize");
    transfer.Transfer(m_FontStyle, "m_FontStyle");
    transfer.Transfer(m_Alignment, "m_Alignment");
    transfer.Transfer(m_WordWrap, "m_WordWrap");
    transfer.Transfer(m_RichText, "m_RichText");
    transfer.Align();
    transfer.Transfer(m_TextClipping, "m_TextClipping");
    transfer.Transfer(m_ImagePosition, "m_ImagePosition");
    transfer.Transfer(m_ContentOffset, "m_ContentOffset");
    transfer.Transfer(m_FixedWidth, "m_FixedWidth");
    transfer.Transfer(m_FixedHeight, "m_FixedHeight");
    transfer.Transfer(m_StretchWidth, "m_StretchWidth");
    transfer.Transfer(m_StretchHeight, "m_StretchHeight");
    transfer.Align();
    if (transfer.IsReading())
    {
        // Stored modes outside their enumerations load as the defaults, and a negative font size
        // as 0, the font's own size: the text layout takes each as given.
        m_FontSize = StoredInRangeOr(m_FontSize, 0, 0x7FFFFFFF, 0, "GUIStyle font size");
        m_FontStyle = StoredInRangeOr(m_FontStyle, 0, 3, 0, "GUIStyle font style");
        m_Alignment
            = StoredInRangeOr(m_Alignment, int(kUpperLeft), int(kLowerRight), int(kUpperLeft), "GUIStyle alignment");
        m_TextClipping = StoredInRangeOr(m_TextClipping, 0, 1, 0, "GUIStyle text clipping");
        m_ImagePosition = StoredInRangeOr(
            m_ImagePosition, int(kImageLeft), int(kTextOnly), int(kImageLeft), "GUIStyle image position");
    }
}

// The gradient names its stored type here; the other two name theirs in their classes.
template<>
struct SerializeTraits<GradientNEW>
{
    typedef GradientNEW value_type;
    static const char* GetTypeString(const GradientNEW*) { return "GradientNEW"; }
    static bool IsBasicType() { return false; }
    static bool IsContainer() { return false; }
    static size_t MinimumStreamSize() { return 0; }
    template<typename TransferFunction>
    static void Transfer(GradientNEW& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};

// The native value behind a managed shell (its first field).
void* GetMirroredNativePointer(MonoObject* object);
// A new shell of the class, constructor run (exceptions logged); the constructor makes the value.
MonoObject* CreateMirroredObject(MonoClass* klass);

template<class N>
struct Converter_SimpleNativeClass
{
    typedef N Native;
    static const bool kMayHoldReferences = false;
    static const bool kInPlace = false;
    Converter_SimpleNativeClass(MonoClass* klass, TransferInstructionFlags)
        : m_Class(klass)
    {
    }
    Native Prototype() { return Native(); }

    // A null reference gets a new shell first (and *reference becomes it).
    void ScriptingToNative(MonoObject*& reference, Native& out)
    {
        if (reference == nullptr)
            reference = CreateMirroredObject(m_Class);
        const N* value = static_cast<const N*>(GetMirroredNativePointer(reference));
        if (value != nullptr)
            out = *value;
    }
    void NativeToScripting(const Native& value, MonoObject*& reference)
    {
        if (reference == nullptr)
            reference = CreateMirroredObject(m_Class);
        N* target = static_cast<N*>(GetMirroredNativePointer(reference));
        if (target != nullptr)
            *target = value;
    }
    // Array elements: a null element keeps the default value when writing.
    void ScriptingToNative(const char* storage, Native& out)
    {
        MonoObject* reference;
        memcpy(&reference, storage, sizeof(reference));
        if (reference != nullptr)
            ScriptingToNative(reference, out);
    }
    void NativeToScripting(const Native& value, char* storage)
    {
        MonoObject* reference;
        memcpy(&reference, storage, sizeof(reference));
        NativeToScripting(value, reference);
        memcpy(storage, &reference, sizeof(reference));
    }

    MonoClass* m_Class;
};

template<class N, class TransferFunction>
void TransferMirroredField(const SerializationCommandArguments& arguments, RuntimeSerializationCommandInfo& info)
{
    if constexpr (!TransferFunction::IsRemapPPtrTransfer())
    {
        TransferFunction& transfer = TransferOf<TransferFunction>(info);
        const StaticTransferFieldInfo& field = arguments.info;
        Converter_SimpleNativeClass<N> converter(field.fieldClass, transfer.GetFlags());
        const bool hasStorage = info.object.instance != nullptr;
        N value;
        if (TransferFunction::IsWriting() && hasStorage)
        {
            // A null field writes a fresh object's values and stays null.
            MonoObject* reference = info.object.GetValueFromField(field.offset);
            converter.ScriptingToNative(reference, value);
        }
        const char* typeName = SerializeTraits<N>::GetTypeString(&value);
        if constexpr (TransferFunction::IsTypeTreeGeneration())
            transfer.TransferWithTypeString(value, field.fieldName, typeName, field.metaFlags);
        else
            transfer.TransferWithTypeString(value, field.fieldName, typeName, kNoTransferFlags);
        if (ReadTheField(transfer) && hasStorage)
        {
            MonoObject* reference = info.object.GetValueFromField(field.offset);
            converter.NativeToScripting(value, reference);
            info.object.SetValueOnField(field.offset, reference);
        }
    }
}
