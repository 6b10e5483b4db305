#include "Runtime/Camera/Shadows/ShadowMapPreparation.h"

#include "Runtime/Camera/Batching/PassSelection.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Culling/SceneCulling.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Camera/Shadows/ShadowCulling.h"
#include "Runtime/Camera/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Camera/Shadows/ShadowQuality.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Runtime/Meshes/Geometry/FrustumPoints.h"
#include "Runtime/Meshes/Geometry/LightHull.h"
#include "Runtime/Meshes/Geometry/PlaneIntersection.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
enum
{
    kShadowMapFormatNative = 3,
    kShadowMapFormatRFloat = 14,
    kShadowMapFormatRGHalf = 12,
    kShadowMapFormatRHalf = 15
};

int NextPowerOfTwoAtLeast(int value)
{
    int result = 1;
    while (result < value && result < (1 << 30))
        result <<= 1;
    return result;
}

int ClampShadowMapSize(int size, int smallest, int largest)
{
    if (size <= smallest - 1)
        return smallest;
    return std::min(size, largest);
}

Matrix4x4f ShadowMatrixProduct(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result = a;
    result *= b;
    return result;
}

// Clip space [-1, 1] to texture space [0, 1] in x, y and z.
Matrix4x4f ShadowTextureBias()
{
    Matrix4x4f bias = Matrix4x4f::identity;
    for (int axis = 0; axis < 3; ++axis)
    {
        bias.Get(axis, axis) = 0.5f;
        bias.Get(axis, 3) = 0.5f;
    }
    return bias;
}

void DisableCascade(ShadowCascadeInfo& cascade)
{
    cascade.enabled = false;
    cascade.lightMatrix = Matrix4x4f::identity;
    cascade.projMatrix.SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f);
}

float LocalShadowNear(const ShadowMapJobHeader& header, float nearPlane)
{
    return std::max(nearPlane, std::min(header.lightRange * 0.01f, 0.1f));
}

void CalculatePointLightMatrices(ShadowMapJobHeader& header, float nearPlane)
{
    // The cube faces' axes: +x, -x, +y, -y, +z, -z, each with its up direction.
    const Vector3f forward[6] = { Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0),
        Vector3f(0, 0, 1), Vector3f(0, 0, -1) };
    const Vector3f up[6] = { Vector3f(0, -1, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1),
        Vector3f(0, -1, 0), Vector3f(0, -1, 0) };
    for (int face = 0; face < 6; ++face)
    {
        const Vector3f right = Cross(up[face], forward[face]);
        Matrix4x4f basis;
        basis.SetBasisTransposed(right, up[face], -forward[face]);
        Matrix4x4f translate;
        translate.SetTranslate(-header.lightPos);
        header.cubeViewMatrices[face] = ShadowMatrixProduct(basis, translate);
        header.cubeProjMatrices[face].SetPerspective(
            90.0f, 1.0f, LocalShadowNear(header, nearPlane), header.lightRange * 1.01f);
    }
}

void CalculateSpotLightMatrices(ShadowMapJobHeader& header, const SharedLightData& light)
{
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    header.spotViewMatrix = ShadowMatrixProduct(flip, light.m_WorldToLocal);
    header.spotProjMatrix.SetPerspectiveCotan(
        light.m_CotanHalfSpotAngle, LocalShadowNear(header, light.m_Shadows.m_NearPlane), header.lightRange);
    header.shadowMatrices[0]
        = ShadowMatrixProduct(ShadowTextureBias(), ShadowMatrixProduct(header.spotProjMatrix, header.spotViewMatrix));
    header.cascades[0].enabled = true;
    header.cascades[0].viewMatrix = header.spotViewMatrix;
    header.cascades[0].projMatrix = header.spotProjMatrix;
}

void CalculateDirectionalCascade(ShadowMapJobHeader& header, const SharedLightData& light, int k, bool stableFit)
{
    ShadowCascadeInfo& cascade = header.cascades[k];
    const ShadowCullData& cull = header.shadowCullData;
    const Camera& camera = *cull.camera;
    const float nearClip = camera.GetNear();
    const float farClip = camera.GetFar();
    if (!header.castersInViewBounds.IsValid())
    {
        DisableCascade(cascade);
        return;
    }
    float factor = 1.0f;
    Matrix4x4f frustum = cull.clipToWorld;
    if (stableFit)
    {
        Matrix4x4f projection;
        projection.SetPerspective(header.cameraFieldOfView, header.cameraAspect, nearClip, farClip);
        Matrix4x4f inverse;
        Matrix4x4f::Invert_Full(projection, inverse);
        const float corner[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
        float c[4];
        for (int row = 0; row < 4; ++row)
        {
            c[row] = 0.0f;
            for (int column = 0; column < 4; ++column)
                c[row] += inverse.Get(row, column) * corner[column];
        }
        if (std::fabs(c[3]) > 1e-7f)
        {
            const Vector3f p(c[0] / c[3], c[1] / c[3], c[2] / c[3]);
            const float ratio = Magnitude(p) / farClip;
            const float kk = ratio * ratio;
            const float o = CalculateShadowSphereOffset(camera, header.cameraFieldOfView);
            factor = (std::sqrt(kk * (1.0f - o) * (1.0f - o) - kk * o * o + o * o) + o) / kk;
            frustum = ShadowMatrixProduct(camera.GetCameraToWorldMatrix(), inverse);
        }
    }
    const float extent = (cull.shadowDistance * factor - nearClip) / (farClip - nearClip);
    if (extent <= 1e-5f)
    {
        DisableCascade(cascade);
        return;
    }
    Vector3f points[8];
    GetFrustumPoints(frustum, points);
    const float nearFraction = extent * header.splitFractions[k];
    const float farFraction = extent * header.splitFractions[k + 1];
    cascade.splitNear = nearClip + nearFraction * (farClip - nearClip);
    cascade.splitFar = nearClip + farFraction * (farClip - nearClip);
    Vector3f slice[8];
    GetFrustumPortion(points, nearFraction, farFraction, slice);
    std::vector<Vector3f> hull;
    if (!stableFit)
    {
        CalculateFocusedLightHull(slice, header.lightDir, header.receiverBounds, hull);
        if (hull.empty())
        {
            DisableCascade(cascade);
            return;
        }
    }

    const Vector3f axisX = light.m_LocalToWorld.GetAxisX();
    const Vector3f axisY = light.m_LocalToWorld.GetAxisY();
    const Vector3f axisZ = header.lightDir;
    AABB casters(header.castersInViewBounds);
    Matrix4x4f lightMatrix;
    lightMatrix.SetPositionAndOrthoNormalBasis(
        casters.GetCenter() - axisZ * (Magnitude(casters.GetExtent()) * 1.2f), axisX, axisY, axisZ);
    Matrix4x4f worldToLight;
    Matrix4x4f::Invert_General3D(lightMatrix, worldToLight);

    MinMaxAABB depthBox = header.castersInViewBounds;
    depthBox.Encapsulate(header.receiverBounds);
    Vector3f corners[8];
    AABB(depthBox).CalculateVertices(corners);
    float minZ = std::numeric_limits<float>::infinity();
    float maxZ = -std::numeric_limits<float>::infinity();
    for (const Vector3f& corner : corners)
    {
        const float z = worldToLight.MultiplyPoint3(corner).z;
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    const float mid = (minZ + maxZ) * 0.5f;

    MinMaxAABB lightBox;
    if (stableFit)
    {
        const Matrix4x4f& worldToCamera = camera.GetWorldToCameraMatrix();
        Vector3f cameraSlice[8];
        for (int i = 0; i < 8; ++i)
            cameraSlice[i] = worldToCamera.MultiplyPoint3(slice[i]);
        Vector3f center;
        float radius;
        CalculateBoundingSphereFromFrustumPoints(cameraSlice, center, radius);
        cascade.splitFar = std::min(cull.shadowDistance, std::fabs(center.z) + radius);
        cascade.outerSphereCenter = camera.GetCameraToWorldMatrix().MultiplyPoint3(center);
        cascade.outerSphereRadius = radius;
        const Vector3f lightCenter = worldToLight.MultiplyPoint3(cascade.outerSphereCenter);
        lightBox = MinMaxAABB(
            lightCenter - Vector3f(radius, radius, radius), lightCenter + Vector3f(radius, radius, radius));
    }
    else
    {
        for (const Vector3f& point : hull)
        {
            Vector3f p = worldToLight.MultiplyPoint3(point);
            p.z = mid;
            lightBox.Encapsulate(p);
        }
    }
    float width = lightBox.m_Max.x - lightBox.m_Min.x;
    float height = lightBox.m_Max.y - lightBox.m_Min.y;
    if (header.cascadeCount > 1)
    {
        width += width / header.tileWidth * 10.0f;
        height += height / header.tileHeight * 10.0f;
    }
    cascade.texelSizeX = width / header.tileWidth;
    cascade.texelSizeY = height / header.tileHeight;

    // Snapping the centre to whole texels keeps the map still while the camera moves.
    Vector3f position = lightMatrix.MultiplyPoint3((lightBox.m_Min + lightBox.m_Max) * 0.5f);
    const double alongX = Dot(axisX, position);
    const double alongY = Dot(axisY, position);
    position -= axisX * static_cast<float>(std::fmod(alongX, static_cast<double>(cascade.texelSizeX)));
    position -= axisY * static_cast<float>(std::fmod(alongY, static_cast<double>(cascade.texelSizeY)));
    const float halfDepth = (maxZ - minZ) * 0.5f;
    position -= axisZ * (halfDepth * 1.1f);
    lightMatrix.SetPosition(position);
    cascade.lightMatrix = lightMatrix;

    const float nearPlane = halfDepth * 0.1f - std::max(GetShadowQuality().shadowNearPlaneOffset, 0.0f);
    const float farPlane = halfDepth * 2.2f;
    cascade.minViewDistance = nearPlane;
    cascade.maxViewDistance = farPlane;
    cascade.projMatrix.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, nearPlane, farPlane);
    Matrix4x4f view;
    Matrix4x4f::Invert_General3D(lightMatrix, view);
    for (int column = 0; column < 4; ++column)
        view.Get(2, column) = -view.Get(2, column);
    cascade.viewMatrix = view;
    cascade.viewProjMatrix = ShadowMatrixProduct(cascade.projMatrix, view);
    cascade.shadowMatrix = ShadowMatrixProduct(ShadowTextureBias(), cascade.viewProjMatrix);
    cascade.enabled = true;
}

void CalculateDirectionalMatrices(ShadowMapJobHeader& header, const SharedLightData& light)
{
    const bool stableFit = GetShadowQuality().shadowProjection == kShadowProjectionStableFit;
    CalculateCascadeLayout(header.cascadeCount, header.tilesAcross, header.tilesDown);
    header.tileWidth = header.width / header.tilesAcross;
    header.tileHeight = header.height / header.tilesDown;
    for (int k = 0; k < header.cascadeCount; ++k)
    {
        CalculateDirectionalCascade(header, light, k, stableFit);
        const ShadowCascadeInfo& cascade = header.cascades[k];
        header.shadowMatrices[k] = cascade.enabled ? cascade.shadowMatrix : Matrix4x4f::identity;
        if (stableFit)
        {
            const Vector3f& c = cascade.outerSphereCenter;
            header.splitSpheres[k] = Vector4f(c.x, c.y, c.z, cascade.outerSphereRadius * cascade.outerSphereRadius);
        }
        else
            header.splitSpheres[k] = Vector4f(0.0f, 0.0f, 0.0f, 1e18f);
        ++header.cascadeCounter;
    }
    CullDirectionalCascades(header.casters, header.cascades, header.cascadeCount, header.cascades[0].lightMatrix,
        header.lightDir, header.shadowCullData);
    int lowestEnabled = -1;
    for (int k = 0; k < header.cascadeCount; ++k)
    {
        if (!header.cascades[k].enabled)
        {
            header.shadowMatrices[k] = Matrix4x4f();
            std::fill(&header.shadowMatrices[k].Get(0, 0), &header.shadowMatrices[k].Get(0, 0) + 16, 0.0f);
            continue;
        }
        Matrix4x4f tile;
        tile.SetScale(Vector3f(1.0f / header.tilesAcross, 1.0f / header.tilesDown, 1.0f));
        tile.Get(0, 3) = static_cast<float>(k % header.tilesAcross) / header.tilesAcross;
        tile.Get(1, 3) = static_cast<float>(k / header.tilesAcross) / header.tilesDown;
        header.shadowMatrices[k] = ShadowMatrixProduct(tile, header.shadowMatrices[k]);
        if (lowestEnabled == -1)
            lowestEnabled = k;
    }
    if (lowestEnabled == -1)
        return;
    for (int k = 0; k < ShadowMapJobHeader::kMaxCascades; ++k)
    {
        if (k >= header.cascadeCount || !header.cascades[k].enabled)
            header.shadowMatrices[k] = header.shadowMatrices[lowestEnabled];
    }
}

// The job: the light's casters and the view and projection of every cascade or face.
void CalculateShadowMapMatrices(ShadowMapJobHeader& header)
{
    const SharedLightData& light = *header.light->light;
    header.lightType = light.m_Type;
    header.lightRange = light.m_Range;
    header.shadowType = light.m_Shadows.m_Type;
    header.shadowBias = light.m_Shadows.m_Bias;
    header.shadowNormalBias = light.m_Shadows.m_NormalBias;
    header.lightPos = light.GetPosition();
    header.lightDir = light.GetDirection();
    if (header.lightType == kLightDirectional)
    {
        MinMaxAABB outOfView;
        for (const ShadowCasterData& caster : header.casters)
        {
            if (IntersectAABBPlaneBounds(*caster.worldAABB, header.shadowCullData.cameraCullPlanes, 6))
                header.castersInViewBounds.Encapsulate(*caster.worldAABB);
            else
                outOfView.Encapsulate(*caster.worldAABB);
        }
        if (!header.castersInViewBounds.IsValid())
            header.castersInViewBounds = outOfView;
    }
    if (header.casters.empty())
        return;
    if (header.lightType == kLightPoint)
        CalculatePointLightMatrices(header, light.m_Shadows.m_NearPlane);
    else if (header.lightType == kLightSpot)
        CalculateSpotLightMatrices(header, light);
    else if (header.lightType == kLightDirectional)
        CalculateDirectionalMatrices(header, light);
}

// Appends a part per material slot of the node that has a shadow caster pass; false for none.
bool CollectShadowCasterParts(ShadowMapJobHeader& header, int nodeIndex)
{
    const RenderNodeQueue& queue = header.renderNodes;
    const RenderNodeQueue::Node& node = queue.GetNode(nodeIndex);
    Shader* replacement = header.shadowCullData.replacementShader;
    const int tagID = header.shadowCullData.replacementTagID;
    const size_t before = header.casterParts.size();
    for (int slot = 0; slot < node.materialCount; ++slot)
    {
        const RenderNodeMaterial& material = queue.GetMaterials(node)[slot];
        if (material.sharedMaterialData == nullptr)
            continue;
        Shader* shader = replacement != nullptr ? replacement : material.sharedMaterialData->shader;
        const int subShaderIndex = CalculateSubShaderIndexToUse(
            material.sharedMaterialData->shader, replacement, tagID, material.overrideTag);
        const RavidoDev::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        if (subShaderIndex < 0 || runtime == nullptr || subShaderIndex >= runtime->GetSubShaderCount()
            || runtime->GetSubShader(subShaderIndex).GetShadowCasterPassIndex() < 0)
            continue;
        ShadowCasterPartData part;
        part.subMeshIndex = queue.GetSubsetIndices(node)[slot];
        part.subShaderIndex = subShaderIndex;
        part.shader = shader;
        part.sharedMaterialData = material.sharedMaterialData;
        header.casterParts.push_back(part);
    }
    return header.casterParts.size() > before;
}

void CollectShadowCasters(const CullResults& results, const ShadowedLight& shadowed, ShadowMapJobHeader& header)
{
    (void)results;
    const SceneCullingParameters& parameters = shadowed.cullingParameters;
    const int tagID = header.shadowCullData.replacementTagID;
    for (int list = 0; list < kVisibleListCount; ++list)
    {
        const IndexList& visible = shadowed.cullingOutput.visible[list];
        const RendererCullData& renderers = parameters.renderers[list];
        for (int i = 0; i < visible.size; ++i)
        {
            const int index = visible.indices[i];
            BaseRenderer* renderer = renderers.nodes != nullptr ? renderers.nodes[index].renderer : nullptr;
            if (renderer == nullptr)
                continue;
            const int nodeIndex = renderer->AddAsRenderNode(header.renderNodes, list, index, tagID);
            if (nodeIndex < 0)
                continue;
            ShadowCasterData caster;
            caster.partsStart = static_cast<int>(header.casterParts.size());
            if (!CollectShadowCasterParts(header, nodeIndex))
                continue;
            caster.partsEnd = static_cast<int>(header.casterParts.size());
            caster.worldAABB = &renderers.bounds[index];
            caster.lodFade = CalculateNodeLODFade(renderers.nodes[index], parameters);
            caster.nodeIndex = nodeIndex;
            header.casters.push_back(caster);
        }
    }
}
} // namespace

int CalculateShadowMapSize(const ShadowMapSizeInputs& inputs)
{
    const int shift = inputs.resolutionShift;
    switch (inputs.lightType)
    {
    case kLightDirectional:
    {
        const int viewport = static_cast<int>(std::max(inputs.viewportWidth, inputs.viewportHeight));
        const int size = NextPowerOfTwoAtLeast(static_cast<int>(static_cast<float>(viewport) * 3.8f)) >> shift;
        return ClampShadowMapSize(size, 32, std::min(inputs.largeMemory ? 4096 : 2048, inputs.maxRenderTextureSize));
    }
    case kLightSpot:
    case kLightPoint:
    {
        float texels = std::max(
            inputs.lightScreenRect.width * inputs.viewportWidth, inputs.lightScreenRect.height * inputs.viewportHeight);
        if (inputs.lightType == kLightSpot)
            texels *= 2.0f;
        const int size = NextPowerOfTwoAtLeast(static_cast<int>(texels)) >> shift;
        if (inputs.lightType == kLightSpot)
            return ClampShadowMapSize(
                size, 16, std::min(inputs.largeMemory ? 2048 : 1024, inputs.maxRenderTextureSize));
        return ClampShadowMapSize(size, 16, std::min(inputs.largeMemory ? 1024 : 512, inputs.maxCubeMapSize));
    }
    default:
        return 128;
    }
}

void CalculateCascadeLayout(int cascadeCount, int& tilesAcross, int& tilesDown)
{
    tilesAcross = cascadeCount == 2 || cascadeCount == 4 ? 2 : 1;
    tilesDown = cascadeCount == 4 ? 2 : 1;
}

ShadowMapJobHeader* PrepareShadowMaps(
    const CullResults& cullResults, const ActiveLight& light, const MinMaxAABB& receiverBounds)
{
    if (!receiverBounds.IsValid() || light.shadowedLightIndex < 0
        || light.shadowedLightIndex >= static_cast<int>(cullResults.shadowedLights.size()))
        return nullptr;
    const ShadowCullData& cull = cullResults.shadowCullData;
    if (cull.camera == nullptr)
        return nullptr;
    const Camera& camera = *cull.camera;
    const SharedLightData& data = *light.light;
    const QualitySettings::QualitySetting& quality = GetShadowQuality();

    ShadowMapJobHeader* header = VELTO_NEW(ShadowMapJobHeader, kMemTempJobAlloc);
    header->cullResults = &cullResults;
    header->light = &light;
    header->shadowCullData = cull;
    header->receiverBounds = receiverBounds;
    const bool cascaded = light.lightType == kLightDirectional && !camera.GetOrthographic();
    const GraphicsSettings* graphics = GetGraphicsSettingsPtr();
    const bool screenSpace = graphics != nullptr && graphics->m_ShaderSettings.useScreenSpaceShadows;
    header->cascadeCount = cascaded && screenSpace ? quality.shadowCascades : 1;
    if (header->cascadeCount != 2 && header->cascadeCount != 4)
        header->cascadeCount = 1;

    const int count = header->cascadeCount;
    header->splitDistances[0] = camera.GetNear();
    header->splitFractions[0] = 0.0f;
    header->splitFractions[count] = 1.0f;
    header->splitDistances[count] = cull.shadowDistance;
    if (count == 2)
        header->splitFractions[1] = quality.shadowCascade2Split;
    else if (count == 4)
    {
        header->splitFractions[1] = quality.shadowCascade4Split.x;
        header->splitFractions[2] = quality.shadowCascade4Split.y;
        header->splitFractions[3] = quality.shadowCascade4Split.z;
    }
    for (int i = 1; i < count; ++i)
        header->splitDistances[i]
            = camera.GetNear() + (cull.shadowDistance - camera.GetNear()) * header->splitFractions[i];
    for (int i = count + 1; i <= ShadowMapJobHeader::kMaxCascades; ++i)
    {
        header->splitDistances[i] = header->splitDistances[i - 1] * 1.01f;
        header->splitFractions[i] = header->splitFractions[i - 1] * 1.01f;
    }
    for (int i = 0; i < ShadowMapJobHeader::kMaxCascades; ++i)
    {
        header->splitSpheres[i] = Vector4f(0.0f, 0.0f, 0.0f, -std::numeric_limits<float>::infinity());
        std::fill(&header->shadowMatrices[i].Get(0, 0), &header->shadowMatrices[i].Get(0, 0) + 16, 0.0f);
    }
    header->cameraFieldOfView = camera.GetFov();
    header->cameraAspect = camera.GetAspect();

    CollectShadowCasters(cullResults, *cullResults.shadowedLights[light.shadowedLightIndex], *header);
    if (header->casters.empty())
    {
        header->Release();
        return nullptr;
    }

    const GraphicsCaps& caps = GetGraphicsCaps();
    ShadowMapSizeInputs inputs;
    inputs.lightType = light.lightType;
    header->resolutionShift = 3 - std::min(std::max(data.GetFinalShadowResolution(), 0), 3);
    inputs.resolutionShift = header->resolutionShift;
    inputs.viewportWidth = cull.viewWidth;
    inputs.viewportHeight = cull.viewHeight;
    inputs.lightScreenRect = light.screenRect;
    inputs.largeMemory = caps.videoMemoryMB >= 480.0f;
    inputs.maxRenderTextureSize = caps.maxRenderTextureSize > 0 ? caps.maxRenderTextureSize : 4096;
    inputs.maxCubeMapSize = caps.maxCubeMapSize > 0 ? caps.maxCubeMapSize : 4096;
    header->width = header->height = CalculateShadowMapSize(inputs);

    if (light.lightType == kLightPoint)
    {
        const int cubeFormats[4]
            = { kRTFormatARGB32, kShadowMapFormatRFloat, kShadowMapFormatRGHalf, kShadowMapFormatRHalf };
        header->format = -1;
        for (int format : cubeFormats)
        {
            if (caps.supportsRenderTextureFormat[format])
            {
                header->format = format;
                break;
            }
        }
        if (!caps.hasRenderToCubemap || header->format == -1)
        {
            header->Release();
            return nullptr;
        }
        header->isCube = true;
    }
    else
    {
        if (header->cascadeCount == 2)
            header->height /= 2;
        header->format
            = caps.hasNativeShadowMap ? static_cast<int>(kShadowMapFormatNative) : static_cast<int>(kRTFormatDepth);
    }

    // Keep shadow maps within 30 % of the video memory; an unknown amount sets no budget.
    if (caps.videoMemoryMB > 0.0f)
    {
        const int64_t budgetKB = static_cast<int64_t>(static_cast<int64_t>(caps.videoMemoryMB) * 1024 * 0.3);
        while (header->width > 4 && header->height > 4
            && EstimateRenderTextureSize(header->width, header->height, 1, header->format, kDepthFormat16,
                   header->isCube ? kTexDimCUBE : kTexDim2D, false)
                    / 1024
                >= budgetKB)
        {
            header->width /= 2;
            header->height /= 2;
        }
    }
    if (header->width <= 4 || header->height <= 4)
    {
        header->Release();
        return nullptr;
    }
    CalculateShadowMapMatrices(*header);
    return header;
}
