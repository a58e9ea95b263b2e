#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes torusknot.asc: a (2,3) torus knot tube in the 3D Studio ASCII layout.

Usage: make-torusknot.py [OUTPUT [SEGMENTS SIDES]]
  OUTPUT defaults to torusknot.asc beside this script, SEGMENTS and SIDES to 100 and 15;
  fewer make smaller files of the same layout (3 and 3: about 1.6 KB).
"""
import math
import os
import sys

P, Q = 2, 3          # the knot winds P times around the axis and Q times through the hole
SEGMENTS = 100       # rings along the knot
SIDES = 15           # vertices around each ring
TUBE = 0.35


def knot(t):
    r = 2.0 + math.cos(Q * t)
    return (r * math.cos(P * t), r * math.sin(P * t), math.sin(Q * t))


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def unit(a):
    n = math.sqrt(sum(x * x for x in a))
    return tuple(x / n for x in a)


def vertices():
    out = []
    for i in range(SEGMENTS):
        t = 2 * math.pi * i / SEGMENTS
        here, ahead = knot(t), knot(t + 1e-3)
        tangent = unit(sub(ahead, here))
        normal = unit(cross(tangent, (0.0, 0.0, 1.0)))
        binormal = cross(tangent, normal)
        for j in range(SIDES):
            a = 2 * math.pi * j / SIDES
            c, s = math.cos(a) * TUBE, math.sin(a) * TUBE
            out.append(tuple(h + c * n + s * b for h, n, b in zip(here, normal, binormal)))
    return out


def faces():
    out = []
    for i in range(SEGMENTS):
        for j in range(SIDES):
            a = i * SIDES + j
            b = i * SIDES + (j + 1) % SIDES
            c = ((i + 1) % SEGMENTS) * SIDES + j
            d = ((i + 1) % SEGMENTS) * SIDES + (j + 1) % SIDES
            out.append((a, c, b))
            out.append((b, c, d))
    return out


def main():
    global SEGMENTS, SIDES
    if len(sys.argv) > 3:
        SEGMENTS, SIDES = int(sys.argv[2]), int(sys.argv[3])
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "torusknot.asc")
    vs, fs = vertices(), faces()
    lines = ["Ambient light color: Red=0.3 Green=0.3 Blue=0.3", "",
             'Named object: "TorusKnot"',
             "Tri-mesh, Vertices: %d     Faces: %d" % (len(vs), len(fs)),
             "Vertex list:"]
    for i, (x, y, z) in enumerate(vs):
        lines.append("Vertex %d:  X: %.4f     Y: %.4f     Z: %.4f" % (i, x, y, z))
    lines.append("Face list:")
    for i, (a, b, c) in enumerate(fs):
        lines.append("Face %d:    A:%d B:%d C:%d AB:1 BC:1 CA:0" % (i, a, b, c))
        lines.append("Smoothing:  1")
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
