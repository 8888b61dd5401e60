#!/usr/bin/env python3
"""Turns the benchmark's JSON records into a Markdown report and a PNG plot.

usage: report.py RESULTS.json MACHINE.json REPORT.md PLOT.png
"""
import json
import os
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def load(path):
    with open(path) as f:
        return json.load(f)


def find(records, what, variant, scene, bars):
    for r in records:
        if r["what"] == what and r["variant"] == variant and r["scene"] == scene and r["bars"] == bars:
            return r
    return None


def load_lines(path):
    # One JSON object a line; a missing file gives nothing.
    try:
        with open(path) as f:
            return [json.loads(line) for line in f if line.strip().startswith("{")]
    except OSError:
        return []


def cell(r, digits=3):
    if r is None:
        return "—"
    def fmt(x):
        return f"{x:.{digits}g}" if abs(x) < 10 ** digits else f"{x:,.0f}"
    return f"{fmt(r['median'])} ({fmt(r['min'])}–{fmt(r['max'])})"


def table(header, rows):
    out = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    out += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(out)


def counts(records, what, scene):
    return sorted({r["bars"] for r in records if r["what"] == what and r["scene"] == scene and r["bars"] > 0})


def slope(records, variant, scene, a, b):
    """Cost per bar in microseconds between two bar counts."""
    ra, rb = find(records, "frame", variant, scene, a), find(records, "frame", variant, scene, b)
    if not ra or not rb or a == b:
        return None
    return (rb["median"] - ra["median"]) * 1000.0 / (b - a)


# The turning grid's columns: the benchmark's variant and the table's heading.
TURNING = [("efficient, plug-in painter", "efficient, plug-in painter"),
           ("efficient, built-in painter, values differ", "efficient, built-in painter, values differ"),
           ("efficient, built-in, equal bars merged", "efficient, built-in, equal bars merged"),
           ("bare: big draws from static vertex buffers", "bare program: big draws from static vertex buffers"),
           ("bare: the same with colours per vertex", "bare: the same with colours per vertex"),
           ("bare: the same + back faces dropped on the CPU", "bare: the same + back faces dropped on the CPU"),
           ("efficient, plug-in painter that says its Paint is pure",
            "efficient, plug-in painter that answers IID_IPureBarPainter"),
           ("VTK 9 merged actor, blending in draw order", "VTK 9 merged actor, blending in draw order")]
TURNING_RATIOS = ["efficient built-in / VTK", "efficient built-in / bare big draws", "pure plug-in / VTK",
                  "pure plug-in / bare big draws", "plug-in / bare big draws", "equal bars merged / bare big draws"]
PICTURE_CASES = ["plug-in painter", "plug-in painter that says its Paint is pure", "built-in painter, values differ",
                 "built-in, equal bars merged", "bare, colours per vertex"]


def turning_section(records):
    ns = counts(records, "turning", "grid")
    if not ns:
        return []
    lines = ["## The efficient mode against the device's limit and a VTK viewer (ms)", "",
             "The grid while the view turns (the world turned by 0.35 rad about the vertical between repetitions), "
             "every column drawn once in each repetition, in an order that moves on by one each time. Each frame "
             "is timed from `Clear` until its copy is on the screen (the view's own wait for the graphics driver's "
             "command thread included). The efficient columns are the view's frame (`DrawSceneFrame` with "
             "`BarDrawingFor`): with the benchmark's timing painter, a plug-in painter that answers no interface "
             "(half-transparent grey); with the built-in painter on the grid's differing values; and with the "
             "built-in painter on the same grid with every value 500, where equal bars are merged; and with the "
             "same timing painter answering `IID_IPureBarPainter`, so that its bars are drawn from the kept lists "
             "like the built-in painter's. Each efficient scene keeps its own lists, as the view does. The bare "
             "program is the device's limit: every box's 24 corners in static `IDirect3DVertexBuffer7`s made "
             "once, split at 65,535 vertices as Direct3D 7 allows, one `DrawIndexedPrimitiveVB` triangle list per "
             "buffer and one material; then the same with the built-in painter's colours in the vertices "
             "(`D3DRENDERSTATE_COLORVERTEX`, diffuse and ambient from the vertex: the view's built-in picture "
             "without a painter call or a material change per bar); then the same with the faces pointing away "
             "from the eye dropped on the CPU each frame (index lists made anew). VTK: Debian's VTK 9 run "
             "natively by python3 on the same display (`bench/vtk_frames.py`), one `vtkPolyData` of all boxes as "
             "quads with a colour per cell, opacity 0.5, back faces culled, depth peeling and order-independent "
             "translucency off (blending in draw order), the view's window size and projection, its camera turned "
             "to the same angle; each `Render()` timed to the finished frame (`WaitForCompletion`). It draws its "
             "frame when the benchmark asks, in the same repetition as the others.", ""]
    rows = [[f"{n:,}"] + [cell(find(records, "turning", v, "grid", n)) for v, _ in TURNING] for n in ns]
    lines += [table(["bars"] + [h for _, h in TURNING], rows), ""]
    rows = [[f"{n:,}"] + [cell(find(records, "turning ratio", v, "grid", n)) for v in TURNING_RATIOS] for n in ns]
    lines += ["Ratios taken repetition by repetition (below 1: faster than the other):", "",
              table(["bars"] + TURNING_RATIOS, rows), ""]
    lines += ["### Pictures: the efficient mode against the default mode", "",
              "Measured on the device in the benchmark: at three angles of the turn, the same scene drawn in the "
              "default mode (six fans per bar) and then in the efficient mode, both read back from the surface the "
              "device draws on (406×239 pixels, 8 bits a channel); the largest difference of one channel (0–255) "
              "and the share of pixels that differ at all. The last row is the bare program's colours per vertex "
              "against the default mode's built-in picture: how near the limit's picture is to the view's.", ""]
    rows = []
    for n in ns:
        for c in PICTURE_CASES:
            largest = find(records, "picture", f"{c}: largest channel difference", "grid", n)
            share = find(records, "picture", f"{c}: differing pixels", "grid", n)
            if largest or share:
                rows.append([f"{n:,}", c, cell(largest), cell(share)])
    lines += [table(["bars", "drawn with", "largest channel difference", "differing pixels (%)"], rows), ""]
    return lines


def main():
    records, machine = load(sys.argv[1]), load(sys.argv[2])
    report, plot = sys.argv[3], sys.argv[4]
    frame_variants = ["default mode", "efficient mode", "bare loop", "device limit",
                      "default mode, default painter", "efficient, default painter", "default mode, copy waited for"]
    lines = ["# Benchmark: what the view costs", ""]
    lines.append("Written by `scripts/bench.sh` from one run of `cubrix_bench.exe`. Every figure is the median of "
                 "repeated runs in one process, with its spread (minimum–maximum) in brackets; ratios are taken "
                 "run by run from figures measured side by side in the same repetition.")
    lines += ["", "## Machine", ""]
    lines.append(table(["what", "value"], [[k, v] for k, v in machine.items()]))
    lines += ["", "The scenes: a grid of equal cubes with values cycling through 0–1200, and a random scene of "
              "overlapping bars (sides up to a quarter of the scene), both turned so that three sides of every box "
              "face the viewer. The painter of the frame figures gives every bar the same half-transparent grey and "
              "counts as a plug-in (its bars are never merged); the rows \"default painter\" use the built-in "
              "painter, whose equal neighbours the efficient mode may merge.", ""]

    lines += ["## Frame time (ms)", "",
              "`RenderFrame`'s work (clear, bars, axis cross, copy to the screen) on the real device, in the "
              "default mode (six indexed fans per bar) and the efficient mode (one indexed triangle list per bar); "
              "the same device calls in a bare loop without the scene builder or a painter; and the device's limit, "
              "all boxes in one vertex list drawn with as few indexed triangle lists as 16-bit indices allow. "
              "The last column is the default mode's frame as the view draws it under Wine: it ends with a wait "
              "until the graphics driver's command thread has copied the frame to the screen (the other columns "
              "stop when the copy has been handed to that thread).", ""]
    empty = find(records, "frame", "default mode", "empty", 0)
    if empty:
        lines += [f"An empty scene's frame (clear, axis cross, copy): {cell(empty)} ms.", ""]
    for scene in ["grid", "random"]:
        rows = []
        for n in counts(records, "frame", scene):
            rows.append([f"{n:,}"] + [cell(find(records, "frame", v, scene, n)) for v in frame_variants])
        lines += [f"### {scene}", "", table(["bars"] + frame_variants, rows), ""]

    lines += turning_section(records)
    lines += ["## Ratios (×)", ""]
    ratio_variants = ["frame/bare", "bare/limit", "default/efficient", "default/efficient, default painter"]
    rows = []
    for scene in ["grid", "random"]:
        for n in counts(records, "ratio", scene):
            if find(records, "ratio", "frame/bare", scene, n):
                rows.append([scene, f"{n:,}"] + [cell(find(records, "ratio", v, scene, n)) for v in ratio_variants])
    lines += [table(["scene", "bars"] + ratio_variants, rows), "",
              "default/efficient is the gain in frames per second that the efficient mode gives for drawing alone.", ""]

    lines += ["## Where the frame time goes", ""]
    ns = counts(records, "frame", "grid")
    if len(ns) >= 2:
        a, b = ns[0], ns[-1]
        rows = []
        calls = {"default mode": 8, "efficient mode": 3, "bare loop": 8, "device limit": None}
        for v in ["default mode", "efficient mode", "bare loop", "device limit"]:
            per_bar = slope(records, v, "grid", a, b)
            if per_bar is None:
                continue
            per_call = f"{per_bar / calls[v]:.2f}" if calls[v] else "—"
            rows.append([v, f"{per_bar:.2f}", calls[v] or "a few per frame", per_call])
        lines += [f"Cost per bar from the grid's frame times between {a:,} and {b:,} bars, and the device calls "
                  "each bar makes (Paint is our own, not a device call):", "",
                  table(["variant", "µs per bar", "device calls per bar", "µs per call"], rows), ""]
        if empty:
            lines += [f"A frame's fixed part (clear, axis cross, copy of the {machine.get('drawing area', '')} "
                      f"area) is the empty frame, {empty['median']:.2f} ms; everything else grows linearly with "
                      "the bar count.", ""]

    lines += ["## The real render loop", "",
              "A `TMainForm` shown in the benchmark process with its own render thread and the timing painter; "
              "frames counted by the painter's calls. \"moving\": the scene turns between frames as during a drag; "
              "\"idle\": nothing changes. CPU is the process's user and kernel time per second of wall time "
              "(all its threads: the user-interface thread, the render thread, the driver's threads).", ""]
    rows = []
    for r in records:
        if r["what"] == "loop fps":
            cpu = find(records, "loop cpu", r["variant"], r["scene"], r["bars"])
            rows.append([r["variant"], f"{r['bars']:,}", cell(r), cell(cpu, 2)])
    lines += [table(["mode", "bars", "frames per second", "CPU (cores)"], rows), ""]

    lines += ["## Picking (ms)", "",
              "`Pick` at the centre of the view against one `ProcessVertices` of the same vertices alone (buffers "
              "made beforehand), and the pick's two vertex buffers made, filled and released without the search.", ""]
    rows = []
    for n in counts(records, "pick", "grid"):
        rows.append([f"{n:,}"] + [cell(find(records, w, v, "grid", n)) for w, v in
                                  [("pick", "Pick at the centre"), ("pick", "ProcessVertices alone"),
                                   ("pick", "buffers made and filled"), ("ratio", "pick/ProcessVertices")]])
    lines += [table(["bars", "Pick", "ProcessVertices alone", "buffers made and filled", "Pick / ProcessVertices"],
                    rows), ""]

    lines += ["## Import", "",
              "`ImportData` of the grid against a plain copy of the same matrix bytes (7 columns of 64-bit floats) "
              "and against the one allocation per bar that the import makes, alone; "
              "and the committed private memory per bar after the import (summed from the process's memory "
              "regions: Wine reports no private bytes).", ""]
    rows = []
    for n in counts(records, "import", "grid"):
        rows.append([f"{n:,}", cell(find(records, "import", "ImportData", "grid", n)),
                     cell(find(records, "import", "plain copy of the matrix", "grid", n)),
                     cell(find(records, "import", "one allocation per bar alone", "grid", n)),
                     cell(find(records, "memory", "committed bytes per bar", "grid", n))])
    lines += [table(["bars", "ImportData (ms)", "plain copy (ms)", "the bars' allocations alone (ms)",
                     "bytes per bar"], rows), "",
              "A bar record is 284 bytes and its pointer 4; the heap adds its own header. At small counts the "
              "heap's already committed reserve takes the bars, so the largest count gives the figure that holds.",
              ""]

    lines += ["## Start-up", "",
              "A fresh process per run: from `LoadLibraryA` of `cubrix.dll` (with the sample plug-ins in its Painters "
              "folder) to its return, and to the first frame of the sample scene seen on the screen.", ""]
    rows = [[v, cell(find(records, "startup", v, "sample", 7))]
            for v in ["LoadLibraryA returned", "first frame on screen"]]
    lines += [table(["step", "ms from LoadLibraryA"], rows), ""]
    vb = find(records, "vblank", "WaitForVerticalBlank", "-", 0)
    if vb:
        lines += [f"`IDirectDraw7::WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN)` returns after {cell(vb)} ms here: "
                  "it does not wait for anything, so the efficient mode paces its loop with a timer at the "
                  "display's refresh rate.", ""]

    served = load_lines(sys.argv[5]) if len(sys.argv) > 5 else []
    if served:
        lines += ["## Served while frames are drawn (s)", "",
                  "The real host with a flat grid, driven from another process (`tests/responsiveness.exe`): the "
                  "time from a request to its effect, asked for part way into a frame: a message sent to the view "
                  "(`SendMessageTimeout`), a key (Ctrl+I, until the information window shows) and a click on the "
                  "close box (until the view is hidden). The view serves what waits before it begins the next "
                  "frame, so each stays within the frame in progress.", ""]
        rows = [[f"{r['bars']:,}", f"{r['frame_s']:.3g}", f"{r['message_s']:.3g}", f"{r['key_s']:.3g}",
                 f"{r['close_s']:.3g}"] for r in served]
        lines += [table(["bars", "one frame", "message", "key", "close box"], rows), ""]
    lines += ["## A peer's figures (not measured here)", "",
              "Measured by someone else on a machine of the same kind (Wine 8, llvmpipe, Xvfb, 406×239, a grid of "
              "equal cubes, every bar the same half-transparent grey), quoted as they gave them; the VTK column "
              "of the turning grid above is this run's own measurement of a merged actor.", "",
              table(["bars", "VTK 9.1, one merged actor", "VTK 9.1, one actor per box"],
                    [["1,000", "8 ms", "30–40 ms"], ["10,000", "57 ms", "200–275 ms"], ["100,000", "215 ms", "—"]]),
              ""]

    lines += ["## Plot", "", f"![frame and pick time against the bar count]({os.path.relpath(plot, os.path.dirname(report) or '.')})", ""]
    with open(report, "w") as f:
        f.write("\n".join(lines))

    fig, axes = plt.subplots(1, 3, figsize=(18, 4.8))
    for scene, style in [("grid", "-"), ("random", "--")]:
        for v in ["default mode", "efficient mode", "bare loop", "device limit"]:
            pts = [find(records, "frame", v, scene, n) for n in counts(records, "frame", scene)]
            pts = [p for p in pts if p]
            if not pts:
                continue
            xs = [p["bars"] for p in pts]
            ys = [p["median"] for p in pts]
            err = [[p["median"] - p["min"] for p in pts], [p["max"] - p["median"] for p in pts]]
            axes[0].errorbar(xs, ys, yerr=err, linestyle=style, marker="o", capsize=3, label=f"{v} ({scene})")
    axes[0].set(xscale="log", yscale="log", xlabel="bars", ylabel="frame time (ms)", title="Frame time")
    axes[0].legend(fontsize=7)
    axes[0].grid(True, which="both", alpha=0.3)
    for w, v in [("pick", "Pick at the centre"), ("pick", "ProcessVertices alone"), ("pick", "buffers made and filled")]:
        pts = [find(records, w, v, "grid", n) for n in counts(records, "pick", "grid")]
        pts = [p for p in pts if p]
        if pts:
            axes[1].errorbar([p["bars"] for p in pts], [p["median"] for p in pts],
                             yerr=[[p["median"] - p["min"] for p in pts], [p["max"] - p["median"] for p in pts]],
                             marker="o", capsize=3, label=v)
    axes[1].set(xscale="log", yscale="log", xlabel="bars", ylabel="time (ms)", title="Pick (grid)")
    axes[1].legend(fontsize=8)
    axes[1].grid(True, which="both", alpha=0.3)
    for v, _ in TURNING:
        pts = [find(records, "turning", v, "grid", n) for n in counts(records, "turning", "grid")]
        pts = [p for p in pts if p]
        if pts:
            axes[2].errorbar([p["bars"] for p in pts], [p["median"] for p in pts],
                             yerr=[[p["median"] - p["min"] for p in pts], [p["max"] - p["median"] for p in pts]],
                             marker="o", capsize=3, label=v)
    axes[2].set(xscale="log", yscale="log", xlabel="bars", ylabel="frame time (ms)",
                title="Turning grid, to the frame on the screen")
    axes[2].legend(fontsize=7)
    axes[2].grid(True, which="both", alpha=0.3)
    fig.tight_layout()
    fig.savefig(plot, dpi=100)


if __name__ == "__main__":
    main()
