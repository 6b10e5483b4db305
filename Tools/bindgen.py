#!/usr/bin/env python3
"""Writes the engine's internal-call bindings from one description per managed class.

Each file of the description folder holds one table, CLASS, for one managed class:

    CLASS = {
        "registrar": "VeltoEngineGameObject",      # the group of Export<registrar>Bindings
        "managed": "VeltoEngine.GameObject",       # namespace, class, "/" before a nested class
        "kind": "class",                           # or "struct" (the C# declaration's kind)
        "wraps": "Velto::GameObject",              # engine object the wrappers stand for, or None
        "intptr": None,                            # or the native class its first IntPtr field holds
        "header": "Runtime/Objects/SceneGraph/GameObject.h",  # declares the wrapped class
        "order": 0,                                # place among the classes of its registrar
        "assembly": "VeltoEngine",                 # managed assembly of the externs (the default)
        "module": False,                           # True: a module's registrar, not in the core table
        "includes": [],                            # headers the forwarded calls need (below)
        "calls": [ "public static GameObject Find(string name)", "public int layer { get; set; }" ],
    }

A row is a C# member without `extern`: a method, or a property with `get;` and/or `set;` (a
property gives its getter, then its setter). Rows are in registration order. A structure travels
by `ref` (read) or `out` (written); `[InOut] ref` is one the native call reads and rewrites.
Arrays, one-dimensional or rectangular (`float[,]`), travel as the runtime's array.

A call that only forwards to the engine is a table instead of the text, and its native function is
written here rather than by hand:

    {"call": "public float intensity { get; set; }", "get": "GetIntensity", "set": "SetIntensity"}
    {"call": "void INTERNAL_get_color(out Color value)", "forward": "GetColor"}
    {"call": "public static int pixelLightCount { get; }", "get": "GetQualitySettings().GetPixelLightCount"}

An instance call names a member of the wrapped class (or of the class an "intptr" field holds) and
reaches it as ReadBoundObject and ChangeBoundObject do (a null or destroyed object raises
NullReferenceException and reads zero), through the object's own parts where the name says so
("GetHeightmap().GetWidth"), and so does a static call whose first parameter is "self" of its own
class (the INTERNAL_CALL_ form); another static call names what it calls. Numbers, booleans, enumerations (as
the member's own enumeration), structures by ref, engine objects (the native object, null for a
null or destroyed one) and strings (UTF-8 in the text type the member takes, a null one empty)
travel to the member; its result comes back (an engine object as its managed wrapper, a text as a
new managed string), or into a last `out` parameter of a void method. A name that ends in its own
argument list passes those: each of the call's parameters once, fixed values as written, and "self"
(or "&self") for the object itself, which makes the name a function taking the object:

    {"call": "public void Clear()", "forward": "Clear(true)"}
    {"call": "public void ForceLOD(int index)", "forward": "ForceLODLevel(self, index)"}

A name whose last part is a field ("m_..." or a record's lower-case field; members are
capitalised) reads that field, or assigns the setter's value to it:

    {"call": "public float shadowBias { get; set; }", "get": "GetLightData().m_Shadows.m_Bias",
     "set": "UnshareLightData().m_Shadows.m_Bias"}

and "field = value" assigns a void call's one parameter, or a fixed value, to a field of any name
(a record's capitalised one too):

    {"call": "public void InitPingTimeout(uint value)", "forward": "PingTimeout = value"}
    {"call": "void Upgrade()", "forward": "GetTrees().m_FromOldData = false"}

Compile errors in such a body name the
description's file and row. A Python comment above a row says why the call is written by hand, or
what the forwarded member does.

Written into the output folder:
  - per registrar of the core table (read from InternalCallRegistration.h) and per registrar the
    descriptions name: <Group>Bindings.gen.h, the declarations of the native functions the engine
    defines, and <Group>Bindings.gen.cpp, the entry of each call (it turns the runtime's arguments
    into the binding types), the two null-ended tables and Export<Group>Bindings;
  - per managed assembly, <Assembly>Bindings.gen.cs (its name without dots, e.g.
    VeltoEngineBindings.gen.cs, VeltoEngineNetworkingBindings.gen.cs): the extern members of its
    classes, as partial classes; each assembly compiles only its own.

    bindgen.py --descriptions DIR --registrars HEADER --output DIR [--list]

--list prints the files it would write (CMake reads it when it configures). A repeated managed
name, two calls with one native name, a structure passed by value or an unknown registrar ends
the run with an error naming the description; nothing is written then.
"""
import argparse
import os
import re
import runpy
import sys

CORE_REGISTRAR_PATTERN = re.compile(r"^\s*X\((\w+)\)", re.M)

# The one map of C# types to native ones: (type in the native function, type the runtime passes,
# conversion of the runtime's argument into the function's).
SCALARS = {
    "void": "void",
    "int": "int",
    "uint": "uint32_t",
    "long": "int64_t",
    "ulong": "uint64_t",
    "short": "int16_t",
    "ushort": "uint16_t",
    "byte": "uint8_t",
    "sbyte": "int8_t",
    "char": "uint16_t",
    "float": "float",
    "double": "double",
    "IntPtr": "void*",
    "UIntPtr": "void*",
}
# Enumerations travel as 32-bit integers.
ENUMS = {
    "HideFlags", "PrimitiveType", "SendMessageOptions", "KeyCode", "RuntimePlatform", "LogType",
    "ThreadPriority", "NetworkReachability", "ApplicationInstallMode", "ApplicationSandboxType",
    "SystemLanguage", "UserAuthorization", "TouchPhase", "IMECompositionMode", "DeviceOrientation",
    "StackTraceLogType", "LoadSceneMode", "Space", "RotationOrder",
    "RenderingPath", "OpaqueSortMode", "TransparencySortMode", "CameraClearFlags", "DepthTextureMode", "CameraType",
    "LocationServiceStatus",
    "QueryTriggerInteraction", "ForceMode", "RigidbodyInterpolation", "CollisionDetectionMode",
    "RigidbodyConstraints", "PhysicMaterialCombine", "CollisionFlags",
    "RigidbodyConstraints2D", "RigidbodyInterpolation2D", "RigidbodySleepMode2D", "CollisionDetectionMode2D",
    "ForceMode2D", "JointLimitState2D", "EffectorSelection2D", "EffectorForceMode2D",
    "WrapMode", "PlayMode", "QueueMode", "AnimationBlendMode", "AnimationCullingType",
    "AudioType", "VRDeviceType", "VRNode",
    "AudioSpeakerMode", "AudioClipLoadType", "AudioDataLoadState", "AudioVelocityUpdateMode", "AudioRolloffMode",
    "AudioSourceCurveType", "FFTWindow", "AudioReverbPreset",
    "ObstacleAvoidanceType", "NavMeshPathStatus", "NavMeshObstacleShape",
    "PlayState", "DirectorUpdateMode",
    "WindZoneMode", "GITextureType", "CullingQueryOptions", "BuiltinShaderType", "BuiltinShaderMode", "LODFadeMode", "NPOTSupport", "DeviceType", "CursorMode", "CursorLockMode",
    "MeshTopology", "LightType", "LightShadows", "LightRenderMode", "LightEvent", "CameraEvent", "ShadowCastingMode",
    "ReflectionProbeUsage", "LightProbeUsage", "MaterialGlobalIlluminationFlags", "TextureFormat", "FilterMode",
    "TextureWrapMode", "RenderTextureFormat", "RenderTextureReadWrite", "ColorSpace", "LightmapsMode", "FogMode",
    "AmbientMode", "DefaultReflectionMode", "ShadowProjection", "ShadowResolution", "AnisotropicFiltering",
    "BlendWeights", "ScreenOrientation", "ShadowQuality", "LightmapsModeLegacy", "SkinQuality",
    "DisableBatchingType", "TexGenMode", "PassType", "CubemapFace", "QualityLevel",
    "NetworkConnectionError", "NetworkLogLevel", "NetworkPeerType", "NetworkStateSynchronization", "ConnectionTesterStatus",
    "ShadowSamplingMode", "BuiltinRenderTextureType", "ComputeBufferType", "DrivenTransformProperties",
    "SpriteMeshType", "SpritePackingMode", "SpritePackingRotation",
    "ReflectionProbeType", "ReflectionProbeClearFlags", "ReflectionProbeMode", "ReflectionProbeRefreshMode",
    "ReflectionProbeTimeSlicingMode",
    "AnimatorUpdateMode", "AnimatorCullingMode", "AnimatorRecorderMode", "AvatarIKGoal", "AvatarIKHint",
    "AvatarTarget", "HumanBodyBones",
    "EventType", "EventModifiers", "FocusType",
    "FontStyle", "TextAlignment", "TextAnchor",
    "ImagePosition", "TextClipping",
    "VerticalWrapMode", "HorizontalWrapMode",
    "ParticleRenderMode",
    "ParticleSystemRenderMode", "ParticleSystemSortMode", "ParticleSystemRenderSpace", "ParticleSystemSimulationSpace",
    "ParticleSystemScalingMode",
    "TerrainRenderFlags", "MaterialType", "DetailRenderMode",
    "RenderMode",
}
# Structures: their native type and the header that declares it. They travel by reference.
STRUCTS = {
    "Vector2": ("Vector2fIcall", "Runtime/Bindings/BindingTypes.h"),
    "Vector3": ("Vector3f", "Runtime/Core/Math/Vector3.h"),
    "Vector4": ("Vector4f", "Runtime/Core/Math/Vector4.h"),
    "Quaternion": ("Quaternionf", "Runtime/Core/Math/Quaternion.h"),
    "Color": ("ColorRGBAf", "Runtime/Core/Math/Color.h"),
    "Color32": ("ColorRGBA32", "Runtime/Core/Math/Color.h"),
    "Matrix4x4": ("Matrix4x4f", "Runtime/Core/Math/Matrix4x4.h"),
    "Rect": ("Rectf", "Runtime/Core/Math/Rect.h"),
    "Bounds": ("AABB", "Runtime/Core/Math/AABB.h"),
    "Scene": ("ScriptingSceneHandle", "Runtime/Bindings/BindingTypes.h"),
    "Touch": ("Touch", "Runtime/Player/Touch.h"),
    "Ray": ("Ray", "Runtime/Core/Math/Ray.h"),
    "Hash128": ("Hash128", "Runtime/Core/Identifiers/Hash128.h"),
    "Keyframe": ("Keyframe", "Runtime/Core/Math/AnimationCurve.h"),
    "RenderBuffer": ("ScriptingRenderBuffer", "Runtime/GfxDevice/ScriptRenderTargets.h"),
    "Internal_DrawMeshTRArguments": ("ScriptingDrawMeshTRArguments", "Runtime/Bindings/ScriptingDrawArguments.h"),
    "Internal_DrawMeshMatrixArguments": ("ScriptingDrawMeshMatrixArguments", "Runtime/Bindings/ScriptingDrawArguments.h"),
    "Internal_DrawTextureArguments": ("ScriptingDrawTextureArguments", "Runtime/Bindings/ScriptingDrawArguments.h"),
    "Internal_DrawArguments": ("GUIStyleDrawArguments", "Runtime/IMGUI/GUIStyleDrawArguments.h"),
    "Internal_DrawWithTextSelectionArguments": ("GUIStyleDrawWithTextSelectionArguments",
                                                "Runtime/IMGUI/GUIStyleDrawArguments.h"),
    "SphericalHarmonicsL2": ("SphericalHarmonicsL2", "Runtime/Core/Math/SphericalHarmonics.h"),
    "Resolution": ("ScreenManager::Resolution", "Runtime/Player/ScreenManager.h"),
    # The TV input layer's records, whose calls that layer defines.
    "AccelerationEvent": ("Acceleration", "Platform/TV/Input/ZRKSensors.h"),
    "LocationInfo": ("LocationInfo", "Platform/TV/Input/ZRKSensors.h"),
    "RaycastHit": ("RaycastHit", "Runtime/Core/Interfaces/RaycastHit.h"),
    "RaycastHit2D": ("RaycastHit2D", "Modules/Physics2D/RaycastHit2D.h"),
    "JointMotor2D": ("JointMotor2D", "Modules/Physics2D/JointRecords2D.h"),
    "JointAngleLimits2D": ("JointAngleLimits2D", "Modules/Physics2D/JointRecords2D.h"),
    "JointTranslationLimits2D": ("JointTranslationLimits2D", "Modules/Physics2D/JointRecords2D.h"),
    "JointSuspension2D": ("JointSuspension2D", "Modules/Physics2D/JointRecords2D.h"),
    "JointMotor": ("JointMotor", "Modules/Physics/JointRecords.h"),
    "JointSpring": ("JointSpring", "Modules/Physics/JointRecords.h"),
    "JointLimits": ("JointLimits", "Modules/Physics/JointRecords.h"),
    "SoftJointLimit": ("SoftJointLimit", "Modules/Physics/JointRecords.h"),
    "SoftJointLimitSpring": ("SoftJointLimitSpring", "Modules/Physics/JointRecords.h"),
    "JointDrive": ("JointDrive", "Modules/Physics/JointRecords.h"),
    "WheelFrictionCurve": ("WheelFrictionCurve", "Modules/Physics/WheelFrictionCurve.h"),
    "WheelHit": ("ScriptingWheelHit", "Modules/Physics/WheelHitConversion.h"),
    "AudioConfiguration": ("AudioConfigurationScripting", "Runtime/Audio/AudioManager.h"),
    "NavMeshHit": ("NavMeshHit", "Modules/AI/NavMeshManager.h"),
    "OffMeshLinkData": ("OffMeshLinkData", "Modules/AI/NavMeshAgent.h"),
    "HumanDescription": ("MonoHumanDescription", "Modules/Animation/Avatar/AvatarBuilderConversion.h"),
    "NetworkViewID": ("NetworkViewID", "Modules/Networking/NetworkViewID.h"),
    "RenderTargetIdentifier": ("MonoRenderTargetIdentifier", "Runtime/Bindings/ScriptingCommandBuffer.h"),
    "AnimatorStateInfo": ("AnimatorStateInfo", "Modules/Animation/Animator/AnimatorInfo.h"),
    "AnimatorTransitionInfo": ("AnimatorTransitionInfo", "Modules/Animation/Animator/AnimatorInfo.h"),
    "MatchTargetWeightMask": ("Animator::MatchTargetWeightMask", "Modules/Animation/Animator/Animator.h"),
    "CharacterInfo": ("ScriptingCharacterInfo", "Modules/TextRendering/TextRenderingScriptingClasses.h"),
    "InternalEmitParticleArguments": ("MonoInternalEmitParticleArguments",
                                      "Modules/ParticlesLegacy/ParticlesLegacyBindingTypes.h"),
    "Particle": ("ParticleSystemParticle", "Modules/ParticleSystem/ParticleSystemParticles.h"),
    "EmitParams": ("MonoParticleSystemEmitParams", "Modules/ParticleSystem/ParticleSystemScriptingTypes.h"),
    "MinMaxCurve": ("MonoMinMaxCurve", "Modules/ParticleSystem/ParticleSystemScriptingTypes.h"),
    "MinMaxGradient": ("MonoMinMaxGradient", "Modules/ParticleSystem/ParticleSystemScriptingTypes.h"),
    "TreeInstance": ("TreeInstance", "Modules/Terrain/TerrainDataRecords.h"),
}
# Managed classes that are references without a native class of their own here.
MANAGED_REFERENCES = {"object", "Type", "IEnumerator", "Delegate", "Exception"}
BINDING_TYPES_HEADER = "Runtime/Bindings/BindingTypes.h"

PROPERTY = re.compile(r"^(?P<mods>(?:(?:public|internal|private|protected|static|new|extern|override)\s+)*)"
                      r"(?P<type>[\w.]+(?:\[,*\])?)\s+(?P<name>\w+)\s*\{(?P<accessors>[^}]*)\}$")
METHOD = re.compile(r"^(?P<mods>(?:(?:public|internal|private|protected|static|new|extern|override)\s+)*)"
                    r"(?:(?P<type>[\w.]+(?:\[,*\])?)\s+)?(?P<name>[\w.]+)\s*\((?P<params>.*)\)$")
PARAMETER = re.compile(r"^(?P<attrs>(?:\[\w+\]\s*)*)(?P<mod>(?:ref|out)\s+)?(?P<type>[\w.]+(?:\[,*\])?)\s+"
                       r"(?P<name>\w+)(?P<default>\s*=\s*.+)?$")


class DescriptionError(Exception):
    pass


def short_type(csharp_type):
    """A type named with its namespace maps as its own name does."""
    return csharp_type.rsplit(".", 1)[-1]


def split_parameters(text):
    """The parameters, split at the commas outside brackets (a rectangular array's are inside)."""
    text = text.strip()
    return [part.strip() for part in re.split(r",(?![^\[]*\])", text)] if text else []


def native_name(managed_class, method):
    prefix = managed_class.rsplit(".", 1)[-1].replace("/", "_")
    for accessor, word in (("get_", "_Get_Custom_Prop"), ("set_", "_Set_Custom_Prop")):
        if method.startswith(accessor) and len(method) > len(accessor):
            prop = method[len(accessor):]
            return prefix + word + prop[0].upper() + prop[1:]
    return prefix + "_CUSTOM_" + method.replace(".", "_")


class TypeMap:
    def __init__(self, descriptions):
        # Managed short name -> (kind, native class, header); kind "object" or "intptr".
        self.classes = {}
        for description in descriptions:
            short = description["managed"].rsplit(".", 1)[-1].split("/")[-1]
            if description.get("wraps"):
                self.classes[short] = ("object", description["wraps"], description.get("header"))
            elif description.get("intptr"):
                self.classes[short] = ("intptr", description["intptr"], description.get("header"))
        for short, (kind, native, header) in EXTRA_CLASSES.items():
            self.classes.setdefault(short, (kind, native, header))

    def parameter(self, where, csharp_type, modifier, attributes, headers):
        """(native declaration type, runtime type, conversion format) of one parameter."""
        csharp_type = short_type(csharp_type)
        if csharp_type in STRUCTS:
            native, header = STRUCTS[csharp_type]
            headers.add(header)
            if modifier is None:
                raise DescriptionError("%s: the structure %s must travel by ref or out" % (where, csharp_type))
            # [InOut] marks a ref structure the call rewrites in place.
            read_only = modifier == "ref" and "InOut" not in attributes
            declared = ("const %s&" if read_only else "%s&") % native
            return declared, native + "*", "*{}"
        if modifier is not None:
            if csharp_type in SCALARS or csharp_type in ENUMS or csharp_type == "bool":
                native = "int" if csharp_type in ENUMS else ("ScriptingBool" if csharp_type == "bool"
                                                             else SCALARS[csharp_type])
                return native + "&", native + "*", "*{}"
            return "MonoObject*&", "MonoObject**", "*{}"
        if csharp_type == "bool":
            return "bool", "ScriptingBool", "{} != 0"
        if csharp_type in SCALARS and csharp_type != "void":
            return SCALARS[csharp_type], SCALARS[csharp_type], "{}"
        if csharp_type in ENUMS:
            return "int", "int", "{}"
        if csharp_type == "string":
            return "const ICallString&", "MonoString*", "MakeICallString({})"
        if csharp_type.endswith("]"):
            return "MonoArray*", "MonoArray*", "{}"
        if csharp_type in self.classes:
            kind, native, header = self.classes[csharp_type]
            if header:
                headers.add(header)
            if kind == "intptr":
                wrapper = "ScriptingObjectWithIntPtrField<%s>" % native
            elif "Writable" in attributes:
                wrapper = "ScriptingObjectOfType<%s>" % native
            else:
                wrapper = "ReadOnlyScriptingObjectOfType<%s>" % native
            return wrapper, "MonoObject*", wrapper + "({})"
        if csharp_type in MANAGED_REFERENCES or csharp_type[:1].isupper():
            return "MonoObject*", "MonoObject*", "{}"
        raise DescriptionError("%s: no native type for %s" % (where, csharp_type))

    def result(self, where, csharp_type):
        """(native result type, runtime result type, conversion format)."""
        csharp_type = short_type(csharp_type)
        if csharp_type == "void":
            return "void", "void", "{}"
        if csharp_type == "bool":
            return "bool", "ScriptingBool", "{} ? 1 : 0"
        if csharp_type in STRUCTS:
            raise DescriptionError("%s: a structure result travels through an out parameter" % where)
        if csharp_type in SCALARS:
            return SCALARS[csharp_type], SCALARS[csharp_type], "{}"
        if csharp_type in ENUMS:
            return "int", "int", "{}"
        if csharp_type == "string":
            return "MonoString*", "MonoString*", "{}"
        if csharp_type.endswith("]"):
            return "MonoArray*", "MonoArray*", "{}"
        if csharp_type in MANAGED_REFERENCES or csharp_type[:1].isupper():
            return "MonoObject*", "MonoObject*", "{}"
        raise DescriptionError("%s: no native type for %s" % (where, csharp_type))


# Engine classes whose calls other descriptions hold, or that have no calls of their own yet.
EXTRA_CLASSES = {
    "Object": ("object", "Object", "Runtime/Objects/ObjectModel/Object.h"),
    "Coroutine": ("intptr", "Coroutine", "Runtime/Mono/Coroutine.h"),
    "Mesh": ("object", "Mesh", "Runtime/Meshes/Mesh/Mesh.h"),
    "Flare": ("object", "Flare", "Runtime/Lighting/Flare.h"),
}


class Call:
    def __init__(self, description, source, row, method, csharp):
        self.description = description
        self.source = source
        self.row = row
        self.method = method
        self.managed_name = "%s::%s" % (description["managed"], method)
        self.native = native_name(description["managed"], method)
        self.csharp = csharp
        self.static = False
        self.result = "void"
        self.parameters = []  # (attributes, modifier, type, name)
        # What the written native function calls, when the description says it only forwards.
        self.forward = None


def parse_parameters(where, text):
    parsed = []
    for part in split_parameters(text):
        match = PARAMETER.match(part)
        if not match:
            raise DescriptionError("%s: cannot read the parameter '%s'" % (where, part))
        attributes = set(re.findall(r"\[(\w+)\]", match.group("attrs")))
        modifier = match.group("mod").strip() if match.group("mod") else None
        parsed.append((attributes, modifier, match.group("type"), match.group("name"), match.group("default") or ""))
    return parsed


def csharp_member(mods, text):
    words = [word for word in mods.split() if word != "extern"]
    attribute = "[MethodImpl(MethodImplOptions.InternalCall)]"
    return attribute, " ".join(words + ["extern"]) + " " + text


def read_calls(description, source):
    calls = []
    class_short = description["managed"].rsplit(".", 1)[-1].split("/")[-1]
    for row in description["calls"]:
        forwards = {}
        if isinstance(row, dict):
            forwards = {key: value for key, value in row.items() if key != "call"}
            row = row.get("call", "")
            unknown = set(forwards) - {"get", "set", "forward"}
            if unknown:
                raise DescriptionError("%s: '%s': unknown keys %s" % (source, row, ", ".join(sorted(unknown))))
        where = "%s: '%s'" % (source, row)
        text = " ".join(row.split())
        prop = PROPERTY.match(text)
        if prop:
            accessors = re.findall(r"\b(get|set)\s*;", prop.group("accessors"))
            if not accessors:
                raise DescriptionError("%s: a property needs get; or set;" % where)
            if "forward" in forwards or set(forwards) - set(accessors):
                raise DescriptionError("%s: a property forwards through its own accessors' keys" % where)
            static = "static" in prop.group("mods").split()
            attribute, head = csharp_member(prop.group("mods"), "%s %s" % (prop.group("type"), prop.group("name")))
            body = " ".join("%s %s;" % (attribute, accessor) for accessor in accessors)
            first = True
            for accessor in accessors:
                call = Call(description, source, row, "%s_%s" % (accessor, prop.group("name")),
                            "%s { %s }" % (head, body) if first else None)
                first = False
                call.static = static
                call.forward = forwards.get(accessor)
                if accessor == "get":
                    call.result = prop.group("type")
                else:
                    call.parameters = [(set(), None, prop.group("type"), "value", "")]
                calls.append(call)
            continue
        method = METHOD.match(text)
        if not method:
            raise DescriptionError("%s: neither a method nor a property" % where)
        name = method.group("name")
        result = method.group("type")
        if result is None:
            if name != class_short:
                raise DescriptionError("%s: a method needs a result type" % where)
            name, result = ".ctor", "void"
        parameters = parse_parameters(where, method.group("params"))
        # Markers such as [Writable] speak to the native side only.
        signature = ", ".join(("%s " % mod if mod else "") + "%s %s%s" % (typ, pname, default)
                              for _, mod, typ, pname, default in parameters)
        declared = "%s(%s)" % (class_short, signature) if name == ".ctor" else "%s %s(%s)" % (result, name, signature)
        attribute, head = csharp_member(method.group("mods"), declared)
        call = Call(description, source, row, name, attribute + " " + head + ";")
        call.static = "static" in method.group("mods").split()
        call.result = result
        call.parameters = parameters
        if set(forwards) - {"forward"}:
            raise DescriptionError("%s: a method forwards through the key 'forward'" % where)
        call.forward = forwards.get("forward")
        calls.append(call)
    return calls


def native_signature(types, call, headers):
    """(declaration of the native function, entry function text)."""
    where = "%s: '%s'" % (call.source, call.row)
    description = call.description
    declared, runtime, conversions = [], [], []
    if not call.static:
        if description.get("wraps"):
            wrapper = "ReadOnlyScriptingObjectOfType<%s>" % description["wraps"]
        elif description.get("intptr"):
            wrapper = "ScriptingObjectWithIntPtrField<%s>" % description["intptr"]
        else:
            wrapper = None
        if description.get("header"):
            headers.add(description["header"])
        if wrapper:
            declared.append(wrapper + " self")
            conversions.append(wrapper + "(self)")
        else:
            declared.append("MonoObject* self")
            conversions.append("self")
        runtime.append("MonoObject* self")
    for attributes, modifier, csharp_type, name, _ in call.parameters:
        native, passed, conversion = types.parameter(where, csharp_type, modifier, attributes, headers)
        declared.append("%s %s" % (native, name))
        runtime.append("%s %s" % (passed, name))
        conversions.append(conversion.format(name))
    result, passed_result, result_conversion = types.result(where, call.result)
    declaration = "%s %s(%s);" % (result, call.native, ", ".join(declared))
    if call.forward:
        headers.update(description.get("includes", []))
        # The body is marked "@LINE" for the line of the description's row, which compile errors name.
        call.definition = "%s %s(%s)\n{\n@LINE\n%s\n}" % (result, call.native, ", ".join(declared),
                                                         forward_body(types, call, result, headers))
    invocation = "%s(%s)" % (call.native, ", ".join(conversions))
    if result == "void":
        body = "    %s;" % invocation
    else:
        body = "    return %s;" % result_conversion.format(invocation)
    entry = "%s Entry_%s(%s)\n{\n%s\n}" % (passed_result, call.native, ", ".join(runtime), body)
    return declaration, entry


def forward_body(types, call, result, headers):
    """The body of a native function that only forwards to the engine."""
    where = "%s: '%s'" % (call.source, call.row)
    arguments, out = [], None
    parameters = call.parameters
    # A static INTERNAL_CALL_ form takes its object as a first "self" parameter of its own class:
    # it reaches that object as an instance call does.
    own_class = call.description["managed"].rsplit(".", 1)[-1].split("/")[-1]
    bound = not call.static
    if call.static and parameters and parameters[0][1] is None and parameters[0][3] == "self" \
            and short_type(parameters[0][2]) == own_class:
        bound, parameters = True, parameters[1:]
    converted = {}
    for index, (attributes, modifier, csharp_type, name, _) in enumerate(parameters):
        native = types.parameter(where, csharp_type, modifier, attributes, headers)[0]
        if modifier == "out" and index == len(parameters) - 1 and result == "void":
            out = name
        elif modifier == "out" or "InOut" in attributes:
            raise DescriptionError("%s: only a void call's last out parameter takes a forwarded result" % where)
        elif modifier is None and short_type(csharp_type) == "string":
            # As UTF-8 in the text type the member takes, a null string as the empty one, as the
            # hand-written bodies read their string arguments.
            headers.add("Runtime/Bindings/BoundObjectAccess.h")
            arguments.append("ScriptingStringValue { ICallStringToUTF8(%s) }" % name)
        elif short_type(csharp_type) in ENUMS:
            headers.add("Runtime/Bindings/BoundObjectAccess.h")
            arguments.append("ScriptingEnumValue { %s }" % name)
        elif native in ("bool", "int") or native in SCALARS.values() or short_type(csharp_type) in STRUCTS:
            arguments.append(name)
        elif modifier is None and short_type(csharp_type) in types.classes:
            # The engine object behind the wrapper, or null for a null or destroyed one, as the
            # hand-written bodies read their object arguments.
            arguments.append("%s.GetPtr()" % name)
        else:
            raise DescriptionError("%s: %s %s cannot be forwarded; write the call by hand" % (where, csharp_type, name))
        if out != name:
            converted[name] = arguments[-1]
    kind, _, result_header = types.classes.get(short_type(call.result), ("", None, None))
    object_result = kind == "object"
    if object_result and result_header:
        headers.add(result_header)
    string_result = result == "MonoString*"
    if string_result:
        headers.add("Runtime/Bindings/BoundObjectAccess.h")
    if result not in ("void", "bool", "int") and result not in SCALARS.values() and not object_result \
            and not string_result:
        raise DescriptionError("%s: a %s result cannot be forwarded; write the call by hand" % (where, call.result))
    enum_result = short_type(call.result) in ENUMS
    wrapped = call.description.get("wraps") or call.description.get("intptr")
    assigned = re.match(r"^([\w.:>()-]*\w)\s*=\s*(\S.*)$", call.forward)
    member, listed = split_forward(call.forward) if not assigned else (assigned.group(1), None)
    free = False
    if assigned:
        # "Field = value": the call's one parameter, or a fixed value, assigned to a field of any name.
        value = assigned.group(2)
        if result != "void" or out is not None or sorted(converted) not in ([], [value]):
            raise DescriptionError("%s: an assignment gives its field the call's one parameter or a fixed value" % where)
        target = member + " = " + converted.get(value, value)
    elif listed is not None:
        # The member's own argument list: the call's parameters, each once, fixed values as written,
        # and "self" for the object itself, which makes the member a function taking the object.
        arguments, passed = [], []
        for item in listed:
            if item in converted:
                arguments.append(converted[item])
                passed.append(item)
            elif item in ("self", "&self"):
                if not bound:
                    raise DescriptionError("%s: only an instance call passes 'self' on" % where)
                arguments.append(item.replace("self", "native"))
                free = True
            else:
                arguments.append(item)
        if sorted(passed) != sorted(converted):
            raise DescriptionError("%s: the forward's argument list passes each parameter once" % where)
    last = re.split(r"\.|->|::", member)[-1]
    if not assigned and listed is None and (last.startswith("m_") or last[:1].islower()):
        # A field of the object: a getter reads it, a setter assigns its value to it.
        if len(arguments) > 1 or (arguments and result != "void") or (arguments and out is not None):
            raise DescriptionError("%s: a field is read or given one value" % where)
        target = member + (" = " + arguments[0] if arguments else "")
    elif not assigned:
        target = member + "(" + ", ".join(arguments) + ")"
    if not bound or free:
        reached = target
    else:
        reached = "native." + target
    if bound:
        headers.add("Runtime/Bindings/BoundObjectAccess.h")
    if enum_result:
        reached = "static_cast<int>(%s)" % reached
    elif object_result:
        # The object's managed wrapper, null for none.
        reached = "Scripting::ScriptingWrapperFor(%s)" % reached
    elif string_result:
        # A new managed string of the member's text, null for a null or destroyed object.
        reached = "ScriptingStringFor(%s)" % reached
    if out is not None:
        if not bound:
            return "    %s = %s;" % (out, reached)
        return "    ChangeBoundObject(self, [&](%s& native) { %s = %s; });" % (wrapped, out, reached)
    if not bound:
        return "    %s%s;" % ("" if result == "void" else "return ", reached)
    if result == "void":
        return "    ChangeBoundObject(self, [&](%s& native) { %s; });" % (wrapped, reached)
    return "    return ReadBoundObject<%s>(self, [&](%s& native) { return %s; });" % (
        result, wrapped, reached)


def split_forward(text):
    """(member, its argument list or None): "SetWidth(value, true)" lists the arguments itself."""
    if not text.endswith(")"):
        return text, None
    depth = 0
    for index in range(len(text) - 1, -1, -1):
        depth += {")": 1, "(": -1}.get(text[index], 0)
        if depth == 0:
            break
    inside = text[index + 1:-1]
    items, depth, start = [], 0, 0
    for position, character in enumerate(inside):
        depth += {"(": 1, ")": -1}.get(character, 0)
        if character == "," and depth == 0:
            items.append(inside[start:position].strip())
            start = position + 1
    if inside.strip():
        items.append(inside[start:].strip())
    return text[:index], items


def source_name(path):
    """A description's path as the tree names it, the same in every clone."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    relative = os.path.relpath(os.path.abspath(path), root)
    return path if relative.startswith("..") else relative


def description_row_line(path, row):
    """The line of the description file that holds the row, for compile errors in its body."""
    with open(path, encoding="utf-8") as text:
        for number, line in enumerate(text, 1):
            if row in line:
                return number
    return 1


def load_descriptions(folder):
    descriptions = []
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".py") or name.startswith("_"):
            continue
        path = os.path.join(folder, name)
        table = runpy.run_path(path).get("CLASS")
        if not isinstance(table, dict):
            raise DescriptionError("%s: no CLASS table" % path)
        for key in ("registrar", "managed", "calls"):
            if key not in table:
                raise DescriptionError("%s: the table has no '%s'" % (path, key))
        descriptions.append((name, table))
    return descriptions


def generate(descriptions_folder, registrars_header, only_list=False):
    with open(registrars_header, encoding="utf-8") as header:
        core = CORE_REGISTRAR_PATTERN.findall(header.read())
    registrars = list(dict.fromkeys(core))
    loaded = load_descriptions(descriptions_folder)
    types = TypeMap([table for _, table in loaded])

    by_registrar = {name: [] for name in registrars}
    for source, table in loaded:
        by_registrar.setdefault(table["registrar"], [])
        if table["registrar"] not in registrars and not table.get("module"):
            raise DescriptionError("%s: the registrar %s is not in the core table" % (source, table["registrar"]))
    for source, table in sorted(loaded, key=lambda item: (item[1]["registrar"], item[1].get("order", 0), item[0])):
        by_registrar[table["registrar"]].append((source, table))

    outputs = {}
    managed_seen, native_seen = {}, {}
    classes_cs = {}
    for registrar, tables in by_registrar.items():
        headers = {BINDING_TYPES_HEADER}
        declarations, entries, names, functions, definitions = [], [], [], [], []
        for source, table in tables:
            calls = read_calls(table, source)
            members = [call.csharp for call in calls if call.csharp]
            classes_cs.setdefault(table.get("assembly", DEFAULT_ASSEMBLY), []).append((table, members))
            for call in calls:
                if call.managed_name in managed_seen:
                    raise DescriptionError("%s: %s is already bound by %s" % (source, call.managed_name,
                                                                               managed_seen[call.managed_name]))
                managed_seen[call.managed_name] = source
                if call.native in native_seen:
                    raise DescriptionError("%s: %s and %s share the native name %s" % (
                        source, call.managed_name, native_seen[call.native], call.native))
                native_seen[call.native] = call.managed_name
                declaration, entry = native_signature(types, call, headers)
                declarations.append(declaration)
                entries.append(entry)
                if call.forward:
                    path = os.path.join(descriptions_folder, source)
                    line = '#line %d "%s"' % (description_row_line(path, call.row), source_name(path))
                    definitions.append(call.definition.replace("@LINE", line))
                names.append('"%s"' % call.managed_name)
                functions.append("reinterpret_cast<const void*>(&Entry_%s)" % call.native)
        group = registrar + "Bindings"
        includes = "".join('#include "%s"\n' % header for header in sorted(headers))
        if registrar not in registrars:
            # The core table declares the core exporters; a module's is declared with its calls.
            declarations.append("\n// Called by the module's internal-call callback.\nvoid Export%s();" % group)
        outputs[group + ".gen.h"] = (
            "// Written by Tools/bindgen.py from Runtime/Bindings/Descriptions; do not edit.\n"
            "#pragma once\n\n%s\n%s" % (includes, "".join(d + "\n" for d in declarations)))
        table_names = ",\n".join("    " + n for n in names + ["nullptr"])
        table_functions = ",\n".join("    " + f for f in functions + ["nullptr"])
        outputs[group + ".gen.cpp"] = (
            "// Written by Tools/bindgen.py from Runtime/Bindings/Descriptions; do not edit.\n"
            '#include "%s.gen.h"\n\n#include "Runtime/Mono/InternalCallRegistration.h"\n\n'
            "namespace\n{\n%s\nconst char* const k%sNames[] = {\n%s\n};\nconst void* const k%sFunctions[] = {\n%s\n};\n"
            "} // namespace\n\nvoid Export%sBindings()\n{\n    RegisterInternalCallTable(k%sNames, k%sFunctions);\n}\n"
            % (group, "".join(e + "\n" for e in entries), group, table_names, group, table_functions, registrar,
               group, group))
        if definitions:
            # Last in the file: each names its description's row, so compile errors point there.
            outputs[group + ".gen.cpp"] += ("\n// The calls that only forward to the engine.\n"
                                            + "".join(d + "\n" for d in definitions))
    classes_cs.setdefault(DEFAULT_ASSEMBLY, [])
    for assembly, classes in classes_cs.items():
        outputs[csharp_file_name(assembly)] = csharp_file(classes)
    if only_list:
        return sorted(outputs)
    return outputs


DEFAULT_ASSEMBLY = "VeltoEngine"


def csharp_file_name(assembly):
    """The generated C# source of one managed assembly."""
    return assembly.replace(".", "") + "Bindings.gen.cs"


def csharp_file(classes):
    lines = ["// Written by Tools/bindgen.py from Runtime/Bindings/Descriptions; do not edit.",
             "using System;", "using System.Collections;", "using System.Runtime.CompilerServices;", ""]
    for table, members in sorted(classes, key=lambda item: item[0]["managed"]):
        if not members or table.get("declare", True) is False:
            continue
        namespace, _, path = table["managed"].rpartition(".")
        nesting = path.split("/")
        kind = table.get("kind", "class")
        lines.append("namespace %s\n{" % namespace)
        for depth, name in enumerate(nesting):
            indent = "    " * (depth + 1)
            own_kind = kind if depth == len(nesting) - 1 else table.get("outer_kind", "class")
            lines.append("%spartial %s %s\n%s{" % (indent, own_kind, name, indent))
        inner = "    " * (len(nesting) + 1)
        for member in members:
            lines.append(inner + member)
        for depth in reversed(range(len(nesting))):
            lines.append("    " * (depth + 1) + "}")
        lines.append("}")
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--descriptions", required=True)
    parser.add_argument("--registrars", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--list", action="store_true")
    arguments = parser.parse_args()
    try:
        result = generate(arguments.descriptions, arguments.registrars, arguments.list)
    except DescriptionError as error:
        print("bindgen: error: %s" % error, file=sys.stderr)
        return 1
    if arguments.list:
        print(";".join(os.path.join(arguments.output, name) for name in result))
        return 0
    os.makedirs(arguments.output, exist_ok=True)
    for name, text in sorted(result.items()):
        path = os.path.join(arguments.output, name)
        # Unchanged files keep their time stamps, so a new row rebuilds only its own group.
        if os.path.exists(path):
            with open(path, encoding="utf-8") as existing:
                if existing.read() == text:
                    continue
        with open(path, "w", encoding="utf-8") as output:
            output.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
