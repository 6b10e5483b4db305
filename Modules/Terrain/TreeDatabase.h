#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <utility>
#include <vector>

class BillboardRenderer;
class LODGroup;
class Mesh;
class TerrainData;
namespace Velto
{
class GameObject;
class Material;
} // namespace Velto

// A tree kind: its prefab and how much it bends in the wind.
struct TreePrototype
{
    PPtr<Velto::GameObject> prefab;
    float bendFactor = 1.0f;

    DECLARE_SERIALIZE(TreePrototype)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(prefab, "prefab");
        transfer.Transfer(bendFactor, "bendFactor");
    }
};

// One tree: its place as fractions of the terrain's width, height and length, its scales, turn,
// colours and kind. 40 bytes in memory, which the managed mirror of it copies as they are.
struct TreeInstance
{
    Vector3f position;
    float widthScale = 1.0f;
    float heightScale = 1.0f;
    float rotation = 0.0f;
    ColorRGBA32 color = ColorRGBA32(255, 255, 255, 255);
    ColorRGBA32 lightmapColor = ColorRGBA32(255, 255, 255, 255);
    int prototypeIndex = 0;
    // Written by the tree renderer while it sorts trees; never stored.
    float cameraDistanceSquared = 0.0f;

    DECLARE_SERIALIZE(TreeInstance)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position");
        transfer.Transfer(widthScale, "widthScale");
        transfer.Transfer(heightScale, "heightScale");
        transfer.Transfer(rotation, "rotation");
        transfer.Transfer(color, "color");
        transfer.Transfer(lightmapColor, "lightmapColor");
        transfer.Transfer(prototypeIndex, "index");
    }
};

// The tree part of a terrain data asset: the stored prototypes and instances, and, built from
// the prototypes at run time, how the tree renderer draws each prototype. Every change to the
// instances is validated and announced to the asset's users.
class TreeDatabase
{
public:
    // How one prototype is drawn: a legacy mesh with its own and its billboard materials, or a
    // LOD group whose last level may be a billboard. It owns the material copies it makes, so it
    // moves but never copies: two holders of the same copies would destroy them twice.
    class Prototype
    {
    public:
        enum Type
        {
            kNotUsable = 0,
            kLegacyMesh = 1,
            kLODGroupTree = 2
        };

        Prototype();
        ~Prototype();
        Prototype(Prototype&& other) noexcept;
        Prototype& operator=(Prototype&& other) noexcept;
        Prototype(const Prototype&) = delete;
        Prototype& operator=(const Prototype&) = delete;

        // Analyses the prefab; a prefab that cannot be drawn leaves the type kNotUsable with a warning.
        void Set(PPtr<Velto::GameObject> prefab, float bendFactor, bool ignorePrefabScale);
        // Prepares material slot index from the material; false when its shader names no billboard
        // shader. An index outside the slots does nothing.
        bool SetMaterial(int index, Velto::Material* material);
        // Translation × rotation (LOD-group trees only) × the instance's and prefab's scale.
        void GetTreeInstanceMatrix(Matrix4x4f& out, const Vector3f& worldPosition, const TreeInstance& instance) const;
        // The meshes showing the prototype at its lowest detail, with their local matrices.
        void GetRepresentation(std::vector<std::pair<Mesh*, Matrix4x4f>>& out) const;
        float getBillboardAspect() const { return m_BillboardAspect < 1.0f ? m_BillboardAspect : 1.0f; }
        // Destroys every material copy the prototype made.
        void MainThreadCleanup();

        PPtr<Velto::GameObject> m_Prefab;
        int m_Type;
        int m_LODGroup;
        PPtr<BillboardRenderer> m_BillboardRenderer;
        PPtr<Mesh> m_Mesh;
        AABB m_Bounds;
        Vector3f m_Scale;
        std::vector<float> m_HalfOverCutoff;
        std::vector<Velto::Material*> m_Materials;
        std::vector<ColorRGBAf> m_MaterialColors;
        std::vector<Velto::Material*> m_BillboardMaterials;
        float m_BoundsHeight;
        float m_BoundsTop;
        float m_BillboardWidth;
        float m_BillboardAspect;
        float m_BendFactor;

    private:
        bool SetLegacy(Velto::GameObject& prefab, float bendFactor);
        bool SetLODGroup(Velto::GameObject& prefab, LODGroup& group);
        void ResizeMaterials(size_t count);
    };

    explicit TreeDatabase(TerrainData& source);
    ~TreeDatabase();

    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    void SetTreePrototypes(const std::vector<TreePrototype>& prototypes);
    // Rebuilds the run-time prototypes and drops every camera's renderers.
    void RefreshPrototypes();
    // Places the instance on the height map; false with an error for an invalid prototype index.
    bool AddTree(const TreeInstance& instance);
    // The caller checks the index.
    void SetTree(int index, const TreeInstance& instance);
    // Removes the instances of prototypeIndex (-1: any) within radius of position (unit
    // coordinates across the terrain); returns how many went.
    int RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);
    void RecalculateTreePositions();
    // Clamps positions into the unit cube and removes instances of unknown prototypes.
    void ValidateTrees();
    void UpdateTreeInstances();
    bool NeedUpgradeScaledPrototypes() const;
    void RemoveTreePrototype(int index);
    void MainThreadCleanup();

    std::vector<TreePrototype>& GetTreePrototypes() { return m_TreePrototypes; }
    const std::vector<TreePrototype>& GetTreePrototypes() const { return m_TreePrototypes; }
    std::vector<TreeInstance>& GetInstances() { return m_TreeInstances; }
    const std::vector<TreeInstance>& GetInstances() const { return m_TreeInstances; }
    int GetInstanceCount() const { return static_cast<int>(m_TreeInstances.size()); }
    const std::vector<Prototype>& GetPrototypes() const { return m_Prototypes; }
    std::vector<Prototype>& GetPrototypes() { return m_Prototypes; }
    TerrainData& GetSourceData() const { return *m_SourceData; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_TreeInstances, "m_TreeInstances");
        transfer.Transfer(m_TreePrototypes, "m_TreePrototypes");
    }

    // Set by the enclosing detail record when it was read from an older version: prefab scales
    // were then not applied.
    bool m_PrototypesFromOldData;

private:
    float HeightAt(const Vector3f& position) const;

    TerrainData* m_SourceData;
    std::vector<TreePrototype> m_TreePrototypes;
    std::vector<TreeInstance> m_TreeInstances;
    std::vector<Prototype> m_Prototypes;
};
