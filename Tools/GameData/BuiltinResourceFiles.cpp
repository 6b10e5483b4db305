#include "Tools/GameData/BuiltinResourceFiles.h"

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataWriter/BuiltinExtraResources.h"
#include "Tools/DataWriter/BuiltinShaders.h"
#include "Tools/DataWriter/CollectShadowsShader.h"
#include "Tools/DataWriter/CubemapShaders.h"
#include "Tools/DataWriter/InternalShaders.h"
#include "Tools/DataWriter/LightingShaders.h"
#include "Tools/DataWriter/PrimitiveMeshes.h"
#include "Tools/DataWriter/SerializedFileWriter.h"
#include "Tools/DataWriter/StoredMaterial.h"
#include "Tools/DataWriter/StoredScriptObjects.h"
#include "Tools/DataWriter/SurfaceShaders.h"
#include "Tools/DataWriter/TerrainShaders.h"
#include "Tools/DataWriter/UIShaders.h"
#include "Tools/GameData/BuiltinFontResources.h"
#include "Tools/GameData/BuiltinSkinResources.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace
{
bool MakeResourcesFolder(const std::string& folder)
{
    if (mkdir(folder.c_str(), 0755) == 0 || errno == EEXIST)
        return true;
    fprintf(stderr, "Cannot write %s\n", folder.c_str());
    return false;
}

bool WriteResourceFile(const SerializedFileWriter& writer, const std::string& path)
{
    if (writer.WriteToFile(path.c_str()))
        return true;
    fprintf(stderr, "Cannot write %s\n", path.c_str());
    return false;
}

template<class T>
T* ProduceObject()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
}

struct ShaderRow
{
    long long fileID;
    ShaderDataWriter::StoredShader shader;
};

std::vector<ShaderRow> DefaultResourceShaders()
{
    std::vector<ShaderRow> rows;
    rows.push_back({ 17, BuiltinShaders::MakeErrorShader() });
    rows.push_back({ 62, BuiltinShaders::MakeDepthNormalsShader() });
    rows.push_back({ 64, BuiltinShaders::MakeCollectShadowsShader() });
    rows.push_back({ 65,
        InternalShaders::MakeVertexColorShader(
            "Internal-CombineDepthNormals", "Hidden/Internal-CombineDepthNormals") });
    rows.push_back({ 66, BuiltinShaders::MakeBlitCopyShader() });
    rows.push_back({ 68, BuiltinShaders::MakeClearShader() });
    rows.push_back({ kVertexColorShaderFileID,
        InternalShaders::MakeVertexColorShader("Internal-Colored", "Hidden/Internal-Colored") });
    rows.push_back({ 70,
        InternalShaders::MakeVertexColorShader("Internal-SplashShadowCaster", "Hidden/Internal-SplashShadowCaster") });
    rows.push_back({ 71,
        InternalShaders::MakeVertexColorShader("Internal-SplashShadowBlur", "Hidden/Internal-SplashShadowBlur") });
    rows.push_back({ 72,
        InternalShaders::MakeVertexColorShader(
            "Internal-SplashShadowReceiver", "Hidden/Internal-SplashShadowReceiver") });
    rows.push_back({ 73,
        InternalShaders::MakeVertexColorShader(
            "Internal-SplashShadowReceiverSimple", "Hidden/Internal-SplashShadowReceiverSimple") });
    rows.push_back({ 102, LightingShaders::MakeFlareShader() });
    rows.push_back({ 105, LightingShaders::MakeHaloShader() });
    rows.push_back({ CubemapShaders::kCubeCopyFileID, CubemapShaders::MakeCubeCopyShader() });
    rows.push_back({ CubemapShaders::kCubeBlurFileID, CubemapShaders::MakeCubeBlurShader() });
    rows.push_back({ CubemapShaders::kCubeBlendFileID, CubemapShaders::MakeCubeBlendShader() });
    rows.push_back({ 9000, InternalShaders::MakeGUITextureClipShader() });
    rows.push_back({ 9001, InternalShaders::MakeGUITextureClipTextShader() });
    rows.push_back({ 9002, BuiltinShaders::MakeGUITextureShader() });
    rows.push_back({ 9003, InternalShaders::MakeGUITextureBlitShader() });
    rows.push_back({ 10753, InternalShaders::MakeSpritesDefaultShader() });
    rows.push_back({ UIShaders::kUIDefaultFileID, UIShaders::MakeUIDefaultShader() });
    return rows;
}

std::vector<ShaderRow> ExtraResourceShaders()
{
    std::vector<ShaderRow> rows;
    for (int i = 0; i < BuiltinExtraResources::kShaderRowCount; ++i)
    {
        const char* name = BuiltinExtraResources::kShaderRows[i].name;
        rows.push_back({ BuiltinExtraResources::kShaderRows[i].fileID,
            TerrainShaders::IsTerrainShader(name) ? TerrainShaders::MakeShader(name)
                                                  : SurfaceShaders::MakeShader(name) });
    }
    return rows;
}

void AddShaders(SerializedFileWriter& writer, std::vector<ShaderRow> rows)
{
    for (ShaderRow& row : rows)
        writer.AddObject(row.fileID, kClassIDShader, row.shader, "Shader");
}

// The name a shader's text gives it: Shader "name" { ... }.
std::string ShaderName(const ShaderDataWriter::StoredShader& shader)
{
    const std::string text = shader.m_Script.c_str();
    const size_t open = text.find('"');
    const size_t close = open == std::string::npos ? open : text.find('"', open + 1);
    return close == std::string::npos ? std::string() : text.substr(open + 1, close - open - 1);
}

// Every row of a kind gets the same mesh: the former names repeat their "New-" meshes.
void AddMeshes(SerializedFileWriter& writer)
{
    const struct
    {
        long long fileID;
        PrimitiveMeshes::Kind kind;
    } rows[] = {
        { 10200, PrimitiveMeshes::kSphere },
        { 10202, PrimitiveMeshes::kCube },
        { 10203, PrimitiveMeshes::kCylinder },
        { 10204, PrimitiveMeshes::kPlane },
        { 10205, PrimitiveMeshes::kCapsule },
        { 10206, PrimitiveMeshes::kCylinder },
        { 10207, PrimitiveMeshes::kSphere },
        { 10208, PrimitiveMeshes::kCapsule },
        { 10209, PrimitiveMeshes::kPlane },
        { 10210, PrimitiveMeshes::kQuad },
        { 10211, PrimitiveMeshes::kIcosphere },
        { 10212, PrimitiveMeshes::kIcosahedron },
        { 10213, PrimitiveMeshes::kPyramid },
    };
    for (const auto& row : rows)
    {
        Mesh* mesh = ProduceObject<Mesh>();
        mesh->Reset();
        PrimitiveMeshes::FillMesh(*mesh, row.kind);
        writer.AddObject(row.fileID, kClassIDMesh, *mesh, "Mesh");
        DestroySingleObject(mesh);
    }
}

// A small RGBA32 image of one colour, or for the soft particle texture a white disc fading from
// its middle to nothing at its rim.
enum class TextureLook
{
    kFlat,
    kRadialFalloff
};

void AddTexture(SerializedFileWriter& writer, long long fileID, const char* name, int size, TextureLook look,
    const ColorRGBA32& color)
{
    Texture2D* texture = ProduceObject<Texture2D>();
    texture->Reset();
    texture->InitTexture(size, size, kTexFormatRGBA32, 0);
    texture->SetName(name);
    uint8_t* pixels = texture->GetWritableImageData(0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            uint8_t* pixel = pixels + 4 * (y * size + x);
            ColorRGBA32 value = color;
            if (look == TextureLook::kRadialFalloff)
            {
                const float dx = (static_cast<float>(x) + 0.5f) / size * 2.0f - 1.0f;
                const float dy = (static_cast<float>(y) + 0.5f) / size * 2.0f - 1.0f;
                const float falloff = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
                value.a = static_cast<uint8_t>(std::lround(255.0f * falloff * falloff));
            }
            pixel[0] = value.r;
            pixel[1] = value.g;
            pixel[2] = value.b;
            pixel[3] = value.a;
        }
    if (look == TextureLook::kRadialFalloff)
        texture->SetWrapMode(kTexWrapClamp);
    writer.AddObject(fileID, kClassIDTexture2D, *texture, "Texture2D");
    DestroySingleObject(texture);
}

// A toggle's image: a check box in the top left 14 x 14 pixels of 16 x 16, the rest clear, so that
// the style's border of 14 on the left and top keeps the box whole and puts nothing behind the
// text. The box is a dark frame around a well of the image's colour; a dark check mark fills it
// when the toggle is on.
const int kToggleImageSide = 16;
const int kToggleBoxSide = 14;

bool IsToggleCheckMark(int x, int y)
{
    // From the box's top left, y growing downwards: a short stroke down to the mark's foot at
    // (5, 10) and a long one up to (11, 4), each two pixels thick.
    for (int step = 0; step <= 3; ++step)
        if ((x == 2 + step || x == 3 + step) && y == 7 + step)
            return true;
    for (int step = 0; step <= 6; ++step)
        if ((x == 5 + step || x == 6 + step) && y == 10 - step)
            return true;
    return false;
}

void AddToggleImage(SerializedFileWriter& writer, long long fileID, const char* name, bool on, const ColorRGBA32& well)
{
    Texture2D* texture = ProduceObject<Texture2D>();
    texture->Reset();
    texture->InitTexture(kToggleImageSide, kToggleImageSide, kTexFormatRGBA32, 0);
    texture->SetName(name);
    const ColorRGBA32 clear(0, 0, 0, 0);
    const ColorRGBA32 frame(70, 70, 70, 255);
    const ColorRGBA32 mark(25, 25, 25, 255);
    uint8_t* pixels = texture->GetWritableImageData(0);
    for (int row = 0; row < kToggleImageSide; ++row)
        for (int x = 0; x < kToggleImageSide; ++x)
        {
            // Rows are stored from the image's bottom.
            const int y = kToggleImageSide - 1 - row;
            ColorRGBA32 value = clear;
            if (x < kToggleBoxSide && y < kToggleBoxSide)
            {
                const bool edge = x == 0 || y == 0 || x == kToggleBoxSide - 1 || y == kToggleBoxSide - 1;
                value = edge ? frame : (on && IsToggleCheckMark(x, y) ? mark : well);
            }
            uint8_t* pixel = pixels + 4 * (row * kToggleImageSide + x);
            pixel[0] = value.r;
            pixel[1] = value.g;
            pixel[2] = value.b;
            pixel[3] = value.a;
        }
    // Drawn texel for pixel: filtering would blur the mark and smear the frame into the clear part.
    texture->SetWrapMode(kTexWrapClamp);
    texture->SetFilterMode(kTexFilterNearest);
    writer.AddObject(fileID, kClassIDTexture2D, *texture, "Texture2D");
    DestroySingleObject(texture);
}

void AddTextures(SerializedFileWriter& writer)
{
    AddTexture(
        writer, kSoftParticleTextureFileID, "Soft", 64, TextureLook::kRadialFalloff, ColorRGBA32(255, 255, 255, 255));
    AddTexture(writer, 10401, "EscToExit_back", 8, TextureLook::kFlat, ColorRGBA32(0, 0, 0, 160));
    AddTexture(writer, 10402, "EscToExit_text", 8, TextureLook::kFlat, ColorRGBA32(255, 255, 255, 255));
    AddTexture(writer, 10411, "WarningSign", 8, TextureLook::kFlat, ColorRGBA32(255, 200, 0, 255));
    // The game skin's images, in file order, each of its colour.
    long long fileID = kFirstBuiltinSkinImageFileID;
    for (const BuiltinSkinImage& image : kBuiltinSkinImages)
    {
        const bool on = strstr(image.name, " on") != nullptr;
        if (strncmp(image.name, "toggle", 6) == 0)
            AddToggleImage(writer, fileID++, image.name, on, image.color);
        else
            AddTexture(writer, fileID++, image.name, 8, TextureLook::kFlat, image.color);
    }
}

void AddSpriteMaterial(SerializedFileWriter& writer)
{
    StoredMaterial material;
    material.m_Name = "Sprites-Default";
    material.m_Shader = StoredReference(0, 10753);
    material.m_SavedProperties.m_TexEnvs.push_back(std::make_pair(StoredPropertyName("_MainTex"), StoredTexEnv()));
    material.m_SavedProperties.m_Colors.push_back(
        std::make_pair(StoredPropertyName("_Color"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)));
    writer.AddObject(10754, kClassIDMaterial, material, "Material");
}

void AddEngineScript(SerializedFileWriter& writer, long long fileID, const char* className)
{
    StoredMonoScript script;
    script.m_Name = className;
    script.m_ClassName = className;
    script.m_Namespace = "VeltoEngine";
    script.m_AssemblyName = "VeltoEngine.dll";
    writer.AddObject(fileID, kClassIDMonoScript, script, "MonoScript");
}
} // namespace

bool WriteDefaultResources(const std::string& dataFolder)
{
    const std::string folder = dataFolder + "/Resources";
    if (!MakeResourcesFolder(folder))
        return false;
    SerializedFileWriter writer;
    writer.SetTypeTreesEnabled(false);
    AddShaders(writer, DefaultResourceShaders());
    AddMeshes(writer);
    AddTextures(writer);
    AddSpriteMaterial(writer);
    AddEngineScript(writer, 11998, "DeveloperConsole");
    AddEngineScript(writer, 11999, "UserAuthorizationDialog");
    AddBuiltinSkinResources(writer);
    if (!AddBuiltinFontResources(writer))
        return false;
    return WriteResourceFile(writer, folder + "/velto default resources");
}

bool WriteBuiltinExtraResources(const std::string& dataFolder)
{
    const std::string folder = dataFolder + "/Resources";
    if (!MakeResourcesFolder(folder))
        return false;
    SerializedFileWriter writer;
    writer.SetTypeTreesEnabled(false);
    AddShaders(writer, ExtraResourceShaders());

    StoredMaterial standard;
    standard.m_Name = "Default-Material";
    standard.m_Shader = StoredReference(0, BuiltinExtraResources::FindShaderFileID("Standard"));
    StoredPropertySheet& properties = standard.m_SavedProperties;
    properties.m_TexEnvs.push_back(std::make_pair(StoredPropertyName("_MainTex"), StoredTexEnv()));
    properties.m_Colors.push_back(std::make_pair(StoredPropertyName("_Color"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f)));
    const std::pair<const char*, float> floats[] = { { "_DstBlend", 0.0f }, { "_Glossiness", 0.5f },
        { "_Metallic", 0.0f }, { "_SrcBlend", 1.0f }, { "_ZWrite", 1.0f } };
    for (const auto& value : floats)
        properties.m_Floats.push_back(std::make_pair(StoredPropertyName(value.first), value.second));
    writer.AddObject(BuiltinExtraResources::kDefaultMaterialFileID, kClassIDMaterial, standard, "Material");

    StoredMaterial skybox;
    skybox.m_Name = "Default-Skybox";
    skybox.m_Shader = StoredReference(0, BuiltinExtraResources::FindShaderFileID("Skybox/Procedural"));
    writer.AddObject(BuiltinExtraResources::kDefaultSkyboxFileID, kClassIDMaterial, skybox, "Material");
    return WriteResourceFile(writer, folder + "/velto_builtin_extra");
}

StoredScriptMapper MakeBuiltinScriptMapper(int defaultResourcesFile, int extraResourcesFile)
{
    StoredScriptMapper mapper;
    const struct
    {
        int file;
        std::vector<ShaderRow> rows;
    } files[] = { { defaultResourcesFile, DefaultResourceShaders() }, { extraResourcesFile, ExtraResourceShaders() } };
    for (const auto& file : files)
        for (const ShaderRow& row : file.rows)
            mapper.m_Shaders.m_ObjectToName.push_back(
                std::make_pair(StoredReference(file.file, row.fileID), VeltoStr(ShaderName(row.shader).c_str())));
    return mapper;
}
