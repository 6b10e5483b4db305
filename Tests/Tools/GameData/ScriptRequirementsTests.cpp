// What the builder puts before a script it places for the classes the script requires, as
// AddComponent adds them at run time. The cases run in a child process: the builder needs the
// engine's own classes and their requirements, not the stand-ins of other tests.
#include "Tools/GameData/Description/ScriptRequirements.h"
#include "Tools/GameData/GameDataBuilder.h"

#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Helpers/DeathTestStyle.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
struct RequirementCase
{
    const char* what;
    // The script class "Mover" requires these; the game object already has the components given.
    std::vector<std::string> required;
    std::vector<DescribedComponentRequest> existing;
    // The components added before it, as class names ("Script:<class>" for a script), or the
    // start of the error.
    std::vector<std::string> added;
    const char* error;
};

std::string RequestName(const DescribedComponentRequest& request)
{
    return request.scriptClass.empty() ? Object::ClassIDToString(request.classID) : "Script:" + request.scriptClass;
}

void CheckRequirements()
{
    EnsureSerializationStatics();
    StartGameDataBuilder();
    const DescribedComponentRequest box { kClassIDBoxCollider, std::string() };
    const DescribedComponentRequest body { kClassIDRigidbody, std::string() };
    const DescribedComponentRequest derived { kClassIDMonoBehaviour, "Game.Derived" };
    const RequirementCase cases[] = {
        { "an engine class", { "VeltoEngine.Rigidbody" }, {}, { "Rigidbody" }, nullptr },
        { "one the game object has", { "VeltoEngine.Rigidbody" }, { body }, {}, nullptr },
        { "a base of one the game object has", { "VeltoEngine.Collider" }, { box }, {}, nullptr },
        { "the Transform every game object has", { "VeltoEngine.Transform" }, {}, {}, nullptr },
        { "a class with requirements of its own", { "VeltoEngine.TextMesh" }, {}, { "MeshRenderer", "TextMesh" },
            nullptr },
        { "two, one named twice", { "VeltoEngine.Rigidbody", "VeltoEngine.AudioSource", "VeltoEngine.Rigidbody" }, {},
            { "Rigidbody", "AudioSource" }, nullptr },
        { "a script with a requirement of its own", { "Game.Helper" }, {}, { "Rigidbody", "Script:Game.Helper" },
            nullptr },
        { "a script whose requirement the game object has", { "Game.Helper" }, { body }, { "Script:Game.Helper" },
            nullptr },
        { "a base of a script the game object has", { "Game.Base" }, { derived }, {}, nullptr },
        { "a type that is no component", { "System.String" }, {}, {}, nullptr },
        { "an abstract engine class", { "VeltoEngine.Collider" }, {}, {},
            "Adding component failed. Add required component of type " },
    };
    std::map<std::string, ScriptClassInfo> classes;
    classes["Game.Helper"].className = "Game.Helper";
    classes["Game.Helper"].requiredComponents = { "VeltoEngine.Rigidbody" };
    classes["Game.Derived"].className = "Game.Derived";
    classes["Game.Derived"].baseClasses = { "Game.Base" };
    const ScriptClassLookup findClass = [&](const std::string& name) -> const ScriptClassInfo*
    {
        const auto found = classes.find(name);
        return found != classes.end() ? &found->second : nullptr;
    };
    Velto::GameObject* gameObject
        = static_cast<Velto::GameObject*>(Object::Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->Reset();
    gameObject->SetName("Ball");
    int failures = 0;
    for (const RequirementCase& c : cases)
    {
        classes["Game.Mover"].className = "Game.Mover";
        classes["Game.Mover"].requiredComponents = c.required;
        std::vector<DescribedComponentRequest> added;
        std::string error;
        const bool collected
            = CollectScriptRequirements(*gameObject, "Game.Mover", c.existing, findClass, added, error);
        std::vector<std::string> names;
        for (const DescribedComponentRequest& request : added)
            names.push_back(RequestName(request));
        const bool right = c.error == nullptr ? collected && names == c.added
                                              : !collected && error.compare(0, strlen(c.error), c.error) == 0
                && error.find("'SphereCollider'") != std::string::npos && error.find("'Ball'") != std::string::npos;
        if (!right)
        {
            std::string listed;
            for (const std::string& name : names)
                listed += name + " ";
            fprintf(stderr, "FAILED: %s: added %s(error \"%s\")\n", c.what, listed.c_str(), error.c_str());
            ++failures;
        }
    }
    std::exit(failures);
}
} // namespace

TEST(ScriptRequirementsTest, AScriptTheBuilderPlacesGetsWhatItRequiresBeforeItAsAddComponentWouldGiveIt)
{
    VELTO_SKIP_WITHOUT_FRESH_CHILDREN();
    EXPECT_EXIT(CheckRequirements(), ::testing::ExitedWithCode(0), "");
}
