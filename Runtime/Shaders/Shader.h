#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class ShaderPropertySheet;

namespace RavidoDev
{
class IntShader;
class Pass;
} // namespace RavidoDev

// A shader asset: RavidoDev text, an LZ4 block of compiled programs and the shaders the text
// names. Loading decompresses the block, parses the text into the runtime model and drops the
// block; a text that yields nothing usable shares the built-in error shader's model.
class Shader : public TextAsset
{
    DECLARE_OBJECT_CLASS(Shader, TextAsset)

    Shader(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Shader() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    const char* GetName() const override { return m_ParsedName.c_str(); }
    DECLARE_OBJECT_SERIALIZE()
    using TextAsset::SetScript;
    // Replaces the text and parses it again; true when the shader ends with a model of its own.
    bool SetScript(const VeltoStr& text) override;
    const VeltoStr& GetScriptClassName() const override { return m_ParsedName; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Parse();
    void PostLoad();
    void ParseAndPostLoad();
    bool GetBlobData(unsigned index, const uint8_t*& data, unsigned& length) const;
    // Whether the shader has a runtime model of its own.
    bool IsSupported() const;
    int GetActiveSubShaderIndex() const;
    RavidoDev::IntShader* GetRuntimeShader() const { return m_Runtime; }
    RavidoDev::Pass* GetShadowCasterPass() const { return m_ShadowCasterPass; }
    int GetShadowCasterPassIndex() const { return m_ShadowCasterPassIndex; }
    bool NeedsParsing() const { return m_NeedsParsing; }
    const std::vector<PPtr<Shader>>& GetDependencies() const { return m_Dependencies; }
    std::vector<PPtr<Shader>>& GetDependencies() { return m_Dependencies; }
    bool IsBaked() const { return m_ShaderIsBaked; }
    const dynamic_array<uint8_t>& GetDecompressedBlob() const
    {
        DecodePendingBlob();
        return m_Blob;
    }

    // Reported by pass set-up when a pass had to fall back on the error shader's programs; the
    // frame's repair strips or replaces such shaders.
    static void MarkShaderStateNotSupported(const Shader* shader);
    static void MarkShaderHasErrors(const Shader* shader);
    static void HandleShadersWithErrors();

    // The built-in error shader (null when the built-in resources lack it).
    static Shader* GetDefault();
    static RavidoDev::IntShader* GetDefaultRuntimeShader();
    static void LoadDefaultShaders();
    static Shader* GetScreenClearShader();
    // Makes the built-in clear shader answer clearing by drawing (graphics start-up).
    static void InstallScreenClearShader();
    static void DeleteDefaultRavidoDevShader();

private:
    void ThreadedCleanup();
    void DestroyRuntimeShader();
    void FindShadowCasterPass();
    // Takes the LZ4 block as read; keeps nothing when it does not decode whole or its table
    // points outside it. On the null device the block is kept as read and decoded only when an
    // entry is asked for: nothing compiles there, and the parse does not read the entries.
    void ReleaseBlob();
    void DecompressBlob(const dynamic_array<uint8_t>& compressed, uint32_t decompressedSize);
    void DecodeBlob(const dynamic_array<uint8_t>& compressed, uint32_t decompressedSize) const;
    void DecodePendingBlob() const;

    RavidoDev::IntShader* m_Runtime;
    RavidoDev::Pass* m_ShadowCasterPass;
    int32_t m_ShadowCasterPassIndex;
    VeltoStr m_ParsedName;
    // Decoded on first use, so reading an entry may fill them.
    mutable dynamic_array<uint8_t> m_Blob;
    mutable dynamic_array<uint8_t> m_PendingBlob;
    mutable uint32_t m_PendingBlobSize;
    std::vector<PPtr<Shader>> m_Dependencies;
    bool m_ShaderIsBaked;
    bool m_NeedsParsing;
    // The runtime model is the error shader's, shared and never freed here.
    bool m_SharesDefaultModel;
};

// The shader of a declared name for linking: a baked shader looks among its recorded
// dependencies (also under a shader's former name), an unbaked one asks the script mapper and
// records a newly found shader as a dependency; either parses what it finds as needed without
// changing the last parsed name.
Shader* FindRavidoDevShader(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool isBaked);

// Stops the shaders' process-wide state: the default model goes.
void CleanupShaders();

void RegisterClass_Shader();

template<class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    uint32_t decompressedSize = 0;
    transfer.Transfer(decompressedSize, "decompressedSize");
    dynamic_array<uint8_t> compressed(kMemTempAlloc);
    transfer.Transfer(compressed, "m_SubProgramBlob");
    transfer.Align();
    if (transfer.IsReading())
        DecompressBlob(compressed, decompressedSize);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    // A written shader carries no compiled programs: it is always taken as baked.
    bool baked = transfer.IsWriting() ? true : m_ShaderIsBaked;
    transfer.Transfer(baked, "m_ShaderIsBaked");
    transfer.Align();
    if (transfer.IsReading())
    {
        m_ShaderIsBaked = baked;
        // New text was read: the model made from the old one (or the error shader's, which a shader
        // made after it starts with) no longer describes it.
        m_NeedsParsing = true;
    }
}
