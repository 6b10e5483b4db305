#include "Modules/UI/BatchPreparation.h"

#include "Modules/UI/DepthSort.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/SceneGraph/Component.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <limits>

namespace UI
{
namespace
{
struct UIPropertyNames
{
    RavidoDev::FastPropertyName mainTex { "_MainTex" };
    RavidoDev::FastPropertyName textureSampleAdd { "_TextureSampleAdd" };
    RavidoDev::FastPropertyName useClipRect { "_UseClipRect" };
    RavidoDev::FastPropertyName clipRect { "_ClipRect" };
};

const UIPropertyNames& PropertyNames()
{
    static const UIPropertyNames s_Names;
    return s_Names;
}

// The same texture, clipping and alpha-texture flag as first, so one property sheet serves both.
bool SharesSubBatch(const RenderableUIInstruction& first, const RenderableUIInstruction& p)
{
    if (p.nestedCanvas || p.material != first.material || p.rectClipping != first.rectClipping
        || p.textureID != first.textureID || p.alphaTexture != first.alphaTexture)
        return false;
    return !first.rectClipping || !ClipRectsDiffer(first.clipRect, p.clipRect);
}

// An instruction too large for any sub-batch is left out, said once per build with its renderer.
void WarnOversized(const RenderableUIInstruction& instruction)
{
    const char* name = "";
    if (Object* object = Object::IDToPointer(instruction.rendererID))
        name = object->GetName();
    DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, instruction.rendererID,
        "Canvas renderer \"%s\" has %u vertices in one sub-mesh, more than the %u a UI draw can index; it is not "
        "drawn.",
        name, instruction.subMesh.vertexCount, kMaxSubBatchVertices);
}

} // namespace

void InitializeUIShaderPropertyNames()
{
    PropertyNames();
}

void CreateTransformGeometryInstruction(
    const RenderableUIInstruction& instruction, ProcessedUIInfo& info, unsigned baseVertex)
{
    TransformGeometryInstruction& out = info.output[info.written];
    out.meshData = instruction.meshData;
    out.firstVertex = instruction.subMesh.firstVertex;
    out.vertexCount = instruction.subMesh.vertexCount;
    out.firstIndexByte = instruction.subMesh.firstByte;
    out.indexCount = instruction.subMesh.indexCount;
    out.matrix = instruction.matrix;
    out.baseVertex = baseVertex;
    out.hasGeometry = true;
    info.vertexTotal += static_cast<int32_t>(out.vertexCount);
    info.indexTotal += static_cast<int32_t>(out.indexCount);

    ColorRGBAf own = instruction.color;
    if (info.linearColorSpace)
        own = ColorRGBAf(GammaToLinearSpace(own.r), GammaToLinearSpace(own.g), GammaToLinearSpace(own.b), own.a);
    const ColorRGBAf& canvas = info.canvasFactor;
    out.color = ColorRGBAf(
        canvas.r * own.r, canvas.g * own.g, canvas.b * own.b, canvas.a * own.a * instruction.inheritedAlpha);
    ++info.written;
}

void CreateNullTransformGeometryInstruction(const RenderableUIInstruction& instruction, ProcessedUIInfo& info)
{
    TransformGeometryInstruction& out = info.output[info.written];
    out = TransformGeometryInstruction();
    out.matrix = instruction.matrix;
    out.hasGeometry = false;
    ++info.written;
}

int PrepareSubBatch(
    const RenderableUIInstruction* first, const RenderableUIInstruction* last, Batches& batches, ProcessedUIInfo& info)
{
    if (static_cast<unsigned>(batches.usedSubBatches) == batches.subBatches.size())
    {
        SubBatch fresh;
        fresh.properties = VELTO_NEW(ShaderPropertySheet, kMemRenderer)(kMemRenderer);
        batches.subBatches.push_back(fresh);
    }
    SubBatch& subBatch = batches.subBatches[static_cast<size_t>(batches.usedSubBatches++)];

    const UIPropertyNames& names = PropertyNames();
    ShaderPropertySheet& sheet = *subBatch.properties;
    sheet.Clear(true);
    sheet.ReservePropertyCount(4);
    sheet.SetTextureWithExplicitSize(names.mainTex, first->textureID, static_cast<int>(first->textureWidth),
        static_cast<int>(first->textureHeight), first->texelSizeX, first->texelSizeY);
    sheet.SetVector(names.textureSampleAdd,
        first->alphaTexture ? Vector4f(1.0f, 1.0f, 1.0f, 0.0f) : Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
    sheet.SetFloat(names.useClipRect, first->rectClipping ? 1.0f : 0.0f);
    const float infinity = std::numeric_limits<float>::infinity();
    const Vector4f& clip = first->clipRect;
    sheet.SetVector(names.clipRect,
        first->rectClipping ? Vector4f(clip.x, clip.y, clip.x + clip.z, clip.y + clip.w)
                            : Vector4f(-infinity, -infinity, infinity, infinity));

    DrawBuffersRange& range = subBatch.range;
    range = DrawBuffersRange {};
    range.topology = kPrimitiveTriangles;
    range.firstIndexByte = static_cast<uint32_t>(info.indexTotal) * 2;
    range.baseVertex = static_cast<uint32_t>(info.vertexTotal);
    range.firstVertex = 0;

    unsigned vertices = 0;
    const RenderableUIInstruction* p = first;
    for (; p < last; ++p)
    {
        if (p != first && !SharesSubBatch(*first, *p))
            break;
        if (vertices + p->subMesh.vertexCount > kMaxSubBatchVertices)
            break;
        CreateTransformGeometryInstruction(*p, info, range.baseVertex);
        info.bounds.Encapsulate(p->canvasBounds);
        vertices += p->subMesh.vertexCount;
    }
    range.vertexCount = static_cast<uint32_t>(info.vertexTotal) - range.baseVertex;
    range.indexCount = static_cast<uint32_t>(info.indexTotal) - range.firstIndexByte / 2;
    return static_cast<int>(p - first);
}

int PrepareBatch(
    const RenderableUIInstruction* first, const RenderableUIInstruction* last, Batches& batches, ProcessedUIInfo& info)
{
    batches.batches.push_back(Batch());
    const size_t entryIndex = batches.batches.size() - 1;
    if (first->nestedCanvas)
    {
        batches.batches[entryIndex].nestedCanvas = true;
        CreateNullTransformGeometryInstruction(*first, info);
        return 1;
    }
    Batch& entry = batches.batches[entryIndex];
    entry.material = first->material;
    entry.firstSubBatch = batches.usedSubBatches;
    const RenderableUIInstruction* p = first;
    while (p < last && (p == first || (!p->nestedCanvas && p->material == first->material)))
    {
        if (p->subMesh.vertexCount > kMaxSubBatchVertices)
        {
            // It fits no sub-batch: left out, so preparation still moves on.
            WarnOversized(*p);
            ++p;
            continue;
        }
        p += PrepareSubBatch(p, last, batches, info);
        ++batches.batches[entryIndex].subBatchCount;
    }
    return static_cast<int>(p - first);
}

int PrepareBatchess(Batches& batches, const RenderableUIInstruction* sorted, TransformGeometryInstruction* out,
    int count, ColorRGBAf canvasColor)
{
    ProcessedUIInfo info;
    info.canvasColor = canvasColor;
    info.linearColorSpace = GetActiveColorSpace() == kLinearColorSpace;
    info.output = out;
    // Each channel as the byte it stands for; alpha is never converted.
    ColorRGBAf canvas = ColorRGBAf(ColorRGBA32(canvasColor));
    if (info.linearColorSpace)
        canvas = ColorRGBAf(
            GammaToLinearSpace(canvas.r), GammaToLinearSpace(canvas.g), GammaToLinearSpace(canvas.b), canvas.a);
    info.canvasFactor = canvas;
    const RenderableUIInstruction* last = sorted + count;
    for (const RenderableUIInstruction* p = sorted; p < last;)
        p += PrepareBatch(p, last, batches, info);
    batches.bounds = info.bounds;
    return info.written;
}
} // namespace UI
