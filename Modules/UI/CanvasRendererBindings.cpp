// The internal calls of CanvasRenderer: its setters as scripts reach them, and the conversions
// between one list of UI vertices and the per-channel lists a mesh is built from.
#include "CanvasRendererBindings.gen.h"

#include "Modules/TextRendering/UIVertex.h"
#include "Runtime/Bindings/ScriptingListData.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingLists.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

#include <vector>

using UI::CanvasRenderer;
using UI::UIVertex;

namespace
{
typedef ReadOnlyScriptingObjectOfType<CanvasRenderer> ScriptCanvasRenderer;

// The elements of a list of T: null (count 0) for a null list or one whose elements are not T's size,
// so a list of another type is never read as T.
template<class T>
const T* ListElements(MonoObject* list, int& count)
{
    const ScriptingListData data = ReadScriptingList(list);
    count = 0;
    if (data.items == nullptr)
        return nullptr;
    MonoClass* element = mono_class_get_element_class(mono_object_get_class(reinterpret_cast<MonoObject*>(data.items)));
    if (element == nullptr || scripting_class_array_element_size(element) != static_cast<int>(sizeof(T)))
        return nullptr;
    count = data.size;
    return reinterpret_cast<const T*>(scripting_array_element_ptr(data.items, 0, static_cast<int>(sizeof(T))));
}

template<class T>
void FillList(MonoObject* list, const std::vector<T>& values)
{
    FillScriptingListFromStructs(
        list, nullptr, values.data(), static_cast<int>(sizeof(T)), static_cast<int>(values.size()));
}

MonoObject* WrapperOf(Object* object)
{
    return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
}
} // namespace

void CanvasRenderer_CUSTOM_SetAlpha(ScriptCanvasRenderer self, float alpha)
{
    if (CanvasRenderer* renderer = self.GetReference())
    {
        ColorRGBAf color = renderer->GetColor();
        color.a = alpha;
        renderer->SetColor(color);
    }
}
// Masks are not drawn by the canvas: the flag reads false without looking at the object.
bool CanvasRenderer_Get_Custom_PropIsMask(ScriptCanvasRenderer)
{
    return false;
}
void CanvasRenderer_Set_Custom_PropIsMask(ScriptCanvasRenderer, bool) { }
MonoObject* CanvasRenderer_CUSTOM_GetMaterial(ScriptCanvasRenderer self, int index)
{
    CanvasRenderer* renderer = self.GetReference();
    return renderer != nullptr ? WrapperOf(renderer->GetMaterial(index)) : nullptr;
}
MonoObject* CanvasRenderer_CUSTOM_GetPopMaterial(ScriptCanvasRenderer self, int index)
{
    CanvasRenderer* renderer = self.GetReference();
    return renderer != nullptr ? WrapperOf(renderer->GetPopMaterial(index)) : nullptr;
}

void CanvasRenderer_CUSTOM_SplitUIVertexStreamsInternal(MonoObject* verts, MonoObject* positions, MonoObject* colors,
    MonoObject* uv0S, MonoObject* uv1S, MonoObject* normals, MonoObject* tangents)
{
    int count = 0;
    const UIVertex* vertices = ListElements<UIVertex>(verts, count);
    std::vector<Vector3f> p, n;
    std::vector<ColorRGBA32> c;
    std::vector<Vector2f> t0, t1;
    std::vector<Vector4f> t;
    for (int i = 0; i < count; ++i)
    {
        p.push_back(vertices[i].position);
        n.push_back(vertices[i].normal);
        c.push_back(vertices[i].color);
        t0.push_back(vertices[i].uv0);
        t1.push_back(vertices[i].uv1);
        t.push_back(vertices[i].tangent);
    }
    FillList(positions, p);
    FillList(normals, n);
    FillList(colors, c);
    FillList(uv0S, t0);
    FillList(uv1S, t1);
    FillList(tangents, t);
}

void CanvasRenderer_CUSTOM_SplitIndiciesStreamsInternal(MonoObject* verts, MonoObject* indicies)
{
    const int count = ReadScriptingList(verts).size;
    std::vector<int32_t> indices;
    for (int i = 0; i < count; ++i)
        indices.push_back(i);
    FillList(indicies, indices);
}

void CanvasRenderer_CUSTOM_CreateUIVertexStreamInternal(MonoObject* verts, MonoObject* positions, MonoObject* colors,
    MonoObject* uv0S, MonoObject* uv1S, MonoObject* normals, MonoObject* tangents, MonoObject* indicies)
{
    int pc = 0, cc = 0, u0c = 0, u1c = 0, nc = 0, tc = 0, ic = 0;
    const Vector3f* p = ListElements<Vector3f>(positions, pc);
    const ColorRGBA32* c = ListElements<ColorRGBA32>(colors, cc);
    const Vector2f* u0 = ListElements<Vector2f>(uv0S, u0c);
    const Vector2f* u1 = ListElements<Vector2f>(uv1S, u1c);
    const Vector3f* n = ListElements<Vector3f>(normals, nc);
    const Vector4f* t = ListElements<Vector4f>(tangents, tc);
    const int32_t* indices = ListElements<int32_t>(indicies, ic);
    std::vector<UIVertex> out;
    out.reserve(static_cast<size_t>(ic));
    for (int i = 0; i < ic; ++i)
    {
        const int k = indices[i];
        // An index past any channel list would read outside it: the call is refused as a whole.
        if (k < 0 || k >= pc || k >= cc || k >= u0c || k >= u1c || k >= nc || k >= tc)
        {
            Scripting::RaiseArgumentException(
                "Index %d at position %d is outside the vertex channel lists (positions %d, colors %d, uv0 %d, "
                "uv1 %d, normals %d, tangents %d)",
                k, i, pc, cc, u0c, u1c, nc, tc);
            return;
        }
        UIVertex vertex;
        vertex.position = p[k];
        vertex.normal = n[k];
        vertex.color = c[k];
        vertex.uv0 = u0[k];
        vertex.uv1 = u1[k];
        vertex.tangent = t[k];
        out.push_back(vertex);
    }
    FillList(verts, out);
}

int CanvasRenderer_Get_Custom_PropRelativeDepth(ScriptCanvasRenderer self)
{
    CanvasRenderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetInstructionHandle().instructionIndex : -1;
}
int CanvasRenderer_Get_Custom_PropAbsoluteDepth(ScriptCanvasRenderer self)
{
    CanvasRenderer* renderer = self.GetReference();
    return renderer != nullptr ? renderer->GetInstructionHandle().eventIndex : -1;
}
bool CanvasRenderer_Get_Custom_PropHasMoved(ScriptCanvasRenderer self)
{
    CanvasRenderer* renderer = self.GetReference();
    const uint16_t moved = CanvasRenderer::kSyncWorldRect | CanvasRenderer::kSyncTransform | CanvasRenderer::kSyncBounds
        | CanvasRenderer::kSyncWhileInactive;
    return renderer != nullptr && (renderer->GetSyncFlags() & moved) != 0;
}
