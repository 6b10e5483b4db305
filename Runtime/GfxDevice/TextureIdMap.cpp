#include "Runtime/GfxDevice/TextureIdMap.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

TextureIdMap::Map* TextureIdMap::s_Textures = nullptr;

void TextureIdMap::Initialize()
{
    if (s_Textures != nullptr)
        return;
    s_Textures = VELTO_NEW(Map, kMemRenderer)();
    s_Textures->set_empty_key(static_cast<TextureID>(-1));
    s_Textures->set_deleted_key(static_cast<TextureID>(-2));
}

void TextureIdMap::Cleanup()
{
    VELTO_DELETE(s_Textures, kMemRenderer);
}

void TextureIdMap::UpdateTexture(TextureID id, intptr_t nativeTexture)
{
    if (s_Textures == nullptr)
        Initialize();
    (*s_Textures)[id] = nativeTexture;
}

void TextureIdMap::RemoveTexture(TextureID id)
{
    if (s_Textures != nullptr)
        s_Textures->erase(id);
}
