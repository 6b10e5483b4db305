#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Meshes/Billboards/BillboardGeometry.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
// The built-in slots of the three view vectors, found by name once.
struct BillboardViewSlots
{
    int tangent = -1;
    int normal = -1;
    int cameraParams = -1;

    BillboardViewSlots()
    {
        InitializeBuiltinShaderParamNames();
        IsVectorBuiltinParam("velto_BillboardTangent", &tangent);
        IsVectorBuiltinParam("velto_BillboardNormal", &normal);
        IsVectorBuiltinParam("velto_BillboardCameraParams", &cameraParams);
    }
};

const BillboardViewSlots& GetBillboardViewSlots()
{
    static const BillboardViewSlots s_Slots;
    return s_Slots;
}

// Every camera sets the billboard view, with or without billboards to draw.
int GetFaceCameraPosKeyword()
{
    static const keywords::CachedKeyword s_Keyword("BILLBOARD_FACE_CAMERA_POS");
    return s_Keyword.Get();
}

void WriteBillboardView(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins, bool faceCameraPos,
    const BillboardCameraVectors& vectors)
{
    const BillboardViewSlots& slots = GetBillboardViewSlots();
    builtins.SetVectorParam(slots.tangent, vectors.tangent);
    builtins.SetVectorParam(slots.normal, vectors.normal);
    builtins.SetVectorParam(slots.cameraParams, vectors.cameraParams);
    if (faceCameraPos)
        keywords.Enable(GetFaceCameraPosKeyword());
    else
        keywords.Disable(GetFaceCameraPosKeyword());
}
} // namespace

void BillboardBatchManager::SetBillboardShaderProps(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins,
    bool faceCameraPos, const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition)
{
    WriteBillboardView(keywords, builtins, faceCameraPos, CalculateBillboardCameraVectors(viewMatrix, cameraPosition));
}

BillboardBatchManager::AutoBillboardShaderProps::AutoBillboardShaderProps(
    ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins)
    : m_Keywords(keywords)
    , m_Builtins(builtins)
    , m_Applied(false)
{
    const BillboardViewSlots& slots = GetBillboardViewSlots();
    m_Saved.tangent = builtins.GetVectorParam(slots.tangent);
    m_Saved.normal = builtins.GetVectorParam(slots.normal);
    m_Saved.cameraParams = builtins.GetVectorParam(slots.cameraParams);
    m_SavedFaceCameraPos = keywords.IsEnabled(GetFaceCameraPosKeyword());
}

BillboardBatchManager::AutoBillboardShaderProps::~AutoBillboardShaderProps()
{
    if (m_Applied)
        WriteBillboardView(m_Keywords, m_Builtins, m_SavedFaceCameraPos, m_Saved);
}

void BillboardBatchManager::AutoBillboardShaderProps::Apply(
    bool faceCameraPos, const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition)
{
    SetBillboardShaderProps(m_Keywords, m_Builtins, faceCameraPos, viewMatrix, cameraPosition);
    m_Applied = true;
}
