#pragma once

#include "Modules/UI/UIInstruction.h"

#include <vector>

// Renderable instructions as the canvas's gathering would make them, from canvas rectangles.
struct UIRect
{
    float x0, y0, x1, y1;
    int material;
    unsigned texture = 1;
    bool flat = true;
    bool nestedCanvas = false;
};

inline UI::RenderableUIInstruction MakeRenderable(const UIRect& rect, int index)
{
    UI::RenderableUIInstruction r;
    r.material = rect.material;
    r.textureID = rect.texture;
    r.index = index;
    r.canvasBounds = MinMaxAABB(Vector3f(rect.x0, rect.y0, 0.0f), Vector3f(rect.x1, rect.y1, 0.0f));
    UI::SetOverlapBoxes(r.canvasBounds, r.lowerBox, r.upperBox);
    r.flat = rect.flat;
    r.nestedCanvas = rect.nestedCanvas;
    r.renderable = true;
    r.subMesh.vertexCount = 4;
    r.subMesh.indexCount = 6;
    return r;
}

inline std::vector<UI::RenderableUIInstruction> MakeRenderables(const std::vector<UIRect>& rects)
{
    std::vector<UI::RenderableUIInstruction> out;
    for (size_t i = 0; i < rects.size(); ++i)
        out.push_back(MakeRenderable(rects[i], static_cast<int>(i)));
    return out;
}
