// A Font read from outside bytes, its face set up and a rich text laid out with it. The first byte
// picks the reader: 0 and 1 the streamed readers in either byte order, 2 the safe reader over the
// font's own type tree, 3 the safe reader over the old grid layout (version 3). A 32-bit big-endian length
// gives the font's bytes; the rest is UTF-16 text, parsed for markup and laid out. Dynamic fonts
// are set up from the fuzzed embedded data, with an atlas kept as an image. Any bytes may be
// there: every input must end in a font, an error or plain text, never a read outside the data.
#include "Fuzz/FuzzSupport.h"

#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/FontObjects.h"
#include "Modules/TextRendering/NativeTextGenerator.h"
#include "Modules/TextRendering/TextFormat.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <vector>

namespace
{
using TextRenderingPrivate::Font;

// The grid font's fields as an old file names them, for the safe reader's tree.
struct FuzzGridFontLayout
{
    int asciiStartOffset = 0;
    bool gridFont = true;
    int countX = 0;
    int countY = 0;
    std::vector<std::pair<int, float>> kerning;
    float lineSpacing = 0.0f;
    std::vector<Font::CharacterInfo> rects;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(3);
        transfer.Transfer(asciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(gridFont, "m_GridFont");
        transfer.Transfer(countX, "m_FontCountX");
        transfer.Transfer(countY, "m_FontCountY");
        transfer.Transfer(kerning, "m_PerCharacterKerning");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(rects, "m_CharacterRects");
    }
};

template<bool kSwap>
void ReadStreamed(Font& font, const uint8_t* data, size_t size)
{
    MemoryCacheReader source(data, size);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(kSwap ? kSwapEndianess : 0, kMemBaseObject);
    reader.GetCachedReader().InitRead(source, 0, size);
    font.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

void ReadSafe(Font& font, const TypeTree& tree, const uint8_t* data, size_t size)
{
    MemoryCacheReader source(data, size);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, static_cast<long long>(size), 0, kMemBaseObject);
    reader.GetCachedReader().InitRead(source, 0, size);
    font.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    static bool started = false;
    if (!started)
    {
        Font::InitializeClass();
        started = true;
    }
    TextRenderingPrivate::SetDynamicFontTexturesOnCPU(true);
    FuzzInput input(data, size);
    const int form = input.TakeByte() % 4;
    // Taken before the rest is measured: the order in which a call's arguments are evaluated is
    // the compiler's, and GCC's measured the rest with the length still in it.
    const uint32_t statedBytes = input.TakeU32();
    const size_t fontBytes = std::min<size_t>(statedBytes, input.RestSize());
    const uint8_t* fontData = input.Rest();
    for (size_t i = 0; i < fontBytes; ++i)
        input.TakeByte();

    Font* font = VELTO_NEW(Font, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(font);
    font->Reset();
    if (form == 0)
        ReadStreamed<false>(*font, fontData, fontBytes);
    else if (form == 1)
        ReadStreamed<true>(*font, fontData, fontBytes);
    else
    {
        TypeTree tree;
        if (form == 2)
            GenerateTypeTree(*font, &tree);
        else
        {
            FuzzGridFontLayout layout;
            GenerateTypeTreeForValue(layout, "Font", &tree, 0);
        }
        ReadSafe(*font, tree, fontData, fontBytes);
    }
    // The atlas is the fuzzer's own texture, whatever the file named.
    Texture2D* atlas = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(atlas);
    atlas->Reset();
    font->SetTexture(PPtr<Texture>(atlas));
    font->GetFallbackFonts().clear();
    font->AwakeFromLoad(kDidLoadFromDisk);

    std::vector<uint16_t> text;
    while (input.RestSize() >= 2 && text.size() < 4096)
    {
        const uint16_t high = input.TakeByte();
        text.push_back(static_cast<uint16_t>((high << 8) | input.TakeByte()));
    }
    UTF16String utf16;
    utf16.BorrowCharacters(text.data(), static_cast<int>(text.size()));
    std::vector<TextRenderingPrivate::TextFormatChange> changes;
    TextRenderingPrivate::GetFormatString(utf16, changes);
    dynamic_array<UI::UIVertex> vertices(kMemTempAlloc);
    vertices.resize_initialized((text.size() + 1) * 4, UI::UIVertex());
    TextRenderingPrivate::NativeTextGenerator layout(utf16, *font, ColorRGBA32(255, 255, 255, 255), 0, 1.0f,
        Vector2f(200.0f, 400.0f), true, 0, 1.0f, 1, 4, true, 1.0f, 1.0f, true, false, false, vertices);
    TextRenderingPrivate::InternalStringGenerator(layout, false);
    layout.GetBounds();
    DestroySingleObject(font);
    DestroySingleObject(atlas);
    return 0;
}
