#include "Runtime/Textures/RenderTextureMap.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/STLAllocator.h"

#include <sparsehash/dense_hash_map>

#include <cstdint>

namespace
{
struct RenderSurfacePointerHash
{
    size_t operator()(const RenderSurfaceBase* surface) const
    {
        // The whole pointer is multiplied, and only the low 32 bits are kept.
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(surface) * 0x5497FDB5ull);
    }
};

typedef google::dense_hash_map<const RenderSurfaceBase*, RenderTexture*, RenderSurfacePointerHash,
    std::equal_to<const RenderSurfaceBase*>,
    stl_allocator<std::pair<const RenderSurfaceBase* const, RenderTexture*>, kMemSTL>>
    RenderSurfaceToTextureMap;

RenderSurfaceToTextureMap* s_RenderSurfaceToTexture = nullptr;
} // namespace

void RenderTextureMap::Initialize()
{
    if (s_RenderSurfaceToTexture != nullptr)
        return;
    s_RenderSurfaceToTexture = VELTO_NEW(RenderSurfaceToTextureMap, kMemRenderer)();
    s_RenderSurfaceToTexture->set_empty_key(reinterpret_cast<const RenderSurfaceBase*>(intptr_t(-1)));
    s_RenderSurfaceToTexture->set_deleted_key(reinterpret_cast<const RenderSurfaceBase*>(intptr_t(-2)));
}

void RenderTextureMap::Cleanup()
{
    VELTO_DELETE(s_RenderSurfaceToTexture, kMemRenderer);
}

void RenderTextureMap::Update(const RenderSurfaceBase* surface, RenderTexture* texture)
{
    if (surface == nullptr || s_RenderSurfaceToTexture == nullptr)
        return;
    (*s_RenderSurfaceToTexture)[surface] = texture;
}

void RenderTextureMap::Remove(const RenderSurfaceBase* surface)
{
    if (surface == nullptr || s_RenderSurfaceToTexture == nullptr)
        return;
    s_RenderSurfaceToTexture->erase(surface);
}

RenderTexture* RenderTextureMap::Query(const RenderSurfaceBase* surface)
{
    if (s_RenderSurfaceToTexture == nullptr)
        return nullptr;
    RenderSurfaceToTextureMap::const_iterator found = s_RenderSurfaceToTexture->find(surface);
    return found != s_RenderSurfaceToTexture->end() ? found->second : nullptr;
}
