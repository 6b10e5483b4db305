#include "Tools/DataWriter/LoadingFixtures.h"

#include "Tools/DataWriter/SerializedFileWriter.h"
#include "Tools/DataWriter/StoredObjects.h"

#include <cstdio>

namespace LoadingFixtures
{
namespace
{
const int kPreloadDataClassID = 150;
const int kGameObjectClassID = 1;
const int kTransformClassID = 4;

void AddEmptyObjects(SerializedFileWriter& writer, const std::vector<EmptyObject>& objects)
{
    const dynamic_array<uint8_t> none;
    for (const EmptyObject& object : objects)
        writer.AddObjectBytes(object.localID, object.classID, object.classID, none);
}
} // namespace

dynamic_array<uint8_t> BuildEmptyObjectsFile(const std::vector<EmptyObject>& objects)
{
    SerializedFileWriter writer;
    writer.SetTypeTreesEnabled(false);
    AddEmptyObjects(writer, objects);
    return writer.Build();
}

dynamic_array<uint8_t> BuildSharedAssetsFile(
    const std::vector<long long>& preloadedLocalIDs, const std::vector<EmptyObject>& assets)
{
    SerializedFileWriter writer;
    writer.SetTypeTreesEnabled(false);
    StoredPreloadData preload;
    for (long long localID : preloadedLocalIDs)
        preload.m_Assets.push_back(StoredReference(0, localID));
    writer.AddObject(1, kPreloadDataClassID, preload, "PreloadData");
    AddEmptyObjects(writer, assets);
    return writer.Build();
}

dynamic_array<uint8_t> BuildTooNewVersionFile()
{
    dynamic_array<uint8_t> bytes = BuildEmptyObjectsFile({ { 1, 28 } });
    // The version is the third big-endian word of the header.
    bytes[8] = 0;
    bytes[9] = 0;
    bytes[10] = 0;
    bytes[11] = 16;
    return bytes;
}

std::vector<EmptyObject> Level1SceneObjects()
{
    return { { 1, 28 }, { 2, 108 }, { 3, 11 }, { 5, 21 } };
}

std::vector<EmptyObject> SharedAssets1Objects()
{
    return { { 2, 28 }, { 3, 43 } };
}

dynamic_array<uint8_t> BuildHierarchySceneFile(int rootCount, int childCount)
{
    SerializedFileWriter writer;
    writer.SetTypeTreesEnabled(false);
    long long next = 1;
    // Adds a game object and its Transform under the father's Transform (0 for a root); answers
    // the Transform's local id.
    auto addNode = [&writer, &next](long long father, const std::vector<long long>& children)
    {
        const long long gameObjectID = next;
        const long long transformID = next + 1;
        next += 2;
        StoredGameObject gameObject;
        gameObject.m_Component.push_back(std::make_pair(kTransformClassID, StoredReference(0, transformID)));
        gameObject.m_Name = father == 0 ? "root" : "child";
        writer.AddObject(gameObjectID, kGameObjectClassID, gameObject, "GameObject");
        StoredTransform transform;
        transform.m_GameObject = StoredReference(0, gameObjectID);
        transform.m_LocalPosition[0] = static_cast<float>(gameObjectID);
        for (long long child : children)
            transform.m_Children.push_back(StoredReference(0, child));
        transform.m_Father = StoredReference(0, father);
        writer.AddObject(transformID, kTransformClassID, transform, "Transform");
        return transformID;
    };
    for (int root = 0; root < rootCount; ++root)
    {
        // The root's id and its children's ids follow one another.
        const long long rootTransform = next + 1;
        std::vector<long long> children;
        for (int child = 0; child < childCount; ++child)
            children.push_back(rootTransform + 2 * (child + 1));
        addNode(0, children);
        for (int child = 0; child < childCount; ++child)
            addNode(rootTransform, {});
    }
    return writer.Build();
}

bool WriteBytes(const dynamic_array<uint8_t>& bytes, const std::string& path)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}

bool WriteLevel1(const std::string& folder)
{
    return WriteBytes(BuildEmptyObjectsFile(Level1SceneObjects()), folder + "/level1")
        && WriteBytes(BuildSharedAssetsFile({ 2 }, SharedAssets1Objects()), folder + "/sharedassets1.assets");
}
} // namespace LoadingFixtures
