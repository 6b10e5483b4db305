#include "Runtime/Camera/Scene/LODGroupManager.h"

#include "Runtime/Camera/Scene/LODGroup.h"
#include "Runtime/Camera/Scene/SceneCullingParameters.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/ITerrainManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/RuntimeStatic.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The scene's manager is 0; others count on from 1.
int s_NextLODGroupManagerIndex = 1;

class SceneLODGroupManager : public LODGroupManager
{
public:
    SceneLODGroupManager()
        : LODGroupManager(0)
    {
    }
};

RuntimeStatic<SceneLODGroupManager> s_SceneLODGroupManager(
    kMemRenderer, RuntimeStatic<SceneLODGroupManager>::kInitializeOnFirstUse);

uint32_t LODFadeBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

float LODFadeWidth(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

bool IsAnimatedPattern(uint32_t parameter)
{
    return parameter == LODGroupManager::kFadeAnimated || parameter == LODGroupManager::kFadeAnimatedFromPrevious;
}

// A positive float: the width of the cross-fade zone.
bool IsFadeWidth(uint32_t parameter)
{
    return (parameter & 0x80000000u) == 0 && parameter != 0;
}

int CountBits(uint32_t value)
{
    int count = 0;
    for (; value != 0; value &= value - 1)
        ++count;
    return count;
}

// The time-driven cross-fade of one group as seen by one camera; false when it does not apply.
bool AnimateCrossFade(uint32_t parameter, uint8_t bit, float step, uint8_t& mask, float& fade)
{
    if (!(step > 0.0f))
        return false;
    const uint8_t previous = mask;
    const uint8_t fromMoreDetail = static_cast<uint8_t>(bit | (bit >> 1));
    const uint8_t toLessDetail = static_cast<uint8_t>(bit | (bit << 1));
    if (parameter == LODGroupManager::kFadeAnimatedFromPrevious)
    {
        if (previous == (bit >> 1))
        {
            mask = fromMoreDetail;
            fade = 1.0f;
            return true;
        }
        if (previous == fromMoreDetail)
        {
            fade -= step;
            if (fade <= 0.0f)
            {
                mask = bit;
                fade = 0.0f;
            }
            return true;
        }
    }
    if (previous == static_cast<uint8_t>(bit << 1))
    {
        mask = toLessDetail;
        fade = 0.0f;
        return true;
    }
    if (previous == toLessDetail)
    {
        fade += step;
        if (fade >= 1.0f)
        {
            mask = bit;
            fade = 0.0f;
        }
        return true;
    }
    return false;
}
} // namespace

LODGroupManager::LODGroupManager()
    : LODGroupManager(s_NextLODGroupManagerIndex++)
{
}

LODGroupManager::LODGroupManager(int managerIndex)
    : m_ManagerIndex(managerIndex)
    , m_SelectionData(kMemRenderer)
    , m_LODBias(1.0f)
    , m_MaximumLODLevel(0)
    , m_CrossFadeAnimationDuration(0.5f)
    , m_CameraData(kMemRenderer)
{
    ClearInternalArrays();
}

LODGroupManager::~LODGroupManager()
{
    for (uint32_t entry = 0; entry < m_CameraData.size(); ++entry)
        VELTO_DELETE(m_CameraData[entry], kMemRenderer);
}

int LODGroupManager::GetManagerIndexCount()
{
    return s_NextLODGroupManagerIndex;
}

void LODGroupManager::ClearInternalArrays()
{
    LODSelectionData reserved;
    std::memset(&reserved, 0, sizeof(reserved));
    m_SelectionData.clear();
    m_SelectionData.push_back(reserved);
    for (uint32_t entry = 0; entry < m_CameraData.size(); ++entry)
    {
        m_CameraData[entry]->masks.resize_initialized(1, 0);
        m_CameraData[entry]->fades.resize_initialized(1, 0.0f);
        m_CameraData[entry]->masks[0] = 0;
        m_CameraData[entry]->fades[0] = 0.0f;
    }
}

void LODGroupManager::ReserveInternalArrays(int count)
{
    if (count > 0)
        m_SelectionData.reserve(static_cast<uint32_t>(count));
}

int LODGroupManager::AddLODGroup(LODGroup& group, const Vector3f& worldPoint, float worldSize)
{
    LODSelectionData data;
    std::memset(&data, 0, sizeof(data));
    const int index = GetLODGroupCount();
    m_SelectionData.push_back(data);
    UpdateLODGroupParameters(index, group, worldPoint, worldSize);
    for (uint32_t entry = 0; entry < m_CameraData.size(); ++entry)
    {
        m_CameraData[entry]->masks.push_back(0);
        m_CameraData[entry]->fades.push_back(0.0f);
    }
    m_SelectionData[index].forceLODLevelMask = 0;
    return index;
}

void LODGroupManager::RemoveLODGroup(int index)
{
    if (index <= 0 || index >= GetLODGroupCount())
        return;
    const int last = GetLODGroupCount() - 1;
    if (index != last)
    {
        m_SelectionData[index] = m_SelectionData[last];
        for (uint32_t entry = 0; entry < m_CameraData.size(); ++entry)
        {
            m_CameraData[entry]->masks[index] = m_CameraData[entry]->masks[last];
            m_CameraData[entry]->fades[index] = m_CameraData[entry]->fades[last];
        }
    }
    m_SelectionData.resize_uninitialized(last);
    for (uint32_t entry = 0; entry < m_CameraData.size(); ++entry)
    {
        m_CameraData[entry]->masks.resize_uninitialized(last);
        m_CameraData[entry]->fades.resize_uninitialized(last);
    }
    if (index != last && m_SelectionData[index].group != nullptr)
        m_SelectionData[index].group->NotifyLODGroupIndexChange(index);
}

void LODGroupManager::UpdateLODGroupPosition(int index, const Vector3f& worldPoint)
{
    if (index > 0 && index < GetLODGroupCount())
        m_SelectionData[index].worldReferencePoint = worldPoint;
}

void LODGroupManager::SetForceLODLevelMask(int index, uint32_t mask)
{
    if (index > 0 && index < GetLODGroupCount())
        m_SelectionData[index].forceLODLevelMask = mask;
}

void LODGroupManager::UpdateLODGroupParameters(int index, LODGroup& group, const Vector3f& worldPoint, float worldSize)
{
    if (index <= 0 || index >= GetLODGroupCount())
        return;
    LODSelectionData& data = m_SelectionData[index];
    data.worldReferencePoint = worldPoint;
    data.worldSize = worldSize;
    data.group = &group;
    int count = group.GetLODCount();
    if (count > kMaximumLODLevels)
        count = kMaximumLODLevels;
    data.lodCount = count;

    const int fadeMode = group.GetFadeMode();
    int crossFadeStart = 0;
    if (fadeMode == LODGroup::kFadeModeSpeedTree && count > 0)
    {
        if (group.IsLastLODBillboard())
            crossFadeStart = count == 1 ? 0 : count - 2;
        else
            crossFadeStart = count - 1;
    }
    bool animated = group.GetAnimateCrossFading();
    if (animated && count == kMaximumLODLevels)
    {
        DebugStringToFileFormatted(kLogModeWarning, __FILE__, __LINE__, group.GetInstanceID(),
            "Animated Cross-fading is disabled for LODGroups with %d LODs.", kMaximumLODLevels);
        animated = false;
    }

    data.maxDistance = 0.0f;
    for (int level = 0; level < kMaximumLODLevels; ++level)
    {
        data.distances[level] = 0.0f;
        data.fadeParameters[level] = 0;
    }
    for (int level = 0; level < count; ++level)
    {
        const LODGroup::LOD& lod = group.GetLOD(level);
        const float height = lod.screenRelativeHeight;
        data.distances[level] = worldSize / height;
        if (level == 0 || data.distances[level] > data.maxDistance)
            data.maxDistance = data.distances[level];
        if (!(std::fabs(worldSize) > 1e-6f) || fadeMode == LODGroup::kFadeModeNone)
            continue;
        if (level < crossFadeStart)
            data.fadeParameters[level] = kFadePercentage;
        else if (animated)
            data.fadeParameters[level] = level == crossFadeStart ? kFadeAnimated : kFadeAnimatedFromPrevious;
        else if (lod.fadeTransitionWidth > 1e-5f)
        {
            const float previousHeight = level == 0 ? 1.0f : group.GetLOD(level - 1).screenRelativeHeight;
            const float width
                = worldSize / height - worldSize / (height + lod.fadeTransitionWidth * (previousHeight - height));
            data.fadeParameters[level] = LODFadeBits(width);
        }
    }
}

void LODGroupManager::CalculateLODMask(
    const LODSelectionData& data, float distance, float animationStep, uint8_t& mask, float& fade) const
{
    if (data.forceLODLevelMask != 0)
    {
        mask = static_cast<uint8_t>(data.forceLODLevelMask & 0xFF);
        fade = 0.0f;
        return;
    }
    const int count = data.lodCount;
    if (distance > data.maxDistance || m_MaximumLODLevel >= count)
    {
        if (count > 0 && IsAnimatedPattern(data.fadeParameters[count - 1]) && animationStep > 0.0f)
        {
            // Fading out of the last level into nothing; 8-level groups never animate.
            const uint8_t culled = static_cast<uint8_t>(1u << count);
            const uint8_t fading = static_cast<uint8_t>(culled | (culled >> 1));
            if (mask == (culled >> 1))
            {
                mask = fading;
                fade = 1.0f;
                return;
            }
            if (mask == fading)
            {
                fade -= animationStep;
                if (fade <= 0.0f)
                {
                    mask = culled;
                    fade = 0.0f;
                }
                return;
            }
            mask = culled;
            fade = 0.0f;
            return;
        }
        mask = count > 0 && IsAnimatedPattern(data.fadeParameters[count - 1]) ? static_cast<uint8_t>(1u << count) : 0;
        fade = 0.0f;
        return;
    }
    const int firstLevel = m_MaximumLODLevel < 0 ? 0 : m_MaximumLODLevel;
    uint8_t bit = static_cast<uint8_t>(1u << (firstLevel < 7 ? firstLevel : 7));
    for (int level = firstLevel; level < count; ++level, bit = static_cast<uint8_t>(bit << 1))
    {
        const float levelDistance = data.distances[level];
        if (!(distance < levelDistance))
            continue;
        const uint32_t parameter = data.fadeParameters[level];
        if (IsFadeWidth(parameter))
        {
            const float width = LODFadeWidth(parameter);
            const float inside = levelDistance - distance;
            if (inside < width)
            {
                mask = static_cast<uint8_t>(bit | (bit << 1));
                fade = inside / width;
            }
            else
            {
                mask = bit;
                fade = 0.0f;
            }
            return;
        }
        if (parameter == kFadePercentage)
        {
            const float previous = level == 0 ? data.worldSize : data.distances[level - 1];
            mask = bit;
            fade = (distance - previous) / (levelDistance - previous);
            return;
        }
        if (IsAnimatedPattern(parameter) && AnimateCrossFade(parameter, bit, animationStep, mask, fade))
            return;
        mask = bit;
        fade = 0.0f;
        return;
    }
    mask = 0;
    fade = 0.0f;
}

void LODGroupManager::CalculateLODMasks(
    const CullingParameters& parameters, float timeStep, uint8_t* masks, float* fades) const
{
    masks[0] = 0;
    fades[0] = 0.0f;
    const float bias = m_LODBias;
    const float factor = parameters.isOrthographic
        ? 2.0f * parameters.orthoSize / bias
        : 2.0f * std::tan(parameters.fieldOfView * 3.1415927f / 180.0f * 0.5f) / bias;
    const float step = timeStep / m_CrossFadeAnimationDuration;
    for (int group = 1; group < GetLODGroupCount(); ++group)
    {
        const LODSelectionData& data = m_SelectionData[group];
        const float distance
            = parameters.isOrthographic ? factor : factor * Magnitude(data.worldReferencePoint - parameters.position);
        CalculateLODMask(data, distance, step, masks[group], fades[group]);
    }
}

LODGroupManager::CameraLODData& LODGroupManager::FindOrCreateCameraData(const Camera* camera)
{
    const uint32_t count = m_CameraData.size();
    for (uint32_t step = 0; step < count; ++step)
    {
        const uint32_t entry = (m_NextCameraDataEntry + step) % count;
        if (m_CameraData[entry]->camera == camera)
        {
            m_NextCameraDataEntry = entry + 1;
            return *m_CameraData[entry];
        }
    }
    CameraLODData* data = VELTO_NEW(CameraLODData, kMemRenderer)();
    data->camera = camera;
    data->lastTime = -std::numeric_limits<double>::infinity();
    m_EarliestCameraDataTime = data->lastTime;
    data->masks = dynamic_array<uint8_t>(kMemRenderer);
    data->fades = dynamic_array<float>(kMemRenderer);
    data->masks.resize_initialized(m_SelectionData.size(), 0);
    data->fades.resize_initialized(m_SelectionData.size(), 0.0f);
    m_CameraData.push_back(data);
    return *data;
}

void LODGroupManager::CalculateLODDataArray(
    LODDataArray& out, const CullingParameters& parameters, const Camera* camera, float timeStep, double now)
{
    CameraLODData& data = FindOrCreateCameraData(camera);
    if (now - data.lastTime > 0.001)
    {
        CalculateLODMasks(parameters, timeStep, data.masks.data(), data.fades.data());
        data.lastTime = now;
    }
    out.masks = data.masks.data();
    out.fades = data.fades.data();
    out.count = data.masks.size();
}

void LODGroupManager::CalculateLODDataArray(
    LODDataArray& out, const CullingParameters& parameters, const Camera* camera, float timeStep)
{
    TimeManager* time = GetTimeManagerPtr();
    CalculateLODDataArray(out, parameters, camera, timeStep, time != nullptr ? time->GetRealtime() : 0.0);
}

void LODGroupManager::GarbageCollectCameraLODData(double now)
{
    // A record's time only grows, so none is older than the earliest time.
    if (now - m_EarliestCameraDataTime <= m_CrossFadeAnimationDuration)
        return;
    double earliest = std::numeric_limits<double>::infinity();
    for (uint32_t entry = m_CameraData.size(); entry-- > 0;)
    {
        if (now - m_CameraData[entry]->lastTime <= m_CrossFadeAnimationDuration)
        {
            earliest = std::min(earliest, m_CameraData[entry]->lastTime);
            continue;
        }
        VELTO_DELETE(m_CameraData[entry], kMemRenderer);
        m_CameraData[entry] = m_CameraData[m_CameraData.size() - 1];
        m_CameraData.pop_back();
    }
    m_EarliestCameraDataTime = earliest;
}

void LODGroupManager::DestroyCameraLODData(const Camera* camera)
{
    for (uint32_t entry = 0; entry < m_CameraData.size(); ++entry)
    {
        if (m_CameraData[entry]->camera != camera)
            continue;
        VELTO_DELETE(m_CameraData[entry], kMemRenderer);
        m_CameraData[entry] = m_CameraData[m_CameraData.size() - 1];
        m_CameraData.pop_back();
        return;
    }
}

bool LODGroupManager::SetCrossFadeAnimationDuration(float duration)
{
    if (!(duration > 0.0f))
    {
        ErrorString("Duration must be positive.");
        return false;
    }
    m_CrossFadeAnimationDuration = duration;
    return true;
}

void LODGroupManager::UpdateFromQualitySettings()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr || quality->GetQualitySettingsCount() == 0)
        return;
    m_LODBias = quality->GetCurrent().lodBias;
    m_MaximumLODLevel = quality->GetCurrent().maximumLODLevel;
}

float LODGroupManager::CalculateLODFade(int groupIndex, uint32_t rendererMask, const uint8_t* masks, const float* fades)
{
    if (rendererMask == 0 || masks == nullptr || fades == nullptr)
        return 0.0f;
    const uint32_t levels = masks[groupIndex];
    const float fade = fades[groupIndex];
    const int bits = CountBits(levels);
    if (bits == 1)
        return fade >= 0.0f ? -fade : 0.0f;
    if (bits != 2 || (rendererMask & levels) == levels)
        return 0.0f;
    const uint32_t moreDetailed = levels & (~levels + 1);
    float value = (rendererMask & moreDetailed) != 0 ? fade : 1.0f - fade;
    // The two levels' renderers always lie on opposite sides of one half.
    if (value <= 0.5f)
        value = value < 0.0001f ? 0.0001f : (value > 0.4999f ? 0.4999f : value);
    else
        value = value < 0.5001f ? 0.5001f : (value > 0.9999f ? 0.9999f : value);
    return value;
}

LODGroupManager& GetLODGroupManager()
{
    return *s_SceneLODGroupManager.EnsureInitialized();
}

void CollectAllLODGroupManagers(const Camera* camera, dynamic_array<LODGroupManager*>& out, bool onlyImmediate)
{
    out.resize_initialized(static_cast<uint32_t>(LODGroupManager::GetManagerIndexCount()), nullptr);
    for (uint32_t index = 0; index < out.size(); ++index)
        out[index] = nullptr;
    out[0] = &GetLODGroupManager();
    if (onlyImmediate)
        return;
    if (ITerrainManager* terrains = GetITerrainManager())
    {
        dynamic_array<LODGroupManager*> found(kMemTempAlloc);
        found.resize_initialized(out.size(), nullptr);
        const unsigned count = terrains->CollectLODGroupManagers(camera, found.data(), found.size());
        for (unsigned entry = 0; entry < count && entry < found.size(); ++entry)
        {
            LODGroupManager* manager = found[entry];
            if (manager != nullptr && manager->GetManagerIndex() > 0
                && static_cast<uint32_t>(manager->GetManagerIndex()) < out.size())
                out[manager->GetManagerIndex()] = manager;
        }
    }
}
