#!/usr/bin/env python3
"""The binding generator: native names from managed names, and descriptions it must refuse."""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "Tools" / "bindgen.py"
sys.path.insert(0, str(SCRIPT.parent))
import bindgen  # noqa: E402

# (managed class, method, native function)
NAMES = [
    ("VeltoEngine.GameObject", "get_transform", "GameObject_Get_Custom_PropTransform"),
    ("VeltoEngine.GL", "get_sRGBWrite", "GL_Get_Custom_PropSRGBWrite"),
    ("VeltoEngine.Mesh", "get_uv4", "Mesh_Get_Custom_PropUv4"),
    ("VeltoEngine.Mesh", "set_uv4", "Mesh_Set_Custom_PropUv4"),
    ("VeltoEngine.AssetBundleManifest", "INTERNAL_CALL_GetAssetBundleHash",
     "AssetBundleManifest_CUSTOM_INTERNAL_CALL_GetAssetBundleHash"),
    ("VeltoEngine.Mesh", "INTERNAL_get_bounds", "Mesh_CUSTOM_INTERNAL_get_bounds"),
    ("VeltoEngine.CorvaneTV/OpenAPI", "get_uid", "CorvaneTV_OpenAPI_Get_Custom_PropUid"),
    ("VeltoEngine.Camera", "Render", "Camera_CUSTOM_Render"),
    ("VeltoEngine.Rendering.CommandBuffer", "Clear", "CommandBuffer_CUSTOM_Clear"),
]

REGISTRARS = "#define VELTO_CORE_BINDING_REGISTRARS(X) \\\n    X(First) \\\n    X(Second) \\\n    X(First)\n"

# (description files, text the refusal must name); each set is refused and writes nothing.
REFUSED = [
    ({"A.py": '{"registrar": "First", "managed": "N.A", "calls": ["static void M()", "static int M()"]}'},
     "N.A::M is already bound"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "calls": ["static int get_value()"]}',
      "B.py": '{"registrar": "Second", "managed": "M.A", "calls": ["static int value { get; }"]}'},
     "share the native name A_Get_Custom_PropValue"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "calls": ["static int x { get; }", "static int X { get; }"]}'},
     "share the native name"),
    ({"A.py": '{"registrar": "Third", "managed": "N.A", "calls": []}'}, "not in the core table"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "calls": ["static void M(Vector3 v)"]}'},
     "must travel by ref or out"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "calls": ["static Vector3 M()"]}'}, "out parameter"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "calls": ["static void M(int)"]}'}, "cannot read the parameter"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "wraps": "X", "calls": ['
              '{"call": "public string[] names { get; }", "get": "GetNames"}]}'}, "a string[] result cannot be forwarded"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "wraps": "X", "calls": ['
              '{"call": "public void M(string[] texts)", "forward": "M"}]}'}, "string[] texts cannot be forwarded"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "wraps": "X", "calls": ['
              '{"call": "public void M(ref string text)", "forward": "M"}]}'}, "string text cannot be forwarded"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "wraps": "X", "calls": ['
              '{"call": "public int size { get; }", "forward": "GetSize"}]}'}, "through its own accessors' keys"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "wraps": "X", "calls": ['
              '{"call": "public int size { get; }", "set": "SetSize"}]}'}, "through its own accessors' keys"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "wraps": "X", "calls": ['
              '{"call": "public void M()", "forwards": "M"}]}'}, "unknown keys forwards"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "wraps": "X", "calls": ['
              '{"call": "public Type kind { get; }", "get": "GetKind"}]}'}, "a Type result cannot be forwarded"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "wraps": "X", "calls": ['
              '{"call": "public void M(ref A other)", "forward": "M"}]}'}, "A other cannot be forwarded"),
    # An argument list names each parameter once, a field takes at most the setter's value, and
    # only an instance call has an object to pass on.
    ({"A.py": '{"registrar": "First", "managed": "N.A", "wraps": "X", "calls": ['
              '{"call": "public void M(int a, int b)", "forward": "M(a, true)"}]}'}, "passes each parameter once"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "wraps": "X", "calls": ['
              '{"call": "public void M(int a, int b)", "forward": "M(a, b, a)"}]}'}, "passes each parameter once"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "wraps": "X", "calls": ['
              '{"call": "public void M(int a, int b)", "forward": "m_A"}]}'}, "a field is read or given one value"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "wraps": "X", "calls": ['
              '{"call": "public static void M(int a)", "forward": "F(self, a)"}]}'}, "only an instance call passes"),
    # An assignment gives a void call's one parameter or a fixed value, never a result.
    ({"A.py": '{"registrar": "First", "managed": "N.A", "wraps": "X", "calls": ['
              '{"call": "public void M(int a)", "forward": "Limit = false"}]}'}, "the call's one parameter or a fixed"),
    ({"A.py": '{"registrar": "First", "managed": "N.A", "wraps": "X", "calls": ['
              '{"call": "public int M(int a)", "forward": "Limit = a"}]}'}, "the call's one parameter or a fixed"),
]

# Calls that only forward, each with the body written for it.
FORWARDS = textwrap.dedent('''\
    {"registrar": "Second", "managed": "N.Thing", "wraps": "Thing", "header": "Thing.h", "includes": ["World.h"],
     "calls": [
        {"call": "public float size { get; set; }", "get": "GetSize", "set": "SetSize"},
        {"call": "public LightType shape { get; set; }", "get": "GetShape", "set": "SetShape"},
        {"call": "public bool Move(ref Vector3 to, int steps)", "forward": "Move"},
        {"call": "void INTERNAL_get_place(out Vector3 value)", "forward": "GetPlace"},
        {"call": "public static int count { get; }", "get": "World::CountThings"},
        {"call": "public static void Clear(float after)", "forward": "World::Clear"},
        {"call": "public Thing Follow(ref Vector3 offset, Thing leader, float weight)", "forward": "Follow"},
        {"call": "public static Thing Nearest(Thing to)", "forward": "World::Nearest"},
        {"call": "public string name { get; set; }", "get": "GetName", "set": "SetName"},
        {"call": "public bool Rename(string prefix, int count)", "forward": "Rename"},
        {"call": "public static string Describe(string text)", "forward": "World::Describe"},
        {"call": "static void INTERNAL_CALL_Turn(Thing self, ref Vector3 by)", "forward": "Turn"},
        {"call": "static void INTERNAL_CALL_Pair(Thing other)", "forward": "World::Pair"},
        {"call": "public void Push(ref Vector3 by, int steps)", "forward": "Push(steps, by, true)"},
        {"call": "public static void Reset()", "forward": "World::Reset(nullptr, 0)"},
        {"call": "public int weight { get; set; }", "get": "GetData().m_Weight", "set": "EditData().m_Weight"},
        {"call": "public static int total { get; set; }", "get": "World::Get().m_Total", "set": "World::Get().m_Total"},
        {"call": "void INTERNAL_get_home(out Vector3 value)", "forward": "m_Home"},
        {"call": "public int across { get; }", "get": "GetArea().width"},
        {"call": "public bool Fits(Thing inside, int margin)", "forward": "World::Fits(margin, self, inside)"},
        {"call": "static void INTERNAL_CALL_Drop(Thing self, float height)", "forward": "World::Drop(&self, height, 1)"},
        {"call": "public void InitLimit(uint value)", "forward": "Limit = value"},
        {"call": "public void Upgrade()", "forward": "GetData().m_Old = false"},
        "public string label { get; }"]}''')
# A class whose wrapper holds its native object in a pointer field forwards the same way.
CURVE = ('{"registrar": "Second", "managed": "N.Curve", "intptr": "Curve", "header": "Curve.h", "calls": [\n'
         '    {"call": "public int length { get; }", "get": "GetKeyCount"}]}')
FORWARD_BODIES = [
    "void Thing_CUSTOM_InitLimit(ReadOnlyScriptingObjectOfType<Thing> self, uint32_t value)\n{\n"
    "    ChangeBoundObject(self, [&](Thing& native) { native.Limit = value; });\n}",
    "void Thing_CUSTOM_Upgrade(ReadOnlyScriptingObjectOfType<Thing> self)\n{\n"
    "    ChangeBoundObject(self, [&](Thing& native) { native.GetData().m_Old = false; });\n}",
    "int Curve_Get_Custom_PropLength(ScriptingObjectWithIntPtrField<Curve> self)\n{\n"
    "    return ReadBoundObject<int>(self, [&](Curve& native) { return native.GetKeyCount(); });\n}",
    "float Thing_Get_Custom_PropSize(ReadOnlyScriptingObjectOfType<Thing> self)\n{\n"
    "    return ReadBoundObject<float>(self, [&](Thing& native) { return native.GetSize(); });\n}",
    "void Thing_Set_Custom_PropSize(ReadOnlyScriptingObjectOfType<Thing> self, float value)\n{\n"
    "    ChangeBoundObject(self, [&](Thing& native) { native.SetSize(value); });\n}",
    "    return ReadBoundObject<int>(self, [&](Thing& native) { return static_cast<int>(native.GetShape()); });",
    "    ChangeBoundObject(self, [&](Thing& native) { native.SetShape(ScriptingEnumValue { value }); });",
    "bool Thing_CUSTOM_Move(ReadOnlyScriptingObjectOfType<Thing> self, const Vector3f& to, int steps)\n{\n"
    "    return ReadBoundObject<bool>(self, [&](Thing& native) { return native.Move(to, steps); });\n}",
    "    ChangeBoundObject(self, [&](Thing& native) { value = native.GetPlace(); });",
    "int Thing_Get_Custom_PropCount()\n{\n    return World::CountThings();\n}",
    "void Thing_CUSTOM_Clear(float after)\n{\n    World::Clear(after);\n}",
    # An object argument reaches the member as its native object (null for a null or destroyed
    # one) and an object result returns as its wrapper.
    "MonoObject* Thing_CUSTOM_Follow(ReadOnlyScriptingObjectOfType<Thing> self, const Vector3f& offset, "
    "ReadOnlyScriptingObjectOfType<Thing> leader, float weight)\n{\n"
    "    return ReadBoundObject<MonoObject*>(self, [&](Thing& native) { "
    "return Scripting::ScriptingWrapperFor(native.Follow(offset, leader.GetPtr(), weight)); });\n}",
    "MonoObject* Thing_CUSTOM_Nearest(ReadOnlyScriptingObjectOfType<Thing> to)\n{\n"
    "    return Scripting::ScriptingWrapperFor(World::Nearest(to.GetPtr()));\n}",
    # A string argument reaches the member as UTF-8 in the text type it takes (a null string as the
    # empty one) and a text result returns as a new managed string, null for a null or destroyed
    # object as ReadBoundObject answers.
    "MonoString* Thing_Get_Custom_PropName(ReadOnlyScriptingObjectOfType<Thing> self)\n{\n"
    "    return ReadBoundObject<MonoString*>(self, [&](Thing& native) { return ScriptingStringFor(native.GetName()); });\n}",
    "void Thing_Set_Custom_PropName(ReadOnlyScriptingObjectOfType<Thing> self, const ICallString& value)\n{\n"
    "    ChangeBoundObject(self, [&](Thing& native) { native.SetName(ScriptingStringValue { ICallStringToUTF8(value) }); });\n}",
    "bool Thing_CUSTOM_Rename(ReadOnlyScriptingObjectOfType<Thing> self, const ICallString& prefix, int count)\n{\n"
    "    return ReadBoundObject<bool>(self, [&](Thing& native) { "
    "return native.Rename(ScriptingStringValue { ICallStringToUTF8(prefix) }, count); });\n}",
    # The INTERNAL_CALL_ form's "self" is the object the member is called on; another object
    # argument of a static call is only an argument.
    "void Thing_CUSTOM_INTERNAL_CALL_Turn(ReadOnlyScriptingObjectOfType<Thing> self, const Vector3f& by)\n{\n"
    "    ChangeBoundObject(self, [&](Thing& native) { native.Turn(by); });\n}",
    "void Thing_CUSTOM_INTERNAL_CALL_Pair(ReadOnlyScriptingObjectOfType<Thing> other)\n{\n"
    "    World::Pair(other.GetPtr());\n}",
    # A name with its own argument list passes the parameters where it names them, fixed values as
    # written, and the object itself for "self" to a function taking it.
    "void Thing_CUSTOM_Push(ReadOnlyScriptingObjectOfType<Thing> self, const Vector3f& by, int steps)\n{\n"
    "    ChangeBoundObject(self, [&](Thing& native) { native.Push(steps, by, true); });\n}",
    "void Thing_CUSTOM_Reset()\n{\n    World::Reset(nullptr, 0);\n}",
    "bool Thing_CUSTOM_Fits(ReadOnlyScriptingObjectOfType<Thing> self, ReadOnlyScriptingObjectOfType<Thing> inside, "
    "int margin)\n{\n"
    "    return ReadBoundObject<bool>(self, [&](Thing& native) { return World::Fits(margin, native, inside.GetPtr()); });\n}",
    "void Thing_CUSTOM_INTERNAL_CALL_Drop(ReadOnlyScriptingObjectOfType<Thing> self, float height)\n{\n"
    "    ChangeBoundObject(self, [&](Thing& native) { World::Drop(&native, height, 1); });\n}",
    # A field is read, or given the setter's value, through the object's parts.
    "int Thing_Get_Custom_PropWeight(ReadOnlyScriptingObjectOfType<Thing> self)\n{\n"
    "    return ReadBoundObject<int>(self, [&](Thing& native) { return native.GetData().m_Weight; });\n}",
    "void Thing_Set_Custom_PropWeight(ReadOnlyScriptingObjectOfType<Thing> self, int value)\n{\n"
    "    ChangeBoundObject(self, [&](Thing& native) { native.EditData().m_Weight = value; });\n}",
    "int Thing_Get_Custom_PropTotal()\n{\n    return World::Get().m_Total;\n}",
    "void Thing_Set_Custom_PropTotal(int value)\n{\n    World::Get().m_Total = value;\n}",
    "    ChangeBoundObject(self, [&](Thing& native) { value = native.m_Home; });",
    "    return ReadBoundObject<int>(self, [&](Thing& native) { return native.GetArea().width; });",
    "MonoString* Thing_CUSTOM_Describe(const ICallString& text)\n{\n"
    "    return ScriptingStringFor(World::Describe(ScriptingStringValue { ICallStringToUTF8(text) }));\n}",
]


def run(folder):
    return subprocess.run([sys.executable, str(SCRIPT), "--descriptions", str(folder / "d"), "--registrars",
                           str(folder / "r.h"), "--output", str(folder / "out")], capture_output=True, text=True)


def write_tree(folder, files):
    (folder / "d").mkdir()
    (folder / "r.h").write_text(REGISTRARS)
    for name, table in files.items():
        (folder / "d" / name).write_text("CLASS = " + table + "\n")


class BindgenTest(unittest.TestCase):
    def test_a_modules_registrar_declares_its_export_with_its_calls(self):
        files = {"A.py": '{"registrar": "Extra", "module": True, "managed": "N.A", "calls": ["static int M()"]}'}
        with tempfile.TemporaryDirectory() as temporary:
            folder = pathlib.Path(temporary)
            write_tree(folder, files)
            self.assertEqual(0, run(folder).returncode)
            header = (folder / "out" / "ExtraBindings.gen.h").read_text()
            self.assertIn("int A_CUSTOM_M();", header)
            # The core table declares only its own registrars' exports.
            self.assertIn("void ExportExtraBindings();", header)
            self.assertNotIn("ExportFirstBindings", (folder / "out" / "FirstBindings.gen.h").read_text())

    def test_native_names_follow_the_managed_names(self):
        for managed, method, native in NAMES:
            self.assertEqual(native, bindgen.native_name(managed, method), (managed, method))

    def test_bad_descriptions_are_refused_with_their_reason_and_nothing_is_written(self):
        for files, reason in REFUSED:
            with self.subTest(reason=reason), tempfile.TemporaryDirectory() as temporary:
                folder = pathlib.Path(temporary)
                write_tree(folder, files)
                result = run(folder)
                self.assertEqual(1, result.returncode, result.stderr)
                self.assertIn(reason, result.stderr)
                self.assertFalse((folder / "out").exists())

    def test_one_description_drives_the_tables_the_declarations_and_the_externs(self):
        files = {"A.py": textwrap.dedent('''\
            {"registrar": "Second", "managed": "N.Outer/Inner", "wraps": "Native", "header": "Native.h",
             "calls": ["public bool enabled { get; set; }", "public static void Move(ref Vector3 to, out Vector3 was)",
                       "string Name(string prefix, Object other, int[] values)"]}''')}
        with tempfile.TemporaryDirectory() as temporary:
            folder = pathlib.Path(temporary)
            write_tree(folder, files)
            self.assertEqual(0, run(folder).returncode)
            out = folder / "out"
            # Every registrar of the table gets its tables, the one named twice once.
            self.assertEqual(["FirstBindings.gen.cpp", "FirstBindings.gen.h", "SecondBindings.gen.cpp",
                              "SecondBindings.gen.h", "VeltoEngineBindings.gen.cs"],
                             sorted(path.name for path in out.iterdir()))
            header = (out / "SecondBindings.gen.h").read_text()
            self.assertIn("bool Outer_Inner_Get_Custom_PropEnabled(ReadOnlyScriptingObjectOfType<Native> self);", header)
            self.assertIn("void Outer_Inner_Set_Custom_PropEnabled(ReadOnlyScriptingObjectOfType<Native> self, "
                          "bool value);", header)
            self.assertIn("void Outer_Inner_CUSTOM_Move(const Vector3f& to, Vector3f& was);", header)
            self.assertIn("MonoString* Outer_Inner_CUSTOM_Name(ReadOnlyScriptingObjectOfType<Native> self, "
                          "const ICallString& prefix, ReadOnlyScriptingObjectOfType<Object> other, MonoArray* values);",
                          header)
            source = (out / "SecondBindings.gen.cpp").read_text()
            names = source[source.index("kSecondBindingsNames"):source.index("kSecondBindingsFunctions")]
            self.assertEqual(['"N.Outer/Inner::get_enabled"', '"N.Outer/Inner::set_enabled"',
                              '"N.Outer/Inner::Move"', '"N.Outer/Inner::Name"'],
                             [line.strip().rstrip(",") for line in names.splitlines() if '"' in line])
            self.assertIn("void ExportSecondBindings()", source)
            self.assertIn("void ExportFirstBindings()", (out / "FirstBindings.gen.cpp").read_text())
            managed = (out / "VeltoEngineBindings.gen.cs").read_text()
            self.assertIn("partial class Outer", managed)
            self.assertIn("partial class Inner", managed)
            self.assertIn("public extern bool enabled { [MethodImpl(MethodImplOptions.InternalCall)] get; "
                          "[MethodImpl(MethodImplOptions.InternalCall)] set; }", managed)
            self.assertIn("[MethodImpl(MethodImplOptions.InternalCall)] public static extern void "
                          "Move(ref Vector3 to, out Vector3 was);", managed)

    def test_a_call_that_only_forwards_gets_its_body_written_and_its_extern_unchanged(self):
        def plain(text):
            return re.sub(r'\{"call": ("[^"]*")[^}]*\}', r"\1", text)
        with tempfile.TemporaryDirectory() as temporary:
            folder = pathlib.Path(temporary)
            write_tree(folder, {"Thing.py": FORWARDS, "Curve.py": CURVE})
            self.assertEqual(0, run(folder).returncode)
            source = (folder / "out" / "SecondBindings.gen.cpp").read_text()
            managed = (folder / "out" / "VeltoEngineBindings.gen.cs").read_text()
            for body in FORWARD_BODIES:
                self.assertIn(body, re.sub(r"#line .*\n", "", source))
            # Each body names its description's row for the compiler; a call written by hand gets none.
            self.assertIn('float Thing_Get_Custom_PropSize(ReadOnlyScriptingObjectOfType<Thing> self)\n{\n#line 3 "%s"\n'
                          % (folder / "d" / "Thing.py"), source)
            self.assertNotIn("Thing_Get_Custom_PropLabel(ReadOnlyScriptingObjectOfType<Thing> self)\n{", source)
            self.assertIn('#include "World.h"', (folder / "out" / "SecondBindings.gen.h").read_text())
        with tempfile.TemporaryDirectory() as temporary:
            folder = pathlib.Path(temporary)
            write_tree(folder, {"Thing.py": plain(FORWARDS), "Curve.py": plain(CURVE)})
            self.assertEqual(0, run(folder).returncode)
            self.assertEqual(managed, (folder / "out" / "VeltoEngineBindings.gen.cs").read_text())

    def test_a_forward_to_a_member_the_class_lacks_fails_to_compile_naming_the_description(self):
        compiler = shutil.which("c++")
        mono = subprocess.run(["pkg-config", "--cflags", "mono-2"], capture_output=True, text=True)
        if compiler is None or mono.returncode != 0:
            self.skipTest("no C++ compiler or managed runtime headers")
        description = ('{"registrar": "Second", "managed": "N.Thing", "wraps": "Thing", "header": "Thing.h",\n'
                       ' "calls": [\n    {"call": "public float size { get; }", "get": "%s"},\n'
                       '    {"call": "public Thing Follow(ref Vector3 offset, Thing leader)", "forward": "Follow"},\n'
                       # Each text type an engine member takes or gives converts from and to a string.
                       '    {"call": "public string name { get; set; }", "get": "GetName", "set": "SetName"},\n'
                       '    {"call": "public string label { get; set; }", "get": "GetLabel", "set": "SetLabel"},\n'
                       '    {"call": "public bool Rename(string a, string b, int count)", "forward": "Rename"},\n'
                       # A field, a fixed argument and a function taking the object compile as written.
                       '    {"call": "public int weight { get; set; }", "get": "m_Weight", "set": "m_Weight"},\n'
                       '    {"call": "public void Push(int steps)", "forward": "Push(steps, true)"},\n'
                       '    {"call": "public void InitLimit(int value)", "forward": "Limit = value"},\n'
                       '    {"call": "public bool Fits(int margin)", "forward": "ThingFits(self, margin)"}]}')
        for member, compiles in (("GetSize", True), ("GetSise", False)):
            with self.subTest(member=member), tempfile.TemporaryDirectory() as temporary:
                folder = pathlib.Path(temporary)
                write_tree(folder, {"Thing.py": description % member})
                (folder / "Thing.h").write_text('#include "Runtime/Objects/ObjectModel/Object.h"\n'
                                                'class Thing : public Object\n{\npublic:\n'
                                                '    float GetSize() const { return 1.0f; }\n'
                                                '    PPtr<Thing> Follow(const Vector3f&, Thing* leader) { return leader; }\n'
                                                '    const char* GetName() const { return ""; }\n'
                                                '    void SetName(const char*) {}\n'
                                                '    const VeltoStr& GetLabel() const { return m_Label; }\n'
                                                '    void SetLabel(VeltoStr label) { m_Label = label; }\n'
                                                '    bool Rename(const std::string&, const VeltoStr&, int) { return true; }\n'
                                                '    void Push(int, bool) {}\n'
                                                '    VeltoStr m_Label;\n'
                                                '    int m_Weight = 0;\n'
                                                '    int Limit = 0;\n'
                                                '};\n'
                                                'inline bool ThingFits(const Thing&, int margin) { return margin > 0; }\n')
                self.assertEqual(0, run(folder).returncode)
                built = subprocess.run([compiler, "-std=c++17", "-fsyntax-only", "-I", str(ROOT), "-I", str(folder),
                                        "-I", str(folder / "out")] + mono.stdout.split()
                                       + [str(folder / "out" / "SecondBindings.gen.cpp")], capture_output=True, text=True)
                self.assertEqual(compiles, built.returncode == 0, built.stderr)
                if not compiles:
                    self.assertIn("%s:3:" % (folder / "d" / "Thing.py"), built.stderr)
                    self.assertIn("GetSise", built.stderr)

    def test_rectangular_arrays_travel_as_arrays_and_keep_their_commas(self):
        files = {"A.py": '{"registrar": "First", "managed": "N.A", '
                         '"calls": ["static float[,,] Maps(int x, float[,] heights, int y)"]}'}
        with tempfile.TemporaryDirectory() as temporary:
            folder = pathlib.Path(temporary)
            write_tree(folder, files)
            self.assertEqual(0, run(folder).returncode)
            self.assertIn("MonoArray* A_CUSTOM_Maps(int x, MonoArray* heights, int y);",
                          (folder / "out" / "FirstBindings.gen.h").read_text())
            self.assertIn("static extern float[,,] Maps(int x, float[,] heights, int y);",
                          (folder / "out" / "VeltoEngineBindings.gen.cs").read_text())

    def test_each_assembly_gets_only_its_own_externs(self):
        files = {"A.py": '{"registrar": "First", "managed": "N.A", "calls": ["static int Core()"]}',
                 "B.py": '{"registrar": "Module", "module": True, "assembly": "N.Extra", "managed": "N.Extra.B", '
                         '"calls": ["public static int Added(int x)"]}'}
        with tempfile.TemporaryDirectory() as temporary:
            folder = pathlib.Path(temporary)
            write_tree(folder, files)
            self.assertEqual(0, run(folder).returncode)
            out = folder / "out"
            core = (out / "VeltoEngineBindings.gen.cs").read_text()
            extra = (out / "NExtraBindings.gen.cs").read_text()
            self.assertIn("static extern int Core();", core)
            self.assertNotIn("Added", core)
            self.assertIn("namespace N.Extra\n{\n    partial class B", extra)
            self.assertIn("public static extern int Added(int x);", extra)
            self.assertNotIn("Core", extra)
            # A module's registrar has its own exporter, which the module calls itself.
            self.assertIn("void ExportModuleBindings()", (out / "ModuleBindings.gen.cpp").read_text())

    def test_forwards_leave_the_trees_managed_externs_byte_for_byte_as_the_plain_rows_give_them(self):
        folder = ROOT / "Runtime/Bindings/Descriptions"
        registrars = str(ROOT / "Runtime/Mono/InternalCallRegistration.h")
        forwarded = bindgen.generate(str(folder), registrars)
        with tempfile.TemporaryDirectory() as temporary:
            forwards = 0
            for name, table in bindgen.load_descriptions(str(folder)):
                plain = []
                for row in table["calls"]:
                    forwards += isinstance(row, dict)
                    plain.append(row["call"] if isinstance(row, dict) else row)
                (pathlib.Path(temporary) / name).write_text("CLASS = %r\n" % dict(table, calls=plain))
            written = bindgen.generate(temporary, registrars)
        self.assertGreater(forwards, 0)
        managed = sorted(name for name in forwarded if name.endswith(".cs"))
        self.assertEqual(managed, sorted(name for name in written if name.endswith(".cs")))
        for name in managed:
            self.assertEqual(written[name], forwarded[name], name)

    def test_the_same_descriptions_give_the_same_bytes(self):
        first = bindgen.generate(str(ROOT / "Runtime/Bindings/Descriptions"),
                                 str(ROOT / "Runtime/Mono/InternalCallRegistration.h"))
        second = bindgen.generate(str(ROOT / "Runtime/Bindings/Descriptions"),
                                  str(ROOT / "Runtime/Mono/InternalCallRegistration.h"))
        self.assertEqual(first, second)
        # Two files per core registrar and per module registrar a description names, and one
        # managed file per assembly.
        tables = [table for _, table in bindgen.load_descriptions(str(ROOT / "Runtime/Bindings/Descriptions"))]
        modules = {table["registrar"] for table in tables if table.get("module")}
        assemblies = {table.get("assembly", "VeltoEngine") for table in tables}
        self.assertEqual((58 + len(modules)) * 2 + len(assemblies), len(first))
        self.assertIn("void ExportDynamicsBindings();", first["DynamicsBindings.gen.h"])


if __name__ == "__main__":
    unittest.main()
