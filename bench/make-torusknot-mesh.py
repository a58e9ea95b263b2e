#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a torus knot tube as a Wavefront OBJ, or a binary PLY when OUTPUT ends in .ply,
for trying the importer and timing it.

Usage: make-torusknot-mesh.py OUTPUT [SEGMENTS [SIDES [P Q]]]
(default 500 rings of 100 vertices: 50,000 vertices, 100,000 triangles, a (2,3) knot)
Other formats: assimp export knot.obj knot.glb, and so on (assimp writes one vertex per
face corner, which the importer welds again).
"""
import math
import struct
import sys


def knot(t, p, q):
    r = 2.0 + math.cos(q * t)
    return (r * math.cos(p * t), r * math.sin(p * t), math.sin(q * t))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    segments = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    sides = int(sys.argv[3]) if len(sys.argv) > 3 else 100
    p = int(sys.argv[4]) if len(sys.argv) > 4 else 2
    q = int(sys.argv[5]) if len(sys.argv) > 5 else 3
    tube = 0.35
    points, faces = [], []
    for i in range(segments):
        t = 2 * math.pi * i / segments
        here, ahead = knot(t, p, q), knot(t + 1e-3, p, q)
        tangent = [a - b for a, b in zip(ahead, here)]
        n = math.sqrt(sum(x * x for x in tangent))
        tangent = [x / n for x in tangent]
        normal = [tangent[1], -tangent[0], 0.0]
        n = math.sqrt(sum(x * x for x in normal))
        normal = [x / n for x in normal]
        binormal = [tangent[1] * normal[2] - tangent[2] * normal[1],
                    tangent[2] * normal[0] - tangent[0] * normal[2],
                    tangent[0] * normal[1] - tangent[1] * normal[0]]
        for j in range(sides):
            a = 2 * math.pi * j / sides
            c, s = math.cos(a) * tube, math.sin(a) * tube
            x, y, z = (h + c * u + s * w for h, u, w in zip(here, normal, binormal))
            points.append((x, y, z))
    for i in range(segments):
        for j in range(sides):
            a = i * sides + j + 1
            b = i * sides + (j + 1) % sides + 1
            c = ((i + 1) % segments) * sides + j + 1
            d = ((i + 1) % segments) * sides + (j + 1) % sides + 1
            faces.append((a - 1, c - 1, b - 1))
            faces.append((b - 1, c - 1, d - 1))
    if path.endswith(".ply"):
        with open(path, "wb") as f:
            f.write(("ply\nformat binary_little_endian 1.0\nelement vertex %d\n"
                     "property float x\nproperty float y\nproperty float z\n"
                     "element face %d\nproperty list uchar int vertex_indices\nend_header\n"
                     % (len(points), len(faces))).encode())
            f.write(b"".join(struct.pack("<3f", *v) for v in points))
            f.write(b"".join(struct.pack("<B3i", 3, *t) for t in faces))
        return
    lines = ["# torus knot (%d,%d), %d x %d" % (p, q, segments, sides)]
    lines += ["v %.6f %.6f %.6f" % v for v in points]
    lines += ["f %d %d %d" % (a + 1, b + 1, c + 1) for a, b, c in faces]
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
