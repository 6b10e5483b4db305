#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeHash128.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterialData.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Runtime/Shaders/Procedural/SubstanceInput.h"

#include <string>
#include <type_traits>
#include <vector>

class ProxyTransfer;
class RemapPPtrTransfer;
class SafeBinaryRead;
class Texture2D;

// Whether textures can be generated from inputs: never in this build, which has no generation
// backend; materials show the baked data of their outputs.
bool IsSubstanceSupported();

typedef int ProceduralProcessorUsage;

// A material whose textures are the outputs of a procedural graph. This build keeps the whole
// data model (loading and saving, outputs, input values, clones, presets, visibility) and
// regenerates nothing: the generation operations return at once and the value setters keep the
// loaded values.
class ProceduralMaterial : public Velto::Material
{
    DECLARE_OBJECT_CLASS(ProceduralMaterial, Velto::Material)

    ProceduralMaterial(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ProceduralMaterial() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override { }
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass() { }
    static void PostInitializeClass() { }
    static void CleanupClass() { }

    // ---- inputs ----
    SubstanceInput* FindSubstanceInput(const std::string& name);
    const SubstanceInput* FindSubstanceInput(const std::string& name) const;
    bool HasSubstanceProperty(const std::string& name) const { return FindSubstanceInput(name) != nullptr; }
    std::vector<std::string> GetSubstanceProperties() const;
    float GetSubstanceFloat(const std::string& name) const;
    bool GetSubstanceBoolean(const std::string& name) const;
    Vector4f GetSubstanceVector(const std::string& name) const;
    ColorRGBAf GetSubstanceColor(const std::string& name) const;
    int GetSubstanceEnum(const std::string& name) const;
    Texture2D* GetSubstanceTexture(const std::string& name) const;
    bool IsSubstancePropertyCached(const std::string& name) const;
    bool HasNonVoidImageInput() const;
    ProceduralTexture* GetGeneratedTexture(const std::string& name) const;
    void* GetSubstanceHandle() const;
    bool IsProceduralInputVisible(const std::string& name) const;
    std::string GetPreset() const;
    bool SetPreset(const std::string& text);

    void CacheSubstanceProperty(const std::string& name, bool cached);
    // Without a generation backend these look the input up and keep its loaded value.
    void SetSubstanceVector(const std::string& name, const Vector4f& value);
    void SetSubstanceColor(const std::string& name, const ColorRGBAf& color);
    void SetSubstanceFloat(const std::string& name, float value);
    void SetSubstanceBoolean(const std::string& name, bool value);
    void SetSubstanceEnum(const std::string& name, int index);
    void SetSubstanceTexture(const std::string& name, Texture2D* texture);
    void SetSize(int width, int height);
    void UpdateAnimation(float time);
    void RebuildClone() { m_ProceduralData.m_Flags &= ~static_cast<uint32_t>(ProceduralMaterialData::kFlagClone); }
    // Raises the scripting invalid-operation error on a frozen material; call only where a raise
    // can unwind into a script.
    void ThrowOrWarnIfMaterialIsFrozen(const char* functionName) const;
    void SetData(const ProceduralMaterialData& data);
    ProceduralMaterial* Clone();
    void AwakeDependencies(bool unused);
    void FixAlphaSourcesUIDs();
    static bool AddSubstanceGraphData(
        SubstanceData* data, const void* bytes, size_t size, const std::vector<ProceduralMaterialData*>& materials);

    // ---- generation, empty in this build ----
    void RebuildTextures() { }
    void RebuildTexturesImmediately() { RebuildTextures(); }
    static void ReloadAll(bool unload, bool load) { (void)unload, (void)load; }
    void FreezeAndReleaseSourceData() { }
    void ClearCache() { }
    static void SetProceduralProcessorUsage(ProceduralProcessorUsage usage) { (void)usage; }
    static ProceduralProcessorUsage GetProceduralProcessorUsage() { return 0; }
    static void StopProcessing(bool wait) { (void)wait; }
    void Clean() { }

    // ---- fields ----
    ProceduralMaterialData& GetProceduralData() { return m_ProceduralData; }
    const ProceduralMaterialData& GetProceduralData() const { return m_ProceduralData; }
    const std::vector<PPtr<ProceduralTexture>>& GetTextures() const { return m_Textures; }
    std::vector<PPtr<ProceduralTexture>>& GetTextures() { return m_Textures; }
    PPtr<SubstanceArchive> GetSubstancePackagePPtr() const { return m_SubstancePackage; }
    void SetSubstancePackage(SubstanceArchive* archive) { m_SubstancePackage = archive; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    bool GetGenerateMipmaps() const { return m_GenerateMipmaps; }
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int milliseconds) { m_AnimationUpdateRate = milliseconds; }
    float GetLastAnimationTime() const { return m_LastAnimationTime; }

private:
    void ThreadedCleanup() { }

    PPtr<SubstanceArchive> m_SubstancePackage;
    int32_t m_Width;
    int32_t m_Height;
    bool m_GenerateMipmaps;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    ProceduralMaterialData m_ProceduralData;
    int32_t m_AnimationUpdateRate;
    float m_LastAnimationTime;
};

void RegisterClass_ProceduralMaterial();

template<class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    const bool safeRead = std::is_same<TransferFunction, SafeBinaryRead>::value;
    const bool typeTree = std::is_same<TransferFunction, ProxyTransfer>::value;
    const bool remap = std::is_same<TransferFunction, RemapPPtrTransfer>::value;
    transfer.SetVersion(6);
    Super::Transfer(transfer);
    if (safeRead && transfer.IsVersionSmallerOrEqual(2))
    {
        int32_t maximumSize = m_Width;
        transfer.Transfer(maximumSize, "m_MaximumSize");
        m_Width = maximumSize;
        m_Height = maximumSize;
    }
    else
    {
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
    }
    if (safeRead)
        m_GenerateMipmaps = true;
    transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
    transfer.Align();
    transfer.Transfer(m_Textures, "m_Textures");
    uint32_t& flags = m_ProceduralData.m_Flags;
    if (!remap)
    {
        transfer.Transfer(flags, "m_Flags");
        if (transfer.IsReading())
        {
            m_ProceduralData.m_LoadingBehavior
                = static_cast<int32_t>(flags & ProceduralMaterialData::kFlagLegacyLoading);
            flags = (flags
                        & ~static_cast<uint32_t>(
                            ProceduralMaterialData::kFlagTransient | ProceduralMaterialData::kFlagLegacyLoading))
                | ProceduralMaterialData::kFlagAllOutputsDirty;
        }
        else if (transfer.IsWriting() || typeTree)
        {
            // The transient bit never survives a save.
            flags &= ~static_cast<uint32_t>(ProceduralMaterialData::kFlagTransient);
        }
    }
    transfer.Transfer(m_ProceduralData.m_LoadingBehavior, "m_LoadingBehavior");
    transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
    transfer.Transfer(m_ProceduralData.m_Inputs, "m_Inputs");
    transfer.Transfer(m_ProceduralData.m_PrototypeName, "m_PrototypeName");
    if (m_ProceduralData.m_PrototypeName.empty())
        m_ProceduralData.m_PrototypeName = GetName();
    transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
    transfer.Transfer(m_ProceduralData.m_Hash, "m_Hash");
}
