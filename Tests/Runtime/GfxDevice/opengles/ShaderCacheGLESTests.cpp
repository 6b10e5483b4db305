#include "Runtime/Core/Hash/MD5.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengles/ShaderCacheGLES.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Helpers/TemporaryFolderTest.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESProgramTestFixture.h"

#include <cstring>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class ShaderCacheGLESTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        ResetShaderCachePathGLES();
    }
    void TearDown() override { ResetShaderCachePathGLES(); }

    std::string CacheFolder() const { return Folder() + "/VeltoShaderCache/"; }
    std::string VersionFile() const { return CacheFolder() + "version"; }
    // A new process: the path is forgotten and the folder validated again.
    void Restart(const std::string& operatingSystem)
    {
        ResetShaderCachePathGLES();
        InitShaderCacheGLES(Folder(), operatingSystem);
    }
};

TEST_F(ShaderCacheGLESTest, VersionFileIsTwentyBytesOfFormatAndDigest)
{
    InitShaderCacheGLES(Folder(), "Linux 6.1");
    EXPECT_EQ(CacheFolder(), GetShaderCachePathGLES());
    const std::string version = ReadText(VersionFile());
    ASSERT_EQ(20u, version.size());
    EXPECT_EQ(std::string("\x01\x00\x00\x00", 4), version.substr(0, 4));
    const char hashed[] = "5.3.4z4\0Linux 6.1";
    unsigned char digest[16];
    velto::md5(reinterpret_cast<const unsigned char*>(hashed), sizeof(hashed) - 1, digest);
    EXPECT_EQ(0, memcmp(digest, version.data() + 4, 16));
}

TEST_F(ShaderCacheGLESTest, EntryNameIsTheDigestOfTheStageTexts)
{
    char name[33];
    GetCachedBinaryName("v", "f", nullptr, nullptr, nullptr, name);
    EXPECT_STREQ("6abe33f215bcc63cbd8f92c19e7cd537", name);
    char withGeometry[33];
    GetCachedBinaryName("v", "f", "g", nullptr, nullptr, withGeometry);
    EXPECT_STRNE(name, withGeometry);
}

TEST_F(ShaderCacheGLESTest, AChangedRecordEmptiesTheFolder)
{
    struct Case
    {
        const char* what;
        std::string versionFile;
        const char* operatingSystem;
        bool kept;
    };
    uint8_t valid[20];
    BuildShaderCacheVersionRecord("OS 1", valid);
    const std::string record(reinterpret_cast<const char*>(valid), 20);
    const Case cases[] = {
        { "the same record", record, "OS 1", true },
        { "19 bytes", record.substr(0, 19), "OS 1", false },
        { "another operating system", record, "OS 2", false },
        { "another format word", std::string("\x02", 1) + record.substr(1), "OS 1", false },
        { "no version file", "", "OS 1", false },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.what);
        Restart("OS 1");
        WriteText(CacheFolder() + "0123456789abcdef0123456789abcdef", "entry");
        if (row.versionFile.empty())
            TemporaryFolderTest::WriteText(VersionFile(), ""), remove(VersionFile().c_str());
        else
            WriteText(VersionFile(), row.versionFile);
        Restart(row.operatingSystem);
        EXPECT_EQ(row.kept, Exists(CacheFolder() + "0123456789abcdef0123456789abcdef"));
        EXPECT_EQ(20u, ReadText(VersionFile()).size());
    }
}

TEST_F(ShaderCacheGLESTest, ClearLeavesAnEmptyFolder)
{
    InitShaderCacheGLES(Folder(), "OS");
    ClearShaderCacheGLES();
    EXPECT_TRUE(Exists(CacheFolder()));
    EXPECT_FALSE(Exists(VersionFile()));
}

TEST_F(ShaderCacheGLESTest, ShortEntriesReadAsTooShort)
{
    struct Case
    {
        std::string bytes;
        CachedProgramRead expected;
    };
    const Case cases[] = { { "", kCachedProgramTooShort }, { "abc", kCachedProgramTooShort },
        { "abcd", kCachedProgramTooShort }, { "abcde", kCachedProgramFound } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.bytes.size());
        WriteText(Path("entry"), row.bytes);
        CachedProgramBinary entry;
        EXPECT_EQ(row.expected, ReadCachedProgramBinary(Path("entry"), entry));
    }
    CachedProgramBinary entry;
    EXPECT_EQ(kCachedProgramMissing, ReadCachedProgramBinary(Path("none"), entry));
}

// A full disk (bytes beside the entry go to a device that is always full) or a folder that cannot be
// written leaves an entry as it was, never empty or cut, and the log says why.
TEST_F(ShaderCacheGLESTest, AnEntryThatCannotBeWrittenKeepsItsOldBytesAndSaysWhy)
{
    struct Case
    {
        const char* what;
        bool previous;
        bool fullDisk;
        const char* reason;
    };
    const Case cases[] = {
        { "a full disk over an old entry", true, true, "No space left on device" },
        { "a full disk and no entry", false, true, "No space left on device" },
        { "a file where the folder belongs", false, false, "Not a directory" },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.what);
        const std::string entry = row.fullDisk ? Path("entry") : Path("blocker/entry");
        remove(entry.c_str());
        if (!row.fullDisk)
            WriteText(Path("blocker"), "a file");
        if (row.previous)
            WriteText(entry, "OLD!binary");
        if (row.fullDisk)
        {
            ASSERT_EQ(0, symlink("/dev/full", (entry + ".tmp").c_str()));
        }
        ConsoleCapture console;
        EXPECT_FALSE(WriteCachedProgramBinary(entry, 7, "new binary", 10));
        EXPECT_TRUE(console.Logged(("Unable to write the shader cache file '" + entry + "': " + row.reason).c_str()));
        EXPECT_EQ(row.previous, Exists(entry));
        if (row.previous)
        {
            EXPECT_EQ("OLD!binary", ReadText(entry));
        }
        EXPECT_FALSE(Exists(entry + ".tmp"));
    }
    // Written when it can be: the format word, then the binary.
    EXPECT_TRUE(WriteCachedProgramBinary(Path("entry"), 0x64636261, "xyz", 3));
    EXPECT_EQ("abcdxyz", ReadText(Path("entry")));
}

// The version file the same way: one that cannot be written is left out (here a file holds the name
// of the cache root), so the next start empties the folder.
TEST_F(ShaderCacheGLESTest, AVersionFileThatCannotBeWrittenSaysWhy)
{
    WriteText(Path("blocker"), "a file");
    ConsoleCapture console;
    InitShaderCacheGLES(Path("blocker"), "OS");
    const std::string version = Path("blocker") + "/VeltoShaderCache/version";
    EXPECT_TRUE(console.Contains("Unable to write the shader cache file '" + version + "': Not a directory"))
        << console.Get();
    EXPECT_FALSE(Exists(version));
}

// Programs through the cache on the system's driver.
class ProgramBinaryCacheGLESTest : public GLESProgramTest
{
protected:
    void SetUp() override
    {
        GLESProgramTest::SetUp();
        if (IsSkipped())
            return;
        Start(kGfxLevelES3);
        if (!Caps().gles.hasProgramBinaryCache)
            GTEST_SKIP() << "the driver keeps no program binaries";
        ASSERT_TRUE(m_Folder.IsMade());
        if (!FileSystemIsMounted())
            FileSystem::Start();
        ResetShaderCachePathGLES();
        InitShaderCacheGLES(m_Folder.Path(), "OS");
    }
    void TearDown() override
    {
        ResetShaderCachePathGLES();
        GLESProgramTest::TearDown();
    }

    std::string EntryPath(const char* source = kSource) const
    {
        const GlslStageSources stages = SplitGLSLStages(source);
        char name[33];
        GetCachedBinaryName(stages.vertex.c_str(), stages.fragment.c_str(), nullptr, nullptr, nullptr, name);
        return GetShaderCachePathGLES() + name;
    }
    std::string ReadEntry(const char* source = kSource) const
    {
        std::string text;
        ReadStringFromFile(&text, EntryPath(source));
        return text;
    }
    // A second device's program of the same text.
    std::unique_ptr<GlslGpuProgramGLES> CompileAgain(const char* source = kSource)
    {
        CreateGpuProgramOutput again;
        return CompileAgain(source, again);
    }
    std::unique_ptr<GlslGpuProgramGLES> CompileAgain(const char* source, CreateGpuProgramOutput& made)
    {
        return std::unique_ptr<GlslGpuProgramGLES>(new GlslGpuProgramGLES(kShaderGpuProgramGLES, source, made));
    }
    // The program's binary as the cache stores it: its format word, then its bytes.
    std::string EntryOf(unsigned linked)
    {
        GLint length = 0;
        api.glGetProgramiv(linked, GL_PROGRAM_BINARY_LENGTH, &length);
        std::string entry(static_cast<size_t>(length) + 4, '\0');
        GLenum format = 0;
        api.glGetProgramBinary(linked, length, nullptr, &format, &entry[4]);
        memcpy(&entry[0], &format, 4);
        return entry;
    }

    static constexpr const char* kSource = "#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
                                           "void main() { gl_Position = _glesVertex; }\n#endif\n"
                                           "#ifdef FRAGMENT\nuniform lowp vec4 _Color;\n"
                                           "void main() { gl_FragColor = _Color; }\n#endif\n";
    // A billboard's inputs: the tangent takes the first vertex component the fixed inputs leave free.
    static constexpr const char* kTangentSource
        = "#ifdef VERTEX\nattribute vec4 _glesVertex;\nattribute vec4 _glesColor;\n"
          "attribute vec4 _glesMultiTexCoord0;\nattribute vec4 _glesTANGENT;\nvarying vec4 xlv_COLOR;\n"
          "void main() { gl_Position = _glesVertex + _glesTANGENT; xlv_COLOR = _glesColor * _glesMultiTexCoord0; }\n"
          "#endif\n#ifdef FRAGMENT\nvarying lowp vec4 xlv_COLOR;\nvoid main() { gl_FragColor = xlv_COLOR; }\n#endif\n";
    TemporaryFolder m_Folder { "shadercache" };
};

TEST_F(ProgramBinaryCacheGLESTest, ASecondProgramLinksFromItsEntry)
{
    GlslGpuProgramGLES& first = Compile(kSource);
    ASSERT_TRUE(first.IsSupported());
    EXPECT_FALSE(first.WasLoadedFromCache());
    const std::string entry = ReadEntry();
    ASSERT_GT(entry.size(), 4u);
    GLint format = 0;
    api.glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, &format);
    uint32_t stored = 0;
    memcpy(&stored, entry.data(), 4);
    EXPECT_EQ(static_cast<uint32_t>(format), stored);

    std::unique_ptr<GlslGpuProgramGLES> second = CompileAgain();
    EXPECT_TRUE(second->IsSupported());
    EXPECT_TRUE(second->WasLoadedFromCache());
    EXPECT_EQ(0, api.glGetAttribLocation(second->GetGLProgram(), "_glesVertex"));
}

TEST_F(ProgramBinaryCacheGLESTest, ABadEntryIsCompiledFromSourceAndRewritten)
{
    Compile(kSource);
    const std::string good = ReadEntry();
    ASSERT_GT(good.size(), 4u);
    std::mt19937 random(7);
    std::string noise(good.size(), '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    std::string wrongFormat = good;
    wrongFormat[0] = static_cast<char>(wrongFormat[0] ^ 0x5A);
    // Another program's binary under this program's name.
    CreateGpuProgramOutput otherOutput;
    GlslGpuProgramGLES other(kShaderGpuProgramGLES,
        "#ifdef VERTEX\nattribute vec4 _glesNormal;\nvoid main() { gl_Position = _glesNormal; }\n#endif\n"
        "#ifdef FRAGMENT\nuniform lowp vec4 _Other;\nvoid main() { gl_FragColor = _Other; }\n#endif\n",
        otherOutput);
    ASSERT_TRUE(other.IsSupported());
    GLint length = 0;
    api.glGetProgramiv(other.GetGLProgram(), GL_PROGRAM_BINARY_LENGTH, &length);
    std::string otherBinary(static_cast<size_t>(length) + 4, '\0');
    GLenum otherFormat = 0;
    api.glGetProgramBinary(other.GetGLProgram(), length, nullptr, &otherFormat, &otherBinary[4]);
    memcpy(&otherBinary[0], &otherFormat, 4);

    struct Case
    {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = { { "empty", "" }, { "3 bytes", "abc" }, { "a wrong format word", wrongFormat },
        { "random bytes", noise }, { "another program's binary", otherBinary } };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.what);
        WriteBytesToFile(row.bytes.data(), row.bytes.size(), EntryPath());
        std::unique_ptr<GlslGpuProgramGLES> again = CompileAgain();
        EXPECT_TRUE(again->IsSupported());
        EXPECT_FALSE(again->WasLoadedFromCache());
        // The driver may return other bytes for the same program on another compile (its own cache
        // changes what it hands out), so the rewritten entry is checked by use: the next compile
        // loads it.
        EXPECT_GT(ReadEntry().size(), 4u);
        std::unique_ptr<GlslGpuProgramGLES> fromRewritten = CompileAgain();
        EXPECT_TRUE(fromRewritten->IsSupported());
        EXPECT_TRUE(fromRewritten->WasLoadedFromCache());
        EXPECT_EQ(GL_NO_ERROR, static_cast<int>(api.glGetError()));
    }
}
// However a program of the tangent came, from source after a refused entry or from an entry,
// each input reads the vertex component its channels say: the component less one is its location.
TEST_F(ProgramBinaryCacheGLESTest, EachInputReadsTheStreamItsChannelSaysAfterARefusedEntryAndFromAnyEntry)
{
    CreateGpuProgramOutput freshOutput;
    std::unique_ptr<GlslGpuProgramGLES> fresh = CompileAgain(kTangentSource, freshOutput);
    ASSERT_TRUE(fresh->IsSupported());
    const ChannelAssigns& freshChannels = *freshOutput.GetChannelAssigns();
    const GLint tangent = api.glGetAttribLocation(fresh->GetGLProgram(), "_glesTANGENT");
    ASSERT_GE(tangent, 0);
    EXPECT_EQ(kShaderChannelTangent, freshChannels.GetSourceForTarget(static_cast<VertexComponent>(tangent + 1)));
    // The same text linked with the tangent one place further on, as a faulty build once stored it.
    const GlslStageSources stages = SplitGLSLStages(kTangentSource);
    unsigned vertex = api.CreateShader(gl::kVertexShaderStage, stages.vertex.c_str());
    unsigned fragment = api.CreateShader(gl::kFragmentShaderStage, stages.fragment.c_str());
    unsigned shifted = api.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
    for (const auto& input : { std::make_pair("_glesVertex", 0), std::make_pair("_glesColor", 1),
             std::make_pair("_glesMultiTexCoord0", 3), std::make_pair("_glesTANGENT", int(tangent) + 1) })
        api.glBindAttribLocation(shifted, static_cast<GLuint>(input.second), input.first);
    api.LinkProgram(shifted);
    ASSERT_TRUE(api.CheckProgram(shifted));
    const std::string shiftedEntry = EntryOf(shifted);
    api.DeleteProgram(shifted);
    api.DeleteShader(vertex);
    api.DeleteShader(fragment);

    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = { { "a refused entry", "not a binary at all" }, { "an entry of other bindings", shiftedEntry } };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.what);
        WriteBytesToFile(row.bytes.data(), row.bytes.size(), EntryPath(kTangentSource));
        // The program made now, then the one made from the entry it rewrote.
        for (int made = 0; made < 2; ++made)
        {
            CreateGpuProgramOutput againOutput;
            std::unique_ptr<GlslGpuProgramGLES> again = CompileAgain(kTangentSource, againOutput);
            ASSERT_TRUE(again->IsSupported());
            EXPECT_EQ(made == 1, again->WasLoadedFromCache());
            const ChannelAssigns& channels = *againOutput.GetChannelAssigns();
            EXPECT_EQ(freshChannels.GetTargetMap(), channels.GetTargetMap());
            EXPECT_EQ(tangent, api.glGetAttribLocation(again->GetGLProgram(), "_glesTANGENT"));
        }
    }
}
} // namespace
