#pragma once

// The common texts of serialization, in buffer order: (byte offset, pointer name, text). Type trees
// store these offsets with the top bit set, so the order and spelling here are part of the file
// format and must never change. The buffer ends with one empty text at offset 1042.
#define VELTO_COMMON_STRING_LIST(COMMON_STRING)                                                                        \
    COMMON_STRING(0, AABB, "AABB")                                                                                     \
    COMMON_STRING(5, AnimationClip, "AnimationClip")                                                                   \
    COMMON_STRING(19, AnimationCurve, "AnimationCurve")                                                                \
    COMMON_STRING(34, AnimationState, "AnimationState")                                                                \
    COMMON_STRING(49, Array, "Array")                                                                                  \
    COMMON_STRING(55, Base, "Base")                                                                                    \
    COMMON_STRING(60, BitField, "BitField")                                                                            \
    COMMON_STRING(69, bitset, "bitset")                                                                                \
    COMMON_STRING(76, bool, "bool")                                                                                    \
    COMMON_STRING(81, char, "char")                                                                                    \
    COMMON_STRING(86, ColorRGBA, "ColorRGBA")                                                                          \
    COMMON_STRING(96, Component, "Component")                                                                          \
    COMMON_STRING(106, data, "data")                                                                                   \
    COMMON_STRING(111, deque, "deque")                                                                                 \
    COMMON_STRING(117, double, "double")                                                                               \
    COMMON_STRING(124, dynamic_array, "dynamic_array")                                                                 \
    COMMON_STRING(138, FastPropertyName, "FastPropertyName")                                                           \
    COMMON_STRING(155, first, "first")                                                                                 \
    COMMON_STRING(161, float, "float")                                                                                 \
    COMMON_STRING(167, Font, "Font")                                                                                   \
    COMMON_STRING(172, GameObject, "GameObject")                                                                       \
    COMMON_STRING(183, Generic_Mono, "Generic Mono")                                                                   \
    COMMON_STRING(196, GradientNEW, "GradientNEW")                                                                     \
    COMMON_STRING(208, GUID, "GUID")                                                                                   \
    COMMON_STRING(213, GUIStyle, "GUIStyle")                                                                           \
    COMMON_STRING(222, int, "int")                                                                                     \
    COMMON_STRING(226, list, "list")                                                                                   \
    COMMON_STRING(231, long_long, "long long")                                                                         \
    COMMON_STRING(241, map, "map")                                                                                     \
    COMMON_STRING(245, Matrix4x4f, "Matrix4x4f")                                                                       \
    COMMON_STRING(256, MdFour, "MdFour")                                                                               \
    COMMON_STRING(263, MonoBehaviour, "MonoBehaviour")                                                                 \
    COMMON_STRING(277, MonoScript, "MonoScript")                                                                       \
    COMMON_STRING(288, m_ByteSize, "m_ByteSize")                                                                       \
    COMMON_STRING(299, m_Curve, "m_Curve")                                                                             \
    COMMON_STRING(307, m_EditorClassIdentifier, "m_EditorClassIdentifier")                                             \
    COMMON_STRING(331, m_EditorHideFlags, "m_EditorHideFlags")                                                         \
    COMMON_STRING(349, m_Enabled, "m_Enabled")                                                                         \
    COMMON_STRING(359, m_ExtensionPtr, "m_ExtensionPtr")                                                               \
    COMMON_STRING(374, m_GameObject, "m_GameObject")                                                                   \
    COMMON_STRING(387, m_Index, "m_Index")                                                                             \
    COMMON_STRING(395, m_IsArray, "m_IsArray")                                                                         \
    COMMON_STRING(405, m_IsStatic, "m_IsStatic")                                                                       \
    COMMON_STRING(416, m_MetaFlag, "m_MetaFlag")                                                                       \
    COMMON_STRING(427, m_Name, "m_Name")                                                                               \
    COMMON_STRING(434, m_ObjectHideFlags, "m_ObjectHideFlags")                                                         \
    COMMON_STRING(452, m_PrefabInternal, "m_PrefabInternal")                                                           \
    COMMON_STRING(469, m_PrefabParentObject, "m_PrefabParentObject")                                                   \
    COMMON_STRING(490, m_Script, "m_Script")                                                                           \
    COMMON_STRING(499, m_StaticEditorFlags, "m_StaticEditorFlags")                                                     \
    COMMON_STRING(519, m_Type, "m_Type")                                                                               \
    COMMON_STRING(526, m_Version, "m_Version")                                                                         \
    COMMON_STRING(536, Object, "Object")                                                                               \
    COMMON_STRING(543, pair, "pair")                                                                                   \
    COMMON_STRING(548, PPtr_Component, "PPtr<Component>")                                                              \
    COMMON_STRING(564, PPtr_GameObject, "PPtr<GameObject>")                                                            \
    COMMON_STRING(581, PPtr_Material, "PPtr<Material>")                                                                \
    COMMON_STRING(596, PPtr_MonoBehaviour, "PPtr<MonoBehaviour>")                                                      \
    COMMON_STRING(616, PPtr_MonoScript, "PPtr<MonoScript>")                                                            \
    COMMON_STRING(633, PPtr_Object, "PPtr<Object>")                                                                    \
    COMMON_STRING(646, PPtr_Prefab, "PPtr<Prefab>")                                                                    \
    COMMON_STRING(659, PPtr_Sprite, "PPtr<Sprite>")                                                                    \
    COMMON_STRING(672, PPtr_TextAsset, "PPtr<TextAsset>")                                                              \
    COMMON_STRING(688, PPtr_Texture, "PPtr<Texture>")                                                                  \
    COMMON_STRING(702, PPtr_Texture2D, "PPtr<Texture2D>")                                                              \
    COMMON_STRING(718, PPtr_Transform, "PPtr<Transform>")                                                              \
    COMMON_STRING(734, Prefab, "Prefab")                                                                               \
    COMMON_STRING(741, Quaternionf, "Quaternionf")                                                                     \
    COMMON_STRING(753, Rectf, "Rectf")                                                                                 \
    COMMON_STRING(759, RectInt, "RectInt")                                                                             \
    COMMON_STRING(767, RectOffset, "RectOffset")                                                                       \
    COMMON_STRING(778, second, "second")                                                                               \
    COMMON_STRING(785, set, "set")                                                                                     \
    COMMON_STRING(789, short, "short")                                                                                 \
    COMMON_STRING(795, size, "size")                                                                                   \
    COMMON_STRING(800, SInt16, "SInt16")                                                                               \
    COMMON_STRING(807, SInt32, "SInt32")                                                                               \
    COMMON_STRING(814, SInt64, "SInt64")                                                                               \
    COMMON_STRING(821, SInt8, "SInt8")                                                                                 \
    COMMON_STRING(827, staticvector, "staticvector")                                                                   \
    COMMON_STRING(840, string, "string")                                                                               \
    COMMON_STRING(847, TextAsset, "TextAsset")                                                                         \
    COMMON_STRING(857, TextMesh, "TextMesh")                                                                           \
    COMMON_STRING(866, Texture, "Texture")                                                                             \
    COMMON_STRING(874, Texture2D, "Texture2D")                                                                         \
    COMMON_STRING(884, Transform, "Transform")                                                                         \
    COMMON_STRING(894, TypelessData, "TypelessData")                                                                   \
    COMMON_STRING(907, UInt16, "UInt16")                                                                               \
    COMMON_STRING(914, UInt32, "UInt32")                                                                               \
    COMMON_STRING(921, UInt64, "UInt64")                                                                               \
    COMMON_STRING(928, UInt8, "UInt8")                                                                                 \
    COMMON_STRING(934, unsigned_int, "unsigned int")                                                                   \
    COMMON_STRING(947, unsigned_long_long, "unsigned long long")                                                       \
    COMMON_STRING(966, unsigned_short, "unsigned short")                                                               \
    COMMON_STRING(981, vector, "vector")                                                                               \
    COMMON_STRING(988, Vector2f, "Vector2f")                                                                           \
    COMMON_STRING(997, Vector3f, "Vector3f")                                                                           \
    COMMON_STRING(1006, Vector4f, "Vector4f")                                                                          \
    COMMON_STRING(1015, m_ScriptingClassIdentifier, "m_ScriptingClassIdentifier")
