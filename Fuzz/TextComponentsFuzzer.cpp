// A TextMesh, a GUIText or a GUITexture read from outside bytes (StoredObjectFamilyFuzz.h gives
// the input's form), awakened on an active game object; the text mesh then builds its mesh, and a
// GUI element measures and draws itself for a 640 x 480 camera on the recording device.
#include "Fuzz/StoredObjectFamilies.h"
#include "Fuzz/StoredObjectFamilyFuzz.h"

#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/Camera/GUIElement.h"

namespace
{
void ExerciseTextComponent(Object& object)
{
    if (TextRenderingPrivate::TextMesh* text = dynamic_cast<TextRenderingPrivate::TextMesh*>(&object))
        text->ApplyToMesh();
    else if (GUIElement* element = dynamic_cast<GUIElement*>(&object))
    {
        const Rectf camera(0.0f, 0.0f, 640.0f, 480.0f);
        element->GetScreenRect(camera);
        element->RenderGUIElement(camera);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const StoredObjectFamily kFamily = MakeStoredObjectFamily(
        StoredObjectFamilies::kTextComponents, FuzzBeginRecordingDevice, FuzzEndRecordingDevice, ExerciseTextComponent);
    return FuzzStoredObjectFamily(kFamily, data, size);
}
