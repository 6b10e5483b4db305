#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

IMPLEMENT_OBJECT_SERIALIZE(SerialTestObject)
IMPLEMENT_OBJECT_SERIALIZE(SerialTestOtherObject)

void PrepareSerialTestObjects()
{
    RegisterClassTableForTests();
    EnsureSerializationStatics();
}
