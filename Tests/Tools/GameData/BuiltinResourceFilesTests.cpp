// The two resource files a game's build carries, read back by the engine: every row of the
// built-in table this build writes loads as its class, so do the extra file's default materials,
// and the script mapper finds each shader by its name and by its former names.
#include "Tools/GameData/BuiltinResourceFiles.h"

#include "Runtime/GfxDevice/TextureTypes.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/DeathTestStyle.h"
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
#include <utility>
#include <vector>

namespace
{
// Rows not loaded here: the game skin, a script behaviour that loads only with the managed runtime
// (the demo's player case draws with it).
const long long kRowsLeftToOthers[] = { 11000 };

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
    // The engine's scripts name their managed classes.
    for (const char* name : { "DeveloperConsole", "UserAuthorizationDialog", "GUISkin" })
    {
        const MonoScript* script = static_cast<MonoScript*>(m_Table.GetResource(kClassIDMonoScript, name));
        Check(script != nullptr && strcmp(script->GetScriptClassName().c_str(), name) == 0
                && strcmp(script->GetNameSpace().c_str(), "VeltoEngine") == 0
                && strcmp(script->GetAssemblyName().c_str(), "VeltoEngine.dll") == 0,
            std::string(name) + " names VeltoEngine." + name + " of VeltoEngine.dll");
    }
    // The soft particle texture: 64 x 64, clamped, opaque white in its middle fading to nothing at
    // its rim.
    Texture2D* soft = static_cast<Texture2D*>(m_Table.GetResource(kClassIDTexture2D, "Soft.psd"));
    if (soft != nullptr)
    {
        Check(soft->GetDataWidth() == 64 && soft->GetDataHeight() == 64, "Soft.psd is 64 x 64");
        Check(soft->GetSettings().m_WrapMode == kTexWrapClamp, "Soft.psd is clamped");
        const ColorRGBAf middle = soft->GetPixel(0, 32, 32);
        const ColorRGBAf between = soft->GetPixel(0, 48, 32);
        const ColorRGBAf corner = soft->GetPixel(0, 0, 0);
        Check(middle.r == 1.0f && middle.a > 0.9f && between.a > 0.05f && between.a < 0.5f && corner.a == 0.0f,
            "Soft.psd falls off from its middle to its rim");
    }
    // The extra file's default materials, with the shaders they name.
    const struct
    {
        long long fileID;
        const char* name;
        const char* shader;
    } materials[] = {
        { BuiltinExtraResources::kDefaultMaterialFileID, "Default-Material", "Standard" },
        { BuiltinExtraResources::kDefaultSkyboxFileID, "Default-Skybox", "Skybox/Procedural" },
    };
    for (const auto& row : materials)
    {
        Object* object = InstanceIDToObject(
            GetPersistentManager().GetInstanceIDFromPathAndFileID(VeltoStr(kBuiltinExtraRequestPath), row.fileID));
        Velto::Material* material = dynamic_cast<Velto::Material*>(object);
        Shader* shader = material != nullptr ? material->GetShader() : nullptr;
        Check(material != nullptr && strcmp(material->GetName(), row.name) == 0 && shader != nullptr
                && strcmp(shader->GetScriptClassName().c_str(), row.shader) == 0,
            std::string(row.name) + " loads as a material of " + row.shader);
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
    for (const char* name : { "Sprites/Default", "Hidden/BlitCopy", "Hidden/Internal-GUITextureClip" })
        Check(names.count(name) == 1, std::string(name) + " is named once");

    struct Case
    {
        std::string asked;
        const char* found;
    };
    std::vector<Case> cases;
    // Every name games ask for finds its own shader.
    for (const std::string& name : SurfaceShaders::ShaderNames())
        cases.push_back({ name, nullptr });
    for (const std::string& name : TerrainShaders::ShaderNames())
        cases.push_back({ name, nullptr });
    for (const char* name : { "Sprites/Default", "Hidden/Internal-Colored", "Hidden/BlitCopy" })
        cases.push_back({ name, nullptr });
    // Every former name whose current name is written finds that one.
    const std::pair<const char*, const char*> formerNames[] = {
        { "Diffuse", "Legacy Shaders/Diffuse" },
        { " Diffuse", "Legacy Shaders/Diffuse" },
        { "Specular", "Legacy Shaders/Specular" },
        { " Glossy", "Legacy Shaders/Specular" },
        { "Bumped Diffuse", "Legacy Shaders/Bumped Diffuse" },
        { " Bumped", "Legacy Shaders/Bumped Diffuse" },
        { "Bumped Specular", "Legacy Shaders/Bumped Specular" },
        { " BumpedSpecular", "Legacy Shaders/Bumped Specular" },
        { "VertexLit", "Legacy Shaders/VertexLit" },
        { " VertexLit", "Legacy Shaders/VertexLit" },
        { "Transparent/Diffuse", "Legacy Shaders/Transparent/Diffuse" },
        { "Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse" },
        { "Transparent/VertexLit", "Legacy Shaders/Transparent/VertexLit" },
        { "Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit" },
        { "Transparent/Cutout/Diffuse", "Legacy Shaders/Transparent/Cutout/Diffuse" },
        { "Transparent/Cutout/VertexLit", "Legacy Shaders/Transparent/Cutout/VertexLit" },
        { "Self-Illumin/Diffuse", "Legacy Shaders/Self-Illumin/Diffuse" },
        { "RenderFX/Skybox", "Skybox/6 Sided" },
    };
    for (const auto& former : formerNames)
    {
        Check(names.count(former.second) == 1, std::string(former.second) + " is written");
        cases.push_back({ former.first, former.second });
    }
    // Unknown names, and former names whose current shader is not written, find nothing.
    static const char* const kNothing = "";
    for (const char* name : { "Nope", "Glossy", "Legacy Shaders/Decal", "Decal", "RenderFX/Skybox Cubed" })
        cases.push_back({ name, kNothing });
    for (const Case& c : cases)
    {
        const std::string expected = c.found == nullptr ? c.asked : c.found;
        Shader* shader = mapper->FindShader(c.asked);
        const std::string found = shader != nullptr ? shader->GetScriptClassName().c_str() : "(none)";
        Check(c.found == kNothing ? shader == nullptr : found == expected,
            "\"" + c.asked + "\" finds " + (c.found == kNothing ? "nothing" : expected) + ", not " + found);
    }
    std::exit(s_Failures);
}

TEST_F(BuiltinResourceFilesTest, EveryRowButThoseLeftToOtherWorkLoadsAsItsClassAndTheDefaultMaterialsNameTheirShaders)
{
    VELTO_SKIP_WITHOUT_FRESH_CHILDREN();
    EXPECT_EXIT(LoadEveryRow(), ::testing::ExitedWithCode(0), "");
}

TEST_F(BuiltinResourceFilesTest, TheMapperNamesEveryShaderOfBothFilesAndFormerNamesFindTheirCurrentOne)
{
    VELTO_SKIP_WITHOUT_FRESH_CHILDREN();
    EXPECT_EXIT(FindShadersByName(), ::testing::ExitedWithCode(0), "");
}
