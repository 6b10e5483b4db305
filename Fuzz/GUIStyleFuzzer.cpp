// A game skin's styles read from outside bytes, then laid out and repainted. The first byte picks
// the reader: 0 and 1 the streamed readers in either byte order, 2 the safe reader over the styles'
// own type tree. Five native GUIStyle records follow (the skin's box, button, toggle, label and
// window), each with its states, offsets, references and flags as a skin file stores them. Two
// textures of the target's own stand where a reference may land. Every style is sized for a text
// and an image content and drawn on the recording device in each state a control can be in, with
// a cursor and a selection: styles that draw or draw nothing, never a crash or a read outside the
// data.
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/GUISkinStylesRecord.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

namespace
{
void UseRecordingDevice()
{
    static RecordingGfxDevice* s_Device = []
    {
        RecordingGfxDevice* device = new RecordingGfxDevice();
        SetGfxDevice(device);
        return device;
    }();
    (void)s_Device;
}

Texture2D* MakeTexture(int size)
{
    Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, -1, 0);
    return texture;
}

template<bool kSwap>
void ReadStreamed(GUISkinStylesRecord& skin, const uint8_t* data, size_t size)
{
    MemoryCacheReader source(data, size);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(kSwap ? kSwapEndianess : 0, kMemBaseObject);
    reader.GetCachedReader().InitRead(source, 0, size);
    reader.Transfer(skin, "Base");
    reader.GetCachedReader().End();
}

void ReadSafe(GUISkinStylesRecord& skin, const uint8_t* data, size_t size)
{
    GUISkinStylesRecord shape;
    TypeTree tree(kMemTypeTree);
    GenerateTypeTreeForValue(shape, "GUISkin", &tree, 0);
    MemoryCacheReader source(data, size);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, static_cast<long long>(size), 0, kMemBaseObject);
    reader.GetCachedReader().InitRead(source, 0, size);
    reader.Transfer(skin, "Base");
    reader.GetCachedReader().End();
}

void LayOutAndRepaint(const GUIStyle& style, GUIState& state, const GUIContent& content)
{
    style.CalcSize(content);
    style.CalcSizeWithConstraints(content, Vector2f(40.0f, 20.0f));
    style.CalcHeight(content, 80.0f);
    float minimum = 0.0f;
    float maximum = 0.0f;
    style.CalcMinMaxWidth(content, &minimum, &maximum);
    style.GetLineHeight();
    const Rectf rect(10.0f, 10.0f, 120.0f, 30.0f);
    for (int situation = 0; situation < 16; ++situation)
        style.Draw(state, rect, content, (situation & 1) != 0, (situation & 2) != 0, (situation & 4) != 0,
            (situation & 8) != 0);
    style.DrawWithTextSelection(state, rect, content, true, true, false, true, false, 0, 3,
        ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), ColorRGBAf(0.5f, 0.5f, 1.0f, 0.5f));
    style.DrawCursor(state, rect, content, 2, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    UseRecordingDevice();
    static bool started = false;
    if (!started)
    {
        InitGUIState(0);
        // Made by the first draw and kept for the process: before the first input's mark.
        InitializeGUIClipTexture();
        started = true;
    }
    FuzzBeginInput();
    FuzzInput input(data, size);
    const int form = input.TakeByte() % 3;
    Texture2D* background = MakeTexture(8);
    Texture2D* image = MakeTexture(16);

    GUISkinStylesRecord skin;
    if (form == 0)
        ReadStreamed<false>(skin, input.Rest(), input.RestSize());
    else if (form == 1)
        ReadStreamed<true>(skin, input.Rest(), input.RestSize());
    else
        ReadSafe(skin, input.Rest(), input.RestSize());

    GUIState& state = GetSpecificGUIState(0);
    InputEvent& event = state.GetCurrentEvent();
    event.type = InputEvent::kRepaint;
    event.mousePosition = Vector2f(20.0f, 20.0f);
    state.m_ClipState.BeginOnGUI(event);
    state.m_ClipState.Push(event, Rectf(0.0f, 0.0f, 200.0f, 100.0f), Vector2f(0, 0), Vector2f(0, 0), false);
    GUIContent text;
    text.m_Text = UTF16String("Fuzz");
    GUIContent picture;
    picture.m_Text = UTF16String("Image");
    picture.m_Image = PPtr<Texture>(image->GetInstanceID());
    for (const GUIStyle& style : skin.styles)
    {
        LayOutAndRepaint(style, state, text);
        LayOutAndRepaint(style, state, picture);
    }
    state.m_ClipState.Pop(event);
    state.m_ClipState.EndOnGUI(event);
    DestroySingleObject(background);
    DestroySingleObject(image);
    return 0;
}
