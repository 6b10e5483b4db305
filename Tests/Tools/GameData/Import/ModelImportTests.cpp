// Models made by the data writer, written through the scene-import library's exporters and read
// back by the builder's importer: the geometry, the skin and the clip come back as they went out,
// in the engine's frame, whatever the file format.
#include "Tools/GameData/Import/AssetImport.h"

#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Legacy/Animation.h"
#include "Modules/Animation/Legacy/AnimationSampling.h"
#include "Modules/Animation/Runtime/MuscleClip.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Objects/SceneGraph/TransformPath.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/TemporaryFolder.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"
#include "Tools/DataWriter/ImageFileWriter.h"
#include "Tools/DataWriter/ModelExport.h"
#include "Tools/DataWriter/PrimitiveMeshes.h"
#include "Tools/GameData/Import/ModelImportInternal.h"

#include <assimp/mesh.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace
{
// The test program registers stand-ins for most classes; the importer makes the real ones.
class RealImportFactories
{
public:
    RealImportFactories()
    {
        PrepareSerialTestObjects();
        Use<Velto::GameObject>();
        Use<Velto::Transform>();
        Use<Mesh>();
        Use<MeshFilter>();
        Use<MeshRenderer>();
        Use<SkinnedMeshRenderer>();
        Use<Velto::Material>();
        Use<Texture2D>();
        Use<AnimationClip>();
        Use<Avatar>();
        Use<Animation>();
        Use<Shader>();
    }
    ~RealImportFactories()
    {
        for (auto saved = m_Saved.rbegin(); saved != m_Saved.rend(); ++saved)
            saved->first->factory = saved->second;
    }

private:
    template<class T>
    void Use()
    {
        Object::RTTI* rtti = Object::ClassIDToRTTI(T::GetClassIDStatic());
        m_Saved.emplace_back(rtti, rtti->factory);
        rtti->factory = &ProduceObjectOfClass<T>;
    }
    std::vector<std::pair<Object::RTTI*, Object::FactoryFunction*>> m_Saved;
};

struct ModelFormatCase
{
    ModelExport::Format format;
    const char* file;
    // The library's FBX writer gives each material of a node a model of its own.
    unsigned meshes;
};

const ModelFormatCase kModelMeshFormats[] = {
    { ModelExport::Format::kGltf, "cube.gltf", 1 },
    { ModelExport::Format::kGlb, "cube.glb", 1 },
    { ModelExport::Format::kFbx, "cube.fbx", 2 },
    { ModelExport::Format::kObj, "cube.obj", 1 },
};

const ModelFormatCase kModelCharacterFormats[] = {
    { ModelExport::Format::kGltf, "limb.gltf", 1 },
    { ModelExport::Format::kFbx, "limb.fbx", 1 },
};

bool ModelNear(const Vector3f& a, const Vector3f& b, float tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

std::vector<Vector3f> ModelPositions(const Mesh& mesh)
{
    std::vector<Vector3f> positions(mesh.GetVertexCount());
    mesh.ExtractVertexArray(positions.data());
    return positions;
}

std::vector<Vector3f> ModelNormals(const Mesh& mesh)
{
    std::vector<Vector3f> normals(mesh.GetVertexCount());
    mesh.ExtractNormalArray(normals.data());
    return normals;
}

std::vector<Vector2f> ModelUvs(const Mesh& mesh)
{
    std::vector<Vector2f> uvs(mesh.GetVertexCount());
    mesh.ExtractUvArray(0, &uvs[0].x, 2);
    return uvs;
}

// Triangles whose corners turn clockwise seen from the side their normals point to, and of them
// how many face a camera on the -z side.
struct ModelFacing
{
    int frontFacing = 0;
    int backFacing = 0;
    int towardsMinusZ = 0;
};

ModelFacing CountModelFacing(const Mesh& mesh)
{
    const std::vector<Vector3f> positions = ModelPositions(mesh);
    const std::vector<Vector3f> normals = ModelNormals(mesh);
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    mesh.GetTriangles(triangles);
    ModelFacing facing;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3)
    {
        const Vector3f& a = positions[triangles[i]];
        const Vector3f face = Cross(positions[triangles[i + 1]] - a, positions[triangles[i + 2]] - a);
        const bool front = Dot(face, normals[triangles[i]]) > 0.0f;
        ++(front ? facing.frontFacing : facing.backFacing);
        if (front && Dot(Normalize(face), Vector3f(0.0f, 0.0f, -1.0f)) > 0.99f)
            ++facing.towardsMinusZ;
    }
    return facing;
}

class ModelImportTest : public ::testing::Test
{
protected:
    ModelImportTest()
    {
        SkinnedMeshRenderer::InitializeClass();
        Velto::GameObject::InitializeMessageHandlers();
    }
    ~ModelImportTest() override
    {
        for (auto object = m_Asset.objects.rbegin(); object != m_Asset.objects.rend(); ++object)
            DestroySingleObject(*object);
        for (Object* object : m_Made)
            DestroySingleObject(object);
        SkinnedMeshRenderer::CleanupClass();
    }

    template<class T>
    std::vector<T*> Imported() const
    {
        std::vector<T*> found;
        for (Object* object : m_Asset.objects)
            if (T* typed = dynamic_cast<T*>(object))
                found.push_back(typed);
        return found;
    }

    template<class T>
    T& MakeReal()
    {
        T* object = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
        object->Reset();
        m_Made.push_back(object);
        return *object;
    }

    // The data writer's cube with its triangles in two sub-meshes, "Red" and "Blue".
    Mesh& MakeTwoMaterialCube()
    {
        const PrimitiveMeshes::Geometry cube = PrimitiveMeshes::MakeGeometry(PrimitiveMeshes::kCube);
        Mesh& mesh = m_Scene.MakeMesh();
        mesh.SetName("Cube");
        const unsigned count = static_cast<unsigned>(cube.positions.size());
        mesh.SetVertices(cube.positions.data(), count);
        mesh.SetNormals(cube.normals.data(), count);
        mesh.SetUv(0, cube.uv0.data(), count);
        mesh.SetSubMeshCount(2);
        const unsigned half = static_cast<unsigned>(cube.indices.size() / 2);
        mesh.SetIndices(cube.indices.data(), half, 0, kPrimitiveTriangles);
        mesh.SetIndices(cube.indices.data() + half, half, 1, kPrimitiveTriangles);
        mesh.RecalculateBounds();
        return mesh;
    }

    bool Import(const std::string& path, AssetImportSettings settings = AssetImportSettings())
    {
        std::string error;
        const bool imported = ImportModel(path, settings, m_Asset, error);
        EXPECT_TRUE(imported) << error;
        return imported;
    }

    // The data writer's limb character with its clip as binary glTF.
    bool WriteLimbGlb(const std::string& path)
    {
        Mesh& limb = m_Scene.MakeMesh();
        ModelExport::FillLimbMesh(limb);
        AnimationClip& clip = MakeReal<AnimationClip>();
        ModelExport::FillLimbClip(clip);
        std::string error;
        const bool written
            = ModelExport::WriteModel(ModelExport::LimbCharacter(limb, &clip), path, ModelExport::Format::kGlb, error);
        EXPECT_TRUE(written) << error;
        return written;
    }

    // The renderer's vertex buffer once its deformation has ended.
    static std::vector<Vector3f> SkinnedPositions(SkinnedMeshRenderer& renderer, unsigned vertexCount)
    {
        renderer.EndSkinningInstance();
        std::vector<Vector3f> positions;
        const RecordingGfxDevice::Buffer* buffer = static_cast<RecordingGfxDevice::Buffer*>(renderer.GetVertexBuffer());
        if (buffer == nullptr || vertexCount == 0 || buffer->bytes.size() % vertexCount != 0)
            return positions;
        const size_t stride = buffer->bytes.size() / vertexCount;
        for (unsigned vertex = 0; vertex < vertexCount; ++vertex)
        {
            Vector3f position;
            memcpy(&position, buffer->bytes.data() + stride * vertex, sizeof(position));
            positions.push_back(position);
        }
        return positions;
    }

    RendererTestScene m_Scene { true };
    RealImportFactories m_Factories;
    TemporaryFolder m_Folder { "model-import" };
    ImportedAsset m_Asset;
    std::vector<Object*> m_Made;
};
} // namespace

TEST_F(ModelImportTest, ADataWriterMeshComesBackFromEachFormatWithItsGeometryInTheEnginesFrame)
{
    Mesh& cube = MakeTwoMaterialCube();
    const ModelFacing sourceFacing = CountModelFacing(cube);
    ASSERT_EQ(0, sourceFacing.backFacing);
    ModelExport::Model model;
    model.nodes.resize(2);
    model.nodes[0].name = "Root";
    model.nodes[1].name = "Cube";
    model.nodes[1].parent = 0;
    model.nodes[1].mesh = &cube;
    model.nodes[1].materials = { "Red", "Blue" };
    const std::vector<Vector3f> positions = ModelPositions(cube);
    const std::vector<Vector3f> normals = ModelNormals(cube);
    const std::vector<Vector2f> uvs = ModelUvs(cube);

    for (const ModelFormatCase& format : kModelMeshFormats)
    {
        SCOPED_TRACE(format.file);
        const std::string path = m_Folder.Path(format.file);
        std::string error;
        ASSERT_TRUE(ModelExport::WriteModel(model, path, format.format, error)) << error;
        const size_t first = m_Asset.objects.size();
        ASSERT_TRUE(Import(path));
        ASSERT_LT(first, m_Asset.objects.size());
        Velto::GameObject* root = dynamic_cast<Velto::GameObject*>(m_Asset.objects[first]);
        ASSERT_NE(nullptr, root);
        EXPECT_STREQ(std::string(format.file).substr(0, 4).c_str(), root->GetName());

        std::vector<MeshFilter*> filters;
        std::vector<MeshRenderer*> renderers;
        for (size_t i = first; i < m_Asset.objects.size(); ++i)
        {
            if (MeshFilter* filter = dynamic_cast<MeshFilter*>(m_Asset.objects[i]))
                filters.push_back(filter);
            if (MeshRenderer* renderer = dynamic_cast<MeshRenderer*>(m_Asset.objects[i]))
                renderers.push_back(renderer);
        }
        ASSERT_EQ(format.meshes, filters.size());
        ASSERT_EQ(format.meshes, renderers.size());
        std::vector<Vector3f> importedPositions;
        std::vector<Vector3f> importedNormals;
        std::vector<Vector2f> importedUvs;
        std::set<std::string> materials;
        unsigned vertexCount = 0;
        int subMeshCount = 0;
        MinMaxAABB bounds;
        ModelFacing facing;
        for (size_t m = 0; m < filters.size(); ++m)
        {
            Mesh* mesh = filters[m]->GetSharedMesh();
            ASSERT_NE(nullptr, mesh);
            vertexCount += mesh->GetVertexCount();
            subMeshCount += mesh->GetSubMeshCount();
            ASSERT_EQ(mesh->GetSubMeshCount(), renderers[m]->GetMaterialCount());
            for (int subMesh = 0; subMesh < mesh->GetSubMeshCount(); ++subMesh)
            {
                Velto::Material* material = renderers[m]->GetMaterial(subMesh);
                ASSERT_NE(nullptr, material);
                materials.insert(material->GetName());
                EXPECT_EQ(18u, mesh->GetSubMesh(subMesh).indexCount);
            }
            const std::vector<Vector3f> meshPositions = ModelPositions(*mesh);
            const std::vector<Vector3f> meshNormals = ModelNormals(*mesh);
            const std::vector<Vector2f> meshUvs = ModelUvs(*mesh);
            importedPositions.insert(importedPositions.end(), meshPositions.begin(), meshPositions.end());
            importedNormals.insert(importedNormals.end(), meshNormals.begin(), meshNormals.end());
            importedUvs.insert(importedUvs.end(), meshUvs.begin(), meshUvs.end());
            bounds.Encapsulate(mesh->GetBounds().m_Center - mesh->GetBounds().m_Extent);
            bounds.Encapsulate(mesh->GetBounds().m_Center + mesh->GetBounds().m_Extent);
            EXPECT_TRUE(mesh->HasChannel(kShaderChannelTangent));
            const ModelFacing meshFacing = CountModelFacing(*mesh);
            facing.frontFacing += meshFacing.frontFacing;
            facing.backFacing += meshFacing.backFacing;
            facing.towardsMinusZ += meshFacing.towardsMinusZ;
        }
        EXPECT_EQ(cube.GetVertexCount(), vertexCount);
        EXPECT_EQ(2, subMeshCount);
        EXPECT_EQ((std::set<std::string> { "Blue", "Red" }), materials);

        // Every vertex is back, wherever the file put it in the order.
        for (size_t v = 0; v < positions.size(); ++v)
        {
            bool found = false;
            for (size_t w = 0; w < importedPositions.size() && !found; ++w)
                found = ModelNear(positions[v], importedPositions[w], 1e-5f)
                    && ModelNear(normals[v], importedNormals[w], 1e-4f)
                    && std::fabs(uvs[v].x - importedUvs[w].x) <= 1e-5f
                    && std::fabs(uvs[v].y - importedUvs[w].y) <= 1e-5f;
            EXPECT_TRUE(found) << "vertex " << v;
        }
        EXPECT_TRUE(ModelNear(cube.GetBounds().m_Center, bounds.CalculateCenter(), 1e-5f));
        EXPECT_TRUE(ModelNear(cube.GetBounds().m_Extent, bounds.CalculateExtent(), 1e-5f));

        EXPECT_EQ(0, facing.backFacing);
        EXPECT_EQ(sourceFacing.frontFacing, facing.frontFacing);
        EXPECT_EQ(2, facing.towardsMinusZ);
    }
}

TEST_F(ModelImportTest, ASkinnedAnimatedCharacterRoundTripsAndSkinsLikeTheOriginal)
{
    Mesh& limb = m_Scene.MakeMesh();
    ModelExport::FillLimbMesh(limb);
    AnimationClip& clip = MakeReal<AnimationClip>();
    ModelExport::FillLimbClip(clip);
    const ModelExport::Model model = ModelExport::LimbCharacter(limb, &clip);

    // The original, played by the engine: the hierarchy the model describes, posed at 0.5 s.
    std::vector<Velto::GameObject*> nodes;
    for (const ModelExport::Node& node : model.nodes)
    {
        Velto::GameObject& gameObject = m_Scene.MakeGameObject(node.name.c_str());
        Velto::Transform& transform = *gameObject.QueryComponentTransform();
        if (node.parent >= 0)
            transform.SetParent(nodes[size_t(node.parent)]->QueryComponentTransform());
        transform.SetLocalTRS(node.position, node.rotation, node.scale);
        nodes.push_back(&gameObject);
    }
    SkinnedMeshRenderer& original = m_Scene.Attach<SkinnedMeshRenderer>(*nodes[1]);
    original.SetMesh(&limb);
    std::vector<PPtr<Velto::Transform>> originalBones;
    for (int bone : model.nodes[1].bones)
        originalBones.push_back(PPtr<Velto::Transform>(nodes[size_t(bone)]->QueryComponentTransform()));
    original.SetBones(originalBones);
    // The skinned vertices are in the root bone's space: both renderers name the same one.
    original.SetRootBone(originalBones[0]);
    original.SetQuality(4);
    original.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    original.BecameVisible();
    SampleAnimation(*nodes[0], clip, 0.5f, 0);

    const char* const paths[] = { "Bone00", "Bone00/Bone01", "Bone00/Bone01/Bone02" };
    for (const ModelFormatCase& format : kModelCharacterFormats)
    {
        SCOPED_TRACE(format.file);
        const std::string path = m_Folder.Path(format.file);
        std::string error;
        ASSERT_TRUE(ModelExport::WriteModel(model, path, format.format, error)) << error;
        for (Object* object : m_Asset.objects)
            if (SkinnedMeshRenderer* earlier = dynamic_cast<SkinnedMeshRenderer*>(object))
                earlier->BecameInvisible();
        const size_t first = m_Asset.objects.size();
        ASSERT_TRUE(Import(path));
        Velto::GameObject& root = *static_cast<Velto::GameObject*>(m_Asset.objects[first]);
        const Velto::Transform* top = root.QueryComponentTransform();
        SkinnedMeshRenderer* renderer = nullptr;
        AnimationClip* imported = nullptr;
        bool hasAvatar = false;
        for (size_t i = first; i < m_Asset.objects.size(); ++i)
        {
            if (SkinnedMeshRenderer* skinned = dynamic_cast<SkinnedMeshRenderer*>(m_Asset.objects[i]))
                renderer = skinned;
            if (AnimationClip* importedClip = dynamic_cast<AnimationClip*>(m_Asset.objects[i]))
                imported = importedClip;
            hasAvatar = hasAvatar || dynamic_cast<Avatar*>(m_Asset.objects[i]) != nullptr;
        }
        ASSERT_NE(nullptr, renderer);
        ASSERT_NE(nullptr, imported);
        EXPECT_TRUE(hasAvatar);
        EXPECT_TRUE(imported->IsLegacy());
        Mesh* mesh = renderer->GetMesh();
        ASSERT_NE(nullptr, mesh);

        // Bones by name and place, each with its bind pose.
        ASSERT_EQ(3u, renderer->GetBones().size());
        ASSERT_EQ(3u, mesh->GetBindposes().size());
        std::vector<std::string> bonePaths;
        for (size_t b = 0; b < 3; ++b)
        {
            const Velto::Transform* bone = renderer->GetBones()[b];
            ASSERT_NE(nullptr, bone);
            const std::string bonePath = CalculateTransformPath(*bone, top).c_str();
            bonePaths.push_back(bonePath);
            int originalIndex = -1;
            for (int k = 0; k < 3; ++k)
                if (bonePath == paths[k])
                    originalIndex = k;
            ASSERT_GE(originalIndex, 0) << bonePath;
            for (int e = 0; e < 16; ++e)
                EXPECT_NEAR(limb.GetBindposes()[size_t(originalIndex)][e], mesh->GetBindposes()[b][e], 1e-5f)
                    << bonePath << " element " << e;
        }
        const Velto::Transform* rootBone = renderer->GetRootBone();
        ASSERT_NE(nullptr, rootBone);
        EXPECT_STREQ("Bone00", rootBone->GetName());
        for (const BoneInfluence& influence : mesh->GetBoneWeights())
            EXPECT_NEAR(
                1.0f, influence.weight[0] + influence.weight[1] + influence.weight[2] + influence.weight[3], 1e-5f);

        // The clip's values at its keys.
        ASSERT_EQ(3u, imported->GetPositionCurves().size());
        ASSERT_EQ(3u, imported->GetRotationCurves().size());
        for (AnimationClip::Vector3Curve& source : clip.GetPositionCurves())
            for (AnimationClip::Vector3Curve& copy : imported->GetPositionCurves())
                if (copy.path == source.path)
                    for (int k = 0; k < source.curve.GetKeyCount(); ++k)
                    {
                        const float time = source.curve.GetKey(k).time;
                        EXPECT_TRUE(ModelNear(source.curve.EvaluateClamp(time), copy.curve.EvaluateClamp(time), 1e-4f))
                            << source.path.c_str() << " at " << time;
                    }
        for (AnimationClip::QuaternionCurve& source : clip.GetRotationCurves())
            for (AnimationClip::QuaternionCurve& copy : imported->GetRotationCurves())
                if (copy.path == source.path)
                    for (int k = 0; k < source.curve.GetKeyCount(); ++k)
                    {
                        const float time = source.curve.GetKey(k).time;
                        const Quaternionf a = NormalizeSafe(source.curve.EvaluateClamp(time));
                        const Quaternionf b = NormalizeSafe(copy.curve.EvaluateClamp(time));
                        EXPECT_NEAR(1.0f, std::fabs(Dot(a, b)), 1e-4f) << source.path.c_str() << " at " << time;
                    }

        // Posed by its own clip at 0.5 s and skinned by the engine, the copy's vertices lie where
        // the original's do.
        root.ActivateAwakeRecursively();
        renderer->SetQuality(4);
        renderer->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        renderer->BecameVisible();
        SampleAnimation(root, *imported, 0.5f, 0);
        dynamic_array<SkinnedMeshRenderer*> processed(kMemTempAlloc);
        SkinnedMeshRenderer::UpdateAllSkinnedMeshes(SkinnedMeshRenderer::kUpdateSkinning, &processed);
        ASSERT_EQ(2u, processed.size());
        const std::vector<Vector3f> expected = SkinnedPositions(original, limb.GetVertexCount());
        const std::vector<Vector3f> actual = SkinnedPositions(*renderer, mesh->GetVertexCount());
        ASSERT_EQ(limb.GetVertexCount(), expected.size());
        ASSERT_EQ(mesh->GetVertexCount(), actual.size());
        const std::vector<Vector3f> restOriginal = ModelPositions(limb);
        const std::vector<Vector3f> restImported = ModelPositions(*mesh);
        for (size_t v = 0; v < restOriginal.size(); ++v)
            for (size_t w = 0; w < restImported.size(); ++w)
            {
                if (ModelNear(restOriginal[v], restImported[w], 1e-5f))
                {
                    EXPECT_TRUE(ModelNear(expected[v], actual[w], 1e-4f)) << "vertex " << v;
                }
            }
    }
}

TEST_F(ModelImportTest, AMeshOverTheVertexLimitSplitsIntoMeshesThatFit)
{
    const std::string path = m_Folder.Path("grid.gltf");
    std::string error;
    ASSERT_TRUE(ModelExport::WriteGrid(path, 70000, ModelExport::Format::kGltf, error)) << error;
    ASSERT_TRUE(Import(path));
    const std::vector<MeshFilter*> filters = Imported<MeshFilter>();
    ASSERT_EQ(2u, filters.size());
    unsigned total = 0;
    for (MeshFilter* filter : filters)
    {
        Mesh* mesh = filter->GetSharedMesh();
        ASSERT_NE(nullptr, mesh);
        EXPECT_LE(mesh->GetVertexCount(), 65000u);
        total += mesh->GetVertexCount();
    }
    EXPECT_GE(total, 70000u);
    EXPECT_STREQ("Grid", filters[0]->GetGameObject().GetName());
    EXPECT_STREQ("Grid 2", filters[1]->GetGameObject().GetName());
    EXPECT_EQ(filters[0]->GetGameObject().QueryComponentTransform(),
        filters[1]->GetGameObject().QueryComponentTransform()->GetParent());
    EXPECT_STRNE(filters[0]->GetSharedMesh()->GetName(), filters[1]->GetSharedMesh()->GetName());
}

TEST_F(ModelImportTest, ADamagedOrMissingFileFailsWithTheFileAndTheReaderReasonAndMakesNothing)
{
    Mesh& cube = MakeTwoMaterialCube();
    ModelExport::Model model;
    model.nodes.resize(1);
    model.nodes[0].name = "Cube";
    model.nodes[0].mesh = &cube;
    const struct
    {
        const char* name;
        void (*damage)(const std::string& gltf, const std::string& buffer);
    } cases[] = {
        { "cut short",
            [](const std::string& gltf, const std::string&)
            {
                std::ifstream in(gltf);
                const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                std::ofstream(gltf, std::ios::trunc) << text.substr(0, text.size() / 2);
            } },
        { "without its buffer", [](const std::string&, const std::string& buffer) { std::remove(buffer.c_str()); } },
        { "not a model", [](const std::string& gltf, const std::string&) { std::ofstream(gltf) << "not a model"; } },
        { "missing", [](const std::string& gltf, const std::string&) { std::remove(gltf.c_str()); } },
    };
    for (const auto& damaged : cases)
    {
        SCOPED_TRACE(damaged.name);
        const std::string path = m_Folder.Path("cube.gltf");
        std::string error;
        ASSERT_TRUE(ModelExport::WriteModel(model, path, ModelExport::Format::kGltf, error)) << error;
        damaged.damage(path, m_Folder.Path("cube.bin"));
        ImportedAsset asset;
        asset.objects.push_back(&cube);
        const size_t liveObjects = Object::GetLoadedObjectCount();
        EXPECT_FALSE(ImportModel(path, AssetImportSettings(), asset, error));
        EXPECT_EQ(0u, error.find(path + ": ")) << error;
        EXPECT_LT(path.size() + 2, error.size()) << error;
        EXPECT_EQ(std::vector<Object*> { &cube }, asset.objects);
        EXPECT_EQ(liveObjects, Object::GetLoadedObjectCount());
    }
}

namespace
{
std::string ModelBase64(const std::vector<unsigned char>& bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3)
    {
        const unsigned chunk = (unsigned(bytes[i]) << 16) | (i + 1 < bytes.size() ? unsigned(bytes[i + 1]) << 8 : 0u)
            | (i + 2 < bytes.size() ? unsigned(bytes[i + 2]) : 0u);
        text += kDigits[(chunk >> 18) & 63];
        text += kDigits[(chunk >> 12) & 63];
        text += i + 1 < bytes.size() ? kDigits[(chunk >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? kDigits[chunk & 63] : '=';
    }
    return text;
}

template<class T>
void AppendModelBytes(std::vector<unsigned char>& bytes, const T& value)
{
    const unsigned char* first = reinterpret_cast<const unsigned char*>(&value);
    bytes.insert(bytes.end(), first, first + sizeof(T));
}

// A glTF triangle facing +z, anticlockwise from there, with its texture's origin at the top left;
// `primitive` and `members` add to its primitive and to the file.
std::string TriangleGltf(const std::string& primitive = "", const std::string& members = "")
{
    std::vector<unsigned char> buffer;
    const float positions[] = { 0, 0, 0, 1, 0, 0, 0, 1, 0 };
    const float normals[] = { 0, 0, 1, 0, 0, 1, 0, 0, 1 };
    const float uvs[] = { 0, 0, 1, 0, 0, 1 };
    const uint16_t indices[] = { 0, 1, 2, 0 };
    AppendModelBytes(buffer, positions);
    AppendModelBytes(buffer, normals);
    AppendModelBytes(buffer, uvs);
    AppendModelBytes(buffer, indices);
    return std::string("{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],") + members
        + "\"nodes\":[{\"name\":\"Triangle\",\"mesh\":0}],"
        + "\"meshes\":[{\"name\":\"Triangle\",\"primitives\":[{\"attributes\":{\"POSITION\":0,\"NORMAL\":1,"
        + "\"TEXCOORD_0\":2},\"indices\":3" + primitive + "}]}]," + "\"buffers\":[{\"byteLength\":"
        + std::to_string(buffer.size()) + ",\"uri\":\"data:application/octet-stream;base64," + ModelBase64(buffer)
        + "\"}]," + "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":36},"
        + "{\"buffer\":0,\"byteOffset\":36,\"byteLength\":36},{\"buffer\":0,\"byteOffset\":72,\"byteLength\":24},"
        + "{\"buffer\":0,\"byteOffset\":96,\"byteLength\":6}],"
        + "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\","
        + "\"min\":[0,0,0],\"max\":[1,1,0]},{\"bufferView\":1,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\"},"
        + "{\"bufferView\":2,\"componentType\":5126,\"count\":3,\"type\":\"VEC2\"},"
        + "{\"bufferView\":3,\"componentType\":5123,\"count\":3,\"type\":\"SCALAR\"}]}";
}
} // namespace

// Written by hand rather than by the exporter, so the importer's frame is checked against the
// format's own.
TEST_F(ModelImportTest, AHandWrittenGltfTriangleComesInMirroredClockwiseAndWithItsTextureOriginAtTheBottom)
{
    const std::string json = TriangleGltf();
    const std::string path = m_Folder.Path("triangle.gltf");
    std::ofstream(path) << json;
    ASSERT_TRUE(Import(path));
    const std::vector<Mesh*> meshes = Imported<Mesh>();
    ASSERT_EQ(1u, meshes.size());
    const Mesh& mesh = *meshes[0];
    ASSERT_EQ(3u, mesh.GetVertexCount());
    const std::vector<Vector3f> importedPositions = ModelPositions(mesh);
    const std::vector<Vector2f> importedUvs = ModelUvs(mesh);
    const struct
    {
        Vector3f position;
        Vector2f uv;
    } expected[] = {
        { Vector3f(0, 0, 0), Vector2f(0, 1) },
        { Vector3f(-1, 0, 0), Vector2f(1, 1) },
        { Vector3f(0, 1, 0), Vector2f(0, 0) },
    };
    for (const auto& corner : expected)
    {
        bool found = false;
        for (size_t v = 0; v < 3 && !found; ++v)
            found = ModelNear(corner.position, importedPositions[v], 1e-6f)
                && std::fabs(corner.uv.x - importedUvs[v].x) <= 1e-6f
                && std::fabs(corner.uv.y - importedUvs[v].y) <= 1e-6f;
        EXPECT_TRUE(found) << corner.position.x << " " << corner.position.y;
    }
    EXPECT_TRUE(ModelNear(Vector3f(0, 0, 1), ModelNormals(mesh)[0], 1e-6f));
    const ModelFacing facing = CountModelFacing(mesh);
    EXPECT_EQ(1, facing.frontFacing);
    EXPECT_EQ(0, facing.backFacing);
}

namespace
{
// text with its one `from` replaced by `to`; empty when it holds no `from`, so a case that no longer
// damages anything fails.
std::string ModelTextReplaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
}

std::vector<unsigned char> ModelFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

// The scene-import library reads an accessor wherever its offsets point: a buffer, view or accessor
// that reaches past the bytes under it is refused, naming it, before the library reads the file.
TEST_F(ModelImportTest, AGltfBufferViewOrAccessorPastTheBytesUnderItIsRefusedNamingIt)
{
    const std::string triangle = TriangleGltf();
    const std::string indices = "{\"bufferView\":3,\"componentType\":5123";
    const struct
    {
        const char* name;
        std::string text;
        const char* says;
    } cases[] = {
        { "accessor past its view", ModelTextReplaced(triangle, indices, indices + ",\"byteOffset\":2"),
            "accessor 3 (3 elements of 2 bytes, 2 apart, from byte 2) reaches past the end of its buffer view (6 "
            "bytes)" },
        { "view past its buffer",
            ModelTextReplaced(triangle, "\"byteOffset\":96,\"byteLength\":6", "\"byteOffset\":96,\"byteLength\":16"),
            "buffer view 3 (16 bytes from byte 96) reaches past the end of its buffer (104 bytes)" },
        { "buffer longer than its data", ModelTextReplaced(triangle, "\"byteLength\":104", "\"byteLength\":105"),
            "buffer 0 declares 105 bytes and holds 104" },
        { "accessor naming no view", ModelTextReplaced(triangle, indices, "{\"bufferView\":4,\"componentType\":5123"),
            "accessor 3 names no buffer view of the file" },
        { "index past the vertices",
            ModelTextReplaced(triangle, "\"bufferView\":0,\"componentType\":5126,\"count\":3",
                "\"bufferView\":0,\"componentType\":5126,\"count\":2"),
            "mesh 0's primitive 0 has the index 2 past its 2 vertices" },
        // The texture coordinates' float 1.0 read as an index.
        { "sparse index past its accessor",
            ModelTextReplaced(triangle, "\"type\":\"VEC3\",",
                "\"type\":\"VEC3\",\"sparse\":{\"count\":3,\"indices\":{\"bufferView\":2,\"componentType\":5125},"
                "\"values\":{\"bufferView\":1}},"),
            "accessor 0's sparse index 1065353216 is past its 3 elements" },
    };
    const std::string path = m_Folder.Path("triangle.gltf");
    for (const auto& damaged : cases)
    {
        SCOPED_TRACE(damaged.name);
        ASSERT_FALSE(damaged.text.empty());
        std::ofstream(path, std::ios::trunc) << damaged.text;
        ImportedAsset asset;
        std::string error;
        EXPECT_FALSE(ImportModel(path, AssetImportSettings(), asset, error));
        EXPECT_EQ(path + ": " + damaged.says, error);
        EXPECT_TRUE(asset.objects.empty());
    }

    // The binary form as the fuzzer found it: the limb's last accessor moved 4 bytes into its
    // 12-byte view, which ends its buffer.
    const std::string glb = m_Folder.Path("limb.glb");
    ASSERT_TRUE(WriteLimbGlb(glb));
    std::vector<unsigned char> bytes = ModelFileBytes(glb);
    const std::string text(bytes.begin(), bytes.end());
    const std::string last = "\"byteOffset\":0,\"componentType\":5126,\"count\":1,\"type\":\"VEC3\"";
    const size_t at = text.rfind(last);
    ASSERT_NE(std::string::npos, at);
    bytes[at + std::strlen("\"byteOffset\":")] = '4';
    std::ofstream(glb, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ImportedAsset asset;
    std::string error;
    EXPECT_FALSE(ImportModel(glb, AssetImportSettings(), asset, error));
    EXPECT_EQ(0u, error.find(glb + ": accessor 24 (1 elements of 12 bytes, 12 apart, from byte 4) reaches past"))
        << error;
    EXPECT_TRUE(asset.objects.empty());

    // A skin without inverse bind matrices, which the library dereferences all the same.
    bytes[at + std::strlen("\"byteOffset\":")] = '0';
    const size_t matrices = text.find("\"inverseBindMatrices\"");
    ASSERT_NE(std::string::npos, matrices);
    bytes[matrices + 1] = 'I';
    std::ofstream(glb, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_FALSE(ImportModel(glb, AssetImportSettings(), asset, error));
    EXPECT_EQ(glb + ": skin 0 names no inverseBindMatrices accessor; the importer needs one for its joints", error);
    EXPECT_TRUE(asset.objects.empty());
}

TEST_F(ModelImportTest, ForAnAnimatorTheClipIsGenericWithItsRunTimeConstantBuilt)
{
    const std::string path = m_Folder.Path("limb.glb");
    ASSERT_TRUE(WriteLimbGlb(path));
    AssetImportSettings settings;
    settings.legacyClips = false;
    ASSERT_TRUE(Import(path, settings));
    const std::vector<AnimationClip*> clips = Imported<AnimationClip>();
    ASSERT_EQ(1u, clips.size());
    EXPECT_FALSE(clips[0]->IsLegacy());
    EXPECT_STREQ("bones", clips[0]->GetName());
    const kelvora::animation::ClipMuscleConstant* constant = clips[0]->GetRuntimeAsset();
    ASSERT_NE(nullptr, constant);
    EXPECT_NEAR(1.0f, constant->m_StopTime, 1e-5f);
    // A position and a rotation binding for each of the three bones.
    EXPECT_EQ(6u, clips[0]->GetBindingConstant().genericBindings.size());
    EXPECT_EQ(1u, Imported<Avatar>().size());
}

// A model's materials bring their base colour textures, from files beside it or embedded in it,
// one texture however many materials name it; a texture it names that is not there fails the model.
TEST_F(ModelImportTest, AMaterialsTextureComesWithTheModelFromBesideItOrFromInside)
{
    const std::vector<unsigned char> png = imagefiles::WritePng(imagefiles::TestPattern(8, 4));
    const std::string quad = "mtllib quad.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                             "usemtl Front\nf 1/1 2/2 3/3\nusemtl Back\nf 1/1 3/3 4/4\n";
    std::ofstream(m_Folder.Path("quad.obj")) << quad;
    std::ofstream(m_Folder.Path("quad.mtl")) << "newmtl Front\nKd 1 1 1\nmap_Kd pattern.png\n"
                                                "newmtl Back\nKd 1 1 1\nmap_Kd pattern.png\n";
    std::ofstream(m_Folder.Path("pattern.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(m_Folder.Path("inside.gltf")) << TriangleGltf(",\"material\":0",
        "\"materials\":[{\"name\":\"Painted\",\"pbrMetallicRoughness\":{\"baseColorTexture\":{\"index\":0}}}],"
        "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"data:image/png;base64,"
            + ModelBase64(png) + "\"}],");
    struct Case
    {
        const char* file;
        size_t materials;
    };
    for (const Case& c : { Case { "quad.obj", 2 }, Case { "inside.gltf", 1 } })
    {
        SCOPED_TRACE(c.file);
        for (auto object = m_Asset.objects.rbegin(); object != m_Asset.objects.rend(); ++object)
            DestroySingleObject(*object);
        m_Asset.objects.clear();
        ASSERT_TRUE(Import(m_Folder.Path(c.file)));
        const std::vector<Texture2D*> textures = Imported<Texture2D>();
        ASSERT_EQ(1u, textures.size());
        EXPECT_EQ(8, textures[0]->GetDataWidth());
        EXPECT_EQ(4, textures[0]->GetDataHeight());
        const std::vector<Velto::Material*> materials = Imported<Velto::Material>();
        EXPECT_EQ(c.materials, materials.size());
        for (Velto::Material* material : materials)
        {
            const auto& textureSlots = material->GetSavedProperties().m_TexEnvs;
            const auto slot = textureSlots.find(RavidoDev::FastPropertyName("_MainTex"));
            ASSERT_NE(textureSlots.end(), slot) << material->GetName();
            EXPECT_EQ(textures[0]->GetInstanceID(), slot->second.m_Texture.GetInstanceID()) << material->GetName();
        }
    }

    std::ofstream(m_Folder.Path("quad.mtl")) << "newmtl Front\nKd 1 1 1\nmap_Kd gone.png\n";
    ImportedAsset failed;
    std::string error;
    EXPECT_FALSE(ImportModel(m_Folder.Path("quad.obj"), AssetImportSettings(), failed, error));
    EXPECT_NE(std::string::npos, error.find("quad.obj: the material Front names the texture gone.png: ")) << error;
    EXPECT_TRUE(failed.objects.empty());
}

namespace
{
struct ImportedMaterialCase
{
    const char* name;
    const char* material;
    ColorRGBAf color;
    std::set<std::string> keywords;
    int queue;
    // Float properties the material holds; a name with a negative value is one it must not hold.
    std::vector<std::pair<const char*, float>> floats;
};

const ImportedMaterialCase kImportedMaterialCases[] = {
    { "opaque metal",
        R"({"name":"M","pbrMetallicRoughness":{"baseColorFactor":[0.8,0,0,1],"metallicFactor":0.25,)"
        R"("roughnessFactor":0.75}})",
        ColorRGBAf(0.8f, 0.0f, 0.0f, 1.0f), {}, -1,
        { { "_Metallic", 0.25f }, { "_Glossiness", 0.25f }, { "_SrcBlend", 1.0f }, { "_DstBlend", 0.0f },
            { "_ZWrite", 1.0f }, { "_Cull", -1.0f } } },
    { "mask with its cut-off",
        R"({"name":"M","alphaMode":"MASK","alphaCutoff":0.3,"pbrMetallicRoughness":{"metallicFactor":0}})",
        ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), { "_ALPHATEST_ON" }, 2450,
        { { "_Cutoff", 0.3f }, { "_Metallic", 0.0f }, { "_ZWrite", 1.0f } } },
    { "blend", R"({"name":"M","alphaMode":"BLEND","pbrMetallicRoughness":{"baseColorFactor":[0,0,1,0.5]}})",
        ColorRGBAf(0.0f, 0.0f, 1.0f, 0.5f), { "_ALPHABLEND_ON" }, 3000,
        { { "_SrcBlend", 5.0f }, { "_DstBlend", 10.0f }, { "_ZWrite", 0.0f }, { "_Cutoff", -1.0f } } },
    { "double-sided and glowing", R"({"name":"M","doubleSided":true,"emissiveFactor":[0,0.5,1]})",
        ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), { "_EMISSION" }, -1, { { "_Cull", 0.0f } } },
};
} // namespace

// Each material comes set up for the built-in metallic shader with what the file says of its surface.
TEST_F(ModelImportTest, AGltfMaterialComesOnTheStandardShaderWithItsSurface)
{
    AssetImportSettings settings;
    Shader& standard = MakeReal<Shader>();
    settings.standardShader = &standard;
    for (const ImportedMaterialCase& c : kImportedMaterialCases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_Folder.Path("material.gltf");
        std::ofstream(path) << TriangleGltf(",\"material\":0", std::string("\"materials\":[") + c.material + "],");
        const size_t first = m_Asset.objects.size();
        ASSERT_TRUE(Import(path, settings));
        Velto::Material* material = nullptr;
        for (size_t i = first; i < m_Asset.objects.size(); ++i)
            if (Velto::Material* made = dynamic_cast<Velto::Material*>(m_Asset.objects[i]))
                material = made;
        ASSERT_NE(nullptr, material);
        EXPECT_EQ(standard.GetInstanceID(), material->GetShaderPPtr().GetInstanceID());
        const auto& properties = material->GetSavedProperties();
        const auto color = properties.m_Colors.find(RavidoDev::FastPropertyName("_Color"));
        ASSERT_NE(properties.m_Colors.end(), color);
        EXPECT_NEAR(c.color.r, color->second.r, 1e-6f);
        EXPECT_NEAR(c.color.g, color->second.g, 1e-6f);
        EXPECT_NEAR(c.color.b, color->second.b, 1e-6f);
        EXPECT_NEAR(c.color.a, color->second.a, 1e-6f);
        std::vector<std::string> names;
        material->GetShaderKeywordNames(names);
        EXPECT_EQ(c.keywords, std::set<std::string>(names.begin(), names.end()));
        EXPECT_EQ(c.queue, material->GetCustomRenderQueue());
        for (const auto& expected : c.floats)
        {
            const auto value = properties.m_Floats.find(RavidoDev::FastPropertyName(expected.first));
            if (expected.second < 0.0f)
                EXPECT_EQ(properties.m_Floats.end(), value) << expected.first;
            else if (value == properties.m_Floats.end())
                ADD_FAILURE() << "no " << expected.first;
            else
                EXPECT_NEAR(expected.second, value->second, 1e-6f) << expected.first;
        }
        const auto emission = properties.m_Colors.find(RavidoDev::FastPropertyName("_EmissionColor"));
        if (c.keywords.count("_EMISSION") != 0)
        {
            ASSERT_NE(properties.m_Colors.end(), emission);
            EXPECT_NEAR(0.5f, emission->second.g, 1e-6f);
            EXPECT_NEAR(1.0f, emission->second.b, 1e-6f);
        }
        else
            EXPECT_EQ(properties.m_Colors.end(), emission);
    }
}

// A normal map comes as the metallic shader's bump map, with the keyword that reads it; an OBJ
// material's diffuse colour and dissolve give the base colour and blending.
TEST_F(ModelImportTest, ANormalMapAndAnObjMaterialsDissolveComeThroughToTheStandardShader)
{
    const std::vector<unsigned char> png = imagefiles::WritePng(imagefiles::TestPattern(4, 4));
    std::ofstream(m_Folder.Path("bumpy.gltf")) << TriangleGltf(",\"material\":0",
        "\"materials\":[{\"name\":\"Bumpy\",\"normalTexture\":{\"index\":0}}],"
        "\"textures\":[{\"source\":0}],\"images\":[{\"uri\":\"data:image/png;base64,"
            + ModelBase64(png) + "\"}],");
    ASSERT_TRUE(Import(m_Folder.Path("bumpy.gltf")));
    std::vector<Velto::Material*> materials = Imported<Velto::Material>();
    ASSERT_EQ(1u, materials.size());
    const auto& slots = materials[0]->GetSavedProperties().m_TexEnvs;
    const auto bump = slots.find(RavidoDev::FastPropertyName("_BumpMap"));
    ASSERT_NE(slots.end(), bump);
    ASSERT_EQ(1u, Imported<Texture2D>().size());
    EXPECT_EQ(Imported<Texture2D>()[0]->GetInstanceID(), bump->second.m_Texture.GetInstanceID());
    EXPECT_TRUE(materials[0]->IsKeywordEnabled("_NORMALMAP"));

    std::ofstream(m_Folder.Path("glass.obj")) << "mtllib glass.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nusemtl Glass\nf 1 2 3\n";
    std::ofstream(m_Folder.Path("glass.mtl")) << "newmtl Glass\nKd 0.2 0.4 0.6\nd 0.5\n";
    const size_t first = m_Asset.objects.size();
    ASSERT_TRUE(Import(m_Folder.Path("glass.obj")));
    Velto::Material* glass = nullptr;
    for (size_t i = first; i < m_Asset.objects.size(); ++i)
        if (Velto::Material* made = dynamic_cast<Velto::Material*>(m_Asset.objects[i]))
            glass = made;
    ASSERT_NE(nullptr, glass);
    const ColorRGBAf color = glass->GetSavedProperties().m_Colors[RavidoDev::FastPropertyName("_Color")];
    EXPECT_NEAR(0.2f, color.r, 1e-6f);
    EXPECT_NEAR(0.4f, color.g, 1e-6f);
    EXPECT_NEAR(0.6f, color.b, 1e-6f);
    EXPECT_NEAR(0.5f, color.a, 1e-6f);
    EXPECT_TRUE(glass->IsKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_EQ(3000, glass->GetCustomRenderQueue());
}

namespace
{
// The triangle's mesh, unnamed, under nodes of `nodes` (a JSON array, the first the root), with an
// unnamed clip moving node 1 by x from 0 to 1 over a second.
std::string HierarchyGltf(const std::string& nodes)
{
    std::vector<unsigned char> buffer;
    const float positions[] = { 0, 0, 0, 1, 0, 0, 0, 1, 0 };
    const uint16_t indices[] = { 0, 1, 2, 0 };
    const float times[] = { 0, 1 };
    const float moves[] = { 0, 0, 0, 1, 0, 0 };
    AppendModelBytes(buffer, positions);
    AppendModelBytes(buffer, indices);
    AppendModelBytes(buffer, times);
    AppendModelBytes(buffer, moves);
    return std::string("{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0]}],\"nodes\":") + nodes
        + ",\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0},\"indices\":1}]}],"
        + "\"animations\":[{\"samplers\":[{\"input\":2,\"output\":3}],"
        + "\"channels\":[{\"sampler\":0,\"target\":{\"node\":1,\"path\":\"translation\"}}]}],"
        + "\"buffers\":[{\"byteLength\":" + std::to_string(buffer.size())
        + ",\"uri\":\"data:application/octet-stream;base64," + ModelBase64(buffer) + "\"}],"
        + "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":36},"
        + "{\"buffer\":0,\"byteOffset\":36,\"byteLength\":6},{\"buffer\":0,\"byteOffset\":44,\"byteLength\":8},"
        + "{\"buffer\":0,\"byteOffset\":52,\"byteLength\":24}],"
        + "\"accessors\":[{\"bufferView\":0,\"componentType\":5126,\"count\":3,\"type\":\"VEC3\","
        + "\"min\":[0,0,0],\"max\":[1,1,0]},{\"bufferView\":1,\"componentType\":5123,\"count\":3,\"type\":\"SCALAR\"},"
        + "{\"bufferView\":2,\"componentType\":5126,\"count\":2,\"type\":\"SCALAR\",\"min\":[0],\"max\":[1]},"
        + "{\"bufferView\":3,\"componentType\":5126,\"count\":2,\"type\":\"VEC3\"}]}";
}

std::vector<std::string> ChildNames(const Velto::Transform& transform)
{
    std::vector<std::string> names;
    for (int child = 0; child < transform.GetChildrenCount(); ++child)
        names.push_back(transform.GetChild(child).GetName());
    return names;
}
} // namespace

// The unnamed are named: a node by its mesh or its place, the clip by its place among the file's
// clips; two nodes showing one mesh share it; the clip comes in an Animation on the model's root.
TEST_F(ModelImportTest, AnUnnamedHierarchyIsNamedSharesItsMeshAndPlaysItsClipFromAnAnimation)
{
    const std::string path = m_Folder.Path("hierarchy.gltf");
    std::ofstream(path) << HierarchyGltf(
        R"([{"name":"Top","children":[1,3]},{"children":[2]},{"mesh":0},{"name":"Twin","mesh":0}])");
    for (bool playAutomatically : { true, false })
    {
        SCOPED_TRACE(playAutomatically);
        for (auto object = m_Asset.objects.rbegin(); object != m_Asset.objects.rend(); ++object)
            DestroySingleObject(*object);
        m_Asset.objects.clear();
        AssetImportSettings settings;
        settings.playClipsAutomatically = playAutomatically;
        ASSERT_TRUE(Import(path, settings));
        Velto::GameObject& root = *static_cast<Velto::GameObject*>(m_Asset.objects.front());
        const Velto::Transform& top = *root.QueryComponentTransform();
        EXPECT_EQ((std::vector<std::string> { "Node 1", "Twin" }), ChildNames(top));
        // The library calls the unnamed mesh "meshes[0]": the node showing it goes by "Node 2".
        EXPECT_EQ((std::vector<std::string> { "Node 2" }), ChildNames(top.GetChild(0)));

        const std::vector<Mesh*> meshes = Imported<Mesh>();
        ASSERT_EQ(1u, meshes.size());
        EXPECT_STREQ("Node 2", meshes[0]->GetName());
        const std::vector<MeshFilter*> filters = Imported<MeshFilter>();
        ASSERT_EQ(2u, filters.size());
        EXPECT_EQ(meshes[0], static_cast<Mesh*>(filters[0]->GetSharedMesh()));
        EXPECT_EQ(meshes[0], static_cast<Mesh*>(filters[1]->GetSharedMesh()));
        const std::vector<MeshRenderer*> renderers = Imported<MeshRenderer>();
        ASSERT_EQ(2u, renderers.size());
        EXPECT_EQ(renderers[0]->GetMaterial(0), renderers[1]->GetMaterial(0));

        const std::vector<AnimationClip*> clips = Imported<AnimationClip>();
        ASSERT_EQ(1u, clips.size());
        EXPECT_STREQ("Take 001", clips[0]->GetName());
        EXPECT_EQ(1u, clips[0]->GetPositionCurves().size());
        EXPECT_STREQ("Node 1", clips[0]->GetPositionCurves().front().path.c_str());
        const std::vector<Animation*> animations = Imported<Animation>();
        ASSERT_EQ(1u, animations.size());
        EXPECT_EQ(&root, &animations[0]->GetGameObject());
        EXPECT_EQ(clips[0], static_cast<AnimationClip*>(animations[0]->GetClip()));
        ASSERT_EQ(1, animations[0]->GetClipCount());
        EXPECT_EQ(playAutomatically, animations[0]->GetPlayAutomatically());
    }
}

// Placing a model sets its root's rotation: a file whose root node is turned (a Z-up tool's) gets a
// root above it, so the turn stays on the node and applies once to what it holds.
TEST_F(ModelImportTest, AFileWhoseRootNodeIsTurnedKeepsTheTurnBelowTheModelsRoot)
{
    const std::string path = m_Folder.Path("zup.gltf");
    std::ofstream(path) << HierarchyGltf(
        R"([{"name":"Z_UP","rotation":[-0.70710678,0,0,0.70710678],"children":[1]},{"mesh":0}])");
    ASSERT_TRUE(Import(path));
    Velto::GameObject& root = *static_cast<Velto::GameObject*>(m_Asset.objects.front());
    EXPECT_STREQ("zup", root.GetName());
    const Velto::Transform& top = *root.QueryComponentTransform();
    EXPECT_NEAR(1.0f, std::fabs(top.GetLocalRotation().w), 1e-6f);
    ASSERT_EQ((std::vector<std::string> { "Z_UP" }), ChildNames(top));
    // The turn, mirrored into the engine's frame, carries the node's +z to +y.
    const Velto::Transform& turned = top.GetChild(0);
    EXPECT_TRUE(ModelNear(Vector3f(0, 1, 0), RotateVectorByQuat(turned.GetLocalRotation(), Vector3f(0, 0, 1)), 1e-5f));
    const std::vector<AnimationClip*> clips = Imported<AnimationClip>();
    ASSERT_EQ(1u, clips.size());
    EXPECT_STREQ("Z_UP/Node 1", clips[0]->GetPositionCurves().front().path.c_str());

    // The root's own turn, set as a game places the model, leaves the node's in place.
    root.QueryComponentTransform()->SetLocalRotation(Quaternionf(0, 0, 0, 1));
    EXPECT_TRUE(ModelNear(Vector3f(0, 1, 0), turned.TransformDirection(Vector3f(0, 0, 1)), 1e-5f));
}

// A number that is not finite anywhere in a model's vertices refuses the file, naming the vertex,
// where it once built into geometry no bound or renderer can use.
TEST_F(ModelImportTest, AVertexNumberThatIsNotFiniteRefusesTheModelNamingTheVertex)
{
    const std::string faces = "f 1/1/1 2/2/1 3/3/1\n";
    const std::string normal = "vn 0 0 1\n";
    const std::string uvs = "vt 0 0\nvt 1 0\nvt 0 1\n";
    const struct
    {
        const char* name;
        std::string obj;
        const char* says;
    } cases[] = {
        { "position", "o Tri\nv nan inf 1e400\nv 1 0 0\nv 0 1 0\n" + uvs + normal + faces,
            "the position of vertex 0 of the mesh \"Tri\" is not a finite number (" },
        { "second position", "o Tri\nv 0 0 0\nv 1 -inf 0\nv 0 1 0\n" + uvs + normal + faces,
            "the position of vertex 1 of the mesh \"Tri\" is not a finite number (" },
        { "normal", "o Tri\nv 0 0 0\nv 1 0 0\nv 0 1 0\n" + uvs + "vn 0 inf 1\n" + faces,
            "the normal of vertex 0 of the mesh \"Tri\" is not a finite number (" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_Folder.Path("damaged.obj");
        std::ofstream(path, std::ios::trunc) << c.obj;
        ImportedAsset asset;
        std::string error;
        const size_t liveObjects = Object::GetLoadedObjectCount();
        EXPECT_FALSE(ImportModel(path, AssetImportSettings(), asset, error));
        EXPECT_EQ(0u, error.find(path + ": " + c.says)) << error;
        EXPECT_TRUE(asset.objects.empty());
        EXPECT_EQ(liveObjects, Object::GetLoadedObjectCount());
    }
    // A finite file of the same form imports.
    const std::string path = m_Folder.Path("sound.obj");
    std::ofstream(path) << "o Tri\nv 0 0 0\nv 1 0 0\nv 0 1 0\n" + uvs + normal + faces;
    EXPECT_TRUE(Import(path));
}

// Each attribute of a mesh as the scene-import library hands it over (an OBJ's texture coordinates
// that are no number it makes 0 itself, and a skin's weights come only from other formats).
TEST(ModelVertexCheckTest, EachAttributeThatIsNotFiniteIsNamedWithItsVertex)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        void (*damage)(aiMesh& mesh, float bad);
        float bad;
        const char* says; // null: accepted
    };
    const Case cases[] = {
        { "sound", [](aiMesh&, float) {}, 0.0f, nullptr },
        { "position", [](aiMesh& mesh, float bad) { mesh.mVertices[1].y = bad; }, nan,
            "the position of vertex 1 of the mesh \"Part\" is not a finite number (1, nan, 0)" },
        { "second texture coordinates", [](aiMesh& mesh, float bad) { mesh.mTextureCoords[1][2].x = bad; }, -inf,
            "the texture coordinate of vertex 2 of the mesh \"Part\" is not a finite number (-inf, 1, 0)" },
        { "colour", [](aiMesh& mesh, float bad) { mesh.mColors[0][0].a = bad; }, inf,
            "the colour of vertex 0 of the mesh \"Part\" is not a finite number (1, 1, 1, inf)" },
        { "normal", [](aiMesh& mesh, float bad) { mesh.mNormals[2].z = bad; }, nan,
            "the normal of vertex 2 of the mesh \"Part\" is not a finite number (0, 0, nan)" },
        { "bitangent", [](aiMesh& mesh, float bad) { mesh.mBitangents[0].x = bad; }, inf,
            "the bitangent of vertex 0 of the mesh \"Part\" is not a finite number (inf, 1, 0)" },
        { "weight", [](aiMesh& mesh, float bad) { mesh.mBones[0]->mWeights[1].mWeight = bad; }, nan,
            "the weight of the bone \"Hip\" on vertex 2 of the mesh \"Part\" is not a finite number (nan)" },
        // The file's own numbers are named before those made from them.
        { "position and normal",
            [](aiMesh& mesh, float bad)
            {
                mesh.mNormals[0].x = bad;
                mesh.mVertices[2].x = bad;
            },
            nan, "the position of vertex 2" },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        aiMesh mesh;
        mesh.mName = "Part";
        mesh.mNumVertices = 3;
        mesh.mVertices = new aiVector3D[3] { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } };
        mesh.mNormals = new aiVector3D[3] { { 0, 0, 1 }, { 0, 0, 1 }, { 0, 0, 1 } };
        mesh.mTangents = new aiVector3D[3] { { 1, 0, 0 }, { 1, 0, 0 }, { 1, 0, 0 } };
        mesh.mBitangents = new aiVector3D[3] { { 0, 1, 0 }, { 0, 1, 0 }, { 0, 1, 0 } };
        for (unsigned set = 0; set < 2; ++set)
        {
            mesh.mTextureCoords[set] = new aiVector3D[3] { { 0, 0, 0 }, { 1, 0, 0 }, { 0, 1, 0 } };
            mesh.mNumUVComponents[set] = 2;
        }
        mesh.mColors[0] = new aiColor4D[3] { { 1, 1, 1, 1 }, { 1, 1, 1, 1 }, { 1, 1, 1, 1 } };
        mesh.mNumBones = 1;
        mesh.mBones = new aiBone* [1] { new aiBone() };
        mesh.mBones[0]->mName = "Hip";
        mesh.mBones[0]->mNumWeights = 2;
        mesh.mBones[0]->mWeights = new aiVertexWeight[2] { { 0, 1.0f }, { 2, 0.5f } };
        c.damage(mesh, c.bad);
        std::string error;
        EXPECT_EQ(c.says == nullptr, CheckFiniteModelVertices(mesh, error)) << error;
        if (c.says != nullptr)
        {
            EXPECT_EQ(0u, error.find(c.says)) << error;
        }
    }
}
