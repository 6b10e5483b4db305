// MaterialPropertyBlock: a reference-counted property sheet owned through the managed object's
// pointer field, read and written by property name id.
#include "GraphicsBindings.gen.h"

#include "Runtime/Bindings/ScriptingPropertyName.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Textures/Texture.h"

namespace
{
typedef ScriptingObjectWithIntPtrField<ShaderPropertySheet> BlockArg;

template<class T>
const T* BlockStoredValue(const ShaderPropertySheet& sheet, int nameID, int type)
{
    const int offset = sheet.FindPropertyOffset(PropertyNameFromID(nameID), type);
    return offset >= 0 ? &sheet.GetValueAt<T>(offset) : nullptr;
}
} // namespace

void MaterialPropertyBlock_CUSTOM_InitBlock(BlockArg self)
{
    if (self.IsNull())
        return;
    self.SetPtr(VELTO_NEW(ShaderPropertySheet, kMemShader)(kMemShader));
}
// The field is cleared before the sheet is released: a later call on the block (another object's
// finaliser runs in no set order) then raises instead of using freed memory, and a second destroy
// releases nothing.
void MaterialPropertyBlock_CUSTOM_DestroyBlock(BlockArg self)
{
    ShaderPropertySheet* sheet = self.GetPtr();
    if (sheet == nullptr)
        return;
    self.SetPtr(nullptr);
    sheet->Release();
}
bool MaterialPropertyBlock_Get_Custom_PropIsEmpty(BlockArg self)
{
    ShaderPropertySheet* sheet = self.GetReference();
    return sheet != nullptr && sheet->GetPropertyCount() == 0;
}
void MaterialPropertyBlock_CUSTOM_SetFloat(BlockArg self, int nameID, float value)
{
    if (ShaderPropertySheet* sheet = self.GetReference())
        sheet->SetFloat(PropertyNameFromID(nameID), value, false);
}
void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetVector(BlockArg self, int nameID, const Vector4f& value)
{
    if (ShaderPropertySheet* sheet = self.GetReference())
        sheet->SetVector(PropertyNameFromID(nameID), value, false);
}
// A colour is a vector marked as authored in gamma space.
void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetColor(BlockArg self, int nameID, const ColorRGBAf& value)
{
    if (ShaderPropertySheet* sheet = self.GetReference())
        sheet->SetVector(PropertyNameFromID(nameID), Vector4f(value.r, value.g, value.b, value.a), true);
}
void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_SetMatrix(BlockArg self, int nameID, const Matrix4x4f& value)
{
    if (ShaderPropertySheet* sheet = self.GetReference())
        sheet->SetMatrix(PropertyNameFromID(nameID), value);
}
void MaterialPropertyBlock_CUSTOM_SetTexture(BlockArg self, int nameID, ReadOnlyScriptingObjectOfType<Texture> value)
{
    ShaderPropertySheet* sheet = self.GetReference();
    if (sheet == nullptr)
        return;
    Texture* texture = value.GetPtr();
    if (texture == nullptr)
    {
        Scripting::RaiseArgumentException("texture is null");
        return;
    }
    sheet->SetTextureWithNoAuxiliaryProperties(
        PropertyNameFromID(nameID), texture->GetTextureID(), texture->GetDimension());
}
float MaterialPropertyBlock_CUSTOM_GetFloat(BlockArg self, int nameID)
{
    ShaderPropertySheet* sheet = self.GetReference();
    const float* value
        = sheet != nullptr ? BlockStoredValue<float>(*sheet, nameID, ShaderPropertySheet::kPropFloat) : nullptr;
    return value != nullptr ? *value : 0.0f;
}
void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_GetVector(BlockArg self, int nameID, Vector4f& value)
{
    ShaderPropertySheet* sheet = self.GetReference();
    const Vector4f* stored
        = sheet != nullptr ? BlockStoredValue<Vector4f>(*sheet, nameID, ShaderPropertySheet::kPropVector) : nullptr;
    value = stored != nullptr ? *stored : Vector4f(0, 0, 0, 0);
}
void MaterialPropertyBlock_CUSTOM_INTERNAL_CALL_GetMatrix(BlockArg self, int nameID, Matrix4x4f& value)
{
    ShaderPropertySheet* sheet = self.GetReference();
    const Matrix4x4f* stored
        = sheet != nullptr ? BlockStoredValue<Matrix4x4f>(*sheet, nameID, ShaderPropertySheet::kPropMatrix) : nullptr;
    value = stored != nullptr ? *stored : Matrix4x4f::identity;
}
MonoObject* MaterialPropertyBlock_CUSTOM_GetTexture(BlockArg self, int nameID)
{
    ShaderPropertySheet* sheet = self.GetReference();
    if (sheet == nullptr)
        return nullptr;
    const ShaderPropertySheet::TextureProperty* stored
        = BlockStoredValue<ShaderPropertySheet::TextureProperty>(*sheet, nameID, ShaderPropertySheet::kPropTexture);
    if (stored == nullptr || stored->texEnv.textureID == 0)
        return nullptr;
    return Scripting::ScriptingWrapperFor(Texture::TextureIDMapFind(stored->texEnv.textureID));
}
