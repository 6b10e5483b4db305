#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// An internal call: nothing with a destructor lives here when the clone raises.
void ProceduralNatives_CloneMaterial(int instanceID)
{
    ProceduralMaterial* material = dynamic_cast<ProceduralMaterial*>(Object::IDToPointer(instanceID));
    ProceduralMaterial* copy = material != nullptr ? material->Clone() : nullptr;
    if (copy != nullptr)
        DestroySingleObject(copy);
}
} // namespace

// A frozen material refuses to be cloned with the scripting error, which the script catches.
TEST(ProceduralMaterialScripting, CloningAFrozenMaterialRaisesAnInvalidOperationInTheScript)
{
    ASSERT_TRUE(MonoStarted());
    scripting_add_internal_call("TestScripts.ProceduralNatives::CloneMaterial",
        reinterpret_cast<const void*>(&ProceduralNatives_CloneMaterial));
    ProceduralMaterial* material = VELTO_NEW(ProceduralMaterial, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(material);
    material->SetName("Lava");
    int id = material->GetInstanceID();
    void* arguments[] = { &id };
    EXPECT_EQ("returned", CallTestScriptForString("ProceduralNatives", "CallCloneMaterial", arguments));
    material->GetProceduralData().m_Flags |= ProceduralMaterialData::kFlagFrozen;
    EXPECT_EQ("System.InvalidOperationException|ProceduralMaterial Lava has been frozen with "
              "FreezeAndReleaseSourceData() and Clone() cannot be used anymore.",
        CallTestScriptForString("ProceduralNatives", "CallCloneMaterial", arguments));
    DestroySingleObject(material);
}
