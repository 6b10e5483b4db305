#include "Tools/GameData/BuiltinSkinResources.h"

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Tools/DataWriter/SerializedFileWriter.h"
#include "Tools/DataWriter/StoredObjects.h"
#include "Tools/DataWriter/StoredScriptObjects.h"

#include <cmath>

namespace
{
const long long kSkinFileID = 11000;
const long long kSkinScriptFileID = 12001;
const long long kFontFileID = 10102;
// The skin images, in the order the default resources write them from 11001.
enum SkinImage : long long
{
    kBox = 11001,
    kButtonActive = 11002,
    kButtonHover = 11003,
    kButtonOnHover = 11004,
    kButtonOn = 11005,
    kButton = 11006,
    kToggleActive = 11013,
    kToggleHover = 11014,
    kToggleOnHover = 11015,
    kToggleOn = 11016,
    kToggleOnActive = 11017,
    kToggle = 11018,
    kHorizontalScrollbarThumb = 11007,
    kHorizontalScrollbar = 11008,
    kHorizontalSlider = 11009,
    kSliderThumbActive = 11010,
    kSliderThumb = 11011,
    kSliderThumbHover = 11012,
    kVerticalScrollbarThumb = 11019,
    kVerticalScrollbar = 11020,
    kVerticalSlider = 11021,
    kWindowOn = 11022,
    kWindow = 11023,
    kTextField = 11024,
    kTextFieldOn = 11025,
    kTextFieldHover = 11026,
    kNoImage = 0
};

// GUIStyleState and GUIStyle as a file stores them (the engine's record with file references).
struct StoredGUIStyleState
{
    StoredReference m_Background;
    ColorRGBAf m_TextColor = ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Background, "m_Background");
        transfer.Transfer(m_TextColor, "m_TextColor");
    }
    static const char* GetTypeString() { return "GUIStyleState"; }
};

struct StoredRectOffset
{
    int m_Left = 0;
    int m_Right = 0;
    int m_Top = 0;
    int m_Bottom = 0;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Left, "m_Left");
        transfer.Transfer(m_Right, "m_Right");
        transfer.Transfer(m_Top, "m_Top");
        transfer.Transfer(m_Bottom, "m_Bottom");
    }
    static const char* GetTypeString() { return "RectOffset"; }
};

struct StoredGUIStyle
{
    VeltoStr m_Name;
    StoredGUIStyleState m_States[8];
    StoredRectOffset m_Offsets[4]; // border, margin, padding, overflow
    StoredReference m_Font;
    int m_FontSize = 0;
    int m_FontStyle = 0;
    int m_Alignment = 0;
    bool m_WordWrap = false;
    bool m_RichText = true;
    int m_TextClipping = 0;
    int m_ImagePosition = 0;
    Vector2f m_ContentOffset = Vector2f(0.0f, 0.0f);
    float m_FixedWidth = 0.0f;
    float m_FixedHeight = 0.0f;
    bool m_StretchWidth = true;
    bool m_StretchHeight = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kStateNames[8] = { "m_Normal", "m_Hover", "m_Active", "m_Focused", "m_OnNormal",
            "m_OnHover", "m_OnActive", "m_OnFocused" };
        static const char* const kOffsetNames[4] = { "m_Border", "m_Margin", "m_Padding", "m_Overflow" };
        transfer.Transfer(m_Name, "m_Name");
        transfer.Align();
        for (int i = 0; i < 8; ++i)
            transfer.Transfer(m_States[i], kStateNames[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(m_Offsets[i], kOffsetNames[i]);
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
    }
    static const char* GetTypeString() { return "GUIStyle"; }
};

// The script behaviour of the skin: the behaviour's own fields, then the managed GUISkin's.
struct StoredGameSkin
{
    DECLARE_SERIALIZE(MonoBehaviour)
    StoredMonoBehaviour behaviour;
    StoredReference m_Font;
    StoredGUIStyle m_box;
    StoredGUIStyle m_button;
    StoredGUIStyle m_toggle;
    StoredGUIStyle m_label;
    StoredGUIStyle m_window;
    StoredGUIStyle m_textField;
    StoredGUIStyle m_textArea;
    StoredGUIStyle m_horizontalSlider;
    StoredGUIStyle m_horizontalSliderThumb;
    StoredGUIStyle m_verticalSlider;
    StoredGUIStyle m_verticalSliderThumb;
    StoredGUIStyle m_horizontalScrollbar;
    StoredGUIStyle m_horizontalScrollbarThumb;
    StoredGUIStyle m_horizontalScrollbarLeftButton;
    StoredGUIStyle m_horizontalScrollbarRightButton;
    StoredGUIStyle m_verticalScrollbar;
    StoredGUIStyle m_verticalScrollbarThumb;
    StoredGUIStyle m_verticalScrollbarUpButton;
    StoredGUIStyle m_verticalScrollbarDownButton;
    StoredGUIStyle m_scrollView;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        behaviour.Transfer(transfer);
        transfer.Transfer(m_Font, "m_Font");
        transfer.Transfer(m_box, "m_box");
        transfer.Transfer(m_button, "m_button");
        transfer.Transfer(m_toggle, "m_toggle");
        transfer.Transfer(m_label, "m_label");
        transfer.Transfer(m_window, "m_window");
        transfer.Transfer(m_textField, "m_textField");
        transfer.Transfer(m_textArea, "m_textArea");
        transfer.Transfer(m_horizontalSlider, "m_horizontalSlider");
        transfer.Transfer(m_horizontalSliderThumb, "m_horizontalSliderThumb");
        transfer.Transfer(m_verticalSlider, "m_verticalSlider");
        transfer.Transfer(m_verticalSliderThumb, "m_verticalSliderThumb");
        transfer.Transfer(m_horizontalScrollbar, "m_horizontalScrollbar");
        transfer.Transfer(m_horizontalScrollbarThumb, "m_horizontalScrollbarThumb");
        transfer.Transfer(m_horizontalScrollbarLeftButton, "m_horizontalScrollbarLeftButton");
        transfer.Transfer(m_horizontalScrollbarRightButton, "m_horizontalScrollbarRightButton");
        transfer.Transfer(m_verticalScrollbar, "m_verticalScrollbar");
        transfer.Transfer(m_verticalScrollbarThumb, "m_verticalScrollbarThumb");
        transfer.Transfer(m_verticalScrollbarUpButton, "m_verticalScrollbarUpButton");
        transfer.Transfer(m_verticalScrollbarDownButton, "m_verticalScrollbarDownButton");
        transfer.Transfer(m_scrollView, "m_scrollView");
    }
};

// Text is white on the dark panels and near black on the light cells of a pressed or chosen
// control, whichever reads better on the state's image.
const ColorRGBAf kLightText(1.0f, 1.0f, 1.0f, 1.0f);
const ColorRGBAf kDarkText(0.08f, 0.08f, 0.08f, 1.0f);

float LinearChannel(float value)
{
    return value <= 0.04045f ? value / 12.92f : std::pow((value + 0.055f) / 1.055f, 2.4f);
}

float RelativeLuminance(const ColorRGBAf& color)
{
    return 0.2126f * LinearChannel(color.r) + 0.7152f * LinearChannel(color.g) + 0.0722f * LinearChannel(color.b);
}

float ContrastRatio(const ColorRGBAf& a, const ColorRGBAf& b)
{
    const float first = RelativeLuminance(a);
    const float second = RelativeLuminance(b);
    return (std::fmax(first, second) + 0.05f) / (std::fmin(first, second) + 0.05f);
}

ColorRGBAf ImageColor(SkinImage image)
{
    return ColorRGBAf(kBuiltinSkinImages[image - kFirstBuiltinSkinImageFileID].color);
}

// An image as it shows: blended over the window it stands in, the window over black.
ColorRGBAf ShownColor(SkinImage image)
{
    const ColorRGBAf window = ImageColor(kWindow);
    const ColorRGBAf behind = window * window.a;
    const ColorRGBAf color = ImageColor(image);
    ColorRGBAf shown = color * color.a + behind * (1.0f - color.a);
    shown.a = 1.0f;
    return shown;
}

ColorRGBAf TextColorOn(SkinImage image)
{
    if (image == kNoImage)
        return kLightText;
    const ColorRGBAf shown = ShownColor(image);
    return ContrastRatio(kLightText, shown) >= ContrastRatio(kDarkText, shown) ? kLightText : kDarkText;
}

StoredRectOffset Offset(int left, int right, int top, int bottom)
{
    StoredRectOffset offset;
    offset.m_Left = left;
    offset.m_Right = right;
    offset.m_Top = top;
    offset.m_Bottom = bottom;
    return offset;
}

// Where a style's text stands: on its state's image, or beside it on the window (the toggle's box).
enum class TextPlace
{
    kOnImage,
    kBesideImage
};

// The eight states' images in state order (normal, hover, active, focused, on ...); each state's
// text is the colour that reads on its image, a state without one taking the normal state's.
StoredGUIStyle MakeStyle(const char* name, const SkinImage (&images)[8], int alignment, StoredRectOffset padding,
    TextPlace place = TextPlace::kOnImage)
{
    StoredGUIStyle style;
    style.m_Name = name;
    for (int i = 0; i < 8; ++i)
    {
        const SkinImage shown = images[i] != kNoImage ? images[i] : images[0];
        style.m_States[i].m_Background = StoredReference(0, images[i]);
        style.m_States[i].m_TextColor = place == TextPlace::kOnImage ? TextColorOn(shown) : kLightText;
    }
    const bool hasImages = images[0] != kNoImage;
    style.m_Offsets[0] = hasImages ? Offset(2, 2, 2, 2) : Offset(0, 0, 0, 0);
    style.m_Offsets[1] = Offset(4, 4, 4, 4);
    style.m_Offsets[2] = padding;
    style.m_Alignment = alignment;
    style.m_TextClipping = 1;
    return style;
}
StoredGUIStyle FixedStyle(
    const char* name, const SkinImage (&images)[8], float width, float height, StoredRectOffset margin)
{
    StoredGUIStyle style = MakeStyle(name, images, 0, Offset(0, 0, 0, 0));
    style.m_Offsets[1] = margin;
    style.m_FixedWidth = width;
    style.m_FixedHeight = height;
    style.m_StretchWidth = width == 0.0f;
    style.m_StretchHeight = height == 0.0f;
    return style;
}

// The eight states' images: the image for normal, the three of a thumb or field, none elsewhere.
struct StateImages
{
    SkinImage images[8];
};
StateImages Images(
    SkinImage normal, SkinImage hover = kNoImage, SkinImage active = kNoImage, SkinImage focused = kNoImage)
{
    return StateImages { { normal, hover, active, focused, normal, hover, active, focused } };
}

// The text fields, the sliders, the scrollbars and the scroll view. The scrollbars have no step
// buttons: their button styles are empty and take no room.
void AddControlStyles(StoredGameSkin& skin)
{
    const int kUpperLeft = 0;
    const StateImages field = Images(kTextField, kTextFieldHover, kNoImage, kTextFieldOn);
    const StateImages thumb = Images(kSliderThumb, kSliderThumbHover, kSliderThumbActive);
    const StateImages none = Images(kNoImage);
    skin.m_textField = MakeStyle("textfield", field.images, kUpperLeft, Offset(3, 3, 3, 3));
    skin.m_textArea = MakeStyle("textarea", field.images, kUpperLeft, Offset(3, 3, 3, 3));
    skin.m_textArea.m_WordWrap = true;
    skin.m_horizontalSlider
        = FixedStyle("horizontalslider", Images(kHorizontalSlider).images, 0.0f, 12.0f, Offset(4, 4, 4, 4));
    skin.m_horizontalSliderThumb = FixedStyle("horizontalsliderthumb", thumb.images, 10.0f, 12.0f, Offset(0, 0, 0, 0));
    skin.m_verticalSlider
        = FixedStyle("verticalslider", Images(kVerticalSlider).images, 12.0f, 0.0f, Offset(4, 4, 4, 4));
    skin.m_verticalSliderThumb = FixedStyle("verticalsliderthumb", thumb.images, 12.0f, 10.0f, Offset(0, 0, 0, 0));
    skin.m_horizontalScrollbar
        = FixedStyle("horizontalscrollbar", Images(kHorizontalScrollbar).images, 0.0f, 15.0f, Offset(4, 4, 1, 4));
    skin.m_horizontalScrollbarThumb = FixedStyle(
        "horizontalscrollbarthumb", Images(kHorizontalScrollbarThumb).images, 0.0f, 15.0f, Offset(0, 0, 0, 0));
    skin.m_verticalScrollbar
        = FixedStyle("verticalscrollbar", Images(kVerticalScrollbar).images, 15.0f, 0.0f, Offset(1, 4, 4, 4));
    skin.m_verticalScrollbarThumb
        = FixedStyle("verticalscrollbarthumb", Images(kVerticalScrollbarThumb).images, 15.0f, 0.0f, Offset(0, 0, 0, 0));
    const char* const buttonNames[4] = { "horizontalscrollbarleftbutton", "horizontalscrollbarrightbutton",
        "verticalscrollbarupbutton", "verticalscrollbardownbutton" };
    StoredGUIStyle* const buttons[4] = { &skin.m_horizontalScrollbarLeftButton, &skin.m_horizontalScrollbarRightButton,
        &skin.m_verticalScrollbarUpButton, &skin.m_verticalScrollbarDownButton };
    for (int i = 0; i < 4; ++i)
        *buttons[i] = FixedStyle(buttonNames[i], none.images, 0.0f, 0.0f, Offset(0, 0, 0, 0));
    skin.m_scrollView = FixedStyle("scrollview", none.images, 0.0f, 0.0f, Offset(0, 0, 0, 0));
    skin.m_scrollView.m_StretchHeight = false;
}
} // namespace

// The skin's colours, for a television seen from across a room. The window is an opaque dark
// panel, so that the scene behind it never lightens it; the box a shade lighter, so that what it
// groups stands apart. A button stands off the window as a lighter panel under light text, a
// little lighter again under the pointer or the remote's focus, kept dark enough that text stays
// readable there; a pressed button and the chosen cell of a toolbar are light cells under dark
// text. A slider's or scrollbar's track is a black groove under its light thumb; a text field a
// black well in the box or window around it. The toggle's box is a grey well, light when
// highlighted, holding a dark check mark.
const BuiltinSkinImage kBuiltinSkinImages[kBuiltinSkinImageCount] = {
    { "box", ColorRGBA32(60, 60, 66, 245) },
    { "button active", ColorRGBA32(200, 200, 206, 255) },
    { "button hover", ColorRGBA32(86, 86, 94, 255) },
    { "button on hover", ColorRGBA32(232, 232, 236, 255) },
    { "button on", ColorRGBA32(214, 214, 220, 255) },
    { "button", ColorRGBA32(74, 74, 80, 255) },
    { "horizontal scrollbar thumb", ColorRGBA32(170, 170, 176, 255) },
    { "horizontal scrollbar", ColorRGBA32(8, 8, 10, 255) },
    { "horizontalslider", ColorRGBA32(8, 8, 10, 255) },
    { "slider thumb active", ColorRGBA32(245, 245, 245, 255) },
    { "slider thumb", ColorRGBA32(200, 200, 200, 255) },
    { "slidert humb hover", ColorRGBA32(225, 225, 225, 255) },
    { "toggle active", ColorRGBA32(215, 215, 215, 255) },
    { "toggle hover", ColorRGBA32(190, 190, 190, 255) },
    { "toggle on hover", ColorRGBA32(215, 215, 215, 255) },
    { "toggle on", ColorRGBA32(215, 215, 215, 255) },
    { "toggle on active", ColorRGBA32(215, 215, 215, 255) },
    { "toggle", ColorRGBA32(160, 160, 160, 255) },
    { "vertical scrollbar thumb", ColorRGBA32(170, 170, 176, 255) },
    { "vertical scrollbar", ColorRGBA32(8, 8, 10, 255) },
    { "verticalslider", ColorRGBA32(8, 8, 10, 255) },
    { "window on", ColorRGBA32(52, 52, 58, 255) },
    { "window", ColorRGBA32(44, 44, 50, 255) },
    { "textfield", ColorRGBA32(14, 14, 16, 255) },
    { "textfield on", ColorRGBA32(0, 0, 0, 255) },
    { "textfield hover", ColorRGBA32(8, 8, 10, 255) },
};

void AddBuiltinSkinResources(SerializedFileWriter& writer)
{
    StoredMonoScript script;
    script.m_Name = "GUISkin";
    script.m_ClassName = "GUISkin";
    script.m_Namespace = "VeltoEngine";
    script.m_AssemblyName = "VeltoEngine.dll";
    writer.AddObject(kSkinScriptFileID, kClassIDMonoScript, script, "MonoScript");

    const int kUpperLeft = 0;
    const int kUpperCenter = 1;
    const int kMiddleLeft = 3;
    const int kMiddleCenter = 4;
    StoredGameSkin skin;
    skin.behaviour.m_Script = StoredReference(0, kSkinScriptFileID);
    skin.behaviour.m_Name = "GameSkin";
    skin.m_Font = StoredReference(0, kFontFileID);
    const SkinImage none[8] = { kNoImage, kNoImage, kNoImage, kNoImage, kNoImage, kNoImage, kNoImage, kNoImage };
    const SkinImage box[8] = { kBox, kNoImage, kNoImage, kNoImage, kNoImage, kNoImage, kNoImage, kNoImage };
    const SkinImage button[8]
        = { kButton, kButtonHover, kButtonActive, kNoImage, kButtonOn, kButtonOnHover, kNoImage, kNoImage };
    const SkinImage toggle[8]
        = { kToggle, kToggleHover, kToggleActive, kNoImage, kToggleOn, kToggleOnHover, kToggleOnActive, kNoImage };
    const SkinImage window[8] = { kWindow, kNoImage, kNoImage, kNoImage, kWindowOn, kNoImage, kNoImage, kNoImage };
    skin.m_box = MakeStyle("box", box, kUpperCenter, Offset(4, 4, 4, 4));
    skin.m_button = MakeStyle("button", button, kMiddleCenter, Offset(6, 6, 3, 3));
    // The toggle's images hold a 14 pixel check box in their top left corner and nothing else: the
    // border keeps the box whole and the text stands beside it on the window, not on a bar, a
    // clear gap of 6 pixels from the box.
    skin.m_toggle = MakeStyle("toggle", toggle, kMiddleLeft, Offset(20, 0, 3, 0), TextPlace::kBesideImage);
    skin.m_toggle.m_Offsets[0] = Offset(14, 0, 14, 0);
    skin.m_label = MakeStyle("label", none, kUpperLeft, Offset(3, 3, 3, 3));
    skin.m_label.m_WordWrap = true;
    // The window's content starts below its top padding, where the title bar is; its title, drawn as
    // the window's own content, is lifted into that bar by the content offset, not laid over the
    // first line.
    skin.m_window = MakeStyle("window", window, kUpperCenter, Offset(8, 8, 22, 8));
    skin.m_window.m_ContentOffset = Vector2f(0.0f, -20.0f);
    AddControlStyles(skin);
    writer.AddObject(kSkinFileID, kClassIDMonoBehaviour, skin, "MonoBehaviour");
}
