#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <sparsehash/dense_hash_map>

#include <cstdint>
#include <functional>

// From engine texture ids to the device's native texture records (on the OpenGL ES device the
// address of its texture record, so the value is pointer-sized). Only the owner of the real
// device registers, unregisters and looks up, so the map has no lock.
class TextureIdMap
{
public:
    // Robert Jenkins' six-step 32-bit integer hash.
    struct TextureIDHashFunctor
    {
        size_t operator()(TextureID id) const
        {
            uint32_t a = id;
            a = (a + 0x7ed55d16) + (a << 12);
            a = (a ^ 0xc761c23c) ^ (a >> 19);
            a = (a + 0x165667b1) + (a << 5);
            a = (a + 0xd3a2646c) ^ (a << 9);
            a = (a + 0xfd7046c5) + (a << 3);
            a = (a ^ 0xb55a4f09) ^ (a >> 16);
            return a;
        }
    };

    typedef google::dense_hash_map<TextureID, intptr_t, TextureIDHashFunctor, std::equal_to<TextureID>,
        stl_allocator<std::pair<const TextureID, intptr_t>, kMemSTL>>
        Map;

    static void Initialize();
    static void Cleanup();
    static bool IsInitialized() { return s_Textures != nullptr; }
    // Inserts the id with its native texture, or overwrites an existing entry.
    static void UpdateTexture(TextureID id, intptr_t nativeTexture);
    static void RemoveTexture(TextureID id);
    // The native texture of an id, or 0 when it has none.
    static intptr_t QueryNativeTexture(TextureID id)
    {
        if (s_Textures == nullptr)
            return 0;
        Map::const_iterator found = s_Textures->find(id);
        return found != s_Textures->end() ? found->second : 0;
    }

    static Map* s_Textures;
};
