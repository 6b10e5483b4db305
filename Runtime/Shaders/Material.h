#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/VeltoPropertySheet.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ChannelAssigns;
class Shader;
class ShaderPropertySheet;
class SharedMaterialData;
class Texture;
struct ShaderPassContext;

namespace RavidoDev
{
class Pass;
}

namespace Velto
{
// A shader with values for its properties and a set of keywords. The saved properties are what
// the asset holds and what survives a shader change; the live sheet, built from the shader's
// declared defaults overlaid with the saved values, is what drawing reads. The live sheet, the
// keywords and the state hashes live in a shared, reference-counted block that render nodes
// snapshot (copy on write); derived state is rebuilt lazily behind flags.
class Material : public NamedObject
{
    DECLARE_OBJECT_CLASS(Material, NamedObject)

    Material(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Material() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    size_t GetRuntimeMemorySize() const override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();
    static void CleanupClass();
    static Material* GetDefault();
    static Material* GetDefaultDiffuseMaterial();
    // Destroys the two default materials where they exist; the next use makes them again.
    static void DestroyDefaultMaterials();

    // ---- shader and queue ----
    // The shader, or the default shader when none is set.
    Shader* GetShader() const;
    PPtr<Shader> GetShaderPPtr() const { return m_Shader; }
    void SetShader(Shader* shader);
    bool ShaderHasErrors() const;
    int GetPassCount() const;
    int GetActualRenderQueue() const;
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    uint32_t GetGlobalIlluminationFlags() const { return m_LightmapFlags; }
    void SetGlobalIlluminationFlags(uint32_t flags) { m_LightmapFlags = flags; }
    int GetOverrideTag(int tag) const;
    void SetOverrideTag(int tag, int value);
    void SetOverrideTag(const std::string& tag, const std::string& value);
    int GetTag(int tag, bool currentSubShaderOnly) const;
    std::string GetTag(const std::string& tag, bool currentSubShaderOnly, const std::string& defaultValue) const;
    const std::map<int, int>& GetOverrideTags() const { return m_OverrideTags; }

    // ---- keywords ----
    void EnableKeyword(const char* name);
    void DisableKeyword(const char* name);
    bool IsKeywordEnabled(const char* name) const;
    void SetShaderKeywords(const ShaderKeywordSet& keywords);
    void SetShaderKeywords(const VeltoStr& text);
    void SetShaderKeywordNames(const std::vector<std::string>& names);
    void GetShaderKeywordNames(std::vector<std::string>& names) const;
    const ShaderKeywordSet& GetShaderKeywords() const;
    const VeltoStr& GetShaderKeywordsText() const { return m_ShaderKeywords; }

    // ---- shared render data ----
    SharedMaterialData& GetSharedMaterialData() const;
    // One more reference to the built, hashed data; the holder releases it.
    SharedMaterialData* AcquireSharedMaterialData();
    void EnsurePropertiesExist();
    const ShaderPropertySheet& GetProperties();
    ShaderPropertySheet& GetWritableProperties();
    void BuildProperties();
    void ClearProperties();
    void InvalidateHashes();
    void UpdateHashesIfNeeded();
    void UpdateHashes();
    void UpdateHashesOnPropertyChange(RavidoDev::FastPropertyName name);
    bool HasSharedMaterialData() const { return m_SharedMaterialData != nullptr; }

    // ---- properties ----
    bool HasProperty(RavidoDev::FastPropertyName name);
    float GetFloat(RavidoDev::FastPropertyName name);
    ColorRGBAf GetColor(RavidoDev::FastPropertyName name);
    Matrix4x4f GetMatrix(RavidoDev::FastPropertyName name);
    Texture* GetTexture(RavidoDev::FastPropertyName name);
    Vector4f GetTextureScaleAndOffset(RavidoDev::FastPropertyName name);
    void SetFloat(RavidoDev::FastPropertyName name, float value);
    void SetColor(RavidoDev::FastPropertyName name, const ColorRGBAf& color);
    void SetColorIndexed(RavidoDev::FastPropertyName name, int component, float value);
    void SetMatrix(RavidoDev::FastPropertyName name, const Matrix4x4f& matrix);
    void SetTexture(RavidoDev::FastPropertyName name, Texture* texture);
    void SetTextureScaleAndOffset(RavidoDev::FastPropertyName name, const Vector2f& scale, const Vector2f& offset);
    void SetTextureScaleAndOffsetIndexed(RavidoDev::FastPropertyName name, int component, float value);
    void SetComputeBuffer(RavidoDev::FastPropertyName name, uint32_t buffer);
    VeltoPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const VeltoPropertySheet& GetSavedProperties() const { return m_SavedProperties; }

    // ---- pass set-up ----
    // Applies the pass with this material's values and keywords added to the context's; the
    // vertex channel assignment of the pass, or null.
    const ChannelAssigns* SetPassFast(
        RavidoDev::Pass* pass, ShaderPassContext& context, Shader* shader, int subShaderIndex, bool unused = false);
    const ChannelAssigns* SetPassSlow(
        int passIndex, ShaderPassContext& context, int subShaderIndex, bool unused = false);

    // ---- creation and copying ----
    static Material* CreateMaterial(Shader* shader, int hideFlags, bool unused = false);
    static Material* CreateMaterial(const Material& source, int hideFlags, bool unused = false);
    static Material* CreateMaterialFromString(const VeltoStr& shaderText, int hideFlags, bool unused = false);
    void CopySettingsFromOther(const Material& other);
    void CopyPropertiesFromMaterial(Material& other);
    // The owner's own copy of material (the default diffuse material when null); material itself
    // when it already is that owner's copy.
    static Material* GetInstantiatedMaterial(Material* material, const Object* owner, bool allowInEditMode);
    int GetOwnerInstanceID() const { return m_OwnerInstanceID; }
    void ResetWithShader(Shader* shader);
    void AddDefaultShaderPropertiesToSavedProperties();

    uint32_t ComputeCRC() const;
    void ApplyMaterialPropertyDrawers() { }
    // Materials keep no per-pass device caches, so a shader reload has nothing to drop here.
    static void ResetAllMaterialsCachedPasses() { }
    // Every material's live properties are cleared (the world's final clean-up).
    static void ClearAllMaterialProperties();

private:
    void ThreadedCleanup();
    void UnshareMaterialData();
    SharedMaterialData& GetWritableSharedMaterialData();
    void DidModifyShaderKeywordSet();
    void BuildShaderKeywordSet();
    void WriteTagMap(std::map<std::string, std::string>& tags) const;
    void ReadTagMap(const std::map<std::string, std::string>& tags);
    // The shader behind m_Shader, or null, for the property setters, which ask on every call: the
    // last one found is kept while the reference names the same id and no object has left the id
    // map since, as then that shader is still the object there. Only the setters use it, so the
    // cache is written from the thread that changes the material and never from const readers.
    Shader* ResolveOwnShader();
    // The shader ResolveOwnShader found last while it would still answer it, else null. Const
    // readers (every draw asks for the pass count) read the cache this way and never write it.
    Shader* KeptOwnShader() const;
    // True while ResolveOwnShader would answer the shader it found last and that shader still has
    // no compiled program: the properties cannot be built yet.
    bool OwnShaderStillHasNoProgram() const;

    PPtr<Shader> m_Shader;
    int32_t m_OwnerInstanceID;
    int32_t m_CustomRenderQueue;
    VeltoPropertySheet m_SavedProperties;
    VeltoStr m_ShaderKeywords;
    uint32_t m_LightmapFlags;
    mutable SharedMaterialData* m_SharedMaterialData;
    std::map<int, int> m_OverrideTags;
    Shader* m_ResolvedShader = nullptr;
    int32_t m_ResolvedShaderID = 0;
    uint32_t m_ResolvedShaderEraseCount = 0;
    // Where SetFloat found its name in the live sheet last time (the sheet checks it on use):
    // scripts mostly set the same float again.
    int m_FloatIndexHint = -1;
};
} // namespace Velto

void RegisterClass_Material();

template<class TransferFunction>
void Velto::Material::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsWriting())
        AddDefaultShaderPropertiesToSavedProperties();
    Super::Transfer(transfer);
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");
    // A safe read of a file without the map keeps the overrides as they are.
    std::map<std::string, std::string> tags;
    WriteTagMap(tags);
    transfer.Transfer(tags, "stringTagMap");
    if (transfer.IsReading())
        ReadTagMap(tags);
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}
