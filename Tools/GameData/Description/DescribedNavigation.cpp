#include "Tools/GameData/Description/DescribedNavigation.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Tools/GameData/Import/NavMeshBake.h"

namespace
{
void ReadBakeSettings(const rapidjson::Value& navigation, NavMeshBakeSettings& settings)
{
    const struct
    {
        const char* name;
        float* value;
    } numbers[] = { { "agentRadius", &settings.agentRadius }, { "agentHeight", &settings.agentHeight },
        { "maxSlope", &settings.maxSlope }, { "stepHeight", &settings.stepHeight }, { "cellSize", &settings.cellSize },
        { "cellHeight", &settings.cellHeight }, { "minRegionArea", &settings.minRegionArea } };
    for (const auto& number : numbers)
        if (navigation.HasMember(number.name))
            *number.value = navigation[number.name].GetFloat();
    if (navigation.HasMember("tileCells"))
        settings.tileCells = navigation["tileCells"].GetInt();
}

void AppendTriangles(const NavigationSource& source, std::vector<Vector3f>& vertices, std::vector<int>& indices)
{
    const int first = static_cast<int>(vertices.size());
    for (const Vector3f& position : source.positions)
        vertices.push_back(source.localToWorld.MultiplyPoint3(position));
    // A negative scale turns the winding over; the bake reads the winding to tell up from down.
    const bool mirrored = source.localToWorld.GetDeterminant() < 0.0f;
    for (size_t corner = 0; corner + 2 < source.indices.size(); corner += 3)
    {
        indices.push_back(first + source.indices[corner]);
        indices.push_back(first + source.indices[corner + (mirrored ? 2 : 1)]);
        indices.push_back(first + source.indices[corner + (mirrored ? 1 : 2)]);
    }
}
} // namespace

void ReadNavigationMesh(const Mesh& mesh, NavigationSource& source)
{
    StrideIterator<Vector3f> position = mesh.GetVertexBegin();
    if (position.IsNull())
        return;
    for (unsigned index = 0; index < mesh.GetVertexCount(); ++index, ++position)
        source.positions.push_back(*position);
    dynamic_array<uint32_t> triangles;
    mesh.GetTriangles(triangles);
    source.indices.assign(triangles.begin(), triangles.end());
}

NavMeshData* BakeDescribedNavigation(const rapidjson::Value& navigation, const std::vector<NavigationSource>& sources,
    const std::string& pointer, std::string& error)
{
    if (sources.empty())
    {
        error
            = pointer + ": no game object of the scene is static with a mesh to bake; give the ground \"static\": true";
        return nullptr;
    }
    NavMeshBakeSettings settings;
    ReadBakeSettings(navigation, settings);
    std::vector<Vector3f> vertices;
    std::vector<int> indices;
    for (const NavigationSource& source : sources)
        AppendTriangles(source, vertices, indices);
    std::string fault;
    NavMeshData* data = BakeNavMesh(vertices, indices, settings, fault);
    if (data == nullptr)
        error = pointer + ": " + fault;
    return data;
}
