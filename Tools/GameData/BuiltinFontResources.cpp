#include "Tools/GameData/BuiltinFontResources.h"

#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataWriter/FontShader.h"
#include "Tools/DataWriter/SerializedFileWriter.h"
#include "Tools/DataWriter/StoredMaterial.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace
{
const long long kFontMaterialFileID = 10100;
const long long kFontShaderFileID = 10101;
const long long kFontFileID = 10102;
const long long kFontTextureFileID = 10103;
const char kBuiltinFontFile[] = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// Font (class 128) as a file stores it at version 4: a dynamic font keeps no characters.
struct StoredDynamicFont
{
    DECLARE_SERIALIZE(Font)
    VeltoStr m_Name;
    StoredReference m_DefaultMaterial;
    StoredReference m_Texture;
    std::vector<char> m_FontData;
    std::vector<VeltoStr> m_FontNames;
    float m_FontSize = 16.0f;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(4);
        int asciiStartOffset = 0;
        float tracking = 1.0f;
        float lineSpacing = 0.1f;
        int characterSpacing = 1;
        int characterPadding = 0;
        int convertCase = -2;
        int characterRects = 0;
        int kerningValues = 0;
        float pixelScale = 0.1f;
        float ascent = 0.0f;
        unsigned defaultStyle = 0;
        int fallbackFonts = 0;
        int renderingMode = 0;
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(asciiStartOffset, "m_AsciiStartOffset");
        transfer.Transfer(tracking, "m_Tracking");
        transfer.Transfer(lineSpacing, "m_LineSpacing");
        transfer.Transfer(characterSpacing, "m_CharacterSpacing");
        transfer.Transfer(characterPadding, "m_CharacterPadding");
        transfer.Transfer(convertCase, "m_ConvertCase");
        transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
        transfer.Transfer(characterRects, "m_CharacterRects");
        transfer.Transfer(m_Texture, "m_Texture");
        transfer.Transfer(kerningValues, "m_KerningValues");
        transfer.Transfer(pixelScale, "m_PixelScale");
        transfer.Align();
        transfer.Transfer(m_FontData, "m_FontData");
        transfer.Align();
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(ascent, "m_Ascent");
        transfer.Transfer(defaultStyle, "m_DefaultStyle");
        transfer.Transfer(m_FontNames, "m_FontNames");
        transfer.Transfer(fallbackFonts, "m_FallbackFonts");
        transfer.Align();
        transfer.Transfer(renderingMode, "m_FontRenderingMode");
    }
};
} // namespace

bool AddBuiltinFontResources(SerializedFileWriter& writer)
{
    std::ifstream file(kBuiltinFontFile, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty())
    {
        std::fprintf(stderr, "The built-in font needs %s (Debian's fonts-liberation2).\n", kBuiltinFontFile);
        return false;
    }
    ShaderDataWriter::StoredShader shader = FontShader::MakeFontShader();
    writer.AddObject(kFontShaderFileID, kClassIDShader, shader, "Shader");

    StoredMaterial material;
    material.m_Name = "Font Material";
    material.m_Shader = StoredReference(0, kFontShaderFileID);
    StoredTexEnv atlas;
    atlas.m_Texture = StoredReference(0, kFontTextureFileID);
    material.m_SavedProperties.m_TexEnvs.push_back(std::make_pair(StoredPropertyName("_MainTex"), atlas));
    writer.AddObject(kFontMaterialFileID, kClassIDMaterial, material, "Material");

    // The atlas is rebuilt when the font loads; the file keeps an empty one of its first size.
    Texture2D* texture = static_cast<Texture2D*>(
        Object::Produce(Texture2D::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault));
    texture->Reset();
    texture->InitTexture(256, 256, kTexFormatAlpha8, 0);
    texture->SetName("Font Texture");
    writer.AddObject(kFontTextureFileID, kClassIDTexture2D, *texture, "Texture2D");
    DestroySingleObject(texture);

    StoredDynamicFont font;
    font.m_Name = "Arial";
    font.m_DefaultMaterial = StoredReference(0, kFontMaterialFileID);
    font.m_Texture = StoredReference(0, kFontTextureFileID);
    font.m_FontData = std::move(bytes);
    font.m_FontNames.push_back("Arial");
    writer.AddObject(kFontFileID, kClassIDFont, font, "Font");
    return true;
}
