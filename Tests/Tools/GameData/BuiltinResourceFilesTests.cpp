// The two resource files a game's build carries, read back by the engine: every row of the
// built-in table this build writes loads as its class, and the script mapper finds each shader.
#include "Tools/GameData/BuiltinResourceFiles.h"

#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tools/DataWriter/BuiltinExtraResources.h"
#include "Tools/DataWriter/SurfaceShaders.h"
#include "Tools/DataWriter/TerrainShaders.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace
{
// Rows other work fills: the font's four, the game skin and the managed console and skin scripts.
const long long kRowsLeftToOthers[] = { 10100, 10101, 10102, 10103, 11000, 11998, 12001 };

bool IsLeftToOthers(long long fileID)
{
    for (long long left : kRowsLeftToOthers)
        if (left == fileID)
            return true;
    return false;
}

// Both files written into a folder of the test's own and reached the way the player reaches them.
class BuiltinResourceFilesTest : public ShaderAssetTest
{
protected:
    // In a child process of its own (the engine's own classes there, not the stand-ins of other
    // tests): both files written and reached the way the player reaches them. False with the
    // reason printed when a file cannot be written.
    bool WriteAndMapFiles()
    {
        EnsureSerializationStatics();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        ManagerContextInitializeClasses();
        InitPathNamePersistentManager(2);
        if (!WriteDefaultResources(m_Folder.Path()) || !WriteBuiltinExtraResources(m_Folder.Path()))
            return false;
        GetPersistentManager().SetPathRemap(
            kDefaultResourcesRequestPath, VeltoStr(m_Folder.Path("Resources/velto default resources").c_str()));
        GetPersistentManager().SetPathRemap(
            kBuiltinExtraRequestPath, VeltoStr(m_Folder.Path("Resources/velto_builtin_extra").c_str()));
        m_Table.InitializeResources();
        return true;
    }

    void LoadEveryRow();
    void FindShadersByName();

    TemporaryFolder m_Folder { "builtin" };
    BuiltinResourceManager m_Table;
};
} // namespace

namespace
{
int s_Failures = 0;

void Check(bool condition, const std::string& what)
{
    if (condition)
        return;
    fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++s_Failures;
}
} // namespace

void BuiltinResourceFilesTest::LoadEveryRow()
{
    if (!WriteAndMapFiles())
        std::exit(100);
    for (int i = 0; i < kBuiltinResourceRowCount; ++i)
    {
        const BuiltinResourceRow& row = kBuiltinResourceRows[i];
        if (IsLeftToOthers(row.fileID))
            continue;
        Object* object = m_Table.GetResource(row.classID, row.name);
        Check(object != nullptr && object->IsDerivedFrom(row.classID),
            std::to_string(row.fileID) + " " + row.name + " loads as its class");
    }
    std::exit(s_Failures);
}

void BuiltinResourceFilesTest::FindShadersByName()
{
    if (!WriteAndMapFiles())
        std::exit(100);
    ScriptMapper* mapper
        = static_cast<ScriptMapper*>(Object::Produce(kClassIDScriptMapper, 0, kMemBaseObject, kCreateObjectDefault));
    StoredScriptMapper stored = MakeBuiltinScriptMapper(1, 2);
    // The references as "globalgamemanagers" holds them: its external files 1 and 2.
    std::set<std::string> names;
    for (auto& entry : stored.m_Shaders.m_ObjectToName)
    {
        const char* path = entry.first.m_FileID == 1 ? kDefaultResourcesRequestPath : kBuiltinExtraRequestPath;
        const int instanceID
            = GetPersistentManager().GetInstanceIDFromPathAndFileID(VeltoStr(path), entry.first.m_PathID);
        mapper->AddBuiltinShader(entry.second.c_str(), PPtr<Shader>(instanceID));
        names.insert(entry.second.c_str());
    }
    for (const std::string& name : SurfaceShaders::ShaderNames())
        Check(names.count(name) == 1, name + " is named once");
    for (const std::string& name : TerrainShaders::ShaderNames())
        Check(names.count(name) == 1, name + " is named once");
    for (const char* name : { "Sprites/Default", "Hidden/BlitCopy", "Hidden/Internal-GUITextureClip" })
        Check(names.count(name) == 1, std::string(name) + " is named once");

    const struct
    {
        const char* asked;
        const char* found;
    } cases[] = {
        { "Standard", "Standard" },
        { "Legacy Shaders/Diffuse", "Legacy Shaders/Diffuse" },
        { "Diffuse", "Legacy Shaders/Diffuse" },
        { " Diffuse", "Legacy Shaders/Diffuse" },
        { "Specular", "Legacy Shaders/Specular" },
        { "Transparent/Cutout/Diffuse", "Legacy Shaders/Transparent/Cutout/Diffuse" },
        { "Unlit/Color", "Unlit/Color" },
        { "Skybox/6 Sided", "Skybox/6 Sided" },
        { "Nature/Terrain/Diffuse", "Nature/Terrain/Diffuse" },
        { "Sprites/Default", "Sprites/Default" },
        { "Hidden/Internal-Colored", "Hidden/Internal-Colored" },
        { "Nope", nullptr },
    };
    for (const auto& c : cases)
    {
        Shader* shader = mapper->FindShader(c.asked);
        const std::string found = shader != nullptr ? shader->GetScriptClassName().c_str() : "(none)";
        Check(c.found == nullptr ? shader == nullptr : found == c.found,
            std::string(c.asked) + " finds " + (c.found != nullptr ? c.found : "nothing") + ", not " + found);
    }
    std::exit(s_Failures);
}

TEST_F(BuiltinResourceFilesTest, EveryRowButThoseLeftToOtherWorkLoadsAsItsClass)
{
    EXPECT_EXIT(LoadEveryRow(), ::testing::ExitedWithCode(0), "");
}

TEST_F(BuiltinResourceFilesTest, TheMapperNamesEveryShaderOfBothFilesAndFormerNamesFindTheirCurrentOne)
{
    EXPECT_EXIT(FindShadersByName(), ::testing::ExitedWithCode(0), "");
}
