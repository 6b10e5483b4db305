// Writes the seed corpus of the fuzz targets from the engine's own writers: serialized files from
// the data writer (scene files from the loading fixtures), archives from the archive creator (LZ4)
// and from the archive format's header writers around LZMA blocks (the creator only compresses
// LZ4). The output is deterministic, so regenerating it changes no committed seed unless a writer
// changed.
//   FuzzSeedGenerator CORPUS_FOLDER      (normally Fuzz/Corpus)
#include "Fuzz/FuzzRecord.h"
#include "Fuzz/FuzzSupport.h"
#include "Fuzz/GUISkinStylesRecord.h"
#include "Fuzz/JSONFuzzRecord.h"
#include "Fuzz/ScriptFuzzSupport.h"
#include "Fuzz/StoredObjectFamilies.h"
#include "Fuzz/StoredObjectFamilyFuzz.h"

#include "Fuzz/LegacyNetFuzzParameters.h"
#include "Fuzz/VNETFuzzHost.h"
#include "Modules/AI/NavMesh/HeightMeshQuery.h"
#include "Modules/AI/NavMesh/NavMeshTileSwap.h"
#include "Modules/AI/NavMesh/ObstacleShapes.h"
#include "Modules/AI/NavMeshData.h"
#include "Modules/Animation/Animator/Animator.h"
#include "Modules/Animation/Animator/AnimatorController.h"
#include "Modules/Animation/Animator/AnimatorOverrideController.h"
#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/JSONSerialize/JSONWrite.h"
#include "Modules/Networking/BitstreamPacker.h"
#include "Modules/Networking/NetworkMessages.h"
#include "Modules/Networking/NetworkViewID.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Modules/ParticlesLegacy/MeshParticleEmitter.h"
#include "Modules/ParticlesLegacy/ParticleAnimator.h"
#include "Modules/ParticlesLegacy/ParticleRenderer.h"
#include "Modules/ParticlesLegacy/WorldParticleCollider.h"
#include "Modules/Physics/CharacterController.h"
#include "Modules/Physics/Cloth.h"
#include "Modules/Physics/ConfigurableJoint.h"
#include "Modules/Physics/HingeJoint.h"
#include "Modules/Physics/MeshCooking.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Modules/Physics/WheelCollider.h"
#include "Modules/Physics2D/AreaEffector2D.h"
#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/BuoyancyEffector2D.h"
#include "Modules/Physics2D/CircleCollider2D.h"
#include "Modules/Physics2D/DistanceJoint2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Physics2DSettings.h"
#include "Modules/Physics2D/PlatformEffector2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/SliderJoint2D.h"
#include "Modules/Terrain/SpeedTreeWindAsset.h"
#include "Modules/Terrain/Terrain.h"
#include "Modules/Terrain/TerrainData.h"
#include "Modules/Terrain/WindZone.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/Umbra/OcclusionPortal.h"
#include "Modules/Umbra/SceneSettings.h"
#include "Modules/Umbra/UmbraModule.h"
#include "Platform/RakNet/BitStream.h"
#include "Platform/RakNet/LightweightDatabaseMessages.h"
#include "Platform/RakNet/MessageIdentifiers.h"
#include "Platform/RakNet/StringCompressor.h"
#include "Platform/RakNet/TableSerializer.h"
#include "Platform/TV/Gamepad/GamepadClient.h"
#include "Platform/TV/Input/HostEventRecords.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioMixer.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Camera/Scene/LODGroup.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Files/Archive/ArchiveMemoryStream.h"
#include "Runtime/Files/Archive/ArchiveStorageCreator.h"
#include "Runtime/Files/Archive/ArchiveStorageHeader.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ShaderCacheGLES.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/Halo.h"
#include "Runtime/Lighting/LensFlare.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/Projector.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Meshes/Billboards/BillboardAsset.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/XmlOptions.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/ProxyTransfer.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Modules/ParticleSystem/StoredVersion1ParticleSystem.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"
#include "Tests/Platform/RakNet/RakPeerScriptedServer.h"
#include "Tests/Runtime/Files/Archive/ArchiveTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tools/DataWriter/AnimationFixtures.h"
#include "Tools/DataWriter/AnimatorFixtures.h"
#include "Tools/DataWriter/AudioClipWriter.h"
#include "Tools/DataWriter/AudioMixerFixtures.h"
#include "Tools/DataWriter/BuiltinShaders.h"
#include "Tools/DataWriter/BundleFixtures.h"
#include "Tools/DataWriter/ControllerFixtures.h"
#include "Tools/DataWriter/DemoLegacyParticleComponents.h"
#include "Tools/DataWriter/DemoParticleSystems.h"
#include "Tools/DataWriter/DemoTerrainObjects.h"
#include "Tools/DataWriter/ImageFileWriter.h"
#include "Tools/DataWriter/LightProbeFixtures.h"
#include "Tools/DataWriter/LoadingFixtures.h"
#include "Tools/DataWriter/LzmaArchiveWriter.h"
#include "Tools/DataWriter/MaterialFixtures.h"
#include "Tools/DataWriter/MeshFixtures.h"
#include "Tools/DataWriter/ModelExport.h"
#include "Tools/DataWriter/NavMeshFixtures.h"
#include "Tools/DataWriter/SceneMappingFixtures.h"
#include "Tools/DataWriter/SerializedFileWriter.h"
#include "Tools/DataWriter/ShaderDataWriter.h"
#include "Tools/DataWriter/StoredMaterial.h"
#include "Tools/DataWriter/StoredScriptMapper.h"
#include "Tools/DataWriter/UmbraTomeWriter.h"
#include "Tools/GameData/BuiltinResourceFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <lz4.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

using namespace ArchiveStorageHeader;

namespace
{
typedef std::vector<uint8_t> Bytes;

std::string g_Root;
bool g_Failed = false;

void Save(const char* target, const std::string& name, const Bytes& bytes)
{
    const std::string folder = g_Root + "/" + target;
    mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        g_Failed = true;
    }
    if (file != nullptr)
        std::fclose(file);
    std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
}

Bytes ToBytes(const dynamic_array<uint8_t>& bytes)
{
    return Bytes(bytes.begin(), bytes.end());
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes U32BigEndian(uint32_t value)
{
    Bytes bytes;
    ArchiveTest::PutU32(bytes, value);
    return bytes;
}

FuzzRecord MakeRecord(int seed)
{
    FuzzRecord record;
    record.enabled = seed % 2 == 0;
    record.small = static_cast<unsigned char>(200 + seed);
    record.medium = static_cast<short>(-1234 * seed);
    record.count = 0x12345678 + seed;
    record.large = -0x123456789ALL * seed;
    record.ratio = 0.5f * seed;
    record.precise = 3.25 * seed;
    record.name = seed == 0 ? "" : "record";
    for (int i = 0; i < seed + 1; ++i)
        record.numbers.push_back(i * 7 - 3);
    record.elements.push_back(FuzzElement { 1.5f, "one" });
    record.elements.push_back(FuzzElement { -2.0f, "" });
    record.lookup[VeltoStr("a")] = seed;
    record.lookup[VeltoStr("bb")] = 2;
    return record;
}

FuzzRecordOld MakeOldRecord(int seed)
{
    FuzzRecordOld record;
    record.enabled = 1;
    record.count = seed;
    record.ratio = 40 + seed;
    record.precise = 0.25f;
    record.name = "old";
    record.numbers = { 1, -2, 300 };
    record.elements.push_back(FuzzElement { 3.0f, "three" });
    return record;
}

template<bool kSwap, typename T>
Bytes WriteObjectData(T& value)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter memory(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(0, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    writer.Transfer(value, "Base");
    writer.GetCachedWriter().CompleteWriting();
    return ToBytes(bytes);
}

// ---- GUI styles ----

void WriteGUIStyleSeeds()
{
    GUISkinStylesRecord skin;
    const int alignments[5] = { 1, 4, 3, 0, 1 };
    const int paddings[5][4] = { { 4, 4, 4, 4 }, { 6, 6, 3, 3 }, { 15, 0, 3, 0 }, { 3, 3, 3, 3 }, { 8, 8, 20, 8 } };
    for (int i = 0; i < 5; ++i)
    {
        GUIStyle& style = skin.styles[i];
        style.m_Name = i == 1 ? "button" : "style";
        style.m_Alignment = alignments[i];
        style.m_Padding.m_Left = paddings[i][0];
        style.m_Padding.m_Right = paddings[i][1];
        style.m_Padding.m_Top = paddings[i][2];
        style.m_Padding.m_Bottom = paddings[i][3];
        style.m_Border.m_Left = style.m_Border.m_Right = style.m_Border.m_Top = style.m_Border.m_Bottom = 2;
        style.m_Overflow.m_Left = i;
        style.m_TextClipping = 1;
        style.m_WordWrap = i == 3;
        style.m_ImagePosition = i % 4;
        style.m_Normal.m_TextColor = ColorRGBAf(0.9f, 0.9f, 0.9f, 1.0f);
    }
    skin.styles[4].m_FixedWidth = 100.0f;
    Save("GUIStyle", "skin-le", Concat({ Bytes { 0 }, WriteObjectData<false>(skin) }));
    Save("GUIStyle", "skin-be", Concat({ Bytes { 1 }, WriteObjectData<true>(skin) }));
    Save("GUIStyle", "skin-safe", Concat({ Bytes { 2 }, WriteObjectData<false>(skin) }));
}

// ---- serialized files ----

void WriteSerializedFileSeeds()
{
    const char* target = "SerializedFile";
    // Records matching the running layout, in each stored form of the type trees and both byte orders.
    const struct
    {
        int version;
        bool bigEndian;
    } layouts[] = { { 9, false }, { 11, true }, { 12, false }, { 14, false }, { 15, false }, { 15, true } };
    for (const auto& layout : layouts)
    {
        SerializedFileWriter writer(layout.version, layout.bigEndian);
        for (int i = 0; i < 2; ++i)
        {
            FuzzRecord record = MakeRecord(i);
            writer.AddObject(i * 5 + 1, kFuzzRecordClassID, record, "FuzzRecord");
        }
        if (layout.version >= 9)
            writer.AddExternal("sharedassets0.assets", VeltoGUID(1, 2, 3, 4), 2);
        char name[64];
        std::snprintf(name, sizeof(name), "records-v%d-%s.serialized", layout.version, layout.bigEndian ? "be" : "le");
        Save(target, name, ToBytes(writer.Build()));
    }

    // An older layout: read through the safe reader and its converters.
    {
        SerializedFileWriter writer(15);
        FuzzRecordOld old = MakeOldRecord(3);
        writer.AddObject(2, kFuzzRecordClassID, old, "FuzzRecord");
        FuzzRecordOld other = MakeOldRecord(4);
        writer.AddObject(3, kFuzzRecordClassID, other, "FuzzRecord");
        Save(target, "old-layout-v15.serialized", ToBytes(writer.Build()));
    }

    // No type trees: the streamed reader over whatever the data holds.
    {
        SerializedFileWriter writer(15);
        writer.SetTypeTreesEnabled(false);
        FuzzRecord record = MakeRecord(1);
        writer.AddObject(1, kFuzzRecordClassID, record, "FuzzRecord");
        Save(target, "no-type-trees-v15.serialized", ToBytes(writer.Build()));
    }

    // Script references, an external file, a script-typed object and a stripped-down type table.
    {
        SerializedFileWriter writer(15);
        writer.AddExternal("library/velto default resources", VeltoGUID(0, 0, 14, 0), 0);
        writer.AddExternal("level0", VeltoGUID(9, 8, 7, 6), 3);
        writer.AddScriptReference(1, 12000);
        writer.AddScriptReference(2, 11);
        FuzzRecord record = MakeRecord(2);
        writer.AddObject(4, kScriptComponentClassID, record, "FuzzRecord", -1, 0);
        FuzzRecord plain = MakeRecord(0);
        writer.AddObject(9, kFuzzRecordClassID, plain, "FuzzRecord");
        Save(target, "scripts-and-externals-v15.serialized", ToBytes(writer.Build()));
    }
}

// ---- type trees ----

// Control byte: bit 7 swaps the byte order; the low bits pick the form (0 blob, 1 recursive,
// 2 recursive behind its version). The second byte picks the version.
void WriteTypeTreeSeeds()
{
    const char* target = "TypeTree";
    FuzzRecord record = MakeRecord(2);
    TypeTree tree;
    GenerateTypeTreeForValue(record, "FuzzRecord", &tree, 0);
    const Bytes little = WriteObjectData<false>(record);
    const Bytes big = WriteObjectData<true>(record);

    for (bool swap : { false, true })
    {
        dynamic_array<uint8_t> blob;
        tree.BlobWrite(blob, swap);
        // Blob versions 10, 12, 13, 14, 15 are picks 0-4.
        Save(target, swap ? "blob-v15-be.tree" : "blob-v15-le.tree",
            Concat({ { uint8_t(swap ? 0x80 : 0x00), 4 }, ToBytes(blob), swap ? big : little }));
    }
    // Recursive versions 2-9 and 11 are picks 0-8.
    const struct
    {
        int version;
        uint8_t pick;
        bool swap;
    } recursive[] = { { 9, 7, false }, { 11, 8, true }, { 3, 1, false } };
    for (const auto& form : recursive)
    {
        dynamic_array<uint8_t> bytes;
        SerializedFileWriter::WriteRecursiveTypeTree(tree, form.version, form.swap, bytes);
        char name[64];
        std::snprintf(name, sizeof(name), "recursive-v%d-%s.tree", form.version, form.swap ? "be" : "le");
        Save(target, name,
            Concat(
                { { uint8_t((form.swap ? 0x80 : 0x00) | 1), form.pick }, ToBytes(bytes), form.swap ? big : little }));
    }
    {
        dynamic_array<uint8_t> bytes;
        SerializedFileWriter::WriteRecursiveTypeTree(tree, 9, false, bytes);
        Save(target, "versioned-recursive-v9.tree", Concat({ { 2, 0 }, { 9, 0, 0, 0 }, ToBytes(bytes), little }));
    }
    {
        // The tree of the older layout over the current record's bytes: conversions and misses.
        FuzzRecordOld old = MakeOldRecord(1);
        TypeTree oldTree;
        GenerateTypeTreeForValue(old, "FuzzRecord", &oldTree, 0);
        dynamic_array<uint8_t> blob;
        oldTree.BlobWrite(blob, false);
        Save(target, "blob-old-layout.tree", Concat({ { 0, 4 }, ToBytes(blob), WriteObjectData<false>(old) }));
    }
}

// ---- archives ----

Bytes SampleNode(size_t size, uint32_t seed)
{
    return ArchiveTest::SampleBytes(size, seed);
}

// Through the archive creator: LZ4 blocks of 1 KiB, two nodes.
Bytes CreatorArchive(bool infoAtStart, bool webLabelled, CompressionType type)
{
    const std::string path = g_Root + "/.seed.archive";
    const Bytes first = SampleNode(2500, 1);
    const Bytes second = SampleNode(700, 2);
    ArchiveStorageCreator creator;
    uint32_t crc = 0;
    const bool ok = creator.Initialize(path, infoAtStart, webLabelled) && creator.BeginBlock(type, 1, 1024)
        && creator.AppendData("CAB-1", kNodeSerializedFile, first.data(), static_cast<uint32_t>(first.size()))
        && creator.AppendData(
            "CAB-1.resS", static_cast<NodeFlags>(0), second.data(), static_cast<uint32_t>(second.size()))
        && creator.Finalize(&crc);
    Bytes bytes = ok ? ArchiveTest::ReadWholeFile(path) : Bytes();
    std::remove(path.c_str());
    if (!ok)
    {
        std::fprintf(stderr, "the archive creator failed\n");
        g_Failed = true;
    }
    return bytes;
}

// The current layout with LZMA blocks: chunks of 1 KiB each encoded alone, or the whole stream as
// one streamed block.
Bytes LzmaArchive(bool infoAtEnd, bool streamed)
{
    const std::vector<LzmaArchiveWriter::File> files = {
        { "CAB-2", SampleNode(2000, 3), kNodeSerializedFile },
        { "CAB-2.resS", SampleNode(600, 4), static_cast<NodeFlags>(0) },
    };
    return LzmaArchiveWriter::Build(files, streamed, infoAtEnd);
}

void WriteArchiveSeeds()
{
    const struct
    {
        const char* name;
        Bytes bytes;
    } archives[] = {
        { "lz4-info-at-end.archive", CreatorArchive(false, false, kCompressionLz4) },
        { "lz4-info-at-start.archive", CreatorArchive(true, false, kCompressionLz4) },
        { "stored-web-labelled.archive", CreatorArchive(true, true, kCompressionNone) },
        { "lzma-blocks-info-at-start.archive", LzmaArchive(false, false) },
        { "lzma-streamed-info-at-end.archive", LzmaArchive(true, true) },
        { "legacy-web-lzma.archive",
            ArchiveTest::BuildLegacyStreamedArchive({ { "CAB-3", SampleNode(900, 5) } }, true) },
        { "legacy-raw.archive", ArchiveTest::BuildLegacyStreamedArchive({ { "assets", SampleNode(300, 6) } }, false) },
    };
    for (const auto& archive : archives)
    {
        Save("ArchiveHeader", archive.name, archive.bytes);
        // Block reading: mode 3, then the read piece size.
        Save("ArchiveBlocks", archive.name, Concat({ { 3 }, U32BigEndian(777), archive.bytes }));
    }

    // The decoders alone: mode, output capacity, (LZMA in pieces: input and output piece sizes), data.
    const Bytes plain = SampleNode(3000, 7);
    Bytes lz4(LZ4_compressBound(static_cast<int>(plain.size())));
    const int lz4Size = LZ4_compress_default(reinterpret_cast<const char*>(plain.data()),
        reinterpret_cast<char*>(lz4.data()), static_cast<int>(plain.size()), static_cast<int>(lz4.size()));
    lz4.resize(lz4Size > 0 ? static_cast<size_t>(lz4Size) : 0);
    const Bytes lzma = LzmaEncode(plain.data(), plain.size());
    Save("ArchiveBlocks", "lz4-memory.block", Concat({ { 0 }, U32BigEndian(3000), lz4 }));
    Save("ArchiveBlocks", "lzma-memory.block", Concat({ { 1 }, U32BigEndian(3000), lzma }));
    Save("ArchiveBlocks", "lzma-stream.block", Concat({ { 2 }, U32BigEndian(3000), { 3, 1 }, lzma }));
}
// Saved-preferences files as the store writes them: every value type, keys that need escaping,
// an empty string, extreme numbers; and one file of the older form with plain strings.
void WriteXmlOptionsSeeds()
{
    XmlOptions options;
    options.SetInt("a", 5);
    options.SetInt("lowest", -2147483647 - 1);
    options.SetFloat("f", 3.14159265f);
    options.SetFloat("tiny", -1.0e-30f);
    options.SetString("s", "hi");
    options.SetString("empty", "");
    options.SetString("k<\"&'\t>", std::string("bytes\0\x01\xff<>&\"", 12));
    const std::string text = options.GetAsString();
    Save("XmlOptions", "every-type.xml", Bytes(text.begin(), text.end()));

    const std::string single = XmlOptions().GetAsString();
    Save("XmlOptions", "empty-store.xml", Bytes(single.begin(), single.end()));

    const std::string old = "<velto_prefs>\n\t<pref name=\"s\" type=\"string\">plain text</pref>\n"
                            "\t<pref name=\"n\" type=\"INT\">12</pref>\n</velto_prefs>";
    Save("XmlOptions", "old-plain-strings.xml", Bytes(old.begin(), old.end()));
}

// Scene files from the loading fixtures: the standard scene and its shared assets (each opened as
// the scene), a file too new to read, and scenes of game objects with their Transforms (a root
// with children, and three roots) that the player's own classes read and wake.
void WriteSceneFileLoadSeeds()
{
    const char* target = "SceneFileLoad";
    Save(
        target, "level1.scene", ToBytes(LoadingFixtures::BuildEmptyObjectsFile(LoadingFixtures::Level1SceneObjects())));
    Save(target, "sharedassets1.assets",
        ToBytes(LoadingFixtures::BuildSharedAssetsFile({ 2 }, LoadingFixtures::SharedAssets1Objects())));
    Save(target, "too-new-version.scene", ToBytes(LoadingFixtures::BuildTooNewVersionFile()));
    Save(target, "hierarchy-root-with-children.scene", ToBytes(LoadingFixtures::BuildHierarchySceneFile(1, 3)));
    Save(target, "hierarchy-three-roots.scene", ToBytes(LoadingFixtures::BuildHierarchySceneFile(3, 0)));
}

// ---- asset bundles ----

// The standard bundle in each archive form, unchecked, and once with its CRC to check.
void WriteAssetBundleMemorySeeds()
{
    const char* const target = "AssetBundleMemory";
    const struct
    {
        const char* name;
        BundleFixtures::ArchiveForm form;
    } forms[] = {
        { "lz4-blocks.bundle", BundleFixtures::kLz4Blocks },
        { "uncompressed.bundle", BundleFixtures::kUncompressed },
        { "stream-compressed.bundle", BundleFixtures::kStreamCompressed },
    };
    const std::string path = g_Root + "/.seed.bundle";
    for (const auto& form : forms)
    {
        uint32_t crc = 0;
        if (!BundleFixtures::WriteStandardBundle(path, form.form, &crc))
        {
            std::fprintf(stderr, "the bundle writer failed\n");
            g_Failed = true;
            continue;
        }
        const Bytes bytes = ArchiveTest::ReadWholeFile(path);
        Save(target, form.name, Concat({ { 0 }, bytes }));
        if (form.form == BundleFixtures::kLz4Blocks)
            Save(target, "lz4-blocks-crc-checked.bundle", Concat({ { 1 }, U32BigEndian(crc), bytes }));
    }
    std::remove(path.c_str());
}

Bytes Text(const char* text)
{
    return Bytes(text, text + std::strlen(text));
}

// The cache's own info (expiration, version, oldest entry) and an entry's (marker, stamp, files).
void WriteBundleCacheInfoSeeds()
{
    const char* const target = "BundleCacheInfo";
    Save(target, "cache-info", Text("1767225600\n1\n1767139200\n"));
    Save(target, "cache-info-expiration-only", Text("1767225600\n"));
    Save(target, "entry-info", Text("-1\n1767139200\n1\n__data\n"));
    Save(target, "entry-info-two-files", Text("-1\n1767139200\n2\n__data\n__data.resS\n"));
}
} // namespace

namespace
{
// Script components of the every-kind class as the writer stores them, behind a control byte of 0
// (every reader).
void WriteScriptComponentSeeds()
{
    const std::vector<dynamic_array<uint8_t>> seeds = FuzzWriteEveryKindSeeds();
    if (seeds.empty())
    {
        std::fprintf(stderr, "the managed runtime or the field scripts did not load\n");
        g_Failed = true;
        return;
    }
    const char* const names[] = { "writer-defaults", "writer-filled" };
    for (size_t i = 0; i < seeds.size() && i < 2; ++i)
        Save("ScriptComponent", names[i], Concat({ Bytes { 0 }, ToBytes(seeds[i]) }));
}

// Textures as their own writer stores them, behind a control byte of 0 (every reader): an
// uncompressed chain, a compressed level and a size no device takes as it is; render textures
// behind a control byte of 8: the defaults, a mip-mapped cube and a multisampled target with depth;
// a cube map and a volume texture.
void WriteTextureSeeds()
{
    struct Seed
    {
        const char* name;
        int width, height;
        TextureFormat format;
        int flags;
    };
    const Seed seeds[] = {
        { "writer-rgba32-mips", 4, 4, kTexFormatRGBA32, Texture2D::kMipmapMask },
        { "writer-dxt1", 8, 8, kTexFormatDXT1, 0 },
        { "writer-rgb565-npot", 10, 6, kTexFormatRGB565, 0 },
    };
    for (const Seed& seed : seeds)
    {
        Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        texture->InitTexture(seed.width, seed.height, seed.format, seed.flags, 1, -1, 0);
        const Bytes stored = ToBytes(WriteObjectStream(*texture));
        velto_delete(texture, kMemBaseObject);
        Save("Texture", seed.name, Concat({ Bytes { 0 }, stored }));
    }

    struct RenderSeed
    {
        const char* name;
        int side;
        TextureDimension dimension;
        bool mipMap;
        int antiAliasing;
        DepthBufferFormat depth;
    };
    const RenderSeed renderSeeds[] = {
        { "writer-render-defaults", 256, kTexDim2D, false, 1, kDepthFormat24 },
        { "writer-render-cube-mips", 128, kTexDimCUBE, true, 1, kDepthFormatNone },
        { "writer-render-msaa", 64, kTexDim2D, false, 4, kDepthFormat16 },
    };
    // Mip-mapped render textures keep their flag only where the device can make them.
    GetGraphicsCaps().hasRenderTextureMipMaps = true;
    for (const RenderSeed& seed : renderSeeds)
    {
        RenderTexture* texture = VELTO_NEW(RenderTexture, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        texture->SetWidth(seed.side);
        texture->SetHeight(seed.side);
        texture->SetDimension(seed.dimension);
        texture->SetMipMap(seed.mipMap);
        texture->SetAntiAliasing(seed.antiAliasing);
        texture->SetDepthFormat(seed.depth);
        const Bytes stored = ToBytes(WriteObjectStream(*texture));
        velto_delete(texture, kMemBaseObject);
        Save("Texture", seed.name, Concat({ Bytes { 8 }, stored }));
    }

    // A mip-mapped cube behind 0x10 and a mip-mapped volume behind 0x20.
    Cubemap* cube = VELTO_NEW(Cubemap, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    cube->InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipmapMask);
    Save("Texture", "writer-cube-mips", Concat({ Bytes { 0x10 }, ToBytes(WriteObjectStream(*cube)) }));
    velto_delete(cube, kMemBaseObject);
    Texture3D* volume = VELTO_NEW(Texture3D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    volume->InitTexture(4, 2, 2, kTexFormatRGBA32, true);
    Save("Texture", "writer-volume-mips", Concat({ Bytes { 0x20 }, ToBytes(WriteObjectStream(*volume)) }));
    velto_delete(volume, kMemBaseObject);
}
} // namespace

namespace
{
// ---- meshes ----

// Control byte: 0 and 1 the streamed readers (little- and big-endian data), 2 the safe reader over
// the mesh's own tree, 3 a blob tree (version 15) ahead of the data.
void WriteMeshSeeds()
{
    const char* target = "Mesh";
    struct Variant
    {
        const char* name;
        bool rich;
        int compression;
    } variants[] = { { "positions", false, 0 }, { "skinned-blendshapes", true, 0 }, { "compressed-1", true, 1 },
        { "compressed-2", true, 2 }, { "compressed-3", true, 3 } };
    for (const Variant& variant : variants)
    {
        Mesh* mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(mesh);
        if (variant.rich)
            MeshFixtures::FillRich(*mesh, 8);
        else
            MeshFixtures::FillPositions(*mesh, 3);
        mesh->SetMeshCompression(variant.compression);
        const Bytes little = WriteObjectData<false>(*mesh);
        Save(target, std::string(variant.name) + "-le.mesh", Concat({ { 0 }, little }));
        Save(target, std::string(variant.name) + "-be.mesh", Concat({ { 1 }, WriteObjectData<true>(*mesh) }));
        Save(target, std::string(variant.name) + "-safe.mesh", Concat({ { 2 }, little }));
        TypeTree tree;
        GenerateTypeTree(*mesh, &tree);
        dynamic_array<uint8_t> blob;
        tree.BlobWrite(blob, false);
        Save(target, std::string(variant.name) + "-tree.mesh", Concat({ { 3 }, ToBytes(blob), little }));
        DestroySingleObject(mesh);
    }
    MeshFixtures::MeshVersion5 old;
    for (int v = 0; v < 3; ++v)
    {
        old.m_Vertices.push_back(Vector3f(float(v), 1.0f, 0.0f));
        old.m_UV.push_back(Vector2f(0.5f, float(v)));
        old.m_Colors.push_back(ColorRGBA32(255, 0, 0, 255));
    }
    const uint16_t triangle[3] = { 0, 1, 2 };
    old.m_IndexBuffer.assign(
        reinterpret_cast<const uint8_t*>(triangle), reinterpret_cast<const uint8_t*>(triangle) + 6);
    TypeTree tree;
    GenerateTypeTreeForValue(old, "Mesh", &tree, 0);
    dynamic_array<uint8_t> blob;
    tree.BlobWrite(blob, false);
    Save(target, "version5-arrays-tree.mesh", Concat({ { 3 }, ToBytes(blob), WriteObjectData<false>(old) }));
}
// ---- sprites and billboards ----

// Control bytes: the reader (0 and 1 the streamed readers in either byte order, 2 the safe reader
// over the object's own tree), then the object (0 a sprite, 1 a billboard asset, 2 a line renderer).
template<class T>
void SaveSpriteGeometrySeeds(T& object, uint8_t kind, const std::string& name)
{
    const Bytes little = WriteObjectData<false>(object);
    Save("SpriteGeometry", name + "-le", Concat({ { 0, kind }, little }));
    Save("SpriteGeometry", name + "-be", Concat({ { 1, kind }, WriteObjectData<true>(object) }));
    Save("SpriteGeometry", name + "-safe", Concat({ { 2, kind }, little }));
}

void WriteSpriteGeometrySeeds()
{
    Sprite* sprite = VELTO_NEW(Sprite, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(sprite);
    sprite->Initialize(nullptr, Rectf(0, 0, 64, 32), Vector2f(0.5f, 0.5f), 32.0f, 0, kSpriteMeshTypeFullRect,
        Vector4f(2, 2, 2, 2), false, nullptr);
    SaveSpriteGeometrySeeds(*sprite, 0, "quad-sprite");
    // A mesh whose last index names no vertex: awaking must drop it.
    const uint16_t pastTheEnd[3] = { 0, 1, 9 };
    sprite->GetRenderData(false).SetIndices(pastTheEnd, 3);
    SaveSpriteGeometrySeeds(*sprite, 0, "bad-index-sprite");
    DestroySingleObject(sprite);

    BillboardAsset* billboard = VELTO_NEW(BillboardAsset, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(billboard);
    billboard->Reset();
    billboard->SetWidth(2.0f);
    billboard->SetHeight(3.0f);
    billboard->SetBottom(0.5f);
    const Vector4f images[2] = { Vector4f(0, 0, 0.5f, 1), Vector4f(0.5f, 0, -0.5f, -1) };
    const Vector2f corners[4] = { Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1) };
    const uint16_t quad[6] = { 0, 1, 2, 0, 2, 3 };
    billboard->SetImageTexCoords(images, 2);
    billboard->SetVertices(corners, 4);
    billboard->SetIndices(quad, 6);
    SaveSpriteGeometrySeeds(*billboard, 1, "quad-billboard");
    DestroySingleObject(billboard);

    LineRenderer* line = VELTO_NEW(LineRenderer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(line);
    line->Reset();
    line->SetVertexCount(3);
    const Vector3f points[3] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0) };
    line->SetPositions(points, 3);
    line->SetWidth(1.0f, 0.0f);
    SaveSpriteGeometrySeeds(*line, 2, "three-point-line");
    DestroySingleObject(line);
}

// ---- animation clips and avatars ----

// Control bytes: the reader (0 and 1 the streamed readers in either byte order, 2 the safe reader
// over the object's own tree), then the object (0 a clip, 1 an avatar, 2 a legacy Animation playing
// two clips, the first's size in 16 bits before them).
template<class T>
void SaveAnimationSeeds(T& object, uint8_t kind, const std::string& name)
{
    const Bytes little = WriteObjectData<false>(object);
    Save("Animation", name + "-le", Concat({ { 0, kind }, little }));
    Save("Animation", name + "-be", Concat({ { 1, kind }, WriteObjectData<true>(object) }));
    Save("Animation", name + "-safe", Concat({ { 2, kind }, little }));
}

void WriteAnimationSeeds()
{
    for (int streamedCurves : { 1, 3 })
    {
        AnimationClip* clip = VELTO_NEW(AnimationClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(clip);
        AnimationFixtures::FillStoredClip(*clip, streamedCurves);
        SaveAnimationSeeds(*clip, 0, "clip-" + std::to_string(streamedCurves));
        DestroySingleObject(clip);
    }
    {
        AnimationClip* first = VELTO_NEW(AnimationClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(first);
        AnimationFixtures::FillStoredClip(*first, 1);
        AnimationClip* second = VELTO_NEW(AnimationClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(second);
        AnimationFixtures::FillStoredClip(*second, 3);
        for (int form : { 0, 2 })
        {
            const Bytes a = WriteObjectData<false>(*first);
            const Bytes b = WriteObjectData<false>(*second);
            const uint8_t high = static_cast<uint8_t>(a.size() >> 8);
            const uint8_t low = static_cast<uint8_t>(a.size() & 0xFF);
            Save("Animation", std::string("legacy-") + (form == 0 ? "le" : "safe"),
                Concat({ { static_cast<uint8_t>(form), 2, high, low }, a, b }));
        }
        DestroySingleObject(first);
        DestroySingleObject(second);
    }
    Avatar* avatar = VELTO_NEW(Avatar, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(avatar);
    AnimationFixtures::FillGenericAvatar(*avatar);
    SaveAnimationSeeds(*avatar, 1, "generic-avatar");
    DestroySingleObject(avatar);
}

// ---- animator controllers ----

// Control bytes: the reader (as the animation seeds), the object (0 a controller, 1 an override
// controller), then four bytes seeding the frames' parameters.
void WriteControllerSeeds()
{
    AnimationClip* first = VELTO_NEW(AnimationClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(first);
    AnimationClip* second = VELTO_NEW(AnimationClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(second);
    AnimatorController* controller
        = VELTO_NEW(AnimatorController, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(controller);
    ControllerFixtures::FillStoredController(*controller, first, second);
    const Bytes little = WriteObjectData<false>(*controller);
    Save("Controller", "controller-le", Concat({ { 0, 0, 1, 2, 3, 4 }, little }));
    Save("Controller", "controller-be", Concat({ { 1, 0, 5, 6, 7, 8 }, WriteObjectData<true>(*controller) }));
    Save("Controller", "controller-safe", Concat({ { 2, 0, 9, 10, 11, 12 }, little }));
    AnimatorOverrideController* overriding
        = VELTO_NEW(AnimatorOverrideController, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(overriding);
    overriding->SetAnimatorController(controller);
    overriding->SetClip(PPtr<AnimationClip>(first), PPtr<AnimationClip>(second), true);
    Save("Controller", "override-le", Concat({ { 0, 1, 1, 2, 3, 4 }, WriteObjectData<false>(*overriding) }));
    Save("Controller", "override-safe", Concat({ { 2, 1, 1, 2, 3, 4 }, WriteObjectData<false>(*overriding) }));
    DestroySingleObject(overriding);
    DestroySingleObject(controller);
    DestroySingleObject(second);
    DestroySingleObject(first);
}

// ---- navigation tiles ----

// Control byte: 0 a blob in the machine's byte order, 1 one in the other order.
// Record count byte, raw carve records, then a tile blob the mesh accepts.
void WriteNavMeshCarveSeeds()
{
    auto box = [](int shape, const Vector3f& centre, const Vector3f& extents, float turn)
    {
        const float c = std::cos(turn), s = std::sin(turn);
        return NavMeshFixtures::CarveRecord(
            shape, centre, extents, Vector3f(1, 0, 0), Vector3f(0, c, s), Vector3f(0, -s, c));
    };
    struct Variant
    {
        const char* name;
        NavMeshFixtures::Tile tile;
        std::vector<NavMeshCarveData> records;
    };
    const Variant variants[] = {
        { "grid-box", NavMeshFixtures::GridTile(0, 0, 10.0f, 3),
            { box(kObstacleShapeBox, Vector3f(5, 0, 5), Vector3f(0.5f, 1, 0.5f), 0.0f) } },
        { "grid-border-capsule", NavMeshFixtures::GridTile(0, 0, 10.0f, 3),
            { box(kObstacleShapeCapsule, Vector3f(9.8f, 0, 2), Vector3f(0.6f, 1, 0.6f), 0.0f) } },
        { "grid-two-tilted", NavMeshFixtures::GridTile(0, 0, 10.0f, 2),
            { box(kObstacleShapeBox, Vector3f(3, 0.5f, 3), Vector3f(1, 0.1f, 2), 0.785f),
                box(kObstacleShapeBox, Vector3f(4, 0, 3), Vector3f(0.5f, 1, 0.5f), 0.0f) } },
        { "corridor-covered", NavMeshFixtures::CorridorTile(10.0f, 8.0f, 2.0f),
            { box(kObstacleShapeBox, Vector3f(5, 0, 5), Vector3f(6, 1, 6), 0.0f) } },
        { "stepped-floors-box", NavMeshFixtures::SteppedFloorsTile(10.0f, 0.0f, 1.0f),
            { box(kObstacleShapeBox, Vector3f(4, 0.5f, 4), Vector3f(1, 1, 1), 0.0f) } },
    };
    for (const Variant& variant : variants)
    {
        Bytes seed(1, uint8_t(variant.records.size()));
        const uint8_t* records = reinterpret_cast<const uint8_t*>(variant.records.data());
        seed.insert(seed.end(), records, records + variant.records.size() * sizeof(NavMeshCarveData));
        const Bytes blob = NavMeshFixtures::WriteTile(variant.tile);
        seed.insert(seed.end(), blob.begin(), blob.end());
        Save("NavMeshCarve", std::string(variant.name) + ".carve", seed);
    }
}

void WriteNavMeshTileSeeds()
{
    const char* target = "NavMeshTile";
    struct Variant
    {
        const char* name;
        NavMeshFixtures::Tile tile;
    };
    NavMeshFixtures::Tile withoutTree = NavMeshFixtures::GridTile(0, 0, 10.0f, 3);
    withoutTree.withTree = false;
    const Variant variants[] = { { "grid", NavMeshFixtures::GridTile(0, 0, 10.0f, 3) },
        { "grid-without-tree", withoutTree }, { "corridor", NavMeshFixtures::CorridorTile(10.0f, 8.0f, 2.0f) },
        { "stepped-floors", NavMeshFixtures::SteppedFloorsTile(10.0f, 0.0f, 1.0f) } };
    for (const Variant& variant : variants)
    {
        const Bytes blob = NavMeshFixtures::WriteTile(variant.tile);
        Bytes seed(1, 0);
        seed.insert(seed.end(), blob.begin(), blob.end());
        Save(target, std::string(variant.name) + "-le.tile", seed);
        Bytes swapped = blob;
        dtNavMeshDataSwapEndian(swapped.data(), swapped.size());
        dtNavMeshHeaderSwapEndian(swapped.data(), swapped.size());
        Bytes swappedSeed(1, 1);
        swappedSeed.insert(swappedSeed.end(), swapped.begin(), swapped.end());
        Save(target, std::string(variant.name) + "-be.tile", swappedSeed);
    }
}

// ---- navigation data ----

// Control byte: 0 the streamed reader, 1 the swapping streamed reader (a stream written in the
// other byte order, its blobs in that order too), 2 the safe reader over the data's own tree.
void WriteNavMeshDataSeeds()
{
    const char* target = "NavMeshData";
    for (bool swap : { false, true })
    {
        NavMeshData* data = VELTO_NEW(NavMeshData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        NavMeshFixtures::FillNavMeshData(*data,
            { NavMeshFixtures::GridTile(0, 0, 10.0f, 2), NavMeshFixtures::GridTile(1, 0, 10.0f, 2),
                NavMeshFixtures::CorridorTile(10.0f, 8.0f, 2.0f) });
        data->GetNavMeshTiles()[2].m_MeshData[12] = 1; // the corridor one row north (its cell y)
        AutoOffMeshLinkData link;
        link.m_Start = Vector3f(2, 0, 2);
        link.m_End = Vector3f(18, 0, 8);
        link.m_Radius = 0.5f;
        link.m_LinkDirection = 1;
        data->GetOffMeshLinks().push_back(link);
        HeightMeshData heightMesh;
        for (const Vector3f& v : { Vector3f(0, 0.1f, 0), Vector3f(0, 0.1f, 10), Vector3f(10, 0.1f, 0) })
        {
            heightMesh.m_Vertices.push_back(v);
            heightMesh.m_Indices.push_back(int(heightMesh.m_Indices.size()));
        }
        heightMesh.m_Bounds = AABB(Vector3f(5, 0.1f, 5), Vector3f(5, 0, 5));
        BuildBVTree(heightMesh.m_Vertices, heightMesh.m_Indices, heightMesh.m_Nodes, 1);
        data->GetHeightMeshes().push_back(heightMesh);
        if (swap)
            for (NavMeshTileData& tile : data->GetNavMeshTiles())
            {
                dtNavMeshDataSwapEndian(&tile.m_MeshData[0], tile.m_MeshData.size());
                dtNavMeshHeaderSwapEndian(&tile.m_MeshData[0], tile.m_MeshData.size());
            }
        const Bytes stream = swap ? WriteObjectData<true>(*data) : WriteObjectData<false>(*data);
        velto_delete(data, kMemBaseObject);
        Save(target, swap ? "three-tiles-be.navmesh" : "three-tiles-le.navmesh",
            Concat({ { uint8_t(swap ? 1 : 0) }, stream }));
        if (!swap)
            Save(target, "three-tiles-safe.navmesh", Concat({ { 2 }, stream }));
    }
}

// Clips of every kind the kit decodes, each behind the control byte that opens it detected (and,
// for one copy, typed and streamed), plus raw PCM.
void WriteAudioSoundSeeds()
{
    const char* target = "AudioSound";
    const std::vector<float> sine = audioclips::Sine(440.0f, 22050, 2205, 1, 0.5f);
    struct Clip
    {
        const char* name;
        uint8_t typed;
        Bytes bytes;
    };
    const Clip clips[] = {
        { "pcm8.wav", 1, audioclips::WriteWav(sine, 1, 22050, audioclips::WavSamples::kPcm8) },
        { "pcm16.wav", 1, audioclips::WriteWav(sine, 1, 22050, audioclips::WavSamples::kPcm16) },
        { "pcm24.wav", 1, audioclips::WriteWav(sine, 1, 22050, audioclips::WavSamples::kPcm24) },
        { "float.wav", 1, audioclips::WriteWav(sine, 1, 22050, audioclips::WavSamples::kFloat32) },
        { "clip.ogg", 2, audioclips::WriteOggVorbis(sine, 1, 22050) },
        { "clip.mp3", 3, audioclips::WriteMp3(sine, 1, 22050) },
        { "clip.mod", 4, audioclips::WriteMod(4) },
    };
    for (const Clip& clip : clips)
    {
        Save(target, std::string("detected-") + clip.name, Concat({ Bytes(1, 0), clip.bytes }));
        Save(target, std::string("typed-stream-") + clip.name,
            Concat({ Bytes(1, uint8_t(clip.typed | (2 << 3))), clip.bytes }));
        Save(target, std::string("compressed-") + clip.name, Concat({ Bytes(1, uint8_t(1 << 3)), clip.bytes }));
    }
    Bytes raw(2);
    raw[0] = 3 << 3;
    raw[1] = 0x04;
    for (float sample : sine)
    {
        int16_t value = int16_t(sample * 32767.0f);
        raw.push_back(uint8_t(value & 0xff));
        raw.push_back(uint8_t((value >> 8) & 0xff));
    }
    Save(target, "raw-pcm16.raw", raw);
}

// ---- physics components ----

// An object as it stores itself through its own transfer, with the writer's instruction flags.
template<bool kSwap = false>
Bytes WriteObjectStream(Object& object, TransferInstructionFlags flags)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter memory(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(flags, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    object.VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return ToBytes(bytes);
}

// An object's own fields without its game-object link, as the physics target reads them.
Bytes WriteFieldsOnly(Object& object)
{
    return WriteObjectStream(object, kDontReadObjectsFromDiskBeforeWriting);
}

Bytes Length16(const Bytes& bytes)
{
    return Bytes { static_cast<uint8_t>(bytes.size() >> 8), static_cast<uint8_t>(bytes.size() & 0xFF) };
}

// Control byte: the ball's radius in sixteenths; then the manager's and the body's lengths and
// the three objects' fields.
void WritePhysicsComponentsSeeds()
{
    const char* target = "PhysicsComponents";
    struct Variant
    {
        const char* name;
        uint8_t radius;
        float mass;
        bool kinematic;
        int interpolate;
        bool trigger;
    } variants[] = { { "defaults", 7, 1.0f, false, 0, false }, { "heavy-interpolated", 15, 20.0f, false, 1, false },
        { "kinematic-trigger", 3, 1.0f, true, 2, true } };
    for (const Variant& variant : variants)
    {
        PhysicsManager* manager = VELTO_NEW(PhysicsManager, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Rigidbody* body = VELTO_NEW(Rigidbody, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        SphereCollider* sphere = VELTO_NEW(SphereCollider, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        body->SetMass(variant.mass);
        body->SetIsKinematic(variant.kinematic);
        body->SetInterpolation(variant.interpolate);
        sphere->SetIsTrigger(variant.trigger);
        const Bytes managerBytes = WriteFieldsOnly(*manager);
        const Bytes bodyBytes = WriteFieldsOnly(*body);
        Save(target, std::string(variant.name) + ".physics",
            Concat({ { variant.radius }, Length16(managerBytes), managerBytes, Length16(bodyBytes), bodyBytes,
                WriteFieldsOnly(*sphere) }));
        VELTO_DELETE(sphere, kMemBaseObject);
        VELTO_DELETE(body, kMemBaseObject);
        VELTO_DELETE(manager, kMemBaseObject);
    }
    // The trailing bytes as the joints and the controller store their own fields.
    PhysicsManager* manager = VELTO_NEW(PhysicsManager, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Rigidbody* body = VELTO_NEW(Rigidbody, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    const Bytes managerBytes = WriteFieldsOnly(*manager);
    const Bytes bodyBytes = WriteFieldsOnly(*body);
    Velto::HingeJoint* hinge = VELTO_NEW(Velto::HingeJoint, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Velto::ConfigurableJoint* configurable
        = VELTO_NEW(Velto::ConfigurableJoint, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    configurable->Reset();
    CharacterController* controller
        = VELTO_NEW(CharacterController, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    WheelCollider* wheel = VELTO_NEW(WheelCollider, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    wheel->Reset();
    Velto::Cloth* cloth = VELTO_NEW(Velto::Cloth, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    cloth->Reset();
    const struct
    {
        const char* name;
        Bytes fields;
    } trailing[]
        = { { "hinge-fields", WriteFieldsOnly(*hinge) }, { "configurable-fields", WriteFieldsOnly(*configurable) },
              { "controller-fields", WriteFieldsOnly(*controller) }, { "wheel-fields", WriteFieldsOnly(*wheel) },
              { "cloth-fields", WriteFieldsOnly(*cloth) } };
    for (const auto& entry : trailing)
        Save(target, std::string(entry.name) + ".physics",
            Concat({ { 7 }, Length16(managerBytes), managerBytes, Length16(bodyBytes), bodyBytes, entry.fields }));
    VELTO_DELETE(cloth, kMemBaseObject);
    VELTO_DELETE(wheel, kMemBaseObject);
    VELTO_DELETE(controller, kMemBaseObject);
    VELTO_DELETE(configurable, kMemBaseObject);
    VELTO_DELETE(hinge, kMemBaseObject);
    VELTO_DELETE(body, kMemBaseObject);
    VELTO_DELETE(manager, kMemBaseObject);
}

// The audio target's objects: control byte 0x20, a clip's fields and a source's, each behind its
// 16-bit length, then the clip's resource file holding the encoded clip at offset 8.
void WriteAudioObjectSeeds()
{
    const char* target = "AudioSound";
    const std::vector<float> sine = audioclips::Sine(440.0f, 22050, 4410, 1, 0.5f);
    struct Variant
    {
        const char* name;
        int loadType;
        int compression;
        bool background;
        int rolloffMode;
        Bytes clip;
    };
    const Variant variants[] = {
        { "objects-decompressed-wav.audio", 0, 0, false, 0,
            audioclips::WriteWav(sine, 1, 22050, audioclips::WavSamples::kPcm16) },
        { "objects-compressed-ogg.audio", 1, 1, false, 1, audioclips::WriteOggVorbis(sine, 1, 22050) },
        { "objects-streamed-background-ogg.audio", 2, 1, true, 2, audioclips::WriteOggVorbis(sine, 1, 22050) },
    };
    for (const Variant& variant : variants)
    {
        AudioClip* clip = VELTO_NEW(AudioClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        clip->SetDescription(variant.loadType, 1, 22050, 16, 0.2f, false, variant.compression);
        clip->SetLoading(true, variant.background);
        StreamedResource resource;
        resource.m_Source = "clip.resS";
        resource.m_Offset = 8;
        resource.m_Size = variant.clip.size();
        clip->SetResource(resource);
        AudioSource* source = VELTO_NEW(AudioSource, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        source->Reset();
        source->SetSpatialBlendMix(1.0f);
        source->SetRolloffMode(variant.rolloffMode);
        source->SetLoop(true);
        const Bytes clipBytes = WriteFieldsOnly(*clip);
        const Bytes sourceBytes = WriteFieldsOnly(*source);
        Save(target, variant.name,
            Concat({ { 0x20 }, Length16(clipBytes), clipBytes, Length16(sourceBytes), sourceBytes, Bytes(8, 0),
                variant.clip }));
        VELTO_DELETE(source, kMemBaseObject);
        VELTO_DELETE(clip, kMemBaseObject);
    }
}

// Control byte: 0 streamed, 1 streamed in the other byte order, 2 the safe reader. The data
// writer's standard mixer, and one with a plug-in effect and duck volume and nothing exposed.
void WriteAudioMixerSeeds()
{
    FuzzInitializeClasses();
    AudioMixerFixtures::MixerDescription plugin;
    plugin.groups = { { "Master", -1 }, { "Voice", 0 } };
    plugin.effects = { { audio::mixer::kEffectFader, 0, 0 }, { audio::mixer::kFirstPluginEffectType, 1, 3 },
        { audio::mixer::kEffectDuckVolume, 1, 2 } };
    plugin.snapshots = { "Snapshot" };
    const struct
    {
        const char* name;
        AudioMixerFixtures::MixerDescription description;
    } mixers[] = { { "standard", AudioMixerFixtures::StandardMixer() }, { "plugin", plugin } };
    for (const auto& row : mixers)
    {
        AudioMixer* mixer = VELTO_NEW(AudioMixer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(mixer);
        mixer->Reset();
        mixer->SetName(row.name);
        std::vector<Object*> made = AudioMixerFixtures::FillMixer(*mixer, row.description);
        const Bytes little = WriteObjectData<false>(*mixer);
        Save("AudioMixer", std::string(row.name) + "-le", Concat({ { 0 }, little }));
        Save("AudioMixer", std::string(row.name) + "-be", Concat({ { 1 }, WriteObjectData<true>(*mixer) }));
        Save("AudioMixer", std::string(row.name) + "-safe", Concat({ { 2 }, little }));
        DestroySingleObject(mixer);
        for (Object* object : made)
            DestroySingleObject(object);
    }
}

void WritePhysics2DComponentsSeeds()
{
    const char* target = "Physics2DComponents";
    struct Variant
    {
        const char* name;
        bool autoMass;
        bool kinematic;
        int interpolate;
        int constraints;
        bool trigger;
    } variants[] = { { "defaults", false, false, 0, 0, false }, { "auto-mass-interpolated", true, false, 1, 4, false },
        { "kinematic-trigger-frozen", false, true, 2, 3, true } };
    for (const Variant& variant : variants)
    {
        Physics2DSettings* settings
            = VELTO_NEW(Physics2DSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Rigidbody2D* body = VELTO_NEW(Rigidbody2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        BoxCollider2D* box = VELTO_NEW(BoxCollider2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        CircleCollider2D* circle = VELTO_NEW(CircleCollider2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        EdgeCollider2D* edge = VELTO_NEW(EdgeCollider2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        body->SetUseAutoMass(variant.autoMass);
        body->SetIsKinematic(variant.kinematic);
        body->SetInterpolation(variant.interpolate);
        body->SetConstraints(variant.constraints);
        box->SetIsTrigger(variant.trigger);
        const Bytes settingsBytes = WriteFieldsOnly(*settings);
        const Bytes bodyBytes = WriteFieldsOnly(*body);
        const Bytes boxBytes = WriteFieldsOnly(*box);
        const Bytes circleBytes = WriteFieldsOnly(*circle);
        Save(target, std::string(variant.name) + ".physics2d",
            Concat({ Length16(settingsBytes), settingsBytes, Length16(bodyBytes), bodyBytes, Length16(boxBytes),
                boxBytes, Length16(circleBytes), circleBytes, WriteFieldsOnly(*edge) }));
        VELTO_DELETE(edge, kMemBaseObject);
        VELTO_DELETE(circle, kMemBaseObject);
        VELTO_DELETE(box, kMemBaseObject);
        VELTO_DELETE(body, kMemBaseObject);
        settings->Reset();
        VELTO_DELETE(settings, kMemBaseObject);
    }
}

// The fields of one component of type T, reset and then set up by configure.
template<class T, class Configure>
Bytes Physics2DComponentFields(Configure configure)
{
    T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    component->Reset();
    configure(*component);
    const Bytes bytes = WriteFieldsOnly(*component);
    VELTO_DELETE(component, kMemBaseObject);
    return bytes;
}

// Default settings, body and colliders, with a tail the target also reads as the polygon collider,
// every joint and every effector: each seed's tail is one of those set up to do something.
void WritePhysics2DJointEffectorSeeds()
{
    const char* target = "Physics2DComponents";
    const Vector2f lShape[6]
        = { Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 1), Vector2f(1, 1), Vector2f(1, 2), Vector2f(0, 2) };
    const std::pair<const char*, Bytes> tails[] = {
        { "hinge-motor-limits",
            Physics2DComponentFields<HingeJoint2D>(
                [](HingeJoint2D& hinge)
                {
                    hinge.SetMotor(JointMotor2D { 90.0f, 500.0f });
                    hinge.SetLimits(JointAngleLimits2D { 30.0f, -10.0f });
                }) },
        { "slider-motor-limits",
            Physics2DComponentFields<SliderJoint2D>(
                [](SliderJoint2D& slider)
                {
                    slider.SetAngle(30.0f);
                    slider.SetMotor(JointMotor2D { 2.0f, 100.0f });
                    slider.SetLimits(JointTranslationLimits2D { -1.0f, 1.0f });
                }) },
        { "distance-rope",
            Physics2DComponentFields<DistanceJoint2D>(
                [](DistanceJoint2D& distance)
                {
                    distance.SetAutoConfigureDistance(false);
                    distance.SetDistance(2.0f);
                    distance.SetMaxDistanceOnly(true);
                }) },
        { "area-effector",
            Physics2DComponentFields<AreaEffector2D>(
                [](AreaEffector2D& area)
                {
                    area.SetForceMagnitude(10.0f);
                    area.SetForceVariation(4.0f);
                    area.SetDrag(1.0f);
                }) },
        { "buoyancy-effector",
            Physics2DComponentFields<BuoyancyEffector2D>(
                [](BuoyancyEffector2D& water)
                {
                    water.SetSurfaceLevel(0.5f);
                    water.SetDensity(2.0f);
                    water.SetFlowMagnitude(1.0f);
                }) },
        { "platform-effector",
            Physics2DComponentFields<PlatformEffector2D>(
                [](PlatformEffector2D& platform) { platform.SetSurfaceArc(120.0f); }) },
        { "polygon-l-shape",
            Physics2DComponentFields<PolygonCollider2D>(
                [&lShape](PolygonCollider2D& polygon) { polygon.GetPoly().SetPoints(lShape, 6); }) },
    };
    Physics2DSettings* settings = VELTO_NEW(Physics2DSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Rigidbody2D* body = VELTO_NEW(Rigidbody2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    BoxCollider2D* box = VELTO_NEW(BoxCollider2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    CircleCollider2D* circle = VELTO_NEW(CircleCollider2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    const Bytes settingsBytes = WriteFieldsOnly(*settings);
    const Bytes bodyBytes = WriteFieldsOnly(*body);
    const Bytes boxBytes = WriteFieldsOnly(*box);
    const Bytes circleBytes = WriteFieldsOnly(*circle);
    for (const auto& tail : tails)
        Save(target, std::string(tail.first) + ".physics2d",
            Concat({ Length16(settingsBytes), settingsBytes, Length16(bodyBytes), bodyBytes, Length16(boxBytes),
                boxBytes, Length16(circleBytes), circleBytes, tail.second }));
    VELTO_DELETE(circle, kMemBaseObject);
    VELTO_DELETE(box, kMemBaseObject);
    VELTO_DELETE(body, kMemBaseObject);
    settings->Reset();
    VELTO_DELETE(settings, kMemBaseObject);
}
} // namespace

namespace
{
// A convex record of our kit format over points as they are, without cooking: the kit refuses to
// cook a hull of flat points (it has no volume), so such a record only arrives from outside.
Bytes UncookedConvexRecord(const std::vector<Vector3f>& points)
{
    Bytes bytes { 1, 'V', 'K', 'M', 'S' };
    const uint32_t version = 1, kind = 1, triangles = 0, flags = 0;
    const uint32_t count = static_cast<uint32_t>(points.size());
    for (uint32_t word : { version, kind, count, triangles, flags })
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(word >> shift));
    const uint8_t* first = reinterpret_cast<const uint8_t*>(points.data());
    bytes.insert(bytes.end(), first, first + points.size() * sizeof(Vector3f));
    return bytes;
}

// Cooked bytes of our kit format (the first byte picks the kind) from meshes the builders make:
// a quad floor and a box as triangle meshes, the box also as a convex hull; the flat floor's
// hull cannot be cooked, so its points go into a convex record as they are.
void WriteCookedMeshSeeds()
{
    const char* target = "CookedMesh";
    const bool startedKit = GetDynamicsSDK() == nullptr;
    if (startedKit)
        PhysicsManager::InitializeClass();
    struct Shape
    {
        const char* name;
        std::vector<Vector3f> points;
        std::vector<uint16_t> indices;
        bool hasVolume;
    };
    const Shape shapes[] = {
        { "floor", { Vector3f(-5, 0, -5), Vector3f(-5, 0, 5), Vector3f(5, 0, -5), Vector3f(5, 0, 5) },
            { 0, 1, 2, 2, 1, 3 }, false },
        { "box",
            { Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(-1, 1, -1), Vector3f(1, 1, -1), Vector3f(-1, -1, 1),
                Vector3f(1, -1, 1), Vector3f(-1, 1, 1), Vector3f(1, 1, 1) },
            { 0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7,
                5 },
            true },
    };
    for (const Shape& shape : shapes)
    {
        Mesh* mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(mesh);
        mesh->SetVertices(shape.points.data(), static_cast<unsigned>(shape.points.size()));
        mesh->SetIndices(shape.indices.data(), static_cast<unsigned>(shape.indices.size()), 0, 0);
        for (int convex = 0; convex < 2; ++convex)
        {
            if (convex != 0 && !shape.hasVolume)
            {
                Save(target, std::string(shape.name) + ".convex-of-flat-points", UncookedConvexRecord(shape.points));
                continue;
            }
            dynamic_array<uint8_t> cooked;
            if (!BakePxMeshStreamFromVeltoMesh(mesh, convex != 0, false, cooked))
            {
                std::fprintf(stderr, "CookedMesh: %s did not cook\n", shape.name);
                g_Failed = true;
                continue;
            }
            Bytes bytes { static_cast<uint8_t>(convex) };
            bytes.insert(bytes.end(), cooked.begin(), cooked.end());
            Save(target, std::string(shape.name) + (convex != 0 ? ".convex" : ".triangles"), bytes);
        }
        DestroySingleObject(mesh);
    }
    if (startedKit)
        PhysicsManager::CleanupClass();
}

// ---- shaders and materials ----

void WriteGpuProgramDataSeeds()
{
    ShaderDataWriter::GpuProgramEntry color
        = BuiltinShaders::MakeGlslEntry("gl_FragColor = _Color;", true, "uniform lowp vec4 _Color;\n");
    color.keywords = { "FOG_LINEAR", "SHADOWS_SCREEN" };
    ShaderDataWriter::ConstantBlock loose;
    ShaderDataWriter::ValueParam colorParam;
    colorParam.name = "_Color";
    loose.params.push_back(colorParam);
    ShaderDataWriter::ConstantBlock perDraw;
    perDraw.name = "PerDraw";
    perDraw.size = 64;
    ShaderDataWriter::ValueParam matrix;
    matrix.name = "_Matrix";
    matrix.isMatrix = true;
    matrix.rows = 4;
    perDraw.params.push_back(matrix);
    color.blocks = { loose, perDraw };
    color.resources = { { "_MainTex", 0, 0, 0xFFFFFF02 }, { "_Cube", 0, 1, 0x00000304 }, { "PerDraw", 1, 0, 0 } };
    Save("GpuProgramData", "color.entry", ShaderDataWriter::WriteGpuProgramEntry(color));
    Save("GpuProgramData", "magenta.entry",
        ShaderDataWriter::WriteGpuProgramEntry(
            BuiltinShaders::MakeGlslEntry("gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0);", false)));
}

void WriteShaderAssetSeeds()
{
    struct Seed
    {
        const char* name;
        ShaderDataWriter::StoredShader shader;
    } seeds[] = { { "error.shader", BuiltinShaders::MakeErrorShader() },
        { "clear.shader", BuiltinShaders::MakeClearShader() },
        { "material-color.shader", MaterialFixtures::MakeColorShader() } };
    for (Seed& seed : seeds)
        Save("ShaderAsset", seed.name, WriteObjectData<false>(seed.shader));
}

// Control byte: 0 and 1 the streamed readers (little- and big-endian data), 2 the safe reader.
void WriteMaterialSeeds()
{
    StoredMaterial stored;
    stored.m_Name = "Stone";
    stored.m_ShaderKeywords = "FOG_LINEAR _EMISSION";
    stored.m_CustomRenderQueue = 2450;
    stored.stringTagMap["RenderType"] = "Opaque";
    stored.m_SavedProperties.m_Floats = { { "_Cutoff", 0.5f }, { "_Glossiness", 0.25f } };
    stored.m_SavedProperties.m_Colors = { { "_Color", ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f) } };
    StoredTexEnv texEnv;
    texEnv.m_Scale = Vector2f(2.0f, 2.0f);
    stored.m_SavedProperties.m_TexEnvs = { { "_MainTex", texEnv } };
    const Bytes little = WriteObjectData<false>(stored);
    Save("Material", "stone-le.mat", Concat({ { 0 }, little }));
    Save("Material", "stone-be.mat", Concat({ { 1 }, WriteObjectData<true>(stored) }));
    Save("Material", "stone-safe.mat", Concat({ { 2 }, little }));
}
// ---- compute shaders and procedural materials ----

template<class T>
T* MakeSeedObject(const char* name)
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    object->SetName(name);
    return object;
}

// Control bytes: the reader (0 and 1 streamed, 2 safe), then the device kind (0 constant buffers,
// 1 OpenGL ES uniforms).
void WriteComputeShaderSeeds()
{
    ComputeShader* shader = MakeSeedObject<ComputeShader>("Blur");
    ComputeShaderVariant variant;
    variant.targetRenderer = kGfxRendererMetal;
    ComputeShaderKernel kernel;
    kernel.name = RavidoDev::FastPropertyName("CSMain");
    kernel.code = { 1, 2, 3, 4, 5 };
    ComputeShaderResource resource;
    resource.name = RavidoDev::FastPropertyName("Globals");
    resource.bindPoint = 0;
    kernel.cbs.push_back(resource);
    resource.name = RavidoDev::FastPropertyName("Source");
    kernel.textures.push_back(resource);
    kernel.builtinSamplers.push_back(ComputeShaderBuiltinSampler());
    resource.name = RavidoDev::FastPropertyName("Input");
    resource.counter.bindpoint = 1;
    resource.counter.offset = 0;
    kernel.inBuffers.push_back(resource);
    resource.name = RavidoDev::FastPropertyName("Result");
    kernel.outBuffers.push_back(resource);
    variant.kernels.push_back(kernel);
    ComputeShaderCB buffer;
    buffer.name = RavidoDev::FastPropertyName("Globals");
    buffer.byteSize = 64;
    ComputeShaderParam param;
    param.name = RavidoDev::FastPropertyName("_Radius");
    param.offset = 48;
    buffer.params.push_back(param);
    variant.constantBuffers.push_back(buffer);
    shader->GetVariants().push_back(variant);
    variant.targetRenderer = kGfxRendererOpenGLES3x;
    variant.targetLevel = 3;
    shader->GetVariants().push_back(variant);
    const Bytes little = ToBytes(WriteObjectStream(*shader));
    Save("ComputeShader", "blur-le", Concat({ Bytes { 0, 0 }, little }));
    Save("ComputeShader", "blur-gles", Concat({ Bytes { 0, 1 }, little }));
    Save("ComputeShader", "blur-safe", Concat({ Bytes { 2, 0 }, little }));
    DestroySingleObject(shader);
}

// Control bytes: the reader (0 and 1 streamed, 2 safe), then the class (0 material, 1 texture,
// 2 package).
void WriteProceduralMaterialSeeds()
{
    ProceduralMaterial* material = MakeSeedObject<ProceduralMaterial>("Bricks");
    ProceduralMaterialData& data = material->GetProceduralData();
    data.m_Flags = 0x21001;
    SubstanceInput input;
    input.name = "size";
    input.internalType = 1;
    input.value.scalar[0] = 3.0f;
    input.visibleIf = "input.choice > 1 && !input.flag";
    input.alteredTexturesUID = { 1, 2 };
    data.m_Inputs.push_back(input);
    input.name = "choice";
    input.internalType = 4;
    input.visibleIf = "input[\"size\"].y == 0";
    SubstanceEnumItem item;
    item.value = 2;
    item.text = "two";
    input.enumValues.push_back(item);
    data.m_Inputs.push_back(input);
    input.name = "flag";
    input.type = 0;
    input.internalType = 0;
    data.m_Inputs.push_back(input);
    const Bytes stored = ToBytes(WriteObjectStream(*material));
    Save("ProceduralMaterial", "material-le", Concat({ Bytes { 0, 0 }, stored }));
    Save("ProceduralMaterial", "material-safe", Concat({ Bytes { 2, 0 }, stored }));

    ProceduralTexture* texture = MakeSeedObject<ProceduralTexture>("output");
    Bytes pixels(4 * 4 * 4 + 2 * 2 * 4 + 4, 128);
    texture->SetBakedData(ProceduralTexture::TextureParameters(4, 4, 3, kTexFormatRGBA32), pixels);
    texture->GetOutputData().Format = 1;
    const Bytes baked = ToBytes(WriteObjectStream(*texture));
    Save("ProceduralMaterial", "texture-le", Concat({ Bytes { 0, 1 }, baked }));
    Save("ProceduralMaterial", "texture-safe", Concat({ Bytes { 2, 1 }, baked }));

    SubstanceArchive* archive = MakeSeedObject<SubstanceArchive>("package");
    const uint8_t package[5] = { 1, 2, 3, 4, 5 };
    archive->GetArchiveData()->m_PackageData.assign(package, package + 5);
    Save("ProceduralMaterial", "archive-le", Concat({ Bytes { 0, 2 }, ToBytes(WriteObjectStream(*archive)) }));
    DestroySingleObject(archive);
    DestroySingleObject(texture);
    DestroySingleObject(material);
}

// Control byte: 0 an expression, 1 a preset.
void WriteProceduralTextSeeds()
{
    const char* expressions[] = { "input[\"a\"] > 2", "input.size.y == -2", "!!true", "1 )", "1 2", "3 # 4", "(1 < 2",
        "-1 < 0 && 2 - -1 == 3", "8 / 2 / 2 == 2", "[1 + 1] == 2", "input.missing && false", "input.offset.w > 0",
        "input.box.w + input.count * 2 >= input.flag || input.picture" };
    int index = 0;
    for (const char* expression : expressions)
    {
        Bytes bytes { 0 };
        bytes.insert(bytes.end(), expression, expression + strlen(expression));
        Save("ProceduralText", "expression-" + std::to_string(index++), bytes);
    }
    const std::string preset = "<sbspresets formatversion=\"1.0\" count=\"1\">\n"
                               " <sbspreset pkgurl=\"pkg://Fuzz/Fuzz\" description=\"Exported from Velto\" "
                               "label=\"velto\">\n"
                               " <presetinput identifier=\"a\" uid=\"7\" type=\"0\" value=\"0.500000\"/>\n"
                               " <presetinput identifier=\"offset\" uid=\"3\" type=\"8\" value=\"3,-2\"/>\n"
                               " <presetinput identifier=\"box\" uid=\"4\" type=\"10\" value=\"1,,2,\"/>\n"
                               " </sbspreset>\n"
                               "</sbspresets>\n";
    Bytes bytes { 1 };
    bytes.insert(bytes.end(), preset.begin(), preset.end());
    Save("ProceduralText", "preset", bytes);
}

// Settings with occlusion data of three objects (one behind a gate, one past the renderer list)
// and a LOD group of three levels, in both reader forms, with the settings' length in front.
// Occlusion data of three boxes 10 units apart along z in two clusters, the middle one behind the
// one gate; the boxes' user ids are 0, 1 and the third's.
UmbraTomeDescription ThreeBoxesOneGate(int thirdUserID, int gateUserID)
{
    UmbraTomeDescription description;
    for (int object = 0; object < 3; ++object)
    {
        UmbraTomeDescription::Object entry;
        entry.userID = object == 2 ? thirdUserID : object;
        entry.minimum = Vector3f(-1.0f, -1.0f, 10.0f * object - 1.0f);
        entry.maximum = Vector3f(1.0f, 1.0f, 10.0f * object + 1.0f);
        entry.gate = object == 1 ? 0 : -1;
        entry.cluster = object % 2;
        description.objects.push_back(entry);
    }
    description.clusterCount = 2;
    description.gateUserIDs = { gateUserID };
    return description;
}

void WriteSceneCullingSeeds()
{
    const char* target = "SceneCulling";
    UmbraModule module;
    IUmbra* previous = GetIUmbra();
    SetIUmbra(&module);
    const Bytes tome = WriteUmbraTome(ThreeBoxesOneGate(7, 3));
    SceneSettings* settings = VELTO_NEW(SceneSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    settings->SetUmbraTome(
        { RendererPPtr(1), RendererPPtr(2), RendererPPtr(3) }, {}, tome.data(), static_cast<int>(tome.size()));
    const Bytes settingsBytes = ToBytes(WriteObjectStream(*settings));
    VELTO_DELETE(settings, kMemBaseObject);
    SetIUmbra(previous);

    LODGroup* group = VELTO_NEW(LODGroup, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    std::vector<LODGroup::LOD> lods(3);
    const float heights[3] = { 0.6f, 0.3f, 0.1f };
    for (int level = 0; level < 3; ++level)
    {
        lods[level].screenRelativeHeight = heights[level];
        lods[level].fadeTransitionWidth = 0.5f;
        lods[level].renderers.push_back({ RendererPPtr(level + 1) });
    }
    group->SetLODArray(lods);
    group->SetFadeMode(LODGroup::kFadeModeCrossFade);
    const Bytes groupBytes = ToBytes(WriteObjectStream(*group));
    VELTO_DELETE(group, kMemBaseObject);

    const uint32_t length = static_cast<uint32_t>(settingsBytes.size());
    const Bytes lengthBytes = { static_cast<uint8_t>(length >> 24), static_cast<uint8_t>(length >> 16),
        static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length) };
    Save(target, "streamed", Concat({ Bytes { 0 }, lengthBytes, settingsBytes, groupBytes }));
    Save(target, "safe", Concat({ Bytes { 1 }, lengthBytes, settingsBytes, groupBytes }));
    Save(target, "tome-only", Concat({ Bytes { 0 }, lengthBytes, settingsBytes }));
}
} // namespace

// ---- JSON text ----

namespace
{
void SaveJSONRecord(JSONFuzzRecord& record, const std::string& name, bool pretty)
{
    JSONWrite writer(0);
    record.Transfer(writer);
    VeltoStr text;
    writer.OutputToString(text, pretty);
    Save("JSONRead", name, Bytes(text.begin(), text.end()));
}

void WriteJSONReadSeeds()
{
    JSONFuzzRecord empty;
    SaveJSONRecord(empty, "defaults.json", false);
    JSONFuzzRecord full;
    full.flag = true;
    full.small = -5;
    full.unsignedSmall = 200;
    full.half = -30000;
    full.unsignedHalf = 60000;
    full.integer = -123456789;
    full.unsignedInteger = 4000000000u;
    full.wide = -1234567890123LL;
    full.hex = 0x0123456789ABCDEFLL;
    full.unsignedWide = 18446744073709551615ull;
    full.single = 0.1f;
    full.precise = 1e300;
    full.text = "h\xC3\xA9llo \"quoted\"\n";
    full.v3 = Vector3f(1, 2, 3);
    full.rect = Rectf(1, 2, 3, 4);
    full.color32 = ColorRGBA32(1, 2, 3, 4);
    full.mask.m_Bits = 0x20;
    full.curve.GetKeys().push_back(AnimationCurve::Keyframe(0.0f, 1.0f));
    full.curve.GetKeys().push_back(AnimationCurve::Keyframe(1.0f, 2.0f));
    full.reference.m_InstanceID = 42;
    full.numbers = { 1, -2, 3 };
    full.texts = { "a", "", "c" };
    full.points = { Vector3f(1, 2, 3), Vector3f(-1, -2, -3) };
    full.colours = { ColorRGBA32(10, 20, 30, 40) };
    full.masks.resize(2);
    full.references.resize(1);
    full.curves.resize(1);
    full.gradients.resize(1);
    SaveJSONRecord(full, "every-field.json", false);
    SaveJSONRecord(full, "every-field-pretty.json", true);
}

// Framing of the transport's datagrams: a two-byte length and a sender byte (0 the peer).
void AddDatagram(Bytes& input, const Bytes& datagram, bool fromPeer = true)
{
    input.push_back(static_cast<uint8_t>(datagram.size() >> 8));
    input.push_back(static_cast<uint8_t>(datagram.size()));
    input.push_back(fromPeer ? 0 : 1);
    input.insert(input.end(), datagram.begin(), datagram.end());
}

void AddTransportMessage(
    Bytes& packet, uint8_t channel, const Bytes& fields, const Bytes& payload, bool combined = false)
{
    const uint16_t length = static_cast<uint16_t>(3 + fields.size() + payload.size());
    packet.push_back(channel);
    packet.push_back(static_cast<uint8_t>((length >> 8) | (combined ? 0x80 : 0)));
    packet.push_back(static_cast<uint8_t>(length));
    packet.insert(packet.end(), fields.begin(), fields.end());
    packet.insert(packet.end(), payload.begin(), payload.end());
}

// The datagrams of the transport's loopback tests, addressed to the fuzz target's host: its
// channel i has QoS type i.
void WriteVNETPacketSeeds()
{
    VNETFuzz::FuzzHost host;
    if (host.User() == nullptr)
    {
        g_Failed = true;
        return;
    }
    const Bytes payload = { 'v', 'n', 'e', 't' };
    Bytes everyChannel = host.UserHeader(102);
    AddTransportMessage(everyChannel, 0, {}, payload);
    AddTransportMessage(everyChannel, 1, { 3, 0, 1 }, payload);
    AddTransportMessage(everyChannel, 2, { 1 }, payload);
    AddTransportMessage(everyChannel, 3, { 0, 1 }, payload);
    AddTransportMessage(everyChannel, 4, { 0, 2, 5, 0, 1 }, payload);
    AddTransportMessage(everyChannel, 5, { 0, 3, 1 }, payload);
    AddTransportMessage(everyChannel, 6, { 1 }, payload);
    AddTransportMessage(everyChannel, 7, { 0, 4, 1 }, payload);
    AddTransportMessage(everyChannel, 8, { 0, 5 }, payload);
    Bytes input;
    AddDatagram(input, everyChannel);
    Save("VNETPacket", "every-channel", input);

    Bytes ordered;
    for (uint8_t sequence : { 1, 3, 2 })
    {
        Bytes packet = host.UserHeader(static_cast<uint16_t>(102 + sequence));
        AddTransportMessage(packet, 5, { 0, sequence, sequence }, { sequence });
        AddDatagram(ordered, packet);
    }
    Save("VNETPacket", "ordered-ring", ordered);

    Bytes fragments;
    for (uint8_t index = 0; index < 2; ++index)
    {
        Bytes packet = host.UserHeader(static_cast<uint16_t>(110 + index));
        AddTransportMessage(packet, 4, { 0, static_cast<uint8_t>(1 + index), 9, index, 2 }, Bytes(500, index));
        AddDatagram(fragments, packet);
    }
    Save("VNETPacket", "fragments", fragments);

    Bytes combined = host.UserHeader(120);
    AddTransportMessage(combined, 3, { 0, 1 }, { 3, 'a', 'b', 'c', 2, 'd', 'e' }, true);
    input.clear();
    AddDatagram(input, combined);
    AddDatagram(input, combined);
    Save("VNETPacket", "combined-and-repeat", input);

    Bytes acks = host.UserHeader(130);
    acks[6] = 0;
    acks[7] = 3;
    acks[8] = acks[9] = acks[10] = acks[11] = 0xFF;
    AddTransportMessage(acks, 0, {}, payload);
    input.clear();
    AddDatagram(input, acks);
    Save("VNETPacket", "acknowledgements", input);

    const uint16_t session = host.HostSession(1);
    Bytes ping = { 0, 0, 4, 0, 140, 0x12, 0x35, 0, 7, 0, 1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0,
        static_cast<uint8_t>(session), static_cast<uint8_t>(session >> 8) };
    Bytes disconnect = { 0, 0, 3, 0, 0, 0x12, 0x35, 0, 7, 0, 1, 1, 0, 1, 0, 0 };
    input.clear();
    AddDatagram(input, ping);
    AddDatagram(input, disconnect);
    Save("VNETPacket", "ping-then-disconnect", input);

    Bytes confirming = { 0, 2, 0, 101, 0x23, 0x45, 0, 0, 0, 0, 0, 0 };
    AddTransportMessage(confirming, 0, {}, payload);
    input.clear();
    AddDatagram(input, confirming);
    Save("VNETPacket", "confirming-user-packet", input);

    input.clear();
    AddDatagram(input, VNETFuzz::FuzzHost::ConnectRequest(0x3457, 9, 0));
    Bytes shortRequest = VNETFuzz::FuzzHost::ConnectRequest(0x3459, 10, 0);
    shortRequest.pop_back();
    AddDatagram(input, shortRequest);
    AddDatagram(input, { 0, 0, 4, 0, 0, 0 });
    Save("VNETPacket", "connect-requests-and-short-ones", input);

    input.clear();
    AddDatagram(input, { 0, 0, 5, 0, 0, 0, 0, 1, 0, 1 });
    AddDatagram(input, { 0, 0, 5, 0, 0, 1, 0, 1, 0, 2 }, false);
    AddDatagram(input, { 0, 0, 6, 1, 2, 3, 4, 5, 6, 7, 8 });
    Bytes broadcast(49 + 3, 0);
    broadcast[2] = 9;
    broadcast[4] = 80;
    broadcast[49] = 'h';
    AddDatagram(input, broadcast);
    Save("VNETPacket", "relay-and-broadcast", input);
}
// A server's answer as the transfer's callbacks receive it: header lines (kind 0) and body blocks
// (kind 1), each behind a two-byte big-endian length.
void AppendWWWRecord(Bytes& input, uint8_t kind, const Bytes& bytes)
{
    input.push_back(kind);
    input.push_back(static_cast<uint8_t>(bytes.size() >> 8));
    input.push_back(static_cast<uint8_t>(bytes.size()));
    input.insert(input.end(), bytes.begin(), bytes.end());
}

void AppendWWWHeaders(Bytes& input, std::initializer_list<const char*> lines)
{
    for (const char* line : lines)
        AppendWWWRecord(input, 0, Text(line));
}

void AppendWWWBody(Bytes& input, const Bytes& body, size_t blockSize)
{
    for (size_t at = 0; at < body.size(); at += blockSize)
        AppendWWWRecord(input, 1, Bytes(body.begin() + at, body.begin() + std::min(body.size(), at + blockSize)));
}

void WriteWWWTransferSeeds()
{
    const char* const target = "WWWTransfer";
    Bytes plain;
    AppendWWWHeaders(plain, { "HTTP/1.1 200 OK\r\n", "Content-Length: 11\r\n", "\r\n" });
    AppendWWWBody(plain, Text("hello world"), 4);
    Save(target, "plain-body", plain);

    Bytes redirect;
    AppendWWWHeaders(redirect,
        { "HTTP/1.1 302 Found\r\n", "Location: /b\r\n", "\r\n", "HTTP/1.1 404 Not Found\r\n", "Content-Length: 9\r\n",
            "\r\n" });
    AppendWWWBody(redirect, Text("not found"), 9);
    Save(target, "redirect-then-404", redirect);

    Bytes huge;
    AppendWWWHeaders(huge, { "HTTP/1.1 200 OK\r\n", "Content-Length: 8589934592\r\n", "\r\n" });
    AppendWWWBody(huge, Text("a few bytes of a body that never ends"), 8);
    Save(target, "false-content-length", huge);

    const std::string path = g_Root + "/.seed.bundle";
    if (!BundleFixtures::WriteStandardBundle(path, BundleFixtures::kStreamCompressed, nullptr))
    {
        std::fprintf(stderr, "the bundle writer failed\n");
        g_Failed = true;
        return;
    }
    const Bytes bundle = ArchiveTest::ReadWholeFile(path);
    std::remove(path.c_str());
    Bytes streamed;
    AppendWWWHeaders(streamed,
        { "HTTP/1.1 200 OK\r\n", ("Content-Length: " + std::to_string(bundle.size()) + "\r\n").c_str(), "\r\n" });
    AppendWWWBody(streamed, Bytes(bundle.begin(), bundle.begin() + std::min<size_t>(3, bundle.size())), 3);
    AppendWWWBody(streamed, Bytes(bundle.begin() + std::min<size_t>(3, bundle.size()), bundle.end()), 4096);
    Save(target, "bundle-in-blocks", streamed);
}

// The online services' server texts: a reader byte, then the text.
void WriteCloudServiceTextSeeds()
{
    const char* const target = "CloudServiceText";
    const auto seed = [&](const char* name, uint8_t reader, const std::string& text)
    {
        Bytes bytes(1, reader);
        bytes.insert(bytes.end(), text.begin(), text.end());
        Save(target, name, bytes);
    };
    seed("config", 0,
        R"({"analytics":{"enabled":true,"events_end_point":"http://127.0.0.1/e","limits":{"max_app_id_size":10},)"
        R"("session":{"resume_timeout_in_sec":60,"dispatch_retry_in_sec":[1,2,"x",300],)"
        R"("grouping":{"max_num_in_group":4}},"events":{"custom_event":{"max_num_of_items":2}}}})");
    seed("values", 1, R"({"config_etag":"\"e\"","sessionid":18446744073709551615,"clicks":3,"debug_build":true})");
    seed("headers", 2, "HTTP/1.1 302 Found\r\nLocation: /f\r\n\r\nHTTP/1.1 200 OK\r\ncontent-type: text/plain\r\n");
    seed("headers-with-error", 3, "404 Not Found\rHTTP/1.1 404 Not Found\r\n");
}

// Archived session folders: the "e", "s" and "g" files, each a two-byte big-endian length and bytes.
void WriteSessionArchiveSeeds()
{
    const char* const target = "SessionArchive";
    const auto seed
        = [&](const char* name, const std::string& events, const std::string& session, const std::string& group)
    {
        Bytes bytes;
        for (const std::string* file : { &events, &session, &group })
        {
            bytes.push_back(static_cast<uint8_t>(file->size() >> 8));
            bytes.push_back(static_cast<uint8_t>(file->size() & 0xFF));
            bytes.insert(bytes.end(), file->begin(), file->end());
        }
        Save(target, name, bytes);
    };
    seed("three-flags", "{\"a\":0}\n(1){\"b\":1}\n(2){\"c\":2}\n", R"({"appid":"p"})", "");
    seed("prefixes", "(ab)x\n(3)\n\n(0)(5)kept\nlast line without end", "{}", "group");
    std::string long_line(3000, 'x');
    seed("longer-than-the-buffer", "{\"" + long_line + "\":1}\nshort\n", "", "");
}

// A call's parameters of every type, with the view id given.
void WriteSeedNetParameters(RakNet::BitStream& stream, uint32_t viewID)
{
    FuzzNetParameters values;
    values.flag = true;
    values.whole = 7;
    values.real = 1.5f;
    values.text = "hello";
    values.id.SetAllocatedID(viewID);
    values.vector = Vector3f(1, 2, 3);
    values.rotation = Quaternionf(0, 0, 0, 1);
    BitstreamPacker packer(stream, false);
    values.Serialize(packer);
}

// A call by name as the layer frames it: the message byte, the timestamp flag and time, the
// name, the parameters' bit count and the parameters.
void WriteSeedNetCall(const char* name, const RakNet::BitStream& parameters, RakNet::BitStream& call)
{
    call.Write(static_cast<uint8_t>(ID_RPC));
    call.Write(true);
    call.Write(static_cast<uint64_t>(123456));
    RakNet::StringCompressor::Instance()->EncodeString(name, 256, &call);
    call.Write(static_cast<uint32_t>(parameters.GetNumberOfBitsUsed()));
    call.WriteBits(parameters.GetData(), parameters.GetNumberOfBitsUsed(), false);
}

// Messages as engine peers write them, each behind the byte that picks its reader.
void WriteLegacyNetMessagesSeeds()
{
    const auto save = [](uint8_t reader, const char* name, const RakNet::BitStream& stream)
    {
        Bytes bytes(1, reader);
        bytes.insert(bytes.end(), stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
        Save("LegacyNetMessages", name, bytes);
    };
    RakNet::BitStream ids;
    const uint32_t allocated[] = { 5, 16383, 20000, 536870911 };
    for (uint32_t value : allocated)
    {
        NetworkViewID id;
        id.SetAllocatedID(value);
        id.Write(ids);
    }
    NetworkViewID scene;
    scene.SetSceneID(1024);
    scene.ReplaceLevelPrefix(2);
    scene.Write(ids);
    save(0, "view-ids", ids);

    RakNet::BitStream text;
    RakNet::StringCompressor::Instance()->EncodeString("Player one has joined the game", 4096, &text);
    save(1, "string", text);

    RakNet::BitStream parameters;
    WriteSeedNetParameters(parameters, 12);
    RakNet::BitStream call;
    WriteSeedNetCall("__RPCFuzzCall", parameters, call);
    save(2, "call-every-type", call);

    RakNet::BitStream delta;
    delta.Write(static_cast<uint16_t>(4));
    const float stored = 2.0f;
    delta.Write(reinterpret_cast<const char*>(&stored), sizeof(stored));
    delta.Write1();
    delta.Write(3.0f);
    delta.Write1();
    RakNet::StringCompressor::Instance()->EncodeString("state", 4096, &delta);
    delta.Write0();
    delta.Write(true);
    save(3, "delta-state", delta);

    SystemAddress client;
    client.SetBinaryAddress("10.0.0.7");
    client.port = 5000;
    RakNet::BitStream relayed;
    relayed.Write(static_cast<uint8_t>(MSG_RELAYED_FROM_CLIENT));
    client.Write(relayed);
    relayed.Write(static_cast<uint8_t>(ID_TIMESTAMP));
    relayed.Write(static_cast<uint64_t>(99));
    relayed.Write(static_cast<uint8_t>(MSG_STATE_UPDATE));
    save(4, "relayed-update", relayed);

    RakNet::BitStream addresses;
    client.Write(addresses);
    addresses.Write(static_cast<uint32_t>(1));
    save(5, "address-and-parameters", addresses);
}

// ---- light probes and lightmap settings ----

// Control byte: its value modulo 3 the reader (streamed little- and big-endian, safe); bit 2 the
// lightmap settings instead of the light probes.
void WriteLightingProbesSeeds()
{
    LightProbes* probes = MakeSeedObject<LightProbes>("Probes");
    probes->SetLightProbeData(LightProbeFixtures::MakeTwoTetrahedraWithOuterCell());
    Save("LightingProbes", "probes-le", Concat({ { 0 }, WriteObjectData<false>(*probes) }));
    Save("LightingProbes", "probes-be", Concat({ { 1 }, WriteObjectData<true>(*probes) }));
    Save("LightingProbes", "probes-safe", Concat({ { 2 }, WriteObjectData<false>(*probes) }));
    LightmapSettings* settings = MakeSeedObject<LightmapSettings>("Lightmaps");
    settings->SetEnlightenSceneMapping(SceneMappingFixtures::MakeSceneMapping(3, 2, 2, 10, 0));
    Save("LightingProbes", "settings-le", Concat({ { 6 }, WriteObjectData<false>(*settings) }));
    Save("LightingProbes", "settings-be", Concat({ { 4 }, WriteObjectData<true>(*settings) }));
    Save("LightingProbes", "settings-safe", Concat({ { 5 }, WriteObjectData<false>(*settings) }));
}
} // namespace

namespace
{
// ---- lighting objects ----

// Control byte: the object (0 light, 1 render settings, 2 projector, 3 flare, 4 lens flare, 5
// halo) plus six times the reader (0 and 1 streamed, 2 safe); then the object as it stores itself.
void WriteLightingObjectsSeeds()
{
    const char* target = "LightingObjects";
    Light* light = VELTO_NEW(Light, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    light->Reset();
    light->SetType(kLightPoint);
    light->SetDrawHalo(true);
    light->SetRange(4.0f);
    RenderSettings* settings = VELTO_NEW(RenderSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    settings->Reset();
    Projector* projector = VELTO_NEW(Projector, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    projector->Reset();
    projector->SetOrthographic(true);
    Flare* flare = VELTO_NEW(Flare, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    flare->Reset();
    flare->SetTextureLayout(3);
    flare->GetElements().resize(5);
    flare->GetElements()[2].m_Rotate = true;
    LensFlare* lensFlare = VELTO_NEW(LensFlare, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    lensFlare->Reset();
    lensFlare->SetDirectional(true);
    Halo* halo = VELTO_NEW(Halo, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    halo->Reset();
    Object* objects[] = { light, settings, projector, flare, lensFlare, halo };
    const char* names[] = { "light", "render-settings", "projector", "flare", "lens-flare", "halo" };
    const char* forms[] = { "le", "be", "safe" };
    for (uint8_t kind = 0; kind < 6; ++kind)
    {
        // The streamed forms read the whole object, the safe form a component's own fields.
        const Bytes whole = WriteObjectStream(*objects[kind], 0);
        const Bytes fields = WriteFieldsOnly(*objects[kind]);
        for (uint8_t form = 0; form < 3; ++form)
            Save(target, std::string(names[kind]) + "-" + forms[form] + ".lighting",
                Concat({ { static_cast<uint8_t>(kind + 6 * form) }, form == 2 ? fields : whole }));
    }
    light->MainThreadCleanup();
    for (Object* object : objects)
        VELTO_DELETE(object, kMemBaseObject);
}

// Records of messages to a legacy-networking server: the sender (a client, the other client, a
// proxy not in use, a stranger), the message's two-byte big-endian length, the message.
// One record of the legacy-networking targets: the byte picking its sender or reader, the two-byte
// big-endian length, the message.
void AppendNetRecord(Bytes& bytes, uint8_t selector, const RakNet::BitStream& stream)
{
    const size_t size = stream.GetNumberOfBytesUsed();
    bytes.push_back(selector);
    bytes.push_back(static_cast<uint8_t>(size >> 8));
    bytes.push_back(static_cast<uint8_t>(size & 0xFF));
    bytes.insert(bytes.end(), stream.GetData(), stream.GetData() + size);
}

void WriteLegacyNetServerSeeds()
{
    const auto record = AppendNetRecord;
    // The server's view: the first id it allocates.
    NetworkViewID view;
    view.SetAllocatedID(1);

    // A call to the server's view with every parameter type, buffered for all, then removed.
    RakNet::BitStream parameters;
    view.Write(parameters);
    const unsigned char mode = 2 | 4;
    parameters.WriteBits(&mode, 3, true);
    WriteSeedNetParameters(parameters, 1);
    RakNet::BitStream call;
    WriteSeedNetCall("FuzzServerCall", parameters, call);
    RakNet::BitStream removal;
    removal.Write(static_cast<uint8_t>(MSG_REMOVE_RPCS));
    removal.Write(static_cast<int32_t>(1));
    view.Write(removal);
    removal.Write(static_cast<uint32_t>(0xFFFFFFFF));
    Bytes calls;
    record(calls, 0, call);
    record(calls, 1, call);
    record(calls, 0, removal);
    Save("LegacyNetServer", "call-then-removal", calls);

    // The Transform's first state and an update from each client, with and without a timestamp.
    const auto transformState = [&view](RakNet::BitStream& stream, uint8_t message)
    {
        stream.Write(message);
        view.Write(stream);
        for (float value : { 1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f })
            stream.Write(value);
    };
    RakNet::BitStream initial;
    transformState(initial, MSG_INITIAL_STATE);
    RakNet::BitStream state;
    transformState(state, MSG_STATE_UPDATE);
    RakNet::BitStream stamped;
    stamped.Write(static_cast<uint8_t>(ID_TIMESTAMP));
    stamped.Write(static_cast<uint64_t>(1000));
    stamped.Write(state);
    Bytes updates;
    record(updates, 0, initial);
    record(updates, 0, state);
    record(updates, 1, stamped);
    record(updates, 3, state);
    Save("LegacyNetServer", "state-updates", updates);

    // A second registration, one from a stranger, and a relayed one from the proxy not in use.
    RakNet::BitStream init;
    init.Write(static_cast<uint8_t>(MSG_REQUEST_CLIENT_INIT));
    init.Write(static_cast<int32_t>(kNetworkProtocolVersion));
    RakNet::BitStream relayed;
    relayed.Write(static_cast<uint8_t>(MSG_RELAYED_FROM_CLIENT));
    SystemAddress client;
    client.SetBinaryAddress("127.0.0.1");
    client.port = 40100;
    client.Write(relayed);
    relayed.Write(static_cast<uint8_t>(MSG_REQUEST_CLIENT_INIT));
    relayed.Write(static_cast<int32_t>(1));
    relayed.Write(static_cast<int32_t>(kNetworkProtocolVersion));
    Bytes registrations;
    record(registrations, 0, init);
    record(registrations, 3, init);
    record(registrations, 2, relayed);
    Save("LegacyNetServer", "registrations", registrations);
}

void WriteLegacyNetServicesSeeds()
{
    const auto record = AppendNetRecord;
    // A master server's host list: its own four columns, the host's eight and its GUID.
    DataStructures::Table table;
    const char* columns[] = { "__SEC_ADDR", "__SEC_ID", "__ROW_ID", "__LAST_PING", "NAT", "Game name",
        "Connected players", "Player limit", "Password protected", "IP address", "Port", "Comment", "GUID" };
    const DataStructures::Table::ColumnType types[] = { DataStructures::Table::BINARY, DataStructures::Table::NUMERIC,
        DataStructures::Table::NUMERIC, DataStructures::Table::NUMERIC, DataStructures::Table::NUMERIC,
        DataStructures::Table::STRING, DataStructures::Table::NUMERIC, DataStructures::Table::NUMERIC,
        DataStructures::Table::NUMERIC, DataStructures::Table::BINARY, DataStructures::Table::NUMERIC,
        DataStructures::Table::STRING, DataStructures::Table::STRING };
    for (size_t index = 0; index < 13; ++index)
        table.AddColumn(columns[index], types[index]);
    std::vector<DataStructures::Table::Cell> cells(13);
    cells[5].Set(std::string("Arena"));
    cells[6].Set(3.0);
    cells[7].Set(9.0);
    char addresses[32] = "192.168.1.9";
    cells[9].Set(addresses, sizeof(addresses));
    cells[10].Set(25000.0);
    cells[11].Set(std::string("fun"));
    cells[12].Set(std::string("12345"));
    table.AddRow(1, cells);
    RakNet::BitStream reply;
    reply.Write(static_cast<uint8_t>(ID_DATABASE_QUERY_REPLY));
    TableSerializer::SerializeTable(&table, &reply);
    RakNet::BitStream bareTable;
    TableSerializer::SerializeTable(&table, &bareTable);
    RakNet::BitStream rowId;
    rowId.Write(static_cast<uint8_t>(MSG_MASTER_ROW_ID));
    rowId.Write(static_cast<uint32_t>(77));
    RakNet::BitStream notice;
    notice.Write(static_cast<uint8_t>(MSG_MASTER_NOTICE));
    notice.Write(static_cast<uint32_t>(5));
    notice.Write("hello", 5);
    RakNet::BitStream redirect;
    redirect.Write(static_cast<uint8_t>(MSG_MASTER_REDIRECT));
    SystemAddress moved;
    moved.SetBinaryAddress("127.0.0.1");
    moved.port = 40200;
    moved.Write(redirect);
    moved.Write(redirect);
    Bytes master;
    record(master, 0, reply);
    record(master, 0, rowId);
    record(master, 0, notice);
    record(master, 2, bareTable);
    record(master, 0, redirect);
    Save("LegacyNetServices", "master-server", master);

    // The facilitator's answers, the database's requests, a punch-through announcement and probe.
    RakNet::BitStream notConnected;
    notConnected.Write(static_cast<uint8_t>(ID_NAT_TARGET_NOT_CONNECTED));
    notConnected.Write(static_cast<uint64_t>(12345));
    RakNet::BitStream succeeded;
    succeeded.Write(static_cast<uint8_t>(ID_NAT_PUNCHTHROUGH_SUCCEEDED));
    succeeded.Write(static_cast<uint8_t>(0));
    DatabaseRowUpdate update;
    update.tag[0] = 2;
    update.tag[1] = 0;
    update.tag[2] = 0;
    update.tableName = "Shooter";
    update.mode = RUM_UPDATE_OR_ADD_ROW;
    update.hasRowId = true;
    update.rowId = 77;
    update.cells.resize(2);
    update.cells[0].columnName = "Game name";
    update.cells[0].columnType = DataStructures::Table::STRING;
    update.cells[0].cellValue.Set(std::string("Arena"));
    update.cells[1].columnName = "Port";
    update.cells[1].cellValue.Set(25000.0);
    RakNet::BitStream updateMessage;
    WriteDatabaseRowUpdate(&updateMessage, update);
    RakNet::BitStream announcement;
    announcement.Write(static_cast<uint8_t>(ID_NAT_CONNECT_AT_TIME));
    moved.Write(announcement);
    announcement.Write(static_cast<uint64_t>(12345));
    announcement.Write(true);
    RakNet::BitStream probe;
    probe.Write(static_cast<uint8_t>(ID_NAT_PUNCH_PROBE));
    probe.Write(static_cast<uint64_t>(12345));
    probe.Write(false);
    Bytes nat;
    record(nat, 1, notConnected);
    record(nat, 1, succeeded);
    record(nat, 3, updateMessage);
    record(nat, 4, announcement);
    record(nat, 4, probe);
    Save("LegacyNetServices", "nat-and-database", nat);
}

// ---- an Animator scene ----

// Control byte: the reader of the avatar, the controller and the clip (0 streamed, 2 safe); then the
// Animator's fields, the avatar and the controller, each after its length, and the clip.
void WriteAnimatorSceneSeeds()
{
    AnimationClip* clip = VELTO_NEW(AnimationClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(clip);
    AnimatorFixtures::FillMoveClip(*clip, "Hips/Spine", 1.0f, 1.0f, true, true);
    AnimatorController* controller
        = VELTO_NEW(AnimatorController, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(controller);
    AnimatorFixtures::FillOneStateController(*controller, clip, 2);
    Avatar* avatar = VELTO_NEW(Avatar, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(avatar);
    AnimationFixtures::FillGenericAvatar(*avatar);
    Animator* animator = VELTO_NEW(Animator, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(animator);
    animator->SetApplyRootMotion(true);
    const Bytes animatorBytes = WriteFieldsOnly(*animator);
    const Bytes avatarBytes = WriteObjectData<false>(*avatar);
    const Bytes controllerBytes = WriteObjectData<false>(*controller);
    const Bytes clipBytes = WriteObjectData<false>(*clip);
    for (int form : { 0, 2 })
        Save("AnimatorScene", std::string("generic-") + (form == 0 ? "le" : "safe"),
            Concat({ { static_cast<uint8_t>(form) }, Length16(animatorBytes), animatorBytes, Length16(avatarBytes),
                avatarBytes, Length16(controllerBytes), controllerBytes, clipBytes }));
    Save("AnimatorScene", "no-avatar",
        Concat({ { 0 }, Length16(animatorBytes), animatorBytes, { 0, 0 }, Length16(controllerBytes), controllerBytes,
            clipBytes }));
    DestroySingleObject(animator);
    DestroySingleObject(avatar);
    DestroySingleObject(controller);
    DestroySingleObject(clip);
}

// One record of the legacy datagram target: the sender, the clock steps, the length, the datagram.
void AddLegacyDatagram(Bytes& input, uint8_t sender, const Bytes& datagram, uint8_t steps = 0)
{
    input.push_back(sender);
    input.push_back(steps);
    const Bytes length = Length16(datagram);
    input.insert(input.end(), length.begin(), length.end());
    input.insert(input.end(), datagram.begin(), datagram.end());
}

Bytes LegacyBytes(const RakNet::BitStream& stream)
{
    return Bytes(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

// The connection traffic of the server in every reliability, a ping and a pong that sets the clock
// offset, then a timestamped message and the goodbye; sent as it is or sealed by the server.
Bytes LegacyConnectionTraffic(uint8_t sender)
{
    using namespace RakPeerScript;
    Bytes input;
    AddLegacyDatagram(input, sender, DataDatagram(RELIABLE_ORDERED, 0, 1, 1, { 0x86, 'b' }));
    AddLegacyDatagram(input, sender, DataDatagram(RELIABLE_ORDERED, 0, 0, 0, { 0x86, 'a' }));
    AddLegacyDatagram(input, sender, DataDatagram(RELIABLE_SEQUENCED, 1, 2, 5, { 0x87 }));
    AddLegacyDatagram(input, sender, DataDatagram(UNRELIABLE_SEQUENCED, 2, 0, 3, { 0x88 }));
    AddLegacyDatagram(input, sender, DataDatagram(RELIABLE, 3, 3, 0, { 0x89 }));
    AddLegacyDatagram(input, sender, DataDatagram(RELIABLE, 3, 3, 0, { 0x89 }));
    RakNet::BitStream ack;
    ack.Write(static_cast<unsigned char>(RakPeerWire::kAck));
    ack.Write(uint32_t(0));
    ack.Write(uint32_t(1));
    AddLegacyDatagram(input, sender, LegacyBytes(ack));
    RakNet::BitStream ping;
    ping.Write(static_cast<unsigned char>(RakPeerWire::kPing));
    ping.Write(uint64_t(5));
    AddLegacyDatagram(input, sender, LegacyBytes(ping), 1);
    AddLegacyDatagram(input, sender, PongDatagram(999990, 2000000));
    AddLegacyDatagram(input, sender, DataDatagram(UNRELIABLE, 0, 0, 0, TimestampedMessage(1500000, 0x86)));
    AddLegacyDatagram(input, sender, { RakPeerWire::kDisconnect });
    return input;
}

// Control byte: bit 0 secures the connection to the scripted server.
void WriteLegacyDatagramSeeds()
{
    using namespace RakPeerScript;
    Save("LegacyDatagram", "plain-connection-traffic", Concat({ { 0 }, LegacyConnectionTraffic(0) }));
    Bytes sealed = Concat({ { 1 }, LegacyConnectionTraffic(1) });
    // Plain traffic on a secured connection, and a sealed datagram not sealed with its keys.
    AddLegacyDatagram(sealed, 0, DataDatagram(UNRELIABLE, 0, 0, 0, { 0x86 }));
    AddLegacyDatagram(sealed, 0, Concat({ { RakPeerWire::kSealed }, Bytes(40, 0x5A) }));
    Save("LegacyDatagram", "secured-connection-traffic", sealed);

    Bytes others = { 0 };
    RakNet::BitStream open;
    open.Write(static_cast<unsigned char>(RakPeerWire::kOpenRequest));
    open.Write(RakPeerWire::kMagic);
    open.Write(RakPeerWire::kProtocolVersion);
    open.Write(uint64_t(0x4E45574349454E54ull));
    AddLegacyDatagram(others, 3, LegacyBytes(open));
    RakNet::BitStream proof;
    proof.Write(static_cast<unsigned char>(RakPeerWire::kProof));
    proof.Write(uint64_t(0x4E45574349454E54ull));
    const unsigned char wrongProof[RakPeerWire::kProofSize] = {};
    proof.WriteAlignedBytes(wrongProof, sizeof(wrongProof));
    AddLegacyDatagram(others, 3, LegacyBytes(proof));
    RakNet::BitStream unconnectedPing;
    unconnectedPing.Write(static_cast<unsigned char>(RakPeerWire::kUnconnectedPing));
    unconnectedPing.Write(uint64_t(7));
    unconnectedPing.Write(true);
    AddLegacyDatagram(others, 2, LegacyBytes(unconnectedPing));
    RakNet::BitStream unconnectedPong;
    unconnectedPong.Write(static_cast<unsigned char>(RakPeerWire::kUnconnectedPong));
    unconnectedPong.Write(uint64_t(7));
    unconnectedPong.Write(uint64_t(9));
    AddLegacyDatagram(others, 2, LegacyBytes(unconnectedPong));
    AddLegacyDatagram(others, 2, { RakPeerWire::kOffline, 'h', 'i' });
    AddLegacyDatagram(others, 2, DataDatagram(RELIABLE, 0, 0, 0, { 0x86 }));
    const unsigned char nonce[RakPeerWire::kNonceSize] = {};
    AddLegacyDatagram(others, 0, ChallengeDatagram(ScriptedServer::kGuid, nonce, nullptr));
    AddLegacyDatagram(others, 0, AcceptDatagram(ScriptedServer::kGuid, UNASSIGNED_SYSTEM_ADDRESS));
    AddLegacyDatagram(others, 0, { RakPeerWire::kRefuse, ID_INVALID_PASSWORD });
    // Silence long enough for the connection to be lost.
    AddLegacyDatagram(others, 0, {}, 255);
    Save("LegacyDatagram", "handshakes-strangers-and-a-lost-connection", others);
}
} // namespace

// ---- terrain data ----

namespace
{
// Control byte: the reader (0 and 1 the streamed readers in either byte order, 2 the safe reader
// over the object's own tree); then the data's length, the data and the terrain's fields.
void SaveTerrainSeeds(const char* name, TerrainData& data, Terrain& terrain)
{
    const Bytes little = WriteObjectData<false>(data);
    const Bytes big = WriteObjectData<true>(data);
    // The component's own fields, without its game-object link, as the target reads them.
    const Bytes fields = WriteFieldsOnly(terrain);
    const std::string prefix = name;
    Save("TerrainData", prefix + "-le", Concat({ { 0 }, Length16(little), little, fields }));
    Save("TerrainData", prefix + "-be",
        Concat({ { 1 }, Length16(big), big, WriteObjectStream<true>(terrain, kDontReadObjectsFromDiskBeforeWriting) }));
    Save("TerrainData", prefix + "-safe", Concat({ { 2 }, Length16(little), little, fields }));
}

void WriteTerrainDataSeeds()
{
    TerrainData* terrain = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(terrain);
    Heightmap& heightmap = terrain->GetHeightmap();
    heightmap.SetResolution(0);
    heightmap.SetSize(Vector3f(64.0f, 30.0f, 64.0f));
    const int side = heightmap.GetResolution();
    std::vector<float> ramp(static_cast<size_t>(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            ramp[static_cast<size_t>(x + y * side)] = static_cast<float>(x * side + y) / (side * side);
    heightmap.SetHeights(0, 0, side, side, ramp.data(), false);
    terrain->GetTreePrototypes().resize(1);
    TreeInstance tree;
    tree.position = Vector3f(0.5f, 0.0f, 0.5f);
    terrain->GetTreeInstances().push_back(tree);
    tree.prototypeIndex = 3; // a kind the data does not have
    terrain->GetTreeInstances().push_back(tree);
    // The builder's terrain, whose component draws the hills too.
    DemoTerrainObjects demo = MakeDemoTerrainObjects();
    demo.terrain->SetHeightmapPixelError(1.0f);
    SaveTerrainSeeds("hills", *terrain, *demo.terrain);
    SaveTerrainSeeds("demo", *demo.data, *demo.terrain);
    // Grass of two kinds over the ramp, one patch naming a kind the data does not have.
    std::vector<DetailPrototype> grass(2);
    grass[1].renderMode = 0;
    terrain->GetDetailDatabase().SetDetailPrototypes(grass);
    terrain->GetDetailDatabase().SetDetailResolution(32, 8);
    std::vector<int> counts(16 * 16, 3);
    terrain->GetDetailDatabase().SetLayer(0, 0, 16, 16, 0, counts.data());
    terrain->GetDetailDatabase().SetLayer(8, 8, 16, 16, 1, counts.data());
    DetailPatch& stray = terrain->GetDetailDatabase().m_Patches[5];
    stray.layerIndices.push_back(9);
    stray.numberOfObjects.resize(stray.numberOfObjects.size() + 64, 1);
    SaveTerrainSeeds("meadow", *terrain, *demo.terrain);
    DestroyDemoTerrainObjects(demo);
    DestroySingleObject(terrain);
}

// ---- tree wind ----

// Control byte: the reader (0 and 1 the streamed readers in either byte order, 2 the safe reader
// over the object's own tree); then the wind asset's length and bytes, and the zone's fields.
void WriteSpeedTreeWindSeeds()
{
    struct Seed
    {
        const char* name;
        int mode;
        float radius;
        float strength;
        bool curves;
    };
    const Seed seeds[] = { { "calm-directional", WindZone::kDirectional, 20.0f, 1.0f, false },
        { "breeze-spherical", WindZone::kSpherical, 10.0f, 2.0f, true } };
    for (const Seed& seed : seeds)
    {
        SpeedTreeWindAsset* asset = VELTO_NEW(SpeedTreeWindAsset, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        asset->SetName(seed.name);
        if (seed.curves)
        {
            SpeedTreeWind::SParams params;
            for (int row = 0; row < SpeedTreeWind::kOscillationRows; ++row)
                for (int i = 0; i < SpeedTreeWind::kCurvePoints; ++i)
                    params.m_afOscillation[row][i] = static_cast<float>(row + i) * 0.5f;
            for (int i = 0; i < SpeedTreeWind::kCurvePoints; ++i)
                params.m_afGlobalDistance[i] = params.m_sBranch1.m_afDistance[i] = 0.1f * static_cast<float>(i);
            params.m_fGustFrequency = 30.0f;
            asset->m_Wind.SetParams(params);
            asset->m_Wind.SetTreeValues(Vector3f(0.0f, 2.0f, 0.0f), 3.0f);
            asset->m_Wind.SetOption(SpeedTreeWind::BRANCH_DIRECTIONAL_1, true);
        }
        WindZone* zone = VELTO_NEW(WindZone, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        zone->m_Mode = seed.mode;
        zone->m_Radius = seed.radius;
        zone->m_WindMain = seed.strength;
        const Bytes little = WriteObjectData<false>(*asset);
        const Bytes big = WriteObjectData<true>(*asset);
        const Bytes fields = WriteFieldsOnly(*zone);
        const std::string prefix = seed.name;
        Save("SpeedTreeWind", prefix + "-le", Concat({ { 0 }, Length16(little), little, fields }));
        Save("SpeedTreeWind", prefix + "-be",
            Concat(
                { { 1 }, Length16(big), big, WriteObjectStream<true>(*zone, kDontReadObjectsFromDiskBeforeWriting) }));
        Save("SpeedTreeWind", prefix + "-safe", Concat({ { 2 }, Length16(little), little, fields }));
        VELTO_DELETE(zone, kMemBaseObject);
        VELTO_DELETE(asset, kMemBaseObject);
    }
}

// ---- occlusion portals ----

// Control byte (the settings' reader, then the portals to close), the settings after their 16-bit
// length, then four portals' fields each after its length. The gate's user id names the second
// portal of the settings' list.
void WriteOcclusionPortalSeeds()
{
    UmbraModule module;
    IUmbra* previous = GetIUmbra();
    SetIUmbra(&module);
    // Portal user ids follow the renderers: 3 renderers, so 4 is the second portal.
    const Bytes tome = WriteUmbraTome(ThreeBoxesOneGate(2, 4));
    SceneSettings* settings = VELTO_NEW(SceneSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    settings->SetUmbraTome({ RendererPPtr(1), RendererPPtr(2), RendererPPtr(3) },
        { PPtr<OcclusionPortal>(1), PPtr<OcclusionPortal>(2) }, tome.data(), static_cast<int>(tome.size()));
    const Bytes settingsBytes = ToBytes(WriteObjectStream(*settings));
    VELTO_DELETE(settings, kMemBaseObject);
    SetIUmbra(previous);

    Bytes portals;
    for (int index = 0; index < 4; ++index)
    {
        OcclusionPortal* portal = VELTO_NEW(OcclusionPortal, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        portal->SetIsOpen(index % 2 == 0);
        const Bytes fields = WriteFieldsOnly(*portal);
        VELTO_DELETE(portal, kMemBaseObject);
        portals = Concat({ portals, Length16(fields), fields });
    }
    Save("OcclusionPortal", "one-gate", Concat({ { 0 }, Length16(settingsBytes), settingsBytes, portals }));
    Save("OcclusionPortal", "one-gate-closed", Concat({ { 0xF0 }, Length16(settingsBytes), settingsBytes, portals }));
    Save("OcclusionPortal", "one-gate-safe", Concat({ { 2 }, Length16(settingsBytes), settingsBytes, portals }));
}

// ---- canvases ----

// A default canvas and group (streamed and safe), then operations: overlay mode, scale 2, a nested
// canvas overriding sorting, the group at half alpha, renderer changes, reparenting and the
// frame's hooks.
void WriteCanvasUISeeds()
{
    UI::Canvas* canvas = VELTO_NEW(UI::Canvas, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    const Bytes canvasBytes = WriteFieldsOnly(*canvas);
    VELTO_DELETE(canvas, kMemBaseObject);
    UI::CanvasGroup* group = VELTO_NEW(UI::CanvasGroup, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    const Bytes groupBytes = WriteFieldsOnly(*group);
    VELTO_DELETE(group, kMemBaseObject);
    // Renderer operations (200 and up) give meshes of three and nine sub-meshes, a pop instruction,
    // material counts, a clip rect and a half colour before the next build.
    const Bytes operations = { 0, 0, 1, 16, 5, 5, 12, 3, 16, 0, 18, 0, 200, 4, 200, 9, 205, 5, 202, 0x60, 203, 0x0c,
        207, 0x0e, 204, 0x0f, 10, 0x1a, 9, 1, 18, 0, 15, 2, 17, 0, 19, 1 };
    const Bytes objects = Concat({ Length16(canvasBytes), canvasBytes, Length16(groupBytes), groupBytes });
    Save("CanvasUI", "overlay-tree", Concat({ { 0 }, objects, operations }));
    Save("CanvasUI", "overlay-tree-safe", Concat({ { 2 }, objects, operations }));
}

// ---- certificate times ----

// Control byte: bit 0 GeneralizedTime (else UTCTime), bit 1 through the verification callback,
// bit 2 with the clock set; then the time's text.
void WriteCertificateTimeSeeds()
{
    const struct
    {
        const char* name;
        uint8_t control;
        const char* text;
    } kTimes[] = {
        { "utc", 0, "240131235959Z" },
        { "utc-last-century", 0, "991231120000Z" },
        { "generalized", 1, "20240229120000Z" },
        { "utc-in-a-certificate", 2, "240131235959Z" },
        { "generalized-in-a-certificate", 3, "20240229120000Z" },
        { "generalized-clock-set", 7, "20240229120000Z" },
        { "utc-letters", 0, "24013123595xZ" },
        { "utc-cut", 2, "2401312359" },
    };
    for (const auto& time : kTimes)
        Save("CertificateTime", time.name,
            Concat({ { time.control }, Bytes(time.text, time.text + std::strlen(time.text)) }));
}

// ---- shader cache ----

// Control byte: even a program entry (format word, binary), odd the cache's version file.
void WriteShaderCacheBinarySeeds()
{
    const Bytes entry = { 0x00, 0x8D, 0x00, 0x00, 'b', 'i', 'n', 'a', 'r', 'y' };
    Save("ShaderCacheBinary", "entry", Concat({ { 0 }, entry }));
    Save("ShaderCacheBinary", "entry-format-only", Concat({ { 0 }, Bytes(entry.begin(), entry.begin() + 4) }));
    uint8_t record[20];
    BuildShaderCacheVersionRecord("fuzz", record);
    const Bytes version(record, record + sizeof(record));
    Save("ShaderCacheBinary", "version-of-this-build", Concat({ { 1 }, version }));
    Bytes other = version;
    other[10] ^= 0xFF;
    Save("ShaderCacheBinary", "version-of-another-build", Concat({ { 1 }, other }));
    Save("ShaderCacheBinary", "version-cut", Concat({ { 1 }, Bytes(version.begin(), version.begin() + 7) }));
}
// ---- particle systems ----

// Control byte: in its low bits the reader (0 and 1 streamed in either byte order, 2 safe, 3 safe over
// the version-1 type tree), in bits 2 and 3 the shape (0 the stored one, 1 the mesh shape, 2 the mesh renderer shape).
void SaveParticleSystemSeeds(const char* name, ParticleSystem& system, uint8_t shape = 0)
{
    const Bytes little = WriteObjectData<false>(system);
    const uint8_t shapeBits = static_cast<uint8_t>(shape << 2);
    Save("ParticleSystem", std::string(name) + "-le", Concat({ { shapeBits }, little }));
    Save("ParticleSystem", std::string(name) + "-be",
        Concat({ { static_cast<uint8_t>(shapeBits | 1) }, WriteObjectData<true>(system) }));
    Save("ParticleSystem", std::string(name) + "-safe", Concat({ { static_cast<uint8_t>(shapeBits | 2) }, little }));
}

void WriteParticleSystemSeeds()
{
    ParticleSystem* defaults = MakeSeedObject<ParticleSystem>("Particles");
    SaveParticleSystemSeeds("default", *defaults);
    // The game-data builder's systems: the resting red particle and the showcase's stream.
    ParticleSystem* demo = MakeSeedObject<ParticleSystem>("Demo Particles");
    DemoParticleSystems::SetUpRestingRedParticle(*demo);
    SaveParticleSystemSeeds("demo", *demo);
    ParticleSystem* stream = MakeSeedObject<ParticleSystem>("Stream");
    DemoParticleSystems::SetUpRisingStream(*stream);
    SaveParticleSystemSeeds("stream", *stream);
    // The builder's module showcase, with every other module on too.
    ParticleSystem* modules = MakeSeedObject<ParticleSystem>("Modules");
    DemoParticleSystems::SetUpModulesBox(*modules);
    modules->GetCollisionModule().type = kCollisionWorld;
    modules->GetCollisionModule().quality = 1;
    modules->GetUVModule().tilesY = 4;
    modules->GetClampVelocityModule().magnitude.SetScalar(0.5f);
    SaveParticleSystemSeeds("modules", *modules);
    // The showcase's stream, which emits all through the harness's short windows, not only at 0 s, on
    // the fixture mesh: placed on its edges, then on its triangles through the owner's renderer.
    stream->GetShapeModule().placementMode = kMeshPlacementEdge;
    SaveParticleSystemSeeds("stream-mesh", *stream, 1);
    stream->GetShapeModule().placementMode = kMeshPlacementTriangle;
    SaveParticleSystemSeeds("stream-mesh-renderer", *stream, 2);
    // Old data with every module on and the version-1 scalars the reader converts, on the stored box
    // and on the fixture mesh.
    StoredVersion1ParticleSystem version1;
    SetUpEveryModuleVersion1(version1);
    const Bytes version1Bytes = ToBytes(WriteStoredVersion1(version1));
    Save("ParticleSystem", "version1-safe", Concat({ { 3 }, version1Bytes }));
    Save("ParticleSystem", "version1-mesh-safe", Concat({ { 3 | (1 << 2) }, version1Bytes }));
    for (ParticleSystem* system : { defaults, demo, stream, modules })
    {
        Object::EraseObjectFromMap(system->GetInstanceID());
        VELTO_DELETE(system, kMemBaseObject);
    }
}

// ---- model files ----

Bytes ReadSeedFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A ModelImport companion file: its name behind a length byte, its bytes behind a 16-bit length.
Bytes ModelCompanion(const std::string& name, const Bytes& bytes)
{
    return Concat({ { static_cast<uint8_t>(name.size()) }, Bytes(name.begin(), name.end()), Length16(bytes), bytes });
}

// The exporter stamps an FBX file with the time it was written: a fixed time keeps the seed the same.
Bytes WithFixedFbxTime(const Bytes& fbx)
{
    static const char* const kStampedKeys[]
        = { "Year:", "Month:", "Day:", "Hour:", "Minute:", "Second:", "Millisecond:", "CreationTime:" };
    std::string text(fbx.begin(), fbx.end()), fixed;
    for (size_t begin = 0; begin < text.size();)
    {
        const size_t end = std::min(text.find('\n', begin), text.size());
        std::string line = text.substr(begin, end - begin);
        const size_t key = line.find_first_not_of(" \t");
        for (const char* stamped : kStampedKeys)
            if (key != std::string::npos && line.compare(key, std::strlen(stamped), stamped) == 0)
                line = line.substr(0, key + std::strlen(stamped))
                    + (std::strcmp(stamped, "CreationTime:") == 0 ? " \"2000-01-01 00:00:00:000\"" : " 1");
        fixed += line + (end < text.size() ? "\n" : "");
        begin = end + 1;
    }
    return Bytes(fixed.begin(), fixed.end());
}

// The text glTF's material given a base colour texture from an image file beside it.
Bytes WithGltfImageFile(const Bytes& gltf, const std::string& image)
{
    rapidjson::Document document;
    document.Parse(reinterpret_cast<const char*>(gltf.data()), gltf.size());
    rapidjson::Document::AllocatorType& allocator = document.GetAllocator();
    rapidjson::Value images(rapidjson::kArrayType), textures(rapidjson::kArrayType);
    images.PushBack(rapidjson::Value(rapidjson::kObjectType)
                        .AddMember("uri", rapidjson::Value(image.c_str(), allocator), allocator),
        allocator);
    textures.PushBack(rapidjson::Value(rapidjson::kObjectType).AddMember("source", 0, allocator), allocator);
    document.AddMember("images", images, allocator);
    document.AddMember("textures", textures, allocator);
    rapidjson::Value& pbr = document["materials"][0]["pbrMetallicRoughness"];
    pbr.AddMember(
        "baseColorTexture", rapidjson::Value(rapidjson::kObjectType).AddMember("index", 0, allocator), allocator);
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    document.Accept(writer);
    return Bytes(text.GetString(), text.GetString() + text.GetSize());
}

// Control byte: the file's extension (0 glTF text, 1 binary glTF, 2 FBX, 3 OBJ), with bit 2 generic
// clips and bit 3 companion files after the model. The limb character as binary glTF, OBJ and FBX
// text, then with the files beside it: a text glTF's .bin buffer and base colour image, an OBJ's
// .mtl naming that image.
void WriteModelImportSeeds()
{
    Mesh* mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(mesh);
    ModelExport::FillLimbMesh(*mesh);
    AnimationClip* clip = VELTO_NEW(AnimationClip, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(clip);
    ModelExport::FillLimbClip(*clip);
    const ModelExport::Model model = ModelExport::LimbCharacter(*mesh, clip);
    const Bytes image = imagefiles::WritePng(imagefiles::TestPattern(4, 4, false));
    const struct
    {
        ModelExport::Format format;
        const char* extension;
        uint8_t control;
    } files[] = { { ModelExport::Format::kGlb, "glb", 1 }, { ModelExport::Format::kObj, "obj", 3 },
        { ModelExport::Format::kFbx, "fbx", 2 }, { ModelExport::Format::kGltf, "gltf", 0 } };
    for (const auto& file : files)
    {
        const std::string base = g_Root + "/velto-model-seed";
        std::string error;
        if (!ModelExport::WriteModel(model, base + "." + file.extension, file.format, error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(1);
        }
        Bytes bytes = ReadSeedFile(base + "." + file.extension);
        const Bytes companion = ReadSeedFile(base + (file.format == ModelExport::Format::kObj ? ".mtl" : ".bin"));
        for (const char* written : { ".glb", ".obj", ".fbx", ".gltf", ".mtl", ".bin" })
            std::remove((base + written).c_str());
        switch (file.format)
        {
        case ModelExport::Format::kGlb:
            Save("ModelImport", "limb-glb", Concat({ { file.control }, bytes }));
            Save("ModelImport", "limb-generic-glb", Concat({ { uint8_t(file.control | 4) }, bytes }));
            break;
        case ModelExport::Format::kObj:
        {
            Save("ModelImport", "limb-obj", Concat({ { file.control }, bytes }));
            const std::string library(companion.begin(), companion.end());
            const std::string painted = library + "map_Kd skin.png\n";
            Save("ModelImport", "limb-obj-mtl-image",
                Concat({ { uint8_t(file.control | 8) }, Length16(bytes), bytes,
                    ModelCompanion("velto-model-seed.mtl", Bytes(painted.begin(), painted.end())),
                    ModelCompanion("skin.png", image) }));
            break;
        }
        case ModelExport::Format::kFbx:
            bytes = WithFixedFbxTime(bytes);
            Save("ModelImport", "limb-fbx", Concat({ { file.control }, bytes }));
            break;
        case ModelExport::Format::kGltf:
            bytes = WithGltfImageFile(bytes, "skin.png");
            Save("ModelImport", "limb-gltf-bin-image",
                Concat({ { uint8_t(file.control | 8) }, Length16(bytes), bytes,
                    ModelCompanion("velto-model-seed.bin", companion), ModelCompanion("skin.png", image) }));
            break;
        }
    }
    DestroySingleObject(clip);
    DestroySingleObject(mesh);
}

// ---- fonts ----

// Dynamic fonts embedding the packages' own files (fonts-liberation2, fonts-dejavu-core), then a
// rich text: the Font target's control byte, the font's length and bytes, the UTF-16 text.
void WriteFontSeeds()
{
    const struct
    {
        const char* name;
        const char* path;
        const char* family;
    } fonts[] = {
        { "dynamic-liberation-sans-le", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
            "Liberation Sans" },
        { "dynamic-dejavu-sans-le", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans" },
    };
    const char16_t text[] = u"Hello <b>bold</b> <color=#ff000080>red</color>\tW\u00e9";
    Bytes utf16;
    for (const char16_t* unit = text; *unit != 0; ++unit)
    {
        utf16.push_back(static_cast<uint8_t>(*unit >> 8));
        utf16.push_back(static_cast<uint8_t>(*unit & 0xFF));
    }
    for (const auto& entry : fonts)
    {
        FILE* file = std::fopen(entry.path, "rb");
        if (file == nullptr)
        {
            std::fprintf(stderr, "cannot read %s\n", entry.path);
            g_Failed = true;
            continue;
        }
        std::vector<char> data;
        char buffer[65536];
        for (size_t read; (read = std::fread(buffer, 1, sizeof(buffer), file)) > 0;)
            data.insert(data.end(), buffer, buffer + read);
        std::fclose(file);
        TextRenderingPrivate::Font* font
            = VELTO_NEW(TextRenderingPrivate::Font, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(font);
        font->Reset();
        font->SetConvertCase(TextRenderingPrivate::Font::kDynamicFont);
        font->SetFontSize(16);
        font->SetLineSpacing(18.0f);
        font->GetFontData() = data;
        font->SetFontNames({ entry.family });
        const Bytes bytes = WriteObjectData<false>(*font);
        Save("Font", entry.name, Concat({ { 0 }, U32BigEndian(static_cast<uint32_t>(bytes.size())), bytes, utf16 }));
        DestroySingleObject(font);
    }
}

// ---- legacy particles ----

// Control byte: in its low two bits the reader (0 and 1 streamed in either byte order, 2 safe), in
// bits 2 and 3 the mesh emitter's mesh; then the ellipsoid emitter, mesh emitter, animator, collider and renderer,
// each behind its 16-bit length.
template<bool kSwap, class... Components>
Bytes LegacyParticlePieces(Components&... components)
{
    Bytes all;
    for (const Bytes& bytes : { WriteObjectData<kSwap>(components)... })
    {
        const Bytes length = Length16(bytes);
        all.insert(all.end(), length.begin(), length.end());
        all.insert(all.end(), bytes.begin(), bytes.end());
    }
    return all;
}

// Control byte: the reader (bits 0 and 1), native quads (2), an orthographic camera (3), the meshes
// (4 and 5); the renderer behind its length; three particles of 40 bytes, red, green and blue.
void WriteParticleSystemRendererSeeds()
{
    Bytes particles;
    const ColorRGBA32 colours[3]
        = { ColorRGBA32(255, 0, 0, 255), ColorRGBA32(0, 255, 0, 255), ColorRGBA32(0, 0, 255, 255) };
    for (int i = 0; i < 3; ++i)
    {
        const float values[8] = { -1.0f + float(i), 0.0f, 5.0f, 0.0f, 1.0f, 0.0f, 0.5f, 0.3f * float(i) };
        const uint8_t* raw = reinterpret_cast<const uint8_t*>(values);
        particles.insert(particles.end(), raw, raw + sizeof(values));
        const uint8_t* colour = reinterpret_cast<const uint8_t*>(&colours[i]);
        particles.insert(particles.end(), colour, colour + 4);
        const uint32_t seed = 1234u * uint32_t(i + 1);
        const uint8_t* seedBytes = reinterpret_cast<const uint8_t*>(&seed);
        particles.insert(particles.end(), seedBytes, seedBytes + 4);
        particles.insert(particles.end(), { uint8_t(i), 0, 1, 0 });
    }
    ParticleSystemRenderer* renderer = MakeSeedObject<ParticleSystemRenderer>("Renderer");
    const auto save = [&](const char* name, uint8_t control)
    {
        const Bytes little = WriteObjectData<false>(*renderer);
        Save("ParticleSystemRenderer", std::string(name) + "-le",
            Concat({ { control }, Length16(little), little, particles }));
        const Bytes big = WriteObjectData<true>(*renderer);
        Save("ParticleSystemRenderer", std::string(name) + "-be",
            Concat({ { uint8_t(control | 1) }, Length16(big), big, particles }));
        Save("ParticleSystemRenderer", std::string(name) + "-safe",
            Concat({ { uint8_t(control | 2) }, Length16(little), little, particles }));
    };
    save("default", 0);
    renderer->SetRenderMode(kSRMStretch3D);
    renderer->SetVelocityScale(0.5f);
    renderer->SetSortMode(kSSMByDistance);
    save("stretched-ortho", 8);
    renderer->SetRenderMode(kSRMBillboardFixedVertical);
    renderer->SetPivot(Vector3f(0.5f, -0.25f, 1.0f));
    renderer->SetSortMode(kSSMOldestInFront);
    save("vertical-pivot-quads", 4);
    renderer->SetRenderMode(kSRMMesh);
    renderer->SetRenderAlignment(kRenderSpaceLocal);
    for (uint8_t meshes = 1; meshes < 4; ++meshes)
        save(("mesh" + std::to_string(meshes)).c_str(), uint8_t(meshes << 4));
    Object::EraseObjectFromMap(renderer->GetInstanceID());
    VELTO_DELETE(renderer, kMemBaseObject);
}

void WriteLegacyParticlesSeeds()
{
    EllipsoidParticleEmitter* ellipsoid = MakeSeedObject<EllipsoidParticleEmitter>("Emitter");
    MeshParticleEmitter* mesh = MakeSeedObject<MeshParticleEmitter>("Mesh Emitter");
    ParticleAnimator* animator = MakeSeedObject<ParticleAnimator>("Animator");
    WorldParticleCollider* collider = MakeSeedObject<WorldParticleCollider>("Collider");
    ParticleRenderer* renderer = MakeSeedObject<ParticleRenderer>("Renderer");
    const Bytes defaults = LegacyParticlePieces<false>(*ellipsoid, *mesh, *animator, *collider, *renderer);
    for (uint8_t meshKind = 0; meshKind < 4; ++meshKind)
        Save("LegacyParticles", "default-mesh" + std::to_string(meshKind),
            Concat({ { static_cast<uint8_t>(meshKind << 2) }, defaults }));
    Save("LegacyParticles", "default-be",
        Concat({ { 1 }, LegacyParticlePieces<true>(*ellipsoid, *mesh, *animator, *collider, *renderer) }));
    Save("LegacyParticles", "default-safe", Concat({ { 2 }, defaults }));
    // The game-data builder's components, drawn stretched, tiled and colliding with messages.
    DemoLegacyParticleComponents::SetUpQuietEmitter(*ellipsoid);
    DemoLegacyParticleComponents::SetUpColourKeepingAnimator(*animator);
    mesh->m_InterpolateTriangles = true;
    mesh->minEmission = mesh->maxEmission = 200.0f;
    renderer->SetRenderMode(3);
    renderer->SetUVAnimationXTile(4);
    renderer->SetUVAnimationYTile(2);
    collider->m_SendCollisionMessage = true;
    const Bytes demo = LegacyParticlePieces<false>(*ellipsoid, *mesh, *animator, *collider, *renderer);
    Save("LegacyParticles", "demo-le", Concat({ { 4 }, demo }));
    Save("LegacyParticles", "demo-safe", Concat({ { 14 }, demo }));
    for (Object* component : std::vector<Object*> { ellipsoid, mesh, animator, collider, renderer })
    {
        Object::EraseObjectFromMap(component->GetInstanceID());
        VELTO_DELETE(component, kMemBaseObject);
    }
}

// ---- host input records ----

// A record's kind byte (bit 0 a gamepad event, bits 1 and 2 its pad, bit 3 a pass after it), then
// a host event record as the host's builders make it or a pad event's type, code and value.
void AppendHostRecord(Bytes& input, uint8_t kind, const HostSDL::Event& event)
{
    input.push_back(kind);
    input.insert(input.end(), event.bytes, event.bytes + sizeof(event.bytes));
}

void AppendPadEvent(Bytes& input, uint8_t kind, int32_t type, int32_t code, int32_t value)
{
    input.push_back(static_cast<uint8_t>(kind | 1));
    for (int32_t word : { type, code, value })
        for (int byte = 0; byte < 4; ++byte)
            input.push_back(static_cast<uint8_t>(static_cast<uint32_t>(word) >> (8 * byte)));
}

// A remote's key pressed and let go, the pointer moved, two hands and a raw touch, both sensors
// (their three floats where the host's pointers go), a recentre request, then a pad's button and
// stick, with passes between them.
void WriteHostInputSeeds()
{
    using namespace HostEventRecords;
    Bytes input;
    AppendHostRecord(input, 0, MakeKey(true, 13));
    AppendHostRecord(input, 8, MakeKey(false, 13));
    AppendHostRecord(input, 0, MakeMotion(640, 360, 12, -8));
    AppendHostRecord(input, 8, MakeTwoHand({ 2, 960, 540, true }, { 4, 100, 200, true }));
    AppendHostRecord(input, 8, MakeRawTouch(3, 512, 300));
    for (uint8_t sensor : { uint8_t(2), uint8_t(3) })
    {
        HostSDL::Event event = MakeEvent(HostSDL::kEventSensor);
        event.bytes[kSensorKind] = sensor;
        const float values[3] = { 0.25f, -9.8f, 0.5f };
        std::memcpy(event.bytes + kSensorValues, values, sizeof(values));
        AppendHostRecord(input, 8, event);
    }
    AppendHostRecord(input, 8, MakeRecentre(0));
    AppendPadEvent(input, 0, gamepad::kEventButton, 0, 1);
    AppendPadEvent(input, 8, gamepad::kEventAxis, 0, 128);
    AppendPadEvent(input, 2 | 8, gamepad::kEventAxis, 1, -128);
    Save("HostInput", "remote-pointer-sensors-pads", input);
}

void AppendBigEndian32(Bytes& input, int32_t word)
{
    for (int byte = 3; byte >= 0; --byte)
        input.push_back(static_cast<uint8_t>(static_cast<uint32_t>(word) >> (8 * byte)));
}

// A pad's device query answered as the pad library answers it (its index first, its name at the
// name's offset), two sticks about zero and two one-sided triggers, then a button, a stick and a
// trigger moved; on the first slot, and on the last with the touch pad taking joystick 1.
void WriteGamepadInfoSeeds()
{
    const struct
    {
        uint8_t control;
        const char* name;
        const char* file;
    } kPads[] = { { 0, "Wireless Gamepad", "first-slot-sticks-triggers" },
        { 2 | 16, "Pad Three", "last-slot-touch-pad-joystick" } };
    for (const auto& pad : kPads)
    {
        Bytes input { pad.control };
        Bytes record(gamepad::GamepadInfo::kSize, 0);
        record[0] = static_cast<uint8_t>(pad.control & 3);
        std::memcpy(record.data() + gamepad::GamepadInfo::kNameOffset, pad.name, std::strlen(pad.name));
        input.insert(input.end(), record.begin(), record.end());
        const int kSticks[] = { 0, 1, 2, 5 };
        const int kTriggers[] = { 3, 4 };
        uint32_t mask = 0;
        for (int code : kSticks)
            mask |= 1u << code;
        for (int code : kTriggers)
            mask |= 1u << code;
        AppendBigEndian32(input, static_cast<int32_t>(mask));
        for (int code = 0; code < 6; ++code)
        {
            const bool trigger = code == 3 || code == 4;
            AppendBigEndian32(input, trigger ? 0 : -32768);
            AppendBigEndian32(input, trigger ? 255 : 32767);
        }
        const int32_t kEvents[][3] = { { gamepad::kEventButton, 0, 1 }, { gamepad::kEventAxis, 0, 16384 },
            { gamepad::kEventAxis, 3, 255 }, { gamepad::kEventButton, 6, 1 } };
        for (const auto& event : kEvents)
            for (int32_t word : event)
                AppendBigEndian32(input, word);
        Save("GamepadInfo", pad.file, input);
    }
}

// ---- stored object families ----

// An object of the class as the game-data builder stores it: produced with its defaults, with the
// settings the builder gives it where it gives some.
Object* MakeFamilySeedObject(ClassIDType classID)
{
    Object* object = Object::Produce(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (object == nullptr)
        return nullptr;
    object->Reset();
    if (TextRenderingPrivate::TextMesh* text = dynamic_cast<TextRenderingPrivate::TextMesh*>(object))
    {
        text->SetText("Hello\nworld");
        text->SetCharacterSize(0.5f);
        text->SetAnchor(4);
    }
    else if (QualitySettings* quality = dynamic_cast<QualitySettings*>(object))
    {
        quality->SetShadowCascades(1);
        quality->SetShadowDistance(30.0f);
    }
    else if (BuildSettings* build = dynamic_cast<BuildSettings*>(object))
        build->scenes = { VeltoStr("main"), VeltoStr("second") };
    else if (TagManager* tags = dynamic_cast<TagManager*>(object))
    {
        tags->RegisterTag(kFirstUserTag, "Enemy");
        tags->RegisterTag(kFirstUserTag + 1, "Pickup");
        tags->RegisterLayer(8, "Ground");
    }
    return object;
}

// Control byte: the class's place in the family plus the family's size times the reader (0 and 1
// streamed in either byte order, 2 safe); then the object as it stores itself, a component's own
// fields. The builder stores the script mapper in a form of its own.
template<int kCount>
void SaveStoredObjectFamilySeeds(const char* target, const ClassIDType (&classes)[kCount])
{
    for (int index = 0; index < kCount; ++index)
    {
        Object* object = MakeFamilySeedObject(classes[index]);
        if (object == nullptr)
        {
            std::fprintf(stderr, "%s: class %d is not registered\n", target, int(classes[index]));
            g_Failed = true;
            continue;
        }
        const TransferInstructionFlags flags = dynamic_cast<Velto::Component*>(object) != nullptr
            ? kDontReadObjectsFromDiskBeforeWriting
            : kNoTransferInstructionFlags;
        Bytes little = WriteObjectStream<false>(*object, flags), big = WriteObjectStream<true>(*object, flags);
        if (classes[index] == kClassIDScriptMapper)
        {
            StoredScriptMapper mapper = MakeBuiltinScriptMapper(1, 2);
            little = WriteObjectData<false>(mapper);
            big = WriteObjectData<true>(mapper);
        }
        const std::string name = Object::ClassIDToString(classes[index]);
        Save(target, name + "-le", Concat({ { StoredObjectFamilyControl(index, kCount, kFuzzFormStreamed) }, little }));
        Save(target, name + "-be",
            Concat({ { StoredObjectFamilyControl(index, kCount, kFuzzFormStreamedSwapped) }, big }));
        Save(target, name + "-safe", Concat({ { StoredObjectFamilyControl(index, kCount, kFuzzFormSafe) }, little }));
        DestroySingleObject(object);
    }
}

void WriteStoredObjectFamilySeeds()
{
    SaveStoredObjectFamilySeeds("TextComponents", StoredObjectFamilies::kTextComponents);
    SaveStoredObjectFamilySeeds("RendererComponents", StoredObjectFamilies::kRendererComponents);
    SaveStoredObjectFamilySeeds("PhysicsShapes", StoredObjectFamilies::kPhysicsShapes);
    SaveStoredObjectFamilySeeds("NavigationComponents", StoredObjectFamilies::kNavigationComponents);
    SaveStoredObjectFamilySeeds("AudioFilters", StoredObjectFamilies::kAudioFilters);
    SaveStoredObjectFamilySeeds("GlobalManagers", StoredObjectFamilies::kGlobalManagers);
    SaveStoredObjectFamilySeeds("StoredAssets", StoredObjectFamilies::kStoredAssets);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s CORPUS_FOLDER\n", argv[0]);
        return 2;
    }
    // The writers' own errors stay visible here.
    setenv("VELTO_FUZZ_VERBOSE", "1", 1);
    FuzzInitializeEngine();
    g_Root = argv[1];
    mkdir(g_Root.c_str(), 0755);
    WriteSerializedFileSeeds();
    WriteTypeTreeSeeds();
    WriteArchiveSeeds();
    WriteXmlOptionsSeeds();
    WriteSceneFileLoadSeeds();
    WriteAssetBundleMemorySeeds();
    WriteBundleCacheInfoSeeds();
    WriteScriptComponentSeeds();
    WriteTextureSeeds();
    WriteMeshSeeds();
    WriteSpriteGeometrySeeds();
    WriteNavMeshTileSeeds();
    WriteNavMeshCarveSeeds();
    WriteNavMeshDataSeeds();
    WriteAudioSoundSeeds();
    WritePhysicsComponentsSeeds();
    WriteAudioObjectSeeds();
    WriteAudioMixerSeeds();
    WriteCookedMeshSeeds();
    WritePhysics2DComponentsSeeds();
    WritePhysics2DJointEffectorSeeds();
    WriteAnimationSeeds();
    WriteControllerSeeds();
    WriteGpuProgramDataSeeds();
    WriteShaderAssetSeeds();
    WriteMaterialSeeds();
    WriteComputeShaderSeeds();
    WriteProceduralMaterialSeeds();
    WriteProceduralTextSeeds();
    WriteJSONReadSeeds();
    WriteSceneCullingSeeds();
    WriteVNETPacketSeeds();
    WriteWWWTransferSeeds();
    WriteCloudServiceTextSeeds();
    WriteSessionArchiveSeeds();
    WriteLegacyNetMessagesSeeds();
    WriteLightingObjectsSeeds();
    WriteLightingProbesSeeds();
    WriteLegacyNetServerSeeds();
    WriteLegacyNetServicesSeeds();
    WriteAnimatorSceneSeeds();
    WriteLegacyDatagramSeeds();
    WriteTerrainDataSeeds();
    WriteSpeedTreeWindSeeds();
    WriteOcclusionPortalSeeds();
    WriteCanvasUISeeds();
    WriteCertificateTimeSeeds();
    WriteShaderCacheBinarySeeds();
    WriteParticleSystemSeeds();
    WriteGUIStyleSeeds();
    WriteModelImportSeeds();
    WriteFontSeeds();
    WriteLegacyParticlesSeeds();
    WriteParticleSystemRendererSeeds();
    WriteStoredObjectFamilySeeds();
    WriteHostInputSeeds();
    WriteGamepadInfoSeeds();
    return g_Failed ? 1 : 0;
}
