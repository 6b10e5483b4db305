#include "Runtime/Lighting/ForwardLightSetup.h"

#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/Records/ActiveLights.h"
#include "Runtime/Lighting/Records/ForwardLightsBlock.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
enum LightVector
{
    kLightVecWorldSpaceLightPos0,
    kLightVecLightColor0,
    kLightVec4LightPosX0,
    kLightVec4LightPosY0,
    kLightVec4LightPosZ0,
    kLightVec4LightAtten0,
    kLightVecVertexColor0,
    kLightVectorCount = kLightVecVertexColor0 + 4
};

const char* const kLightVectorNames[kLightVectorCount]
    = { "_WorldSpaceLightPos0", "_LightColor0", "velto_4LightPosX0", "velto_4LightPosY0", "velto_4LightPosZ0",
          "velto_4LightAtten0", "velto_LightColor0", "velto_LightColor1", "velto_LightColor2", "velto_LightColor3" };

struct LightValueSlots
{
    int vectors[kLightVectorCount];
    int lightMatrix;
    int typeKeywords[5];
    int vertexLightKeyword;

    LightValueSlots()
    {
        InitializeBuiltinShaderParamNames();
        for (int i = 0; i < kLightVectorCount; ++i)
            IsVectorBuiltinParam(kLightVectorNames[i], &vectors[i]);
        IsMatrixBuiltinParam("_LightMatrix0", &lightMatrix);
        const char* const typeNames[5] = { "SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE" };
        for (int i = 0; i < 5; ++i)
            typeKeywords[i] = keywords::Create(typeNames[i]);
        vertexLightKeyword = keywords::Create("VERTEXLIGHT_ON");
    }
};

const LightValueSlots& LightValueSlotsInstance()
{
    static const LightValueSlots s_Slots;
    return s_Slots;
}

// The eight lights of the vertex-lit passes.
struct VertexLightValueSlots
{
    int colors[kMaxVertexLights];
    int positions[kMaxVertexLights];
    int spotDirections[kMaxVertexLights];
    int attenuations[kMaxVertexLights];
    int params;
    int viewMatrix;

    VertexLightValueSlots()
    {
        InitializeBuiltinShaderParamNames();
        char name[64];
        for (int i = 0; i < kMaxVertexLights; ++i)
        {
            snprintf(name, sizeof(name), "velto_LightColor%d", i);
            IsVectorBuiltinParam(name, &colors[i]);
            snprintf(name, sizeof(name), "velto_LightPosition%d", i);
            IsVectorBuiltinParam(name, &positions[i]);
            snprintf(name, sizeof(name), "velto_SpotDirection%d", i);
            IsVectorBuiltinParam(name, &spotDirections[i]);
            snprintf(name, sizeof(name), "velto_LightAtten%d", i);
            IsVectorBuiltinParam(name, &attenuations[i]);
        }
        IsVectorBuiltinParam("velto_VertexLightParams", &params);
        IsMatrixBuiltinParam("velto_MatrixV", &viewMatrix);
    }
};

const VertexLightValueSlots& VertexLightValueSlotsInstance()
{
    static const VertexLightValueSlots s_Slots;
    return s_Slots;
}

// The cookie, or what stands in for a light without one.
const ShaderTextureView* LightTexture(const SharedLightData& light)
{
    if (light.m_Cookie != nullptr)
        return light.m_Cookie;
    if (light.m_Type == kLightPoint)
        return builtintex::GetAttenuationTexture();
    if (light.m_Type == kLightSpot)
    {
        const RenderSettings* settings = GetRenderSettingsPtr();
        return settings != nullptr ? settings->GetDefaultSpotCookie() : nullptr;
    }
    return nullptr;
}

void SetLightVector(LightVector which, const Vector4f& value)
{
    GetGfxDevice().GetBuiltinParamValues().SetVectorParam(LightValueSlotsInstance().vectors[which], value);
}

Matrix4x4f LightMatrixProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result = a;
    result *= b;
    return result;
}

Vector4f LightColorVector(const ColorRGBAf& c, float scale)
{
    return Vector4f(c.r * scale, c.g * scale, c.b * scale, c.a * scale);
}

// The main or additive light's position, matrix, keyword and colour.
void SetupPixelLight(const SharedLightData& light, float scale, ShaderPassContext& context)
{
    const Vector3f forward = light.GetDirection();
    const Vector3f position = light.GetPosition();
    if (light.m_Type == kLightDirectional)
        SetLightVector(kLightVecWorldSpaceLightPos0, Vector4f(-forward.x, -forward.y, -forward.z, 0.0f));
    else
        SetLightVector(kLightVecWorldSpaceLightPos0, Vector4f(position.x, position.y, position.z, 1.0f));
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    Matrix4x4f lightMatrix = values.GetMatrixParam(LightValueSlotsInstance().lightMatrix);
    CalculateLightMatrix(light, lightMatrix);
    values.SetMatrixParam(LightValueSlotsInstance().lightMatrix, lightMatrix);
    SetupLightShaderKeyword(light, context);
    SetupLightShaderProperties(light, scale, context);
}
} // namespace

void SetupLightShaderKeyword(const SharedLightData& light, ShaderPassContext& context)
{
    const LightValueSlots& slots = LightValueSlotsInstance();
    for (int keyword : slots.typeKeywords)
        context.keywords.Disable(keyword);
    switch (light.m_Type)
    {
    case kLightSpot:
        context.keywords.Enable(slots.typeKeywords[0]);
        break;
    case kLightDirectional:
        context.keywords.Enable(slots.typeKeywords[light.m_HasCookie ? 2 : 1]);
        break;
    case kLightPoint:
        context.keywords.Enable(slots.typeKeywords[light.m_HasCookie ? 4 : 3]);
        break;
    default:
        break;
    }
}

void SetupLightShaderProperties(const SharedLightData& light, float scale, ShaderPassContext& context)
{
    SetLightVector(kLightVecLightColor0, LightColorVector(light.m_VertexLight.color, scale));
    if (light.m_Type == kLightArea)
        return;
    if (const ShaderTextureView* texture = LightTexture(light))
        context.properties.SetTexture(RavidoDev::FastPropertyName("_LightTexture0"), texture);
}

void SetupVertexLights(int count, const ActiveLight* const* lights, ShaderPassContext& context)
{
    const int n = std::min(std::max(count, 0), static_cast<int>(kMaxVertexLights));
    GfxVertexLight faded[kMaxVertexLights];
    for (int i = 0; i < n; ++i)
    {
        faded[i] = lights[i]->light->m_VertexLight;
        faded[i].color.r *= lights[i]->fade;
        faded[i].color.g *= lights[i]->fade;
        faded[i].color.b *= lights[i]->fade;
        faded[i].color.a = 1.0f;
    }
    SetupVertexLightShaderParams(n, faded, context);
}

void SetupVertexLightShaderParams(int count, const GfxVertexLight* lights, ShaderPassContext& context)
{
    const VertexLightValueSlots& slots = VertexLightValueSlotsInstance();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    const Matrix4x4f& view = values.GetMatrixParam(slots.viewMatrix);
    const int n = std::min(std::max(count, 0), static_cast<int>(kMaxVertexLights));
    bool anySpot = false;
    bool anyLocal = false;
    for (int i = 0; i < n; ++i)
    {
        const GfxVertexLight& light = lights[i];
        values.SetVectorParam(slots.colors[i], LightColorVector(light.color, 1.0f));
        const Vector3f position(light.position.x, light.position.y, light.position.z);
        if (light.type == kLightDirectional)
        {
            const Vector3f direction = view.MultiplyVector3(position);
            values.SetVectorParam(slots.positions[i], Vector4f(-direction.x, -direction.y, -direction.z, 0.0f));
        }
        else
        {
            const Vector3f viewPosition = view.MultiplyPoint3(position);
            values.SetVectorParam(slots.positions[i], Vector4f(viewPosition.x, viewPosition.y, viewPosition.z, 1.0f));
            anyLocal = true;
        }
        const float rangeSquared = light.range * light.range;
        if (light.spotAngle > 0.0f)
        {
            const Vector3f spot
                = view.MultiplyVector3(Vector3f(light.spotDirection.x, light.spotDirection.y, light.spotDirection.z));
            values.SetVectorParam(slots.spotDirections[i], Vector4f(-spot.x, -spot.y, -spot.z, 0.0f));
            const float angle = light.spotAngle * 3.14159265358979323846f / 180.0f;
            const float cosHalf = std::cos(angle * 0.5f);
            const float difference = std::cos(angle * 0.25f) - cosHalf;
            values.SetVectorParam(slots.attenuations[i],
                Vector4f(cosHalf, difference != 0.0f ? 1.0f / difference : 1.0f, light.quadAtten, rangeSquared));
            anySpot = true;
        }
        else
        {
            values.SetVectorParam(slots.spotDirections[i], Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
            values.SetVectorParam(slots.attenuations[i], Vector4f(-1.0f, 1.0f, light.quadAtten, rangeSquared));
        }
    }
    for (int i = n; i < kMaxVertexLights; ++i)
    {
        values.SetVectorParam(slots.colors[i], Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        values.SetVectorParam(slots.positions[i], Vector4f(0.0f, 0.0f, 1.0f, 0.0f));
    }
    values.SetVectorParam(slots.params, Vector4f(static_cast<float>(n), 0.0f, 1.0f, 0.0f));

    const LightValueSlots& typeSlots = LightValueSlotsInstance();
    for (int keyword : typeSlots.typeKeywords)
        context.keywords.Disable(keyword);
    if (anySpot)
        context.keywords.Enable(typeSlots.typeKeywords[0]);
    else if (anyLocal)
        context.keywords.Enable(typeSlots.typeKeywords[3]);
}

void CalculateLightMatrix(const SharedLightData& light, Matrix4x4f& out)
{
    const float inverseRange = 1.0f / light.m_Range;
    Matrix4x4f scale;
    if (light.m_Type == kLightSpot)
    {
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        Matrix4x4f projection = Matrix4x4f::identity;
        projection.Get(3, 2) = 2.0f / light.m_CotanHalfSpotAngle;
        projection.Get(3, 3) = 0.0f;
        out = LightMatrixProduct(LightMatrixProduct(projection, scale), light.m_WorldToLocal);
    }
    else if (light.m_Type == kLightPoint)
    {
        scale.SetScale(Vector3f(inverseRange, inverseRange, inverseRange));
        out = LightMatrixProduct(scale, light.m_WorldToLocal);
    }
    else if (light.m_Type == kLightDirectional && light.m_HasCookie)
    {
        const float inverseSize = 1.0f / light.m_CookieSize;
        scale.SetScale(Vector3f(inverseSize, inverseSize, 0.0f));
        Matrix4x4f translate;
        translate.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        out = LightMatrixProduct(LightMatrixProduct(translate, scale), light.m_WorldToLocal);
    }
}

void SetupForwardAddLight(const SharedLightData& light, float scale, ShaderPassContext& context)
{
    SetupPixelLight(light, scale, context);
}

void SetupForwardBaseLights(const ForwardLightsBlock& block, ShaderPassContext& context)
{
    const int vertexCount = std::min(block.vertexLightCount, 4);
    Vector4f posX(0.0f, 0.0f, 0.0f, 0.0f), posY(0.0f, 0.0f, 0.0f, 0.0f), posZ(0.0f, 0.0f, 0.0f, 0.0f);
    Vector4f atten(1.0f, 1.0f, 1.0f, 1.0f);
    Vector4f colors[4] = {};
    const ActiveLight* const* vertexLights = block.GetLights() + block.addLightCount;
    for (int i = 0; i < vertexCount; ++i)
    {
        const SharedLightData& light = *vertexLights[i]->light;
        float fade = 1.0f;
        if (i == 0 && block.lastAddLightFade != 1.0f)
            fade = 1.0f - block.lastAddLightFade;
        else if (i == vertexCount - 1)
            fade = block.lastVertexLightFade;
        const Vector3f position = light.GetPosition();
        posX[i] = position.x;
        posY[i] = position.y;
        posZ[i] = position.z;
        atten[i] = 25.0f / (light.m_Range * light.m_Range);
        colors[i] = LightColorVector(light.m_VertexLight.color, fade);
    }
    const int vertexLightKeyword = LightValueSlotsInstance().vertexLightKeyword;
    if (vertexCount > 0)
    {
        SetLightVector(kLightVec4LightPosX0, posX);
        SetLightVector(kLightVec4LightPosY0, posY);
        SetLightVector(kLightVec4LightPosZ0, posZ);
        SetLightVector(kLightVec4LightAtten0, atten);
        for (int i = 0; i < 4; ++i)
            SetLightVector(static_cast<LightVector>(kLightVecVertexColor0 + i), colors[i]);
        context.keywords.Enable(vertexLightKeyword);
    }
    else
        context.keywords.Disable(vertexLightKeyword);

    if (block.mainLight == nullptr)
    {
        SetLightVector(kLightVecLightColor0, Vector4f(0.0f, 0.0f, 0.0f, 0.0f));
        return;
    }
    SetupPixelLight(*block.mainLight->light, 1.0f, context);
}
