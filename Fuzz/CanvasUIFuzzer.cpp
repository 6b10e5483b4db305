// Canvases and a canvas group from outside bytes, then driven as scripts drive them. Input: a
// control byte (its value modulo 3 picks the streamed readers in either byte order or the safe
// reader over each class's own type tree), a canvas's fields and a canvas group's fields, each
// after a 16-bit big-endian length, then operations of two bytes each (an operation and its
// argument): canvas setters, reparenting among five rect-transform nodes, enabling, group changes
// and the frame's canvas hooks; an operation byte of 200 or more drives one of four canvas
// renderers instead (meshes of up to nine sub-meshes, materials and counts, negative ones
// included, colours, pop instructions, clipping, culling). Four canvases sit on the nodes (the
// first one read, the others made), the group on the fourth node; the batches are built and drawn
// on the recording device. Every input must end with each enabled canvas in exactly
// one list (the manager's or its parent's nested list), never a crash, a hang or a read outside
// the data.
#include "Fuzz/FuzzSupport.h"

#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/RectTransform.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{
const int kNodeCount = 5;
const int kCanvasCount = 4;

void UseCanvasFuzzDevice()
{
    static RecordingGfxDevice* s_Device = []
    {
        RecordingGfxDevice* device = new RecordingGfxDevice();
        SetGfxDevice(device);
        if (GetScreenManagerPtr() == nullptr)
            InitScreenManager();
        GetScreenManager().SetResolutionImmediate(1280, 720, false, 0);
        return device;
    }();
    (void)s_Device;
}

UI::RectTransform& MakeNode()
{
    Velto::GameObject* gameObject
        = static_cast<Velto::GameObject*>(Object::Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->Reset();
    UI::RectTransform* rect = static_cast<UI::RectTransform*>(
        Object::Produce(kClassIDRectTransform, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(rect);
    rect->Reset();
    gameObject->Activate();
    return *rect;
}

template<class T>
T& AddTo(UI::RectTransform& node, int form, const uint8_t* bytes, size_t size)
{
    T* component = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    component->Reset();
    if (bytes != nullptr)
        FuzzReadComponentFieldsInForm(*component, form, bytes, size);
    node.GetGameObject().AddComponentInternal(component);
    component->AwakeFromLoad(kDidLoadFromDisk);
    return *component;
}

float FloatOf(uint8_t argument)
{
    static const float kValues[] = { 0.0f, 1.0f, -1.0f, 0.5f, 2.0f, 1e30f, -1e30f, 1e-7f, 100.0f, 40000.0f,
        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };
    return kValues[argument % (sizeof(kValues) / sizeof(kValues[0]))];
}

// Quads of one, three and nine sub-meshes (nine is past what a renderer draws) and an empty mesh.
// Made per input (a replay checks that an input leaves no object behind).
struct FuzzAssets
{
    std::vector<Mesh*> meshes;
    Velto::Material* material = nullptr;
};

FuzzAssets MakeFuzzAssets()
{
    FuzzAssets assets;
    {
        std::vector<Mesh*>& meshes = assets.meshes;
        for (int subMeshes : { 1, 3, 9, 0 })
        {
            Mesh* mesh = static_cast<Mesh*>(Object::Produce(kClassIDMesh, 0, kMemBaseObject, kCreateObjectDefault));
            std::vector<Vector3f> positions;
            for (int s = 0; s < subMeshes; ++s)
            {
                const float x = 30.0f * s - 100.0f;
                positions.push_back(Vector3f(x, 0.0f, 0.0f));
                positions.push_back(Vector3f(x, 20.0f, 0.0f));
                positions.push_back(Vector3f(x + 20.0f, 20.0f, 0.0f));
                positions.push_back(Vector3f(x + 20.0f, 0.0f, 0.0f));
            }
            mesh->SetVertices(positions.data(), static_cast<unsigned>(positions.size()));
            mesh->SetSubMeshCount(static_cast<unsigned>(std::max(subMeshes, 1)));
            for (int s = 0; s < subMeshes; ++s)
            {
                const uint16_t b = static_cast<uint16_t>(s * 4);
                const uint16_t indices[] = { b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 3), b };
                mesh->SetIndices(indices, 6, s, kPrimitiveTriangles);
            }
            mesh->RecalculateBounds();
            meshes.push_back(mesh);
        }
    }
    assets.material = Velto::Material::CreateMaterial(Shader::GetDefault(), 0);
    return assets;
}

void DestroyFuzzAssets(FuzzAssets& assets)
{
    for (Mesh* mesh : assets.meshes)
        DestroySingleObject(mesh);
    if (assets.material != nullptr)
        DestroySingleObject(assets.material);
}

// A renderer's handles name slots inside its canvas data, and the data's totals never go negative.
void CheckInstructions(const std::vector<UI::CanvasRenderer*>& renderers)
{
    for (UI::CanvasRenderer* renderer : renderers)
    {
        const UI::CanvasHandle& handle = renderer->GetInstructionHandle();
        if (!handle.IsAttached())
            continue;
        const UI::CanvasData& data = *handle.canvasData;
        if (handle.instructionIndex < 0 || static_cast<size_t>(handle.instructionIndex) >= data.instructions.size()
            || handle.handleIndex < 0 || static_cast<size_t>(handle.handleIndex) >= data.handles.size()
            || data.vertexTotal < 0 || data.indexTotal < 0)
            abort();
    }
}

void RunRendererOperation(uint8_t operation, uint8_t argument, UI::CanvasRenderer& renderer, const FuzzAssets& assets)
{
    switch (operation % 10)
    {
    case 0:
        renderer.SetMesh(assets.meshes[argument % assets.meshes.size()]);
        break;
    case 1:
        renderer.SetMesh(nullptr);
        break;
    case 2:
        renderer.SetMaterialCount(static_cast<int>(argument) - 100);
        break;
    case 3:
        renderer.SetMaterial(assets.material, static_cast<int>(argument % 12) - 2);
        break;
    case 4:
        renderer.SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, FloatOf(argument)));
        break;
    case 5:
        renderer.SetHasPopInstruction((argument & 1) != 0);
        break;
    case 6:
        renderer.SetPopMaterialCount(static_cast<int>(argument) - 100);
        break;
    case 7:
        renderer.EnableRectClipping(RectT<float>(FloatOf(argument), -50.0f, 100.0f, FloatOf(argument >> 4)));
        break;
    case 8:
        renderer.SetShouldCull((argument & 1) != 0);
        break;
    default:
        renderer.Clear();
        break;
    }
}

// Every enabled canvas stands in exactly one list.
void CheckMembership(const std::vector<UI::Canvas*>& canvases)
{
    const UI::CanvasManager::Canvases& listed = UI::GetCanvasManager().GetCanvases();
    for (UI::Canvas* canvas : canvases)
    {
        int places = static_cast<int>(std::count(listed.begin(), listed.end(), canvas));
        for (UI::Canvas* other : canvases)
        {
            const std::vector<UI::Canvas*>& nested = other->GetNestedCanvases();
            places += static_cast<int>(std::count(nested.begin(), nested.end(), canvas));
        }
        if (places != (canvas->IsAddedToManager() ? 1 : 0))
            abort();
    }
}

void CallCanvasSlot(PlayerLoopSlot slot)
{
    if (PlayerLoopCallback callback = gPlayerLoopCallbacks.slots[slot])
        callback();
}

void RunOperation(uint8_t operation, uint8_t argument, std::vector<UI::RectTransform*>& nodes,
    std::vector<UI::Canvas*>& canvases, UI::CanvasGroup& group, std::vector<UI::CanvasRenderer*>& renderers,
    const FuzzAssets& assets)
{
    UI::Canvas& canvas = *canvases[argument % kCanvasCount];
    if (operation >= 200)
    {
        RunRendererOperation(
            static_cast<uint8_t>(operation - 200), argument >> 2, *renderers[argument % renderers.size()], assets);
        return;
    }
    switch (operation % 20)
    {
    case 0:
        canvas.SetRenderMode(static_cast<UI::Canvas::RenderMode>(argument % 4));
        break;
    case 1:
        canvas.SetScaleFactor(FloatOf(argument >> 2));
        break;
    case 2:
        canvas.SetReferencePixelsPerUnit(FloatOf(argument >> 2));
        break;
    case 3:
        canvas.SetPlaneDistance(FloatOf(argument >> 2));
        break;
    case 4:
        canvas.SetSortingOrder((static_cast<int>(argument) - 128) * 997);
        break;
    case 5:
        canvas.SetOverrideSorting((argument & 4) != 0);
        break;
    case 6:
        canvas.SetSortingBucketNormalizedSize(FloatOf(argument >> 2));
        break;
    case 7:
        canvas.SetTargetDisplay(argument >> 2);
        break;
    case 8:
        canvas.SetPixelPerfect((argument & 4) != 0);
        break;
    case 9:
        canvas.SetEnabled(!canvas.GetEnabled());
        break;
    case 10:
    {
        // A node under another (never under itself or its own subtree: the transform refuses).
        UI::RectTransform& child = *nodes[argument % kNodeCount];
        UI::RectTransform& parent = *nodes[(argument >> 3) % kNodeCount];
        child.SetParent(&parent == &child ? nullptr : &parent);
        break;
    }
    case 11:
        nodes[argument % kNodeCount]->SetParent(nullptr);
        break;
    case 12:
        group.SetAlpha(FloatOf(argument));
        break;
    case 13:
        group.SetIgnoreParentGroups((argument & 1) != 0);
        break;
    case 14:
        group.SetEnabled(!group.GetEnabled());
        break;
    case 15:
    {
        Velto::GameObject& gameObject = nodes[argument % kNodeCount]->GetGameObject();
        if (gameObject.IsSelfActive())
            gameObject.Deactivate(Velto::kNormalDeactivate);
        else
            gameObject.Activate();
        break;
    }
    case 16:
        CallCanvasSlot(kPlayerLoopCanvasUpdateRectTransforms);
        break;
    case 17:
        CallCanvasSlot(kPlayerLoopCanvasAlignRectTransformsWithCamera);
        break;
    case 18:
        CallCanvasSlot(kPlayerLoopCanvasWillRenderCanvases);
        break;
    default:
        canvas.CheckConsistency();
        canvas.CalculateCanvasAlpha();
        canvas.GetPixelRect();
        canvas.CalculateMinBucketSize();
        canvas.GetRootCanvasMeshBounds();
        break;
    }
}

void DestroyNode(UI::RectTransform& node)
{
    Velto::GameObject& gameObject = node.GetGameObject();
    while (gameObject.GetComponentCount() > 1)
    {
        Velto::Component* component = gameObject.GetComponentPtrAtIndex(gameObject.GetComponentCount() - 1);
        gameObject.RemoveComponentAtIndex(gameObject.GetComponentCount() - 1);
        DestroySingleObject(component);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    UseCanvasFuzzDevice();
    FuzzBeginInput();
    FuzzInput input(data, size);
    const int form = input.TakeByte() % kFuzzFormCount;

    std::vector<UI::RectTransform*> nodes;
    std::vector<UI::RectTransform*> elements;
    for (int i = 0; i < kNodeCount; ++i)
        nodes.push_back(&MakeNode());
    for (int i = 1; i < kNodeCount; ++i)
        nodes[i]->SetParent(nodes[i - 1]);

    std::vector<UI::Canvas*> canvases;
    const size_t canvasSize = input.TakeLength16();
    canvases.push_back(&AddTo<UI::Canvas>(*nodes[0], form, input.Rest(), canvasSize));
    FuzzInput afterCanvas(input.Rest() + canvasSize, input.RestSize() - canvasSize);
    const size_t groupSize = afterCanvas.TakeLength16();
    UI::CanvasGroup& group = AddTo<UI::CanvasGroup>(*nodes[3], form, afterCanvas.Rest(), groupSize);
    for (int i = 1; i < kCanvasCount; ++i)
        canvases.push_back(&AddTo<UI::Canvas>(*nodes[i + (i >= 3 ? 1 : 0)], form, nullptr, 0));

    FuzzAssets assets = MakeFuzzAssets();
    // Renderers on the nodes below the first canvas, one of them a child of the group's node.
    std::vector<UI::CanvasRenderer*> renderers;
    for (int i = 1; i < kNodeCount; ++i)
    {
        UI::RectTransform& element = MakeNode();
        element.SetParent(nodes[i]);
        elements.push_back(&element);
        renderers.push_back(&AddTo<UI::CanvasRenderer>(element, form, nullptr, 0));
        renderers.back()->SetMesh(assets.meshes[0]);
        renderers.back()->SetMaterialCount(1);
        renderers.back()->SetMaterial(assets.material, 0);
    }

    FuzzInput operations(afterCanvas.Rest() + groupSize, afterCanvas.RestSize() - groupSize);
    while (operations.RestSize() >= 2)
    {
        const uint8_t operation = operations.TakeByte();
        const uint8_t argument = operations.TakeByte();
        RunOperation(operation, argument, nodes, canvases, group, renderers, assets);
        CheckMembership(canvases);
        CheckInstructions(renderers);
    }
    CallCanvasSlot(kPlayerLoopCanvasWillRenderCanvases);
    CallCanvasSlot(kPlayerLoopCanvasRenderOverlays);
    CheckMembership(canvases);
    CheckInstructions(renderers);

    for (UI::RectTransform* node : elements)
        node->SetParent(nullptr);
    for (UI::RectTransform* node : nodes)
        node->SetParent(nullptr);
    nodes.insert(nodes.begin(), elements.begin(), elements.end());
    for (UI::RectTransform* node : nodes)
    {
        DestroyNode(*node);
        Velto::GameObject& gameObject = node->GetGameObject();
        gameObject.RemoveComponentAtIndex(0);
        DestroySingleObject(node);
        DestroySingleObject(&gameObject);
    }
    DestroyFuzzAssets(assets);
    if (!UI::GetCanvasManager().GetCanvases().empty())
        abort();
    return 0;
}
