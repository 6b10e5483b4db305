// Every reader against damaged copies of a good file: each byte flip or cut gives an asset or an
// error naming the file, never a crash, and a failed read leaves nothing made.
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tools/DataWriter/AudioClipWriter.h"
#include "Tools/DataWriter/ImageFileWriter.h"
#include "Tools/GameData/Import/AssetImport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
class DamagedAssetImportTest : public TemporaryFolderTest
{
};
} // namespace

TEST_F(DamagedAssetImportTest, FlippedAndCutBytesGiveAnAssetOrAnErrorNamingTheFile)
{
    const imagefiles::Pixels pattern = imagefiles::TestPattern(16, 16, true);
    struct Case
    {
        const char* name;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        { "image.png", imagefiles::WritePng(pattern) },
        { "image.jpg", imagefiles::WriteJpeg(pattern) },
        { "image.tga", imagefiles::WriteTga(pattern) },
        { "tone.wav", audioclips::WriteToneFile("wav", 1, 8000, 0.05f) },
        { "tone.ogg", audioclips::WriteToneFile("ogg", 1, 8000, 0.05f) },
        { "tone.mp3", audioclips::WriteToneFile("mp3", 1, 8000, 0.05f) },
    };
    const size_t before = Object::GetLoadedObjectCount();
    uint32_t state = 20261219u;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        const std::string path = Path(c.name);
        for (int attempt = 0; attempt < 48; ++attempt)
        {
            std::vector<unsigned char> damaged = c.bytes;
            state = state * 1664525u + 1013904223u;
            const size_t at = (state >> 8) % damaged.size();
            if (attempt % 4 == 3)
                damaged.resize(at); // cut short
            else
                damaged[at] ^= static_cast<unsigned char>(1u << (state % 8)); // in the headers, mostly
            if (attempt % 4 == 0)
                damaged[(state >> 3) % std::min<size_t>(damaged.size(), 64)] ^= 0xFF;
            WriteText(path, std::string(damaged.begin(), damaged.end()));
            ImportedAsset asset;
            std::string error;
            const bool imported = ImportAsset(path, AssetImportSettings(), asset, error);
            if (imported)
                EXPECT_EQ(1u, asset.objects.size()) << "attempt " << attempt;
            else
            {
                EXPECT_EQ(0u, error.find(path + ": ")) << "attempt " << attempt << ": " << error;
                EXPECT_TRUE(asset.objects.empty() && asset.companionData.empty()) << "attempt " << attempt;
            }
            for (Object* object : asset.objects)
                DestroySingleObject(object);
        }
    }
    EXPECT_EQ(before, Object::GetLoadedObjectCount());
}
