// Makes the Courtyard example's asset files, as a game developer's modelling, painting and sound
// tools would: the character (a skinned three-bone figure with its sway clip) as glTF, a crate as
// OBJ, a barrel as FBX, the ground's and the character's textures as PNG and the fountain's chime
// as Ogg Vorbis. They are
// made at build time rather than kept as binary files, so the example stays readable and small.
//
//   velto-make-courtyard-assets <project folder>
//
// The files land in Models/, Textures/ and Sounds/ of the folder, where game.json names them.
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tools/DataWriter/AudioClipWriter.h"
#include "Tools/DataWriter/ImageFileWriter.h"
#include "Tools/DataWriter/ModelExport.h"
#include "Tools/DataWriter/PrimitiveMeshes.h"
#include "Tools/GameData/GameDataBuilder.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (file)
        return true;
    std::fprintf(stderr, "velto-make-courtyard-assets: cannot write %s\n", path.c_str());
    return false;
}

bool MakeFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0755) == 0 || errno == EEXIST)
        return true;
    std::fprintf(stderr, "velto-make-courtyard-assets: cannot make the folder %s\n", path.c_str());
    return false;
}

template<class T>
T& NewObject()
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    object->Reset();
    return *object;
}

struct Shade
{
    unsigned char r, g, b;
};

// A square texture of two opaque shades, `light` where the texel's tile (of `tile` texels across
// and `tile` up) is at an even place, counting tiles along x only when `checkered`.
imagefiles::Pixels TwoShadeTexture(int size, int tile, bool checkered, Shade light, Shade dark)
{
    imagefiles::Pixels pixels;
    pixels.width = pixels.height = size;
    pixels.rgba.resize(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            const Shade& shade = ((checkered ? x / tile : 0) + y / tile) % 2 == 0 ? light : dark;
            unsigned char* texel = &pixels.rgba[(size_t(y) * size + x) * 4];
            texel[0] = shade.r;
            texel[1] = shade.g;
            texel[2] = shade.b;
            texel[3] = 255;
        }
    return pixels;
}

// Two greens in tiles of 16 texels: grass mown in stripes.
imagefiles::Pixels GroundTexture()
{
    return TwoShadeTexture(64, 16, true, { 96, 160, 72 }, { 80, 140, 60 });
}

// The character's skin: a warm orange in bands of two shades, 8 texels each, which the material
// repeats up the figure.
imagefiles::Pixels SkinTexture()
{
    return TwoShadeTexture(16, 8, false, { 240, 128, 40 }, { 215, 110, 30 });
}

// The figure sways from its hips: the lower bone stays put, the two above it lean one way and the
// other over two seconds, the upper one twice as far.
void FillSwayClip(AnimationClip& clip)
{
    clip.SetName("sway");
    const char* const paths[] = { "Bone00", "Bone00/Bone01", "Bone00/Bone01/Bone02" };
    const int kKeys = 9;
    const float kSeconds = 2.0f;
    for (int bone = 0; bone < 3; ++bone)
    {
        AnimationCurveVec3 position;
        AnimationCurveQuat rotation;
        for (int k = 0; k < kKeys; ++k)
        {
            const float time = kSeconds * float(k) / float(kKeys - 1);
            const float lean = 0.12f * float(bone) * std::sin(6.2831853f * time / kSeconds);
            position.AddKey(KeyframeTpl<Vector3f>(time, Vector3f(0.0f, bone == 0 ? 0.0f : 1.0f, 0.0f)));
            rotation.AddKey(
                KeyframeTpl<Quaternionf>(time, Quaternionf(0.0f, 0.0f, std::sin(0.5f * lean), std::cos(0.5f * lean))));
        }
        clip.AddPositionCurve(position, paths[bone]);
        clip.AddQuaternionCurve(rotation, paths[bone]);
    }
}

// A bell-like tone: 660 Hz with its octave, fading over the second.
std::vector<unsigned char> Chime()
{
    const int kRate = 22050;
    const int kFrames = kRate;
    std::vector<float> samples(kFrames);
    for (int i = 0; i < kFrames; ++i)
    {
        const float t = float(i) / float(kRate);
        const float fade = std::exp(-3.0f * t);
        samples[i] = fade * (0.35f * std::sin(6.2831853f * 660.0f * t) + 0.15f * std::sin(6.2831853f * 1320.0f * t));
    }
    return audioclips::WriteOggVorbis(samples, 1, kRate);
}

bool WriteProp(const std::string& path, PrimitiveMeshes::Kind kind, const char* name, const char* material,
    ModelExport::Format format)
{
    Mesh& mesh = NewObject<Mesh>();
    PrimitiveMeshes::FillMesh(mesh, kind);
    mesh.SetName(name);
    ModelExport::Model model;
    ModelExport::Node node;
    node.name = name;
    node.mesh = &mesh;
    node.materials = { material };
    model.nodes.push_back(node);
    std::string error;
    const bool written = ModelExport::WriteModel(model, path, format, error);
    if (!written)
        std::fprintf(stderr, "velto-make-courtyard-assets: %s: %s\n", path.c_str(), error.c_str());
    DestroySingleObject(&mesh);
    return written;
}

bool WriteCharacter(const std::string& path)
{
    Mesh& mesh = NewObject<Mesh>();
    ModelExport::FillLimbMesh(mesh);
    AnimationClip& clip = NewObject<AnimationClip>();
    FillSwayClip(clip);
    std::string error;
    const bool written
        = ModelExport::WriteModel(ModelExport::LimbCharacter(mesh, &clip), path, ModelExport::Format::kGltf, error);
    if (!written)
        std::fprintf(stderr, "velto-make-courtyard-assets: %s: %s\n", path.c_str(), error.c_str());
    DestroySingleObject(&clip);
    DestroySingleObject(&mesh);
    return written;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <project folder>\n", argv[0]);
        return 2;
    }
    StartGameDataBuilder();
    const std::string project = argv[1];
    const bool made = MakeFolder(project) && MakeFolder(project + "/Models") && MakeFolder(project + "/Textures")
        && MakeFolder(project + "/Sounds") && WriteCharacter(project + "/Models/character.gltf")
        && WriteProp(project + "/Models/crate.obj", PrimitiveMeshes::kCube, "Crate", "Wood", ModelExport::Format::kObj)
        && WriteProp(
            project + "/Models/barrel.fbx", PrimitiveMeshes::kCylinder, "Barrel", "Iron", ModelExport::Format::kFbx)
        && WriteFile(project + "/Textures/ground.png", imagefiles::WritePng(GroundTexture()))
        && WriteFile(project + "/Textures/skin.png", imagefiles::WritePng(SkinTexture()))
        && WriteFile(project + "/Sounds/chime.ogg", Chime());
    return made ? 0 : 1;
}
