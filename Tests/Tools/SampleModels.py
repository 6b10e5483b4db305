#!/usr/bin/env python3
"""glTF 2.0 files of the kinds public sample sets hold, written from scratch so the tests keep no
binary models: a box with a base colour, a textured box, a box of vertex colours, an animated node
hierarchy, a skinned column under a Z-up root, one mesh shared by two nodes and a triangle without
indices. Every file keeps its buffers and images inside it as data URIs.

    SampleModels.py <folder>

Each model stands on its origin, about a unit across and tall, facing -z; MODELS lists each with
its base colour and what else a player should see of it.
"""
import base64
import json
import math
import os
import struct
import sys
import zlib

# name: (base colour as 0-1 RGB, animated, skinned)
MODELS = {
    "BoxColor": ((0.8, 0.0, 0.0), False, False),
    "BoxTextured": ((0.0, 0.7, 0.0), False, False),
    "BoxVertexColors": ((0.9, 0.9, 0.0), False, False),
    "AnimatedHierarchy": ((0.0, 0.3, 0.9), True, False),
    "SkinnedZUp": ((0.9, 0.4, 0.0), True, True),
    "SharedMesh": ((0.6, 0.0, 0.8), False, False),
    "TriangleWithoutIndices": ((0.0, 0.7, 0.7), False, False),
}

FLOAT, UNSIGNED_SHORT, UNSIGNED_BYTE = 5126, 5123, 5121


def png(width, height, rgb):
    """An 8-bit RGB PNG of one colour."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    row = b"\x00" + bytes(rgb) * width
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


class Gltf:
    """A glTF document whose accessors all live in one buffer."""

    def __init__(self):
        self.doc = {"asset": {"version": "2.0", "generator": "Velto test models"}, "scene": 0,
                    "scenes": [{"nodes": [0]}], "nodes": [], "meshes": [], "materials": [],
                    "buffers": [], "bufferViews": [], "accessors": []}
        self.data = bytearray()

    def accessor(self, kind, component, values, count, minmax=False):
        while len(self.data) % 4:
            self.data.append(0)
        fmt = {FLOAT: "f", UNSIGNED_SHORT: "H", UNSIGNED_BYTE: "B"}[component]
        packed = struct.pack("<%d%s" % (len(values), fmt), *values)
        self.doc["bufferViews"].append({"buffer": 0, "byteOffset": len(self.data), "byteLength": len(packed)})
        self.data += packed
        accessor = {"bufferView": len(self.doc["bufferViews"]) - 1, "componentType": component, "count": count,
                    "type": kind}
        if minmax:
            width = len(values) // count
            accessor["min"] = [min(values[i::width]) for i in range(width)]
            accessor["max"] = [max(values[i::width]) for i in range(width)]
        self.doc["accessors"].append(accessor)
        return len(self.doc["accessors"]) - 1

    def material(self, colour, **extra):
        material = {"pbrMetallicRoughness": {"baseColorFactor": [*colour, 1.0], "metallicFactor": 0.0,
                                             "roughnessFactor": 0.6}}
        material.update(extra)
        self.doc["materials"].append(material)
        return len(self.doc["materials"]) - 1

    def node(self, **fields):
        self.doc["nodes"].append(fields)
        return len(self.doc["nodes"]) - 1

    def write(self, path):
        while len(self.data) % 4:
            self.data.append(0)
        self.doc["buffers"] = [{"byteLength": len(self.data), "uri": "data:application/octet-stream;base64,"
                                + base64.b64encode(bytes(self.data)).decode()}]
        for key in [key for key, value in self.doc.items() if value == []]:
            del self.doc[key]
        with open(path, "w") as file:
            json.dump(self.doc, file, indent=1)


def box(size, height, bottom=0.0):
    """Positions, normals, UVs and indices of a box standing on y = bottom, six faces of four corners."""
    half = size / 2.0
    faces = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
             ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]
    positions, normals, uvs, indices = [], [], [], []
    centre = (0.0, bottom + height / 2.0, 0.0)
    extent = (half, height / 2.0, half)
    for normal, u, v in faces:
        base = len(positions) // 3
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            # u x v is the normal: the corners turn anticlockwise seen from outside, as glTF wants.
            point = [centre[i] + extent[i] * (normal[i] + su * u[i] + sv * v[i]) for i in range(3)]
            positions += point
            normals += normal
            uvs += [(su + 1) / 2.0, (1 - sv) / 2.0]
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return positions, normals, uvs, indices


def box_mesh(gltf, name, material, size=0.8, height=0.8, colours=None, textured=False):
    positions, normals, uvs, indices = box(size, height)
    count = len(positions) // 3
    attributes = {"POSITION": gltf.accessor("VEC3", FLOAT, positions, count, minmax=True),
                  "NORMAL": gltf.accessor("VEC3", FLOAT, normals, count)}
    if textured:
        attributes["TEXCOORD_0"] = gltf.accessor("VEC2", FLOAT, uvs, count)
    if colours is not None:
        attributes["COLOR_0"] = gltf.accessor("VEC4", FLOAT, [c for i in range(count) for c in colours(i)], count)
    gltf.doc["meshes"].append({"name": name, "primitives": [
        {"attributes": attributes, "indices": gltf.accessor("SCALAR", UNSIGNED_SHORT, indices, len(indices)),
         "material": material}]})
    return len(gltf.doc["meshes"]) - 1


def box_color(path):
    gltf = Gltf()
    gltf.node(name="BoxColor", mesh=box_mesh(gltf, "BoxColor", gltf.material(MODELS["BoxColor"][0])))
    gltf.write(path)


def box_textured(path):
    gltf = Gltf()
    colour = MODELS["BoxTextured"][0]
    gltf.doc["images"] = [{"uri": "data:image/png;base64," + base64.b64encode(
        png(8, 8, [round(c * 255) for c in colour])).decode()}]
    gltf.doc["textures"] = [{"source": 0}]
    material = gltf.material((1.0, 1.0, 1.0), name="Painted")
    gltf.doc["materials"][material]["pbrMetallicRoughness"]["baseColorTexture"] = {"index": 0}
    gltf.node(name="BoxTextured", mesh=box_mesh(gltf, "BoxTextured", material, textured=True))
    gltf.write(path)


def box_vertex_colors(path):
    gltf = Gltf()
    # Each face its own shade of the base colour: the colours a vertex-colour test model carries.
    colour = MODELS["BoxVertexColors"][0]
    mesh = box_mesh(gltf, "BoxVertexColors", gltf.material(colour),
                    colours=lambda i: (1.0 - 0.1 * (i // 4), 1.0 - 0.1 * (i // 4), 1.0, 1.0))
    gltf.node(name="BoxVertexColors", mesh=mesh)
    gltf.write(path)


def animated_hierarchy(path):
    """An unnamed pivot swinging left and right, carrying an unnamed node of the mesh "Lower" and, above
    it, a smaller box: the clip is unnamed too, so it comes in as "Take 001"."""
    gltf = Gltf()
    material = gltf.material(MODELS["AnimatedHierarchy"][0])
    lower = box_mesh(gltf, "Lower", material, size=0.6, height=0.6)
    upper = box_mesh(gltf, "Upper", material, size=0.4, height=0.4)
    gltf.node(name="AnimatedHierarchy", children=[1])
    gltf.node(children=[2])
    gltf.node(mesh=lower, children=[3])
    gltf.node(name="Top", mesh=upper, translation=[0.0, 0.6, 0.0])
    times = [0.0, 0.5, 1.0, 1.5, 2.0]
    offsets = [0.0, 0.3, 0.0, -0.3, 0.0]
    gltf.doc["animations"] = [{"samplers": [{
        "input": gltf.accessor("SCALAR", FLOAT, times, len(times), minmax=True),
        "output": gltf.accessor("VEC3", FLOAT, [v for x in offsets for v in (x, 0.0, 0.0)], len(times)),
        "interpolation": "LINEAR"}], "channels": [{"sampler": 0, "target": {"node": 1, "path": "translation"}}]}]
    gltf.write(path)


def skinned_z_up(path):
    """A column 1.2 tall along +z, skinned to two joints, under a root turned -90 degrees about x: the
    Z-up modelling tool's way, which stands it up along +y. The upper joint leans to and fro."""
    gltf = Gltf()
    material = gltf.material(MODELS["SkinnedZUp"][0])
    half, rings = 0.2, [0.0, 0.3, 0.6, 0.9, 1.2]
    positions, joints, weights, indices = [], [], [], []
    corners = [(-half, -half), (half, -half), (half, half), (-half, half)]
    for r, z in enumerate(rings):
        upper = min(1.0, max(0.0, (z - 0.3) / 0.6))
        for x, y in corners:
            positions += [x, y, z]
            joints += [0, 1, 0, 0]
            weights += [1.0 - upper, upper, 0.0, 0.0]
    for r in range(len(rings) - 1):
        for c in range(4):
            a, b = r * 4 + c, r * 4 + (c + 1) % 4
            indices += [a, b, b + 4, a, b + 4, a + 4]
    count = len(positions) // 3
    gltf.doc["meshes"].append({"name": "Column", "primitives": [{"attributes": {
        "POSITION": gltf.accessor("VEC3", FLOAT, positions, count, minmax=True),
        "JOINTS_0": gltf.accessor("VEC4", UNSIGNED_BYTE, joints, count),
        "WEIGHTS_0": gltf.accessor("VEC4", FLOAT, weights, count)},
        "indices": gltf.accessor("SCALAR", UNSIGNED_SHORT, indices, len(indices)), "material": material}]})
    s = math.sqrt(0.5)
    gltf.node(name="Z_UP", rotation=[-s, 0.0, 0.0, s], children=[1, 2])
    gltf.node(name="Column", mesh=0, skin=0)
    gltf.node(name="Hip", children=[3])
    gltf.node(name="Spine", translation=[0.0, 0.0, 0.6])
    # Inverse bind matrices (column-major) of the joints in the column's space: the hip at its
    # origin, the spine 0.6 up z.
    identity = [1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0, 0, 0, 0, 0, 1.0]
    spine = identity[:12] + [0.0, 0.0, -0.6, 1.0]
    gltf.doc["skins"] = [{"joints": [2, 3], "skeleton": 2,
                          "inverseBindMatrices": gltf.accessor("MAT4", FLOAT, identity + spine, 2)}]
    times = [0.0, 0.5, 1.0, 1.5, 2.0]
    leans = [0.0, 0.3, 0.0, -0.3, 0.0]
    gltf.doc["animations"] = [{"name": "Lean", "samplers": [{
        "input": gltf.accessor("SCALAR", FLOAT, times, len(times), minmax=True),
        "output": gltf.accessor("VEC4", FLOAT, [v for a in leans for v in (0.0, math.sin(a / 2), 0.0, math.cos(a / 2))],
                                len(times)),
        "interpolation": "LINEAR"}], "channels": [{"sampler": 0, "target": {"node": 3, "path": "rotation"}}]}]
    gltf.write(path)


def shared_mesh(path):
    """Two nodes side by side showing the one mesh."""
    gltf = Gltf()
    mesh = box_mesh(gltf, "SharedBox", gltf.material(MODELS["SharedMesh"][0]), size=0.35, height=0.8)
    gltf.node(name="SharedMesh", children=[1, 2])
    gltf.node(name="Left", mesh=mesh, translation=[-0.22, 0.0, 0.0])
    gltf.node(name="Right", mesh=mesh, translation=[0.22, 0.0, 0.0])
    gltf.write(path)


def triangle_without_indices(path):
    """A triangle facing -z drawn from its three vertices in order, without an index accessor."""
    gltf = Gltf()
    positions = [-0.45, 0.0, 0.0, 0.0, 0.9, 0.0, 0.45, 0.0, 0.0]
    normals = [0.0, 0.0, -1.0] * 3
    gltf.doc["meshes"].append({"primitives": [{"attributes": {
        "POSITION": gltf.accessor("VEC3", FLOAT, positions, 3, minmax=True),
        "NORMAL": gltf.accessor("VEC3", FLOAT, normals, 3)},
        "material": gltf.material(MODELS["TriangleWithoutIndices"][0], doubleSided=True)}]})
    gltf.node(mesh=0)
    gltf.write(path)


WRITERS = {
    "BoxColor": box_color,
    "BoxTextured": box_textured,
    "BoxVertexColors": box_vertex_colors,
    "AnimatedHierarchy": animated_hierarchy,
    "SkinnedZUp": skinned_z_up,
    "SharedMesh": shared_mesh,
    "TriangleWithoutIndices": triangle_without_indices,
}


def write_all(folder):
    """Writes every model as <folder>/<name>.gltf; answers the paths by name."""
    os.makedirs(folder, exist_ok=True)
    paths = {}
    for name, writer in WRITERS.items():
        paths[name] = os.path.join(folder, name + ".gltf")
        writer(paths[name])
    return paths


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: SampleModels.py <folder>")
    write_all(sys.argv[1])
