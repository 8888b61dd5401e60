#!/usr/bin/env python3
"""A VTK viewer of the benchmark's grid, drawn on the same display as the view and timed frame by frame.

usage: vtk_frames.py PORT_FILE

Listens on a loopback port, writes the port to PORT_FILE and serves one connection from cubrix_bench, a line
at a time:
  scene N [peeled]  builds the grid of N bars (tests/harness/bar_scenes.h's GridScene), draws its first
                    frames (with peeled, also in the depth-peeling window); "ok"
  frame A           turns the camera to A radians and draws one frame; the milliseconds from Render to the
                    finished frame
  peeled A          the same in the depth-peeling window; -1 when VTK did not peel
  quit              ends
The scene is one merged actor: a vtkPolyData of all boxes as quads with a colour per cell, opacity 0.5 as the
view's built-in painter gives, back faces culled as the view's device does, in a window of the view's size and
projection. In the plain window it is blended in draw order (no depth peeling, no order-independent
translucency); in the depth-peeling window, beside it, the renderer peels at most PEELS layers with the
occlusion ratio OCCLUSION_RATIO (VTK's defaults).
"""
import math
import socket
import sys
import time

import numpy as np
from vtkmodules import vtkRenderingOpenGL2  # noqa: F401  (the OpenGL classes behind the render window)
from vtkmodules.util import numpy_support
from vtkmodules.vtkCommonCore import vtkPoints, vtkVersion
from vtkmodules.vtkCommonMath import vtkMatrix4x4
from vtkmodules.vtkCommonDataModel import vtkCellArray, vtkPolyData
from vtkmodules.vtkCommonTransforms import vtkTransform
from vtkmodules.vtkRenderingCore import vtkActor, vtkPolyDataMapper, vtkRenderer, vtkRenderWindow

WIDTH, HEIGHT = 406, 239
# The view's projection: x and y both divided by half the depth (a 53.13 degree angle across each side of the
# window, so the picture is stretched to the window's width) and the eye 10 in front of the origin.
VIEW_ANGLE = math.degrees(2 * math.atan(0.5))
EYE_DISTANCE = 10.0
# The depth-peeling window's limits: stop after this many peels, or once fewer than this share of the pixels
# changed in a peel (0: only when none did).
PEELS = 4
OCCLUSION_RATIO = 0.0

# A box's faces as corner numbers x + 2y + 4z, counter-clockwise seen from outside.
FACES = np.array([[0, 4, 6, 2], [1, 3, 7, 5], [0, 1, 5, 4], [2, 6, 7, 3], [0, 2, 3, 1], [4, 5, 7, 6]])


def grid(count):
    """Lower corners, side and values of bar_scenes.h's GridScene."""
    n = 1
    while n * n * n < count:
        n += 1
    step = 6.0 / n
    i = np.arange(count)
    lower = np.stack([-3 + step * (i % n), -3 + step * ((i // n) % n), -3 + step * (i // (n * n))], axis=1)
    return lower, step * 0.7, (i * 37) % 1201


def turned():
    """tests/harness/bar_scenes.h's TurnedWorld (row vectors) for points with z turned round (the view's space is
    left-handed, VTK's right-handed), as VTK's column-vector matrix."""
    a, b = 0.6, 0.8
    ca, sa, cb, sb = math.cos(a), math.sin(a), math.cos(b), math.sin(b)
    m = np.array([[cb, sb * sa, -sb * ca], [0, ca, sa], [sb, -cb * sa, cb * ca]])
    s = np.diag([1.0, 1.0, -1.0])
    return (s @ m @ s).T


def polydata(count):
    lower, size, values = grid(count)
    corner = np.array([[x, y, z] for z in (0, 1) for y in (0, 1) for x in (0, 1)], dtype=float)
    # In VTK's space the boxes' z is turned round: each box is laid from its lower corner there.
    lower = lower * [1, 1, -1] - [0, 0, size]
    points = (lower[:, None, :] + size * corner[None, :, :]).reshape(-1, 3)
    quads = (FACES[None, :, :] + 8 * np.arange(count)[:, None, None]).reshape(-1)
    offsets = np.arange(0, 4 * 6 * count + 1, 4)
    cells = vtkCellArray()
    cells.SetData(numpy_support.numpy_to_vtkIdTypeArray(offsets.astype(np.int64), deep=True),
                  numpy_support.numpy_to_vtkIdTypeArray(quads.astype(np.int64), deep=True))
    # The built-in painter's scale: red at 0 to green at 1000 and above.
    v = np.minimum(values, 1000) / 1000.0
    rgb = np.stack([1 - v, v, np.zeros_like(v)], axis=1)
    colours = numpy_support.numpy_to_vtk(np.repeat((rgb * 255).round().astype(np.uint8), 6, axis=0), deep=True)
    colours.SetName("colours")
    data = vtkPolyData()
    pts = vtkPoints()
    pts.SetData(numpy_support.numpy_to_vtk(points.astype(np.float32), deep=True))
    data.SetPoints(pts)
    data.SetPolys(cells)
    data.GetCellData().SetScalars(colours)
    return data


class Viewer:
    def __init__(self, peeled=False):
        self.peeled = peeled
        self.window = vtkRenderWindow()
        self.window.SetSize(WIDTH, HEIGHT)
        # Beside the view's window and below each other, so none covers another.
        self.window.SetPosition(700, 700 if peeled else 400)
        self.window.SetMultiSamples(0)
        self.renderer = vtkRenderer()
        self.renderer.SetBackground(0, 0, 0)
        self.renderer.SetUseDepthPeeling(peeled)
        if peeled:
            self.window.SetAlphaBitPlanes(1)
            self.renderer.SetMaximumNumberOfPeels(PEELS)
            self.renderer.SetOcclusionRatio(OCCLUSION_RATIO)
        if hasattr(self.renderer, "SetUseOIT"):
            self.renderer.SetUseOIT(False)
        self.window.AddRenderer(self.renderer)
        camera = self.renderer.GetActiveCamera()
        camera.SetViewAngle(VIEW_ANGLE)
        stretch = vtkTransform()
        stretch.Scale(WIDTH / HEIGHT, 1, 1)
        camera.SetUserTransform(stretch)
        self.actor = None

    def scene(self, data):
        if self.actor is not None:
            self.renderer.RemoveActor(self.actor)
        mapper = vtkPolyDataMapper()
        mapper.SetInputData(data)
        mapper.SetScalarModeToUseCellData()
        mapper.SetColorModeToDirectScalars()
        mapper.ScalarVisibilityOn()
        self.actor = vtkActor()
        self.actor.SetMapper(mapper)
        prop = self.actor.GetProperty()
        prop.SetOpacity(0.5)
        prop.BackfaceCullingOn()
        matrix = vtkMatrix4x4()
        for r, row in enumerate(turned()):
            for c, x in enumerate(row):
                matrix.SetElement(r, c, x)
        self.actor.SetUserMatrix(matrix)
        self.renderer.AddActor(self.actor)
        # The first frames pay for the buffers and shaders.
        for a in (0.0, 0.1):
            self.frame(a)

    def frame(self, angle):
        # The view turns the scene about the vertical after its turned world: the camera goes the other way.
        camera = self.renderer.GetActiveCamera()
        camera.SetFocalPoint(0, 0, 0)
        camera.SetPosition(EYE_DISTANCE * math.sin(angle), 0, EYE_DISTANCE * math.cos(angle))
        camera.SetViewUp(0, 1, 0)
        camera.SetClippingRange(1, 30)
        t0 = time.perf_counter()
        self.window.Render()
        self.window.WaitForCompletion()
        ms = (time.perf_counter() - t0) * 1000.0
        if self.peeled and not self.renderer.GetLastRenderingUsedDepthPeeling():
            print("vtk_frames: the renderer did not peel", file=sys.stderr)
            return -1.0
        return ms


class Viewers:
    """The plain window, and the depth-peeling one once a scene asks for it; both show the same data."""

    def __init__(self):
        self.plain, self.peeled = Viewer(), None

    def scene(self, count, peeled):
        data = polydata(count)
        self.plain.scene(data)
        if peeled:
            self.peeled = self.peeled or Viewer(peeled=True)
            self.peeled.scene(data)


def serve(connection, viewers):
    reader = connection.makefile("r")
    for line in reader:
        words = line.split()
        if not words or words[0] == "quit":
            return
        try:
            if words[0] == "scene":
                viewers.scene(int(words[1]), words[2:3] == ["peeled"])
                answer = "ok"
            elif words[0] == "frame":
                answer = f"{viewers.plain.frame(float(words[1])):.4f}"
            elif words[0] == "peeled" and viewers.peeled:
                answer = f"{viewers.peeled.frame(float(words[1])):.4f}"
            else:
                answer = "?"
        except (ValueError, IndexError) as e:
            print(f"vtk_frames: {line.strip()}: {e}", file=sys.stderr)
            answer = "?"
        connection.sendall((answer + "\n").encode())


def main():
    viewers = Viewers()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    # Long enough for the benchmark's measurements that come before the grid's.
    listener.settimeout(3600)
    with open(sys.argv[1], "w") as f:
        f.write(f"{listener.getsockname()[1]}\n{vtkVersion.GetVTKVersion()}\n{PEELS} {OCCLUSION_RATIO}\n")
    try:
        connection, _ = listener.accept()
    except socket.timeout:
        return 1
    with connection:
        serve(connection, viewers)
    return 0


if __name__ == "__main__":
    sys.exit(main())
