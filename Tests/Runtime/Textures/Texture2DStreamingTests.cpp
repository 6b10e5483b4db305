#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureUploadHooks.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/GfxDevice/AsyncUploadManager.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SharedTextureData.h"
#include "Runtime/GfxDevice/TextureFormat.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Loading/LoadingTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tests/Runtime/Textures/TextureClassForTests.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A recording device installed for the test, the texture class set up, and the state both change
// put back afterwards.
struct StreamingTextureDevice
{
    StreamingTextureDevice()
    {
        InitializeBuiltinShaderParamNames();
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&device);
        m_TextureClass.reset(new TextureClassForTests());
    }
    ~StreamingTextureDevice()
    {
        m_TextureClass.reset();
        SetGfxDevice(m_Previous);
    }

    std::vector<std::string> Uploads() const
    {
        std::vector<std::string> uploads;
        for (const std::string& call : device.GetCalls())
            if (call.rfind("UploadTexture2D(", 0) == 0)
                uploads.push_back(call);
        return uploads;
    }

    RecordingGfxDevice device;
    GfxDevice* m_Previous = nullptr;
    std::unique_ptr<TextureClassForTests> m_TextureClass;
};

std::string UploadCall(TextureID id, int bytes, int width, int height, int format, int mips, unsigned flags)
{
    char text[200];
    snprintf(text, sizeof text, "UploadTexture2D(%u, 2, %d, %d, %d, %d, %d, %u, 0, 0)", id, bytes, width, height,
        format, mips, flags);
    return text;
}

template<class TextureType = Texture2D>
TextureType* NewTexture()
{
    TextureType* texture = VELTO_NEW(TextureType, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    return texture;
}

// Streamed textures read through the upload manager's ring from a companion file of the folder.
class Texture2DStreamingTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        m_Device.reset(new StreamingTextureDevice());
        InitializeAsyncReadManager();
        AsyncUploadManager::StaticInitialize();
    }
    void TearDown() override
    {
        for (Texture2D* texture : m_Textures)
            DestroySingleObject(texture);
        AsyncUploadManager::StaticDestroy();
        CleanupAsyncReadManager();
        m_Device.reset();
        TemporaryFolderTest::TearDown();
    }

    // A non-readable texture whose pixels (bytes 0, 1, 2, ...) lie behind a 100-byte header of the
    // companion file, written and read back as a file holds it.
    template<class TextureType = Texture2D>
    TextureType& ReadStreamed(int width, int height, TextureFormat format)
    {
        TextureType* source = NewTexture<TextureType>();
        m_Textures.push_back(source);
        EXPECT_TRUE(source->InitTexture(width, height, format, 0, 1, 1, 0));
        const int size
            = source->GetSharedTextureData()->GetImageSize() * source->GetSharedTextureData()->GetImageCount();
        std::vector<uint8_t> file(100 + size);
        for (size_t i = 0; i < file.size(); ++i)
            file[i] = static_cast<uint8_t>(i >= 100 ? i - 100 : 0xEE);
        const std::string path = Path("texture.resS");
        FILE* out = fopen(path.c_str(), "wb");
        EXPECT_NE(nullptr, out);
        fwrite(file.data(), 1, file.size(), out);
        fclose(out);
        StreamingInfo stream;
        stream.offset = 100;
        stream.size = static_cast<uint32_t>(size);
        stream.path = path.c_str();
        source->SetStreamData(stream);
        source->SetIsReadable(false);
        const dynamic_array<uint8_t> bytes = WriteObjectStream(*source);

        TextureType* copy = NewTexture<TextureType>();
        m_Textures.push_back(copy);
        EXPECT_TRUE(ReadObjectStream(*copy, bytes));
        return *copy;
    }

    std::unique_ptr<StreamingTextureDevice> m_Device;
    std::vector<Texture2D*> m_Textures;
};
} // namespace

TEST_F(Texture2DStreamingTest, StreamedPixelsUploadThroughTheManagerAndLeaveNoCopy)
{
    Texture2D& texture = ReadStreamed(16, 8, kTexFormatRGBA32);
    ASSERT_NE(nullptr, texture.GetSharedTextureData());
    EXPECT_EQ(0u, texture.GetSharedTextureData()->GetDataSize()) << "no inline pixels, no buffer";
    m_Device->device.ClearCalls();
    texture.AwakeFromLoadThreaded();
    EXPECT_TRUE(texture.GetAsyncFence().instruction != nullptr);
    texture.AwakeFromLoad(static_cast<AwakeFromLoadMode>(kDidLoadFromDisk | kDidLoadThreaded));
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(texture.GetAsyncFence()));
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(AsyncUploadManager::GetAsyncFence(&texture)));
    ASSERT_EQ(1u, m_Device->Uploads().size());
    EXPECT_EQ(UploadCall(texture.GetTextureID(), 512, 16, 8, kTexFormatRGBA32, 1, 3), m_Device->Uploads()[0]);
    EXPECT_EQ(nullptr, texture.GetSharedTextureData());
    EXPECT_EQ(&texture, Texture::TextureIDMapFind(texture.GetTextureID()));
    EXPECT_FLOAT_EQ(1.0f / 16, texture.GetTexelSizeX());
}

TEST_F(Texture2DStreamingTest, AStreamedCubeUploadsItsSixFacesThroughTheTextureLayersCubeHookClamped)
{
    InstallTextureUploadHooks();
    Cubemap& cube = ReadStreamed<Cubemap>(4, 4, kTexFormatRGBA32);
    cube.GetSettings().m_WrapMode = kTexWrapRepeat;
    m_Device->device.ClearCalls();
    cube.AwakeFromLoadThreaded();
    cube.AwakeFromLoad(static_cast<AwakeFromLoadMode>(kDidLoadFromDisk | kDidLoadThreaded));
    RemoveTextureUploadHooks();
    std::vector<std::string> uploads;
    for (const std::string& call : m_Device->device.GetCalls())
        if (call.rfind("UploadTextureCube(", 0) == 0)
            uploads.push_back(call);
    char expected[100];
    snprintf(expected, sizeof expected, "UploadTextureCube(%u, 384, 64, 4, 4, 1, 3, 0)", cube.GetTextureID());
    EXPECT_EQ(std::vector<std::string> { expected }, uploads);
    EXPECT_TRUE(m_Device->Uploads().empty());
    EXPECT_EQ(kTexWrapClamp, cube.GetSettings().m_WrapMode);
}

TEST_F(Texture2DStreamingTest, AStreamedSizeTheDeviceRefusesUploadsScaledAndPaddedCopies)
{
    GetGraphicsCaps().npot = 0;
    Texture2D& texture = ReadStreamed(100, 60, kTexFormatRGBA32);
    m_Device->device.ClearCalls();
    texture.AwakeFromLoadThreaded();
    texture.AwakeFromLoad(static_cast<AwakeFromLoadMode>(kDidLoadFromDisk | kDidLoadThreaded));
    ASSERT_EQ(2u, m_Device->Uploads().size());
    EXPECT_EQ(
        UploadCall(texture.GetTextureID(), 128 * 64 * 4, 128, 64, kTexFormatRGBA32, 1, 3), m_Device->Uploads()[0]);
    EXPECT_TRUE(texture.HasUnscaledTexture());
    EXPECT_EQ(UploadCall(texture.GetUnscaledTextureID(), 128 * 64 * 4, 128, 64, kTexFormatRGBA32, 1, 3),
        m_Device->Uploads()[1]);
    EXPECT_EQ(&texture, Texture::TextureIDMapFind(texture.GetUnscaledTextureID()));
}

TEST_F(Texture2DStreamingTest, WithoutAnUploadManagerAStreamedTextureStaysWithoutDeviceData)
{
    AsyncUploadManager::StaticDestroy();
    Texture2D& texture = ReadStreamed(16, 8, kTexFormatRGBA32);
    m_Device->device.ClearCalls();
    texture.AwakeFromLoadThreaded();
    texture.AwakeFromLoad(static_cast<AwakeFromLoadMode>(kDidLoadFromDisk | kDidLoadThreaded));
    EXPECT_TRUE(m_Device->Uploads().empty());
    EXPECT_EQ(nullptr, texture.GetSharedTextureData());
    AsyncUploadManager::StaticInitialize();
}

TEST(StreamedTextureCopiesTest, TheConversionHookPadsAndScalesTheReadData)
{
    StreamingTextureDevice device;
    const AsyncUploadTextureHooks& hooks = GetAsyncUploadTextureHooks();
    ASSERT_NE(nullptr, hooks.convert);
    EXPECT_EQ(2, hooks.bytesForOnePixel(kTexFormatRGB565));
    // A 2 x 1 Alpha8 image into a padded and a scaled 4 x 2 copy.
    uint8_t read[3] = { 10, 200, 0 };
    uint8_t padded[4 * 2 + 1] = {};
    uint8_t scaled[4 * 2 + 1] = {};
    FileTextureUploadInstruction instruction;
    instruction.readData = read;
    instruction.imageSize = 2;
    instruction.imageCount = 1;
    instruction.dataWidth = 2;
    instruction.dataHeight = 1;
    instruction.format = kTexFormatAlpha8;
    instruction.SetField(FileTextureUploadInstruction::kMipCountShift, FileTextureUploadInstruction::kMipCountMask, 1);
    for (TextureData* target : { &instruction.targetA, &instruction.targetB })
    {
        target->width = 4;
        target->height = 2;
        target->imageSize = 8;
        target->imageCount = 1;
        target->format = kTexFormatAlpha8;
        target->mipCount = 1;
    }
    instruction.targetA.data = padded;
    instruction.targetB.data = scaled;
    hooks.convert(instruction);
    EXPECT_EQ(10, padded[0]);
    EXPECT_EQ(200, padded[1]);
    EXPECT_EQ(200, padded[2]) << "the border repeats the last column";
    EXPECT_EQ(10, padded[4]) << "and the last row";
    // The scaled copy rises from the first source value to the second along each row.
    EXPECT_GE(scaled[0], 10);
    EXPECT_LT(scaled[0], scaled[3]);
    EXPECT_LE(scaled[3], 200);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(scaled[x], scaled[4 + x]) << "both rows sample the one source row";
}

namespace
{
Object* ProduceRealTexture2D(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return VELTO_NEW(Texture2D, label)(label, mode);
}

// A texture stored in a file the persistent manager reads, on a recording device. The class id
// produces the real texture for the test, whatever stands in for it elsewhere.
class Texture2DReloadTest : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        PersistentManagerTest::SetUp();
        m_Device.reset(new StreamingTextureDevice());
        Object::RTTI* rtti = Object::ClassIDToRTTI(kClassIDTexture2D);
        m_PreviousFactory = rtti->factory;
        rtti->factory = &ProduceRealTexture2D;
    }
    void TearDown() override
    {
        UnloadFileObjects();
        Object::ClassIDToRTTI(kClassIDTexture2D)->factory = m_PreviousFactory;
        m_Device.reset();
        PersistentManagerTest::TearDown();
    }

    std::unique_ptr<StreamingTextureDevice> m_Device;
    Object::FactoryFunction* m_PreviousFactory = nullptr;
};
} // namespace

TEST_F(Texture2DReloadTest, ANonReadableTextureReadsItsPixelsAgainAndKeepsItsSettings)
{
    std::string path;
    {
        Texture2D* stored = NewTexture();
        ASSERT_TRUE(stored->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 1, 0));
        stored->SetIsReadable(false);
        SerializedFileWriter writer;
        writer.SetTypeTreesEnabled(false);
        writer.AddObject(1, kClassIDTexture2D, *stored, "Texture2D");
        path = WriteFile("textures", writer.Build());
        DestroySingleObject(stored);
    }
    Texture2D* texture = dynamic_cast<Texture2D*>(
        InstanceIDToObject(Manager().GetInstanceIDFromPathAndFileID(VeltoStr(path.c_str()), 1)));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(nullptr, texture->GetSharedTextureData()) << "the upload dropped the pixels";
    texture->SetFilterMode(kTexFilterNearest);

    m_Device->device.ClearCalls();
    texture->UploadToGfxDevice();
    ASSERT_EQ(1u, m_Device->Uploads().size());
    EXPECT_EQ(UploadCall(texture->GetTextureID(), 256, 8, 8, kTexFormatRGBA32, 1, 3), m_Device->Uploads()[0]);
    EXPECT_EQ(kTexFilterNearest, texture->GetSettings().m_FilterMode);
    EXPECT_EQ(nullptr, texture->GetSharedTextureData());
}

TEST_F(Texture2DReloadTest, ATextureMadeInCodeHasNoFileToReloadFrom)
{
    Texture2D* texture = NewTexture();
    ASSERT_TRUE(texture->InitTexture(8, 8, kTexFormatRGBA32, 0, 1, 1, 0));
    texture->SetIsReadable(false);
    texture->UploadTexture(false);
    ASSERT_EQ(nullptr, texture->GetSharedTextureData());
    m_Device->device.ClearCalls();
    ConsoleCapture console;
    texture->UploadToGfxDevice();
    EXPECT_TRUE(m_Device->Uploads().empty());
    EXPECT_TRUE(console.Logged(kNothingLogged));
    DestroySingleObject(texture);
}
