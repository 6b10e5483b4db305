// The managers and settings of the global managers file read from outside bytes
// (StoredObjectFamilyFuzz.h gives the input's form): player, quality, graphics and build settings,
// the input and tag managers, the resource manager, the script mapper, the run-on-load manager
// and the services' settings (ads, cloud web services, connect), each checked, put in its slot of
// the manager context and awakened there as the player does when it loads the file. The values the
// player then reads are read as it reads them: every quality level applied and chosen by its name,
// every input axis driven by its keys, joystick and mouse through frames and asked for by its name,
// every tag, layer and sorting layer looked up both ways, every build scene's files found by index
// and by name. A lookup by a name the manager gave back must find what gave it.
#include "Fuzz/StoredObjectFamilies.h"
#include "Fuzz/StoredObjectFamilyFuzz.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/SceneGraph/SceneBuildInfo.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputAxis.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/QualitySettings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

void ExerciseQualitySettings(QualitySettings& quality)
{
    const int first = quality.GetCurrentIndex();
    if (first < 0 || first >= quality.GetQualitySettingsCount())
        Fail("the current quality level is outside the levels");
    for (int level = 0; level < quality.GetQualitySettingsCount(); ++level)
    {
        quality.SetCurrentIndex(level, true);
        if (quality.GetCurrentIndex() != level)
            Fail("a quality level chosen by index is not the current one");
    }
    // A name holding a zero byte is chosen by no text, as scripts pass names as text.
    for (const VeltoStr& name : quality.GetQualitySettingsNames())
        if (std::strlen(name.c_str()) == name.size()
            && (!quality.SetCurrent(name.c_str(), false) || quality.GetCurrent().name != name))
            Fail("a quality level's name does not choose a level of that name");
    quality.SetCurrentIndex(first, false);
    // Choosing a level remembers it in the saved preferences, which the next input's awake reads.
    PlayerPrefs::DeleteKey(kGraphicsQualityPrefsKey);
}

void ExerciseInputManager(InputManager& input)
{
    input.ResetInputAxes();
    // Copies: an axis's own name is asked for while the manager walks its axes.
    const InputManager::Axes axes = input.GetAxes();
    for (const InputAxis& axis : axes)
    {
        const char* name = axis.GetName().c_str();
        for (int key : { axis.GetPositiveButton(), axis.GetNegativeButton() })
        {
            input.SetKeyState(key, true);
            input.SetJoystickPosition(axis.GetJoystickNumber(), axis.GetAxis(), 0.75f);
            input.SetMouseDelta(3.0f, -2.0f, 1.0f, -1.0f);
            input.ProcessInput();
            (void)input.GetAxis(name);
            (void)input.GetAxisRaw(name);
            (void)input.GetButton(name);
            (void)input.GetButtonDown(name);
            if (!input.HasAxisOrButton(name))
                Fail("an input axis is not found by its own name");
            input.InputEndFrame();
            input.SetKeyState(key, false);
            input.ProcessInput();
            (void)input.GetButtonUp(name);
            input.InputEndFrame();
        }
        (void)axis.GetDescriptiveName(false);
        (void)axis.GetDescriptiveName(true);
    }
    input.ResetInputAxes();
}

void ExerciseTagManager(const TagManager& tags)
{
    for (const auto& tag : tags.GetTags())
        if (tags.TagToString(tags.StringToTag(tag.second.c_str())) != tag.second)
            Fail("a tag's name does not find a tag of that name");
    for (uint32_t layer = 0; layer < kLayerCount; ++layer)
    {
        const VeltoStr& name = tags.LayerToString(layer);
        if (!name.empty() && tags.LayerToString(tags.StringToLayer(name.c_str())) != name)
            Fail("a layer's name does not find a layer of that name");
    }
    const int defaultIndex = tags.GetDefaultSortingLayerIndex();
    if (defaultIndex < 0 || defaultIndex >= tags.GetSortingLayerCount())
        Fail("the default sorting layer is outside the sorting layers");
    for (int index = 0; index < tags.GetSortingLayerCount(); ++index)
    {
        const int id = static_cast<int>(tags.GetSortingLayerUniqueID(index));
        const VeltoStr name = tags.GetSortingLayerName(index);
        if (!tags.IsSortingLayerUniqueIDValid(id))
            Fail("a sorting layer's id is not valid");
        if (tags.GetSortingLayerIndexFromValue(index - defaultIndex) != index)
            Fail("a sorting layer's value does not find its index");
        (void)tags.GetSortingLayerNameFromUniqueID(id);
        (void)tags.GetSortingLayerValueFromUniqueID(id);
        (void)tags.GetSortingLayerUniqueIDFromValue(index - defaultIndex);
        (void)tags.GetSortingLayerUniqueIDFromName(name.c_str());
        (void)tags.GetSortingLayerValueFromName(name.c_str());
    }
}

void ExerciseBuildSettings(const BuildSettings& build)
{
    for (int index = -1; index <= build.GetSceneCount(); ++index)
    {
        SceneBuildInfo byIndex;
        if (!GetSceneBuildInfo("", index, byIndex) && index >= 0 && index < build.GetSceneCount())
            Fail("a build scene is not found by its index");
        const std::string name = build.GetSceneName(index);
        (void)build.GetScenePathName(index);
        (void)build.GetSceneIndex(name);
        SceneBuildInfo byName;
        if (!name.empty())
            (void)GetSceneBuildInfo(name.c_str(), -1, byName);
    }
}

void ExerciseGlobalManager(Object& manager)
{
    if (QualitySettings* quality = dynamic_cast<QualitySettings*>(&manager))
        ExerciseQualitySettings(*quality);
    else if (InputManager* input = dynamic_cast<InputManager*>(&manager))
        ExerciseInputManager(*input);
    else if (const TagManager* tags = dynamic_cast<const TagManager*>(&manager))
        ExerciseTagManager(*tags);
    else if (const BuildSettings* build = dynamic_cast<const BuildSettings*>(&manager))
        ExerciseBuildSettings(*build);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const StoredObjectFamily kFamily
        = MakeStoredObjectFamily(StoredObjectFamilies::kGlobalManagers, nullptr, nullptr, &ExerciseGlobalManager);
    return FuzzStoredObjectFamily(kFamily, data, size);
}
