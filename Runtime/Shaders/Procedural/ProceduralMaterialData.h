#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Identifiers/Hash128.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceInput.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

class Image;
class ProceduralMaterial;
class SubstanceArchive;

// How much memory the generation side may keep for a graph.
typedef int ProceduralCacheSize;
int64_t GetProceduralMemoryBudget(ProceduralCacheSize size);

// Graph data shared by a material and its copies; the last Release frees it.
struct SubstanceData
{
    uint8_t* graphData;
    // The middleware's handle for the graph; unused without a generation backend.
    void* handle;
    std::atomic<int32_t> refCount;
    std::atomic<int32_t> loadingCount;
    bool notOwned;
    uint8_t cacheLevel;
    ProceduralCacheSize memoryBudget;

    void Init();
    void AddRef() { refCount.fetch_add(1, std::memory_order_seq_cst); }
    void Release();
    void OnMaterialBeginLoading() { loadingCount.fetch_add(1, std::memory_order_seq_cst); }
    void OnMaterialFinishedLoading() { loadingCount.fetch_sub(1, std::memory_order_seq_cst); }
    bool AreMaterialsLoading() const { return loadingCount.load(std::memory_order_seq_cst) > 0; }
    void SetProceduralMemoryBudget(ProceduralCacheSize size);

    // Made with one reference.
    static SubstanceData* Create();
};

// The package bytes, shared by the archive and the materials of its graphs.
class SubstanceArchiveData : public ThreadSharedObject
{
public:
    explicit SubstanceArchiveData(MemLabelIdentifier label)
        : ThreadSharedObject(label)
        , m_PackageData(label)
    {
    }
    PPtr<SubstanceArchive> archive;
    dynamic_array<uint8_t> m_PackageData;
};

// One raw pixel buffer of an output, owned and freed with the record.
class SubstanceRawTextureShared : public ThreadSharedObject
{
public:
    SubstanceRawTextureShared(MemLabelIdentifier label, void* pixels)
        : ThreadSharedObject(label)
        , m_Pixels(pixels)
    {
    }
    ~SubstanceRawTextureShared() override;
    void* GetPixels() const { return m_Pixels; }

private:
    void* m_Pixels;
};

// One image input of a graph: the texture assigned to it and what the generation side reads.
struct TextureInput
{
    int32_t texture = 0;
    const void* pixels = nullptr;
    // Filled only by a generation backend.
    uint32_t descriptor[5] = { 0, 0, 0, 0, 0 };
    Image* image = nullptr;
    uint16_t* buffer = nullptr;

    TextureInput() = default;
    TextureInput(const TextureInput& other) { CopyFrom(other); }
    TextureInput& operator=(const TextureInput& other)
    {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    ~TextureInput() { Clean(); }

    // Releases its own image and buffer, then copies the texture, the pixels and the descriptor.
    void CopyFrom(const TextureInput& other);
    bool HasImage() const { return image != nullptr; }
    Image* GetImage();
    void ClearImage();
    uint16_t* GetBuffer() const { return buffer; }
    void SetBuffer(uint16_t* samples);
    void Clean();
    // Reworks the image's 3-byte pixels into one-channel bytes and/or 16-bit samples.
    void CheckFor16bOrGrayscaleConversion(bool grayscale, bool sixteenBit, int pixelBytes);
};

// Everything of a procedural material that its copies and the generation side share.
struct ProceduralMaterialData
{
    enum Flags
    {
        kFlagLegacyLoading = 0x1,
        kFlagClone = 0x8,
        kFlagClearedOnClone = 0x20,
        kFlagSetOnClone = 0x80,
        kFlagBroken = 0x800,
        kFlagReadable = 0x1000,
        kFlagTransient = 0x20000,
        kFlagFrozen = 0x40000,
        kFlagAllOutputsDirty = 0x80000
    };

    PPtr<ProceduralMaterial> m_OwnerMaterial;
    SubstanceData* m_SubstanceData = nullptr;
    SubstanceArchiveData* m_ArchiveData = nullptr;
    VeltoStr m_PrototypeName;
    uint32_t m_Flags = 0;
    std::vector<SubstanceInput> m_Inputs;
    std::vector<TextureInput> m_TextureInputs;
    std::vector<ProceduralTextureData> m_TexturesData;
    std::map<uint32_t, SubstanceRawTextureShared*> m_RawTextureData;
    Hash128 m_Hash;
    int32_t m_LoadingBehavior = 1;

    ProceduralMaterialData() = default;
    ProceduralMaterialData(const ProceduralMaterialData& other) { CopyFromData(other); }
    ProceduralMaterialData& operator=(const ProceduralMaterialData& other)
    {
        CopyFromData(other);
        return *this;
    }
    ~ProceduralMaterialData();

    void CopyFromData(const ProceduralMaterialData& other);
    void CopyFromMaterial(const ProceduralMaterial& material);
    void SyncMaterial(ProceduralMaterial& material);
    void SetAllOutputsDirty(bool dirty);
    void SetArchiveData(SubstanceArchiveData* archiveData);
    SubstanceArchive* GetSubstancePackage() const;
    const char* GetSubstancePackageName() const;
    SubstanceRawTextureShared* GetTextureRawData(uint32_t uid) const;
    void SetTextureRawData(uint32_t uid, SubstanceRawTextureShared* buffer);
    bool RemoveTextureRawData(uint32_t uid);
    void ReleaseTextureInputs();
    void Clean();
};
