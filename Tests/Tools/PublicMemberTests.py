#!/usr/bin/env python3
"""Every registered call of the engine's assembly has a public member, or a line saying why not.

    PublicMemberTests.py <mcs> <mono> <VeltoEngine.dll>
"""
import pathlib
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = pathlib.Path(__file__).resolve().parent
CHECK_SOURCE = HERE / "PublicMemberCheck.cs"
INTERNAL_LIST = HERE / "InternalOnlyCalls.txt"
TOOLS = {}


def build_check(folder):
    program = folder / "PublicMemberCheck.exe"
    subprocess.run([TOOLS["mcs"], "-nologo", "-warnaserror", "-out:" + str(program), str(CHECK_SOURCE)], check=True)
    return program


def uncovered_calls(program, assembly):
    result = subprocess.run([TOOLS["mono"], str(program), str(assembly)], stdout=subprocess.PIPE, check=True)
    return set(result.stdout.decode().split())


def internal_list():
    """The listed calls with their reasons."""
    listed = {}
    for line in INTERNAL_LIST.read_text().splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        call, _, reason = line.partition(" ")
        listed[call] = reason.strip()
    return listed


class PublicMembers(unittest.TestCase):
    def test_every_registered_call_has_a_public_member_or_a_reason_to_stay_internal(self):
        with tempfile.TemporaryDirectory() as folder:
            uncovered = uncovered_calls(build_check(pathlib.Path(folder)), TOOLS["engine"])
        listed = internal_list()
        self.assertEqual([], sorted(uncovered - set(listed)), "registered calls without a public member")
        self.assertEqual([], sorted(set(listed) - uncovered), "listed calls that have a public member now")
        self.assertEqual([], [call for call, reason in listed.items() if not reason], "listed calls without a reason")

    def test_a_planted_call_without_a_public_member_is_found(self):
        source = textwrap.dedent("""\
            using System.Runtime.CompilerServices;
            namespace VeltoEngine
            {
                public class Planted
                {
                    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Forgotten();
                    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Wrapped(int value);
                    [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_size(out int value);
                    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_Internal_Helper();
                    [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_LookInternal();
                    public static void Wrapped(int value) { INTERNAL_CALL_Wrapped(value); }
                    public int size { get { int value; INTERNAL_get_size(out value); return value; } }
                    public static void Look() { INTERNAL_CALL_LookInternal(); }
                }
                public class PlantedChild : Planted { }
            }
            """)
        with tempfile.TemporaryDirectory() as name:
            folder = pathlib.Path(name)
            (folder / "Planted.cs").write_text(source)
            assembly = folder / "Planted.dll"
            subprocess.run([TOOLS["mcs"], "-nologo", "-target:library", "-out:" + str(assembly),
                            str(folder / "Planted.cs")], check=True, stdout=subprocess.DEVNULL)
            uncovered = uncovered_calls(build_check(folder), assembly)
        self.assertEqual({"VeltoEngine.Planted.INTERNAL_CALL_Forgotten"}, uncovered)


if __name__ == "__main__":
    for name, value in zip(["mcs", "mono", "engine"], sys.argv[1:4]):
        TOOLS[name] = value
    unittest.main(argv=sys.argv[:1] + sys.argv[4:])
