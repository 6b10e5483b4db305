#include "Runtime/Shaders/Procedural/ProceduralMaterialData.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"

#include <algorithm>
#include <cstring>

int64_t GetProceduralMemoryBudget(ProceduralCacheSize size)
{
    switch (size)
    {
    case 0:
        return 134217728;
    case 1:
        return 268435456;
    case 2:
        return 536870912;
    case 3:
        return 0; // no limit
    default:
        return 1;
    }
}

void SubstanceData::Init()
{
    graphData = nullptr;
    handle = nullptr;
    refCount.store(0);
    loadingCount.store(0);
    notOwned = false;
    cacheLevel = 0;
    memoryBudget = 4;
}

SubstanceData* SubstanceData::Create()
{
    SubstanceData* data = VELTO_NEW(SubstanceData, kMemSubstance);
    data->Init();
    data->refCount.store(1);
    return data;
}

void SubstanceData::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_seq_cst) != 1)
        return;
    if (!notOwned && graphData != nullptr)
        VELTO_FREE(kMemSubstance, graphData);
    SubstanceData* self = this;
    VELTO_DELETE(self, kMemSubstance);
}

void SubstanceData::SetProceduralMemoryBudget(ProceduralCacheSize size)
{
    memoryBudget = size;
    switch (size)
    {
    case 0:
        cacheLevel = 1;
        break;
    case 1:
        cacheLevel = 2;
        break;
    case 2:
    case 3:
        cacheLevel = 3;
        break;
    default:
        cacheLevel = 0;
        break;
    }
}

SubstanceRawTextureShared::~SubstanceRawTextureShared()
{
    if (m_Pixels != nullptr)
        VELTO_FREE(GetMemoryLabel(), m_Pixels);
}

// Texture inputs.

void TextureInput::CopyFrom(const TextureInput& other)
{
    Clean();
    texture = other.texture;
    pixels = other.pixels;
    memcpy(descriptor, other.descriptor, sizeof(descriptor));
}

Image* TextureInput::GetImage()
{
    if (image == nullptr)
        image = VELTO_NEW(Image, kMemSubstance)();
    return image;
}

void TextureInput::ClearImage()
{
    if (image != nullptr)
        VELTO_DELETE(image, kMemSubstance);
    image = nullptr;
}

void TextureInput::SetBuffer(uint16_t* samples)
{
    if (buffer != nullptr && buffer != samples)
        VELTO_FREE(kMemSubstance, buffer);
    buffer = samples;
}

void TextureInput::Clean()
{
    SetBuffer(nullptr);
    ClearImage();
}

void TextureInput::CheckFor16bOrGrayscaleConversion(bool grayscale, bool sixteenBit, int pixelBytes)
{
    if (image == nullptr || (!grayscale && !sixteenBit))
        return;
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    if (width <= 0 || height <= 0)
        return;
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    const uint8_t* source = image->GetImageData();
    if (grayscale)
    {
        if (image->GetRowBytes() < width * 3)
            return;
        // Source pixels are r, g, b; rows are 3 x width bytes apart.
        const size_t sourceRow = static_cast<size_t>(width) * 3;
        if (sixteenBit)
        {
            uint16_t* samples = static_cast<uint16_t*>(VELTO_MALLOC(kMemSubstance, pixelCount * 2));
            for (int y = 0; y < height; ++y)
            {
                for (int x = 0; x < width; ++x)
                {
                    const uint8_t* rgb = source + y * sourceRow + static_cast<size_t>(x) * 3;
                    const unsigned sum = static_cast<unsigned>(rgb[0]) + rgb[1] + rgb[2];
                    samples[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>(sum * 256 / 3);
                }
            }
            SetBuffer(samples);
            return;
        }
        Image* gray = VELTO_NEW(Image, kMemSubstance)(width, height, kTexFormatAlpha8);
        for (int y = 0; y < height; ++y)
        {
            uint8_t* row = gray->GetRowPtr(y);
            for (int x = 0; x < width; ++x)
            {
                const uint8_t* rgb = source + y * sourceRow + static_cast<size_t>(x) * 3;
                row[x] = static_cast<uint8_t>((static_cast<unsigned>(rgb[0]) + rgb[1] + rgb[2]) / 3);
            }
        }
        ClearImage();
        image = gray;
        pixels = gray->GetImageData();
        return;
    }
    // Packed pixels of (pixelBytes + 1) / 2 bytes, each byte widened to a 16-bit sample. The
    // image holds at most its own bytes: never read past them.
    const int samplesPerPixel = std::max((pixelBytes + 1) / 2, 0);
    const size_t sampleCount = pixelCount * static_cast<size_t>(samplesPerPixel);
    const size_t available = static_cast<size_t>(image->GetRowBytes()) * static_cast<size_t>(height);
    uint16_t* samples = static_cast<uint16_t*>(VELTO_MALLOC(kMemSubstance, std::max<size_t>(sampleCount, 1) * 2));
    for (size_t i = 0; i < sampleCount; ++i)
        samples[i] = i < available ? static_cast<uint16_t>(source[i] * 257) : 0;
    SetBuffer(samples);
}

// The shared record.

ProceduralMaterialData::~ProceduralMaterialData()
{
    Clean();
    for (auto& entry : m_RawTextureData)
        entry.second->Release();
}

void ProceduralMaterialData::CopyFromData(const ProceduralMaterialData& other)
{
    if (this == &other)
        return;
    if (other.m_SubstanceData != nullptr)
        other.m_SubstanceData->AddRef();
    if (m_SubstanceData != nullptr)
        m_SubstanceData->Release();
    m_SubstanceData = other.m_SubstanceData;
    m_OwnerMaterial = other.m_OwnerMaterial;
    m_Flags = other.m_Flags;
    m_Inputs = other.m_Inputs;
    m_TextureInputs = other.m_TextureInputs;
    m_TexturesData = other.m_TexturesData;
    m_PrototypeName = other.m_PrototypeName;
    m_LoadingBehavior = other.m_LoadingBehavior;
    m_Hash = other.m_Hash;
    SetArchiveData(other.m_ArchiveData);
    for (auto& entry : other.m_RawTextureData)
        entry.second->AddRef();
    for (auto& entry : m_RawTextureData)
        entry.second->Release();
    m_RawTextureData = other.m_RawTextureData;
}

void ProceduralMaterialData::CopyFromMaterial(const ProceduralMaterial& material)
{
    CopyFromData(material.GetProceduralData());
    const std::vector<PPtr<ProceduralTexture>>& textures = material.GetTextures();
    for (ProceduralTextureData& record : m_TexturesData)
    {
        if (std::find(textures.begin(), textures.end(), record.m_Texture) != textures.end())
            record.m_Generated = ResolveOfClass(record.m_Texture) != nullptr;
    }
}

void ProceduralMaterialData::SyncMaterial(ProceduralMaterial& material)
{
    (void)material;
    for (ProceduralTextureData& record : m_TexturesData)
    {
        ProceduralTexture* texture = ResolveOfClass(record.m_Texture);
        if (texture == nullptr)
            continue;
        texture->OnSyncMaterial(record);
        record.m_Generated = texture->GetDataWidth() != 0;
    }
}

void ProceduralMaterialData::SetAllOutputsDirty(bool dirty)
{
    for (SubstanceInput& input : m_Inputs)
    {
        if (dirty)
            input.flags |= SubstanceInput::kFlagDirty;
        else
            input.flags &= ~static_cast<uint32_t>(SubstanceInput::kFlagDirty);
    }
    if (dirty)
        m_Flags |= kFlagAllOutputsDirty;
    else
        m_Flags &= ~static_cast<uint32_t>(kFlagAllOutputsDirty);
}

void ProceduralMaterialData::SetArchiveData(SubstanceArchiveData* archiveData)
{
    if (archiveData != nullptr)
        archiveData->AddRef();
    if (m_ArchiveData != nullptr)
        m_ArchiveData->Release();
    m_ArchiveData = archiveData;
}

SubstanceArchive* ProceduralMaterialData::GetSubstancePackage() const
{
    return m_ArchiveData != nullptr ? ResolveOfClass(m_ArchiveData->archive) : nullptr;
}

const char* ProceduralMaterialData::GetSubstancePackageName() const
{
    SubstanceArchive* archive = GetSubstancePackage();
    return archive != nullptr ? archive->GetName() : nullptr;
}

SubstanceRawTextureShared* ProceduralMaterialData::GetTextureRawData(uint32_t uid) const
{
    auto found = m_RawTextureData.find(uid);
    return found != m_RawTextureData.end() ? found->second : nullptr;
}

void ProceduralMaterialData::SetTextureRawData(uint32_t uid, SubstanceRawTextureShared* buffer)
{
    if (buffer != nullptr)
        buffer->AddRef();
    auto found = m_RawTextureData.find(uid);
    if (found != m_RawTextureData.end())
    {
        found->second->Release();
        m_RawTextureData.erase(found);
    }
    if (buffer != nullptr)
        m_RawTextureData[uid] = buffer;
}

bool ProceduralMaterialData::RemoveTextureRawData(uint32_t uid)
{
    auto found = m_RawTextureData.find(uid);
    if (found == m_RawTextureData.end())
        return false;
    found->second->Release();
    m_RawTextureData.erase(found);
    return true;
}

void ProceduralMaterialData::ReleaseTextureInputs()
{
    for (TextureInput& input : m_TextureInputs)
        input.ClearImage();
}

void ProceduralMaterialData::Clean()
{
    if (m_SubstanceData != nullptr)
        m_SubstanceData->Release();
    m_SubstanceData = nullptr;
    if (m_ArchiveData != nullptr)
        m_ArchiveData->Release();
    m_ArchiveData = nullptr;
}
