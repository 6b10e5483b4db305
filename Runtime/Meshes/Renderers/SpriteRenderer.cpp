#include "Runtime/Meshes/Renderers/SpriteRenderer.h"

#include "Runtime/Camera/Scene/BatchInstanceData.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Interfaces/IAnimation.h"
#include "Runtime/Core/Interfaces/IAnimationBinding.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Core/Utilities/Prefetch.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/MeshVertexFormat.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Meshes/Renderers/SpriteBatchRecords.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteDrawing.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

IMPLEMENT_OBJECT_CLASS(SpriteRenderer)
IMPLEMENT_OBJECT_SERIALIZE(SpriteRenderer)

namespace
{
const int kSpriteBindingType = 23;
const int kSpriteClassValueType = 213;
const int kSpriteTransformNonUniform = 2;
const int kSpriteTransformDroppedBits = 1 | 4;

PPtr<Velto::Material> s_DefaultSpriteMaterial;

// Lets clips swap the sprite with an object-reference curve on "m_Sprite".
class SpriteRendererAnimationBinding final : public IAnimationBinding
{
public:
    float GetFloatValue(const VeltoEngine::Animation::BoundCurve&) const override { return 0.0f; }
    void SetFloatValue(const VeltoEngine::Animation::BoundCurve&, float) const override { }
    void SetPPtrValue(const VeltoEngine::Animation::BoundCurve& bound, int instanceID) const override
    {
        static_cast<SpriteRenderer*>(bound.targetObject)->SetSprite(PPtr<Sprite>(instanceID));
    }
    int GetPPtrValue(const VeltoEngine::Animation::BoundCurve& bound) const override
    {
        return static_cast<SpriteRenderer*>(bound.targetObject)->GetSprite().GetInstanceID();
    }
    int GenerateBinding(
        const VeltoStr& attribute, bool isPPtrCurve, VeltoEngine::Animation::GenericBinding& binding) const override
    {
        if (!isPPtrCurve || strcmp(attribute.c_str(), "m_Sprite") != 0)
            return 0;
        binding.attribute = 0;
        return 1;
    }
    int BindValue(
        Object&, const VeltoEngine::Animation::GenericBinding&, VeltoEngine::Animation::BoundCurve&) const override
    {
        return kSpriteClassValueType;
    }
};

SpriteRendererAnimationBinding* s_SpriteBinding = nullptr;

void LoadDefaultSpriteMaterial()
{
    s_DefaultSpriteMaterial = PPtr<Velto::Material>(
        GetBuiltinResourceManager().GetResourceInstanceID(kClassIDMaterial, "Sprites-Default.mat"));
}

// The block one geometry job writes: up to 64 sprites. Consecutive sprites of one mesh share one
// geometry reference, held by the first of them.
struct SpriteJobBlock
{
    GeometryJobData output;
    SpriteInstance instances[SpriteRenderer::kSpritesPerJob];
    SharedSpriteRenderData* geometries[SpriteRenderer::kSpritesPerJob];
    unsigned channelMask;
    unsigned baseVertex;
    int count;
};

// Mirrors the sprite about its transform's origin.
Matrix4x4f FlipMatrix(bool flipX, bool flipY)
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    if (flipX)
        matrix.Get(0, 0) = -1.0f;
    if (flipY)
        matrix.Get(1, 1) = -1.0f;
    return matrix;
}

VertexDeclaration* SpriteDeclaration(unsigned mask, const ChannelAssigns& channels)
{
    MeshVertexFormat* format = GetMeshVertexFormatManager().GetDefault(mask);
    return format != nullptr ? format->GetVertexDeclaration(channels.GetSourceMap(), nullptr) : nullptr;
}

// Where a batch reads a renderer it reaches without its record: its render face (for the type)
// and the line or two holding the sprite, colour and flips, as offsets from the face in the sprite
// renderer's own layout.
struct RendererLines
{
    uintptr_t fields;
    uintptr_t flips;
};

const int kPrefetchDistance = 8;

// Records lie in the order renderers were made, which the processor reads ahead on its own.
// Renderers lie apart in memory: for an entry without a record the lines a batch reads of its
// renderer are asked for several entries ahead. For a renderer of another type they are only
// wasted hints.
inline void PrefetchRendererAhead(const RenderMultipleMeshData& data, int entry, const RendererLines& lines)
{
    if (entry + kPrefetchDistance >= data.count)
        return;
    const BatchInstanceData& ahead = data.instances[entry + kPrefetchDistance];
    if (ahead.batchRecord >= 0)
        return;
    const uintptr_t face = reinterpret_cast<uintptr_t>(ahead.renderer);
    PrefetchForRead(face);
    PrefetchForRead(face + lines.fields);
    PrefetchForRead(face + lines.flips);
}

// Batches are all plain sprite renderers: the exact type spares the cast's search.
inline SpriteRenderer* AsSpriteRenderer(BaseRenderer* base)
{
    return base != nullptr && typeid(*base) == typeid(SpriteRenderer) ? static_cast<SpriteRenderer*>(base)
                                                                      : dynamic_cast<SpriteRenderer*>(base);
}

// An entry reached without its record: the renderer's own record, or its fields copied into
// scratch when it has none; null for an entry that is no sprite renderer.
const SpriteBatchRecord* ReadRendererFields(BaseRenderer* base, SpriteBatchRecord& scratch)
{
    const SpriteRenderer* renderer = AsSpriteRenderer(base);
    if (renderer == nullptr)
        return nullptr;
    if (const SpriteBatchRecord* own = SpriteBatchRecords::Find(renderer->GetBatchRecord(), base))
        return own;
    scratch.owner = base;
    scratch.sprite = renderer->GetSprite();
    scratch.color = renderer->GetColor();
    scratch.flipX = renderer->GetFlipX();
    scratch.flipY = renderer->GetFlipY();
    return &scratch;
}

// What a batch reads of an entry: the record its key names, which only a sprite renderer takes.
inline const SpriteBatchRecord* BatchFieldsOf(const BatchInstanceData& source, SpriteBatchRecord& scratch)
{
    if (const SpriteBatchRecord* record = SpriteBatchRecords::Find(source.batchRecord, source.renderer))
        return record;
    return ReadRendererFields(source.renderer, scratch);
}

inline bool SameColorBits(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return memcmp(&a, &b, sizeof(ColorRGBAf)) == 0;
}

// The common case of a batch: renderers that repeat the last one's sprite and colour, unmirrored.
// Appends up to room of them from entry on into the block (which holds their geometry's
// reference already) and returns how many; the caller counts their vertices.
int AppendRepeatedSprites(SpriteJobBlock& block, const RenderMultipleMeshData& data, int entry, int room,
    const PPtr<Sprite>& sprite, const ColorRGBAf& color, ColorRGBA32 deviceColor, SharedSpriteRenderData* geometry,
    const RendererLines& lines)
{
    int taken = 0;
    int slot = block.count;
    SpriteBatchRecord scratch;
    for (; taken < room; ++taken, ++slot)
    {
        PrefetchRendererAhead(data, entry + taken, lines);
        const BatchInstanceData& source = data.instances[entry + taken];
        const SpriteBatchRecord* fields = BatchFieldsOf(source, scratch);
        if (fields == nullptr || !(fields->sprite == sprite) || !SameColorBits(fields->color, color) || fields->flipX
            || fields->flipY)
            break;
        block.geometries[slot] = geometry;
        block.instances[slot].matrix = source.worldMatrix;
        block.instances[slot].color = deviceColor;
    }
    block.count = slot;
    return taken;
}
} // namespace

ColorRGBA32 GetDeviceColor(const ColorRGBAf& color)
{
    ColorRGBAf converted = color;
    if (GetActiveColorSpace() == 1)
    {
        converted.r = GammaToLinearSpace(color.r);
        converted.g = GammaToLinearSpace(color.g);
        converted.b = GammaToLinearSpace(color.b);
    }
    ColorRGBA32 bytes;
    bytes.Set(converted);
    return bytes;
}

std::vector<int> PlanSpriteBatches(const std::vector<unsigned>& vertexCounts)
{
    std::vector<int> draws;
    int sprites = 0;
    unsigned vertices = 0;
    int jobs = 0;
    int inJob = 0;
    auto close = [&]()
    {
        if (sprites != 0)
            draws.push_back(sprites);
        sprites = 0;
        vertices = 0;
        jobs = 0;
        inJob = 0;
    };
    for (unsigned count : vertexCounts)
    {
        if (count > SpriteRenderer::kMaxBatchVertices)
        {
            close();
            draws.push_back(1);
            continue;
        }
        if (vertices + count > SpriteRenderer::kMaxBatchVertices)
            close();
        if (inJob == 0)
            ++jobs;
        ++sprites;
        vertices += count;
        if (++inJob == SpriteRenderer::kSpritesPerJob)
            inJob = 0;
        // The 128th job closes its draw as soon as it holds a sprite.
        if (jobs == SpriteRenderer::kJobsPerBatch)
            close();
    }
    close();
    return draws;
}

void RegisterClass_SpriteRenderer()
{
    Object::RegisterInitializeClassCallback(kClassIDSpriteRenderer, &SpriteRenderer::RegisterClass,
        &SpriteRenderer::InitializeClass, nullptr, &SpriteRenderer::CleanupClass);
}

void SpriteRenderer::InitializeClass()
{
    GlobalCallbacks::Get().engineGraphicsInitialized.Register(&LoadDefaultSpriteMaterial);
    IAnimation* animation = GetIAnimation();
    if (animation != nullptr && s_SpriteBinding == nullptr)
    {
        s_SpriteBinding = VELTO_NEW(SpriteRendererAnimationBinding, kMemRenderer)();
        animation->RegisterIAnimationBinding(kClassIDSpriteRenderer, kSpriteBindingType, s_SpriteBinding);
    }
}

void SpriteRenderer::CleanupClass()
{
    GlobalCallbacks::Get().engineGraphicsInitialized.Unregister(&LoadDefaultSpriteMaterial);
    VELTO_DELETE(s_SpriteBinding, kMemRenderer);
    s_DefaultSpriteMaterial = PPtr<Velto::Material>();
}

PPtr<Velto::Material> SpriteRenderer::GetDefaultSpriteMaterial()
{
    return s_DefaultSpriteMaterial;
}

SpriteRenderer::SpriteRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(kRendererSprite, label, mode)
    , m_Sprite()
    , m_Color(1.0f, 1.0f, 1.0f, 1.0f)
    , m_FlipX(false)
    , m_FlipY(false)
{
    m_BatchRecord = SpriteBatchRecords::Acquire(static_cast<const BaseRenderer*>(this));
    SyncBatchRecord();
}

SpriteRenderer::~SpriteRenderer()
{
    SpriteBatchRecords::Release(m_BatchRecord);
}

void SpriteRenderer::SyncBatchRecord()
{
    SpriteBatchRecord* record = SpriteBatchRecords::Find(m_BatchRecord, static_cast<const BaseRenderer*>(this));
    if (record == nullptr)
        return;
    record->sprite = m_Sprite;
    record->color = m_Color;
    record->flipX = m_FlipX;
    record->flipY = m_FlipY;
}

void SpriteRenderer::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    SyncBatchRecord();
}

void SpriteRenderer::SetFlipX(bool flip)
{
    m_FlipX = flip;
    SyncBatchRecord();
}

void SpriteRenderer::SetFlipY(bool flip)
{
    m_FlipY = flip;
    SyncBatchRecord();
}

void SpriteRenderer::SmartReset()
{
    Super::SmartReset();
    SetMaterialCount(1);
    SetMaterial(s_DefaultSpriteMaterial, 0);
}

void SpriteRenderer::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loading and animation write the fields directly, then wake the renderer.
    SyncBatchRecord();
    BoundsChanged();
    SetupProperties();
}

void SpriteRenderer::SetSprite(PPtr<Sprite> sprite)
{
    if (sprite == m_Sprite)
        return;
    m_Sprite = sprite;
    SyncBatchRecord();
    BoundsChanged();
    SetupProperties();
}

SharedSpriteRenderData* SpriteRenderer::GetGeometry() const
{
    return AcquireSpriteGeometry(m_Sprite);
}

SharedSpriteRenderData* AcquireSpriteGeometry(PPtr<Sprite> spritePtr)
{
    Sprite* sprite = spritePtr.Resolve();
    if (sprite == nullptr)
        return nullptr;
    SharedSpriteRenderData* geometry = sprite->GetRenderDataForPlayMode().AcquireSharedData();
    if (geometry->vertices.empty() || geometry->indices.empty())
    {
        geometry->Release();
        return nullptr;
    }
    return geometry;
}

void SpriteRenderer::SetupProperties()
{
    Sprite* sprite = m_Sprite.Resolve();
    if (sprite == nullptr)
        return;
    const SpriteRenderData& data = sprite->GetRenderDataForPlayMode();
    ShaderPropertySheet& sheet = GetCustomPropertiesRememberToUpdateHash();
    sheet.ReservePropertyCount(3);
    static const RavidoDev::FastPropertyName kMainTex("_MainTex");
    static const RavidoDev::FastPropertyName kMainTexTexelSize("_MainTex_TexelSize");
    static const RavidoDev::FastPropertyName kAlphaTex("_AlphaTex");
    Texture2D* texture = data.texture.Resolve();
    sheet.SetTextureWithNoAuxiliaryProperties(
        kMainTex, texture != nullptr ? texture->GetUnscaledTextureID() : TextureID(), kTexDim2D);
    sheet.SetVector(kMainTexTexelSize,
        texture != nullptr ? Vector4f(texture->GetTexelSizeX(), texture->GetTexelSizeY(),
            float(texture->GetDataWidth()), float(texture->GetDataHeight()))
                           : Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    Texture2D* alpha = data.alphaTexture.Resolve();
    if (alpha != nullptr)
        sheet.SetTextureWithNoAuxiliaryProperties(kAlphaTex, alpha->GetUnscaledTextureID(), kTexDim2D);
    sheet.ComputeHash();
    for (int slot = 0; slot < GetMaterialCount(); ++slot)
    {
        Velto::Material* material = GetMaterial(slot);
        if (material == nullptr)
            continue;
        if (alpha != nullptr)
            material->EnableKeyword("ETC1_EXTERNAL_ALPHA");
        else
            material->DisableKeyword("ETC1_EXTERNAL_ALPHA");
    }
}

void SpriteRenderer::UpdateLocalAABB()
{
    Sprite* sprite = m_Sprite.Resolve();
    m_TransformInfo.localAABB = sprite != nullptr ? sprite->GetBounds(Vector2f(0.0f, 0.0f), m_FlipX, m_FlipY)
                                                  : AABB(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 0.0f, 0.0f));
}

void SpriteRenderer::UpdateTransformInfo()
{
    if (m_TransformDirty)
    {
        Velto::Transform* transform = GetTransform();
        int type = 0;
        if (transform != nullptr)
            type = transform->CalculateTransformMatrix(m_TransformInfo.worldMatrix);
        else
            m_TransformInfo.worldMatrix = Matrix4x4f::identity;
        // Sprite matrices are always taken as non-uniformly scaled, never as mirroring.
        m_TransformInfo.transformType = (type & ~kSpriteTransformDroppedBits) | kSpriteTransformNonUniform;
    }
    if (m_BoundsDirty)
        UpdateLocalAABB();
    TransformAABBSlow(m_TransformInfo.localAABB, m_TransformInfo.worldMatrix, m_TransformInfo.worldAABB);
}

void SpriteRenderer::Render(int subsetIndex, const ChannelAssigns& channels)
{
    if (subsetIndex >= 1)
    {
        Velto::GameObject* gameObject = GetGameObjectPtr();
        DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, GetInstanceID(),
            "%s has more than 1 material attached to its SpriteRenderer. Use Debug Inspector to reset the "
            "SpriteRenderer's material list.",
            gameObject != nullptr ? gameObject->GetName() : "");
        return;
    }
    SharedSpriteRenderData* geometry = GetGeometry();
    if (geometry == nullptr)
        return;
    const unsigned mask = CalculateSpriteChannelMask(channels);
    const unsigned stride = CalculateSpriteVertexSize(mask);
    const unsigned vertexCount = geometry->vertices.size();
    const unsigned indexCount = geometry->indices.size();
    GfxDevice& device = GetGfxDevice();
    DynamicVBO& vbo = device.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (vbo.GetChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, &chunk))
    {
        uint8_t* vertexOut = static_cast<uint8_t*>(chunk.vertexData);
        uint16_t* indexOut = static_cast<uint16_t*>(chunk.indexData);
        const Matrix4x4f flip = FlipMatrix(m_FlipX, m_FlipY);
        TransformSprite(vertexOut, indexOut, mask, &flip, geometry->vertices.data(), vertexCount,
            geometry->indices.data(), indexCount, GetDeviceColor(m_Color), 0);
        vbo.ReleaseChunk(chunk, vertexCount, indexCount);
        if (m_CustomProperties != nullptr)
            device.SetShaderPropertiesShared(*m_CustomProperties);
        vbo.DrawChunk(chunk, channels, mask, SpriteDeclaration(mask, channels));
    }
    geometry->Release();
}

void SpriteRenderer::RenderGeometryJob(GeometryJobData* job)
{
    SpriteJobBlock* block = reinterpret_cast<SpriteJobBlock*>(job);
    uint8_t* vertexOut = static_cast<uint8_t*>(block->output.vertexData);
    uint16_t* indexOut = static_cast<uint16_t*>(block->output.indexData);
    unsigned base = block->baseVertex;
    for (int first = 0; first < block->count;)
    {
        // A run of sprites of one mesh is written in one pass, then its one reference released.
        SharedSpriteRenderData* geometry = block->geometries[first];
        int end = first + 1;
        while (end < block->count && block->geometries[end] == geometry)
            ++end;
        const unsigned vertexCount = geometry->vertices.size();
        const unsigned instanceCount = unsigned(end - first);
        if (vertexOut != nullptr && indexOut != nullptr)
            TransformSpriteInstances(vertexOut, indexOut, block->channelMask, block->instances + first, instanceCount,
                geometry->vertices.data(), vertexCount, geometry->indices.data(), geometry->indices.size(), base);
        geometry->Release();
        base += vertexCount * instanceCount;
        first = end;
    }
    VELTO_DELETE(block, kMemTempJobAlloc);
}

void SpriteRenderer::RenderMultiple(const RenderMultipleMeshData& data, const ChannelAssigns& channels)
{
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrixAndType(Matrix4x4f::identity, static_cast<TransformType>(0));
    const unsigned mask = CalculateSpriteChannelMask(channels);
    const unsigned stride = CalculateSpriteVertexSize(mask);
    VertexDeclaration* declaration = SpriteDeclaration(mask, channels);
    dynamic_array<GeometryJobInstruction> instructions(kMemTempAlloc);
    instructions.reserve(kJobsPerBatch);

    SpriteJobBlock* block = nullptr;
    unsigned batchVertices = 0;
    unsigned batchIndices = 0;
    unsigned jobVertices = 0;
    unsigned jobIndices = 0;
    int jobsOpened = 0;
    int firstEntry = -1;
    UniqueSmallID fence = device.GetGeometryJobFences().CreateID();

    auto emitBlock = [&]()
    {
        if (block == nullptr)
            return;
        GeometryJobInstruction instruction = GeometryJobInstruction {};
        instruction.fence = fence;
        instruction.data = &block->output;
        instruction.vertexStride = stride;
        instruction.vertexCount = jobVertices;
        instruction.indexCount = jobIndices;
        instructions.push_back(instruction);
        block = nullptr;
        jobVertices = 0;
        jobIndices = 0;
    };
    auto closeBatch = [&]()
    {
        emitBlock();
        if (!instructions.empty())
        {
            DynamicVBOChunkHandle chunk;
            device.ScheduleDynamicVBOGeometryJobsInternal(&SpriteRenderer::RenderGeometryJob, instructions.data(),
                instructions.size(), kPrimitiveTriangles, &chunk);
            device.PutGeometryJobFence(fence);
            const SpriteRenderer* first = static_cast<const SpriteRenderer*>(data.instances[firstEntry].renderer);
            if (first->m_CustomProperties != nullptr)
                device.SetShaderPropertiesShared(*first->m_CustomProperties);
            DynamicVBO::DrawParams params = { stride, 0, batchVertices, 0, batchIndices };
            device.GetDynamicVBO().DrawChunk(chunk, channels, mask, declaration, &params, 1);
            fence = device.GetGeometryJobFences().CreateID();
        }
        instructions.clear();
        batchVertices = 0;
        batchIndices = 0;
        jobsOpened = 0;
        firstEntry = -1;
    };

    // Runs of renderers share one sprite and one colour: each is resolved and converted once a run.
    // The loop holds one reference to the last sprite's geometry; each block takes one more per run.
    PPtr<Sprite> lastSprite;
    SharedSpriteRenderData* lastGeometry = nullptr;
    bool haveLastSprite = false;
    unsigned vertexCount = 0;
    unsigned indexCount = 0;
    // Compared by bits: equal bits convert to equal bytes, and the few colours that compare equal
    // with other bits (signed zeros) convert to the same bytes again.
    ColorRGBAf lastColor(0.0f, 0.0f, 0.0f, 0.0f);
    ColorRGBA32 lastDeviceColor = GetDeviceColor(lastColor);

    const uintptr_t thisFace = reinterpret_cast<uintptr_t>(static_cast<const BaseRenderer*>(this));
    const RendererLines lines
        = { reinterpret_cast<uintptr_t>(&m_Sprite) - thisFace, reinterpret_cast<uintptr_t>(&m_FlipY) - thisFace };

    for (int entry = 0; entry < data.count; ++entry)
    {
        PrefetchRendererAhead(data, entry, lines);
        const BatchInstanceData& source = data.instances[entry];
        SpriteBatchRecord scratch;
        const SpriteBatchRecord* fields = BatchFieldsOf(source, scratch);
        if (fields == nullptr)
            continue;
        // Only sprite renderers have fields.
        SpriteRenderer* renderer = static_cast<SpriteRenderer*>(source.renderer);
        if (!haveLastSprite || !(fields->sprite == lastSprite))
        {
            if (lastGeometry != nullptr)
                lastGeometry->Release();
            lastGeometry = AcquireSpriteGeometry(fields->sprite);
            lastSprite = fields->sprite;
            haveLastSprite = true;
            vertexCount = lastGeometry != nullptr ? lastGeometry->vertices.size() : 0;
            indexCount = lastGeometry != nullptr ? lastGeometry->indices.size() : 0;
        }
        SharedSpriteRenderData* geometry = lastGeometry;
        if (geometry == nullptr)
            continue;
        if (vertexCount > kMaxBatchVertices)
        {
            // More vertices than any batch holds: drawn alone with its own matrix.
            closeBatch();
            device.SetWorldMatrixAndType(source.worldMatrix, static_cast<TransformType>(source.transformType));
            renderer->Render(0, channels);
            device.SetWorldMatrixAndType(Matrix4x4f::identity, static_cast<TransformType>(0));
            continue;
        }
        if (batchVertices + vertexCount > kMaxBatchVertices)
            closeBatch();
        if (firstEntry < 0)
            firstEntry = entry;
        if (block == nullptr)
        {
            // Every field the job reads is written below: the block is not cleared first.
            block = VELTO_NEW(SpriteJobBlock, kMemTempJobAlloc);
            block->output = GeometryJobData {};
            block->channelMask = mask;
            block->baseVertex = batchVertices;
            block->count = 0;
            ++jobsOpened;
        }
        const int slot = block->count++;
        if (slot == 0 || block->geometries[slot - 1] != geometry)
            geometry->AddRef();
        block->geometries[slot] = geometry;
        SpriteInstance& instance = block->instances[slot];
        if (!SameColorBits(fields->color, lastColor))
        {
            lastColor = fields->color;
            lastDeviceColor = GetDeviceColor(lastColor);
        }
        instance.color = lastDeviceColor;
        instance.matrix = source.worldMatrix;
        unsigned added = 1;
        if (fields->flipX || fields->flipY)
            instance.matrix *= FlipMatrix(fields->flipX, fields->flipY);
        else if (jobsOpened < kJobsPerBatch)
        {
            // The renderers after it that repeat it fill the block's free slots, as far as the
            // batch's vertex limit and the data allow; the 128th job takes no more than its first.
            const unsigned vertexRoom = (kMaxBatchVertices - batchVertices) / vertexCount - 1;
            const int room = std::min(
                { int(kSpritesPerJob) - block->count, int(std::min(vertexRoom, 0x7FFFu)), data.count - entry - 1 });
            const int repeats = AppendRepeatedSprites(
                *block, data, entry + 1, room, lastSprite, lastColor, lastDeviceColor, geometry, lines);
            added += unsigned(repeats);
            entry += repeats;
        }
        batchVertices += vertexCount * added;
        batchIndices += indexCount * added;
        jobVertices += vertexCount * added;
        jobIndices += indexCount * added;
        if (block->count == kSpritesPerJob)
            emitBlock();
        if (jobsOpened == kJobsPerBatch)
            closeBatch();
    }
    closeBatch();
    if (lastGeometry != nullptr)
        lastGeometry->Release();
}
