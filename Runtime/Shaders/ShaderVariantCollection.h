#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The shader variants a game wants compiled before their first draw: per shader, pairs of pass
// type (a pass light mode, 0 to 11) and keywords. Warming draws each once off screen.
class ShaderVariantCollection : public NamedObject
{
    DECLARE_OBJECT_CLASS(ShaderVariantCollection, NamedObject)

    struct VariantInfo
    {
        DECLARE_SERIALIZE(VariantInfo)
        ShaderKeywordSet keywords;
        int32_t passType = 0;

        // By pass type, then by the keyword words as unsigned values from the last word.
        bool operator<(const VariantInfo& other) const;
        bool operator==(const VariantInfo& other) const
        {
            return passType == other.passType && keywords == other.keywords;
        }
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    struct ShaderInfo
    {
        DECLARE_SERIALIZE(ShaderInfo)
        // Sorted, without duplicates.
        std::vector<VariantInfo> variants;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(variants, "variants");
        }
    };

    typedef std::map<PPtr<Shader>, ShaderInfo> ShaderMap;

    ShaderVariantCollection(MemLabelIdentifier label, ObjectCreationMode mode);
    ~ShaderVariantCollection() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Shaders, "m_Shaders");
    }

    // A null shader or a pass type outside 0 to 11 answers false and changes nothing.
    bool AddVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords);
    bool RemoveVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords);
    bool ContainsVariant(Shader* shader, int passType, const ShaderKeywordSet& keywords) const;
    // Keywords as scripts give them: each trimmed of blanks and tabs, empty ones skipped.
    static ShaderKeywordSet KeywordsFromNames(const std::vector<std::string>& names);
    bool AddVariant(Shader* shader, int passType, const std::vector<std::string>& names)
    {
        return AddVariant(shader, passType, KeywordsFromNames(names));
    }
    bool RemoveVariant(Shader* shader, int passType, const std::vector<std::string>& names)
    {
        return RemoveVariant(shader, passType, KeywordsFromNames(names));
    }
    bool ContainsVariant(Shader* shader, int passType, const std::vector<std::string>& names) const
    {
        return ContainsVariant(shader, passType, KeywordsFromNames(names));
    }

    int GetShaderCount() const { return int(m_Shaders.size()); }
    int GetVariantCount() const;
    void ClearVariants();
    bool IsWarmedUp() const { return m_WarmedUp; }
    // Draws each variant once, at most once until the collection changes.
    void WarmupShaders();
    const ShaderMap& GetShaders() const { return m_Shaders; }

private:
    ShaderMap m_Shaders;
    bool m_WarmedUp;
};

// Draws every variant of every loaded shader once and prints how long it took (nothing on the
// null device).
void WarmupAllShaders();

ShaderVariantCollection* CreateShaderVariantCollection();
void RegisterClass_ShaderVariantCollection();

template<class TransferFunction>
void ShaderVariantCollection::VariantInfo::Transfer(TransferFunction& transfer)
{
    VeltoStr text;
    if (!transfer.IsReading())
        keywords::KeywordSetToString(keywords, text);
    transfer.Transfer(text, "keywords");
    transfer.Align();
    if (transfer.IsReading())
    {
        keywords.Reset();
        keywords::StringToKeywordSet(text, keywords);
    }
    transfer.Transfer(passType, "passType");
}
