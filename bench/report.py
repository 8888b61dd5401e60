#!/usr/bin/env python3
"""Turns the benchmark's JSON records into a Markdown report and a PNG plot.

usage: report.py MACHINE.json REPORT.md PLOT.png LABEL RESULTS.json SERVED.jsonl [LABEL RESULTS.json SERVED.jsonl]

One build's figures per LABEL ("32-bit", "64-bit"); the first build is the reference, and every table gives
the others' figures beside its own, in rows of their own.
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


class Build:
    """One build's figures: its label, the benchmark's records and the responsiveness probe's lines."""

    def __init__(self, label, results, served):
        self.label, self.records, self.served = label, load(results), load_lines(served)


def all_counts(builds, what, scene):
    return sorted({n for b in builds for n in counts(b.records, what, scene)})


def lead(builds, header):
    """A table's first columns, with the build's where there are several builds."""
    return header + (["build"] if len(builds) > 1 else [])


def build_rows(builds, keys, first, cells):
    """For each key the rows of every build, the reference first: first(key) and the build's label lead,
    cells(build, key) follows; a build without figures for a key (cells gives None) has no row there."""
    rows = []
    for k in keys:
        for b in builds:
            c = cells(b, k)
            if c is not None:
                rows.append(first(k) + ([b.label] if len(builds) > 1 else []) + c)
    return rows


def bars_key(n):
    return [f"{n:,}"]


def grid_table(builds, columns, headers):
    """A table of the grid's figures by bar count: columns are (what, variant) pairs; a build has a row where
    it has the first column's figure."""
    what, variant = columns[0]
    rows = build_rows(builds, all_counts(builds, what, "grid"), bars_key,
                      lambda b, n: [cell(find(b.records, w, v, "grid", n)) for w, v in columns]
                      if find(b.records, what, variant, "grid", n) else None)
    return table(lead(builds, ["bars"]) + headers, rows)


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
# The efficient column each ratio against VTK is taken for.
RATIO_COLUMNS = [("efficient built-in / VTK", "efficient, built-in painter, values differ"),
                 ("pure plug-in / VTK", "efficient, plug-in painter that says its Paint is pure")]
PICTURE_CASES = ["plug-in painter", "plug-in painter that says its Paint is pure", "built-in painter, values differ",
                 "built-in, equal bars merged", "bare, colours per vertex"]


def vtk_build(builds):
    """The build whose run measured the VTK viewer (it is measured once per run), or None."""
    for b in builds:
        if any(r["what"] == "turning" and r["variant"] == TURNING[-1][0] for r in b.records):
            return b
    return None


def turning_section(builds):
    ns = all_counts(builds, "turning", "grid")
    if not ns:
        return []
    vtk = vtk_build(builds)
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
             "frame when the benchmark asks, in the same repetition as the others."
             + (f" The viewer is native, so it is measured once, in the {vtk.label} run; the other builds are "
                "compared with that measurement." if vtk and len(builds) > 1 else ""), ""]

    def turning_cells(b, n):
        if not find(b.records, "turning", TURNING[0][0], "grid", n):
            return None
        return [cell(find(b.records, "turning", v, "grid", n)) if b is vtk or v != TURNING[-1][0]
                else f"({vtk.label}'s)" if vtk else "—" for v, _ in TURNING]

    rows = build_rows(builds, ns, bars_key, turning_cells)
    lines += [table(lead(builds, ["bars"]) + [h for _, h in TURNING], rows), ""]

    def ratio_cells(b, n):
        if not find(b.records, "turning", TURNING[0][0], "grid", n):
            return None
        out = []
        for v in TURNING_RATIOS:
            r = find(b.records, "turning ratio", v, "grid", n)
            if r is None and vtk and v.endswith("/ VTK"):
                # Against the VTK viewer measured in another build's run: the ratio of the medians.
                mine = find(b.records, "turning", dict(RATIO_COLUMNS)[v], "grid", n)
                theirs = find(vtk.records, "turning", TURNING[-1][0], "grid", n)
                out.append(f"{mine['median'] / theirs['median']:.3g} (medians)" if mine and theirs else "—")
            else:
                out.append(cell(r))
        return out

    rows = build_rows(builds, ns, bars_key, ratio_cells)
    lines += ["Ratios taken repetition by repetition (below 1: faster than the other)"
              + ("; against the VTK viewer measured in another build's run, the ratio of the medians" if
                 len(builds) > 1 and vtk else "") + ":", "",
              table(lead(builds, ["bars"]) + TURNING_RATIOS, rows), ""]
    lines += ["### Pictures: the efficient mode against the default mode", "",
              "Measured on the device in the benchmark: at three angles of the turn, the same scene drawn in the "
              "default mode (six fans per bar) and then in the efficient mode, both read back from the surface the "
              "device draws on (406×239 pixels, 8 bits a channel); the largest difference of one channel (0–255) "
              "and the share of pixels that differ at all. The last row is the bare program's colours per vertex "
              "against the default mode's built-in picture: how near the limit's picture is to the view's.", ""]
    def picture_cells(b, key):
        n, c = key
        largest = find(b.records, "picture", f"{c}: largest channel difference", "grid", n)
        share = find(b.records, "picture", f"{c}: differing pixels", "grid", n)
        return [cell(largest), cell(share)] if largest or share else None

    rows = build_rows(builds, [(n, c) for n in ns for c in PICTURE_CASES], lambda k: [f"{k[0]:,}", k[1]],
                      picture_cells)
    lines += [table(lead(builds, ["bars", "drawn with"]) + ["largest channel difference", "differing pixels (%)"],
                    rows), ""]
    return lines


# The drawing orders' columns: the benchmark's variant and the table's heading.
ORDERS = [("as listed", "as listed"), ("far to near", "far to near"), ("opaque", "opaque")]
ORDER_VTK = [("VTK 9 plain transparency", "VTK 9, plain (draw order)"),
             ("VTK 9 depth peeling", "VTK 9, depth peeling")]
ORDER_SORT = "the far-to-near sort alone"


def few_repetitions(builds, n):
    """What the largest count's default-mode figures stand on: a frame of seconds is drawn only a few times."""
    r = next((find(b.records, "order", "as listed, default mode", "grid", n) for b in builds), None)
    return (f" At {n:,} bars a default-mode frame takes {r['median'] / 1000:.2g} s, so every figure there is of "
            f"{r['n']} repetitions." if r and r["median"] >= 1000 else "")


def orders_section(builds, machine):
    ns = all_counts(builds, "order", "grid")
    if not ns:
        return []
    vtk = next((b for b in builds if any(r["what"] == "order" and r["variant"] == ORDER_VTK[0][0]
                                         for r in b.records)), None)
    lines = ["## Drawing orders (ms)", "",
             "The grid with the built-in painter (its values differ, so its colours do) while the view turns (the "
             "world turned by 0.35 rad about the vertical between repetitions), in each drawing order: as listed "
             "(the rows' order, blended without a depth test), far to near (the bars sorted by their distance from "
             "the eye every frame, blended) and opaque (depth-tested, no blending: a device with a depth buffer of "
             "its own). Each order has a device of its own, and each repetition draws its frame in the default "
             "mode (six fans per bar) and in the efficient mode (the kept lists, drawn in the order: one call per "
             "block), the mode that goes first moving on each time, each frame timed from the sort (where there is "
             "one) until its copy is on the screen, as the view's frame is. The efficient mode's lists are made "
             "before the first timed frame (above 262,144 bars nothing is kept and they are made every frame). "
             "\"the sort alone\" is `TBarOrder::FarToNear` for each far-to-near frame's new eye, in both modes "
             "(the blocks cut once before, as the view cuts them once per scene); it is inside the far-to-near "
             "columns' figures. The VTK viewer (as in the turning grid) draws the same grid in the as-listed "
             "order's repetitions: plain (blending in draw order) and, in a second window, with depth peeling ("
             + machine.get("VTK viewer", "").split("depth peeling: ")[-1].split(";")[0]
             + "; `GetLastRenderingUsedDepthPeeling` checked every frame)."
             + (f" The viewer is native, so it is measured once, in the {vtk.label} run." if vtk and len(builds) > 1
                else "")
             + few_repetitions(builds, ns[-1]), ""]
    headers = [f"{h}, {m}" for _, h in ORDERS for m in ("default", "efficient")] + [
        "the sort alone", "sort / far-to-near efficient frame (medians)"] + [h for _, h in ORDER_VTK]

    def cells(b, n):
        if not find(b.records, "order", f"{ORDERS[0][0]}, default mode", "grid", n):
            return None
        out = [cell(find(b.records, "order", f"{v}, {m} mode", "grid", n)) for v, _ in ORDERS
               for m in ("default", "efficient")]
        sort = find(b.records, "order", ORDER_SORT, "grid", n)
        frame = find(b.records, "order", "far to near, efficient mode", "grid", n)
        out += [cell(sort), f"{sort['median'] / frame['median']:.2g}" if sort and frame else "—"]
        out += [cell(find(b.records, "order", v, "grid", n)) if b is vtk else f"({vtk.label}'s)" if vtk else "—"
                for v, _ in ORDER_VTK]
        return out

    lines += [table(lead(builds, ["bars"]) + headers, build_rows(builds, ns, bars_key, cells)), ""]
    return lines


LOOP_IDLE = [("efficient mode, idle", "plug-in painter"),
             ("efficient mode, idle, pure plug-in", "plug-in painter that answers IID_IPureBarPainter"),
             ("efficient mode, idle, built-in painter", "built-in painter")]


SCALE = [("import", "ms"), ("first frame", "ms"), ("frame while turning", "ms"), ("pick at the centre", "ms"),
         ("faces drawn in the last frame", "faces"),
         ("bar records, resident bytes per bar", "records B/bar"),
         ("kept geometry, resident bytes per bar", "kept B/bar"),
         ("kept geometry, held beside the device's buffers, bytes per bar", "of it ours B/bar"),
         ("peak above the bar records through the frames, resident bytes per bar", "peak B/bar"),
         ("peak above the bar records with the pick, resident bytes per bar", "peak with the pick B/bar")]


def scale_section(builds):
    keys = sorted({(r["scene"], r["bars"]) for b in builds for r in b.records if r["what"] == "scale"})
    if not keys:
        return []
    lines = ["## Large counts (efficient mode, built-in painter)", "",
             "`cubrix_bench --scale N`, each count in a process of its own: the import, the first frame (the kept "
             "geometry made), frames while the view turns, a pick at the centre, and the memory as the system "
             "counts it (the resident set: the graphics driver's own memory, the device's vertex buffers "
             "among it, counted too), per bar: that of the bar records after the import, that of the kept "
             "geometry after the frames (the part of it the library holds beside the device's buffers in its own "
             "column), and the highest above the bar records, through the frames and with the pick. The grid is "
             "drawn as listed; the tensor mesh (cells that touch) in the opaque order, where only its skin is "
             "drawn. The driver's own memory for a frame of many triangles comes once, not per bar: at 100,000 "
             "bars it is a large share of the figure.", ""]

    def cells(b, key):
        found = [find(b.records, "scale", v, key[0], key[1]) for v, _ in SCALE]
        if not any(found):
            return None
        return [cell(r, 4) for r in found]

    rows = build_rows(builds, keys, lambda k: [k[0], f"{k[1]:,}"], cells)
    lines += [table(lead(builds, ["scene", "bars"]) + [f"{v} ({u})" if u in ("ms", "faces") else u for v, u in SCALE],
                    rows), ""]
    return lines


def served_section(builds):
    if not any(b.served for b in builds):
        return []
    lines = ["## Served while frames are drawn (s)", "",
             "The real host with a flat grid and the built-in painter, driven from another process "
             "(`tests/responsiveness.exe`): the time from a request to its effect, asked for part way into a frame: "
             "a message sent to the view (`SendMessageTimeout`), a key (Ctrl+I, until the information window shows) "
             "and a click on the close box (until the view is hidden). The view serves what waits before it begins "
             "the next frame, so each stays within the frame in progress. In the continuous mode frames follow "
             "each other by themselves; the efficient mode draws a still view once, so there the view is turned by "
             "a drag with the left button while its frames are timed and the message is sent, and the key and the "
             "click on the close box each come as a drag ends, while the frame of its last turn is drawn (a menu's "
             "key is not served while the mouse is held). The key's and the close box's times include the work they "
             "start, showing the information window and hiding the view. \"longest / frame\": the longest of the "
             "three against one frame's time (at most 1: served within the frame in progress).", ""]

    keys = sorted({(bool(r.get("efficient")), r["bars"]) for b in builds for r in b.served})

    def cells(b, key):
        for r in b.served:
            if (bool(r.get("efficient")), r["bars"]) == key:
                served = [r["message_s"], r["key_s"], r["close_s"]]
                worst = "—" if min(served) < 0 or r["frame_s"] <= 0 else f"{max(served) / r['frame_s']:.2g}"
                return [f"{r['frame_s']:.3g}"] + [f"{x:.3g}" if x >= 0 else "not served" for x in served] + [worst]
        return None

    rows = build_rows(builds, keys, lambda k: ["efficient, turning" if k[0] else "continuous", f"{k[1]:,}"], cells)
    lines += [table(lead(builds, ["mode", "bars"]) + ["one frame", "message", "key", "close box", "longest / frame"],
                    rows), ""]
    return lines


def main():
    machine = load(sys.argv[1])
    report, plot = sys.argv[2], sys.argv[3]
    rest = sys.argv[4:]
    if not rest or len(rest) % 3:
        sys.exit("usage: report.py MACHINE.json REPORT.md PLOT.png LABEL RESULTS.json SERVED.jsonl ...")
    builds = [Build(*rest[i:i + 3]) for i in range(0, len(rest), 3)]
    ref = builds[0]
    several = len(builds) > 1
    frame_variants = ["default mode", "efficient mode", "bare loop", "device limit",
                      "default mode, default painter", "efficient, default painter", "default mode, copy waited for"]
    lines = ["# Benchmark: what the view costs", ""]
    lines.append("Written by `scripts/bench.sh` from one run of `cubrix_bench.exe`"
                 + (f" for each build ({', '.join(b.label for b in builds)}; the {ref.label} build is the reference, "
                    "the others' figures stand beside its own in rows of their own)" if several else "")
                 + ". Every figure is the median of "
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
    for b in builds:
        empty = find(b.records, "frame", "default mode", "empty", 0)
        if empty:
            lines += [f"An empty scene's frame (clear, axis cross, copy){', ' + b.label if several else ''}: "
                      f"{cell(empty)} ms.", ""]
    for scene in ["grid", "random"]:
        rows = build_rows(builds, all_counts(builds, "frame", scene), bars_key,
                          lambda b, n: [cell(find(b.records, "frame", v, scene, n)) for v in frame_variants]
                          if find(b.records, "frame", frame_variants[0], scene, n) else None)
        lines += [f"### {scene}", "", table(lead(builds, ["bars"]) + frame_variants, rows), ""]

    lines += turning_section(builds)
    lines += scale_section(builds)
    lines += orders_section(builds, machine)
    lines += ["## Ratios (×)", ""]
    ratio_variants = ["frame/bare", "bare/limit", "default/efficient", "default/efficient, default painter"]
    rows = []
    for scene in ["grid", "random"]:
        rows += build_rows(builds, all_counts(builds, "ratio", scene), lambda n: [scene, f"{n:,}"],
                           lambda b, n: [cell(find(b.records, "ratio", v, scene, n)) for v in ratio_variants]
                           if find(b.records, "ratio", "frame/bare", scene, n) else None)
    lines += [table(lead(builds, ["scene", "bars"]) + ratio_variants, rows), "",
              "default/efficient is the gain in frames per second that the efficient mode gives for drawing alone.", ""]

    lines += ["## Where the frame time goes", ""]
    calls = {"default mode": 8, "efficient mode": 3, "bare loop": 8, "device limit": None}
    for b in builds:
        ns = counts(b.records, "frame", "grid")
        if len(ns) < 2:
            continue
        a, z = ns[0], ns[-1]
        rows = []
        for v in ["default mode", "efficient mode", "bare loop", "device limit"]:
            per_bar = slope(b.records, v, "grid", a, z)
            if per_bar is None:
                continue
            per_call = f"{per_bar / calls[v]:.2f}" if calls[v] else "—"
            rows.append([v, f"{per_bar:.2f}", calls[v] or "a few per frame", per_call])
        lines += [f"Cost per bar from the grid's frame times between {a:,} and {z:,} bars"
                  f"{' (' + b.label + ')' if several else ''}, and the device calls "
                  "each bar makes (Paint is our own, not a device call):", "",
                  table(["variant", "µs per bar", "device calls per bar", "µs per call"], rows), ""]
        empty = find(b.records, "frame", "default mode", "empty", 0)
        if empty:
            lines += [f"A frame's fixed part (clear, axis cross, copy of the {machine.get('drawing area', '')} "
                      f"area) is the empty frame, {empty['median']:.2f} ms; everything else grows linearly with "
                      "the bar count.", ""]

    lines += ["## The real render loop", "",
              "A `TMainForm` shown in the benchmark process with its own render thread and the timing painter; "
              "frames counted by the painter's calls. \"moving\": the scene turns between frames as during a drag; "
              "\"idle\": nothing changes. CPU is the process's user and kernel time per second of wall time "
              "(all its threads: the user-interface thread, the render thread, the driver's threads).", ""]
    loop_keys = []
    for b in builds:
        for r in b.records:
            if r["what"] == "loop fps" and (r["variant"], r["bars"]) not in loop_keys:
                loop_keys.append((r["variant"], r["bars"]))

    def loop_cells(b, key):
        fps = find(b.records, "loop fps", key[0], "grid", key[1])
        return [cell(fps), cell(find(b.records, "loop cpu", key[0], "grid", key[1]), 2)] if fps else None

    rows = build_rows(builds, loop_keys, lambda k: [k[0], f"{k[1]:,}"], loop_cells)
    lines += [table(lead(builds, ["mode", "bars"]) + ["frames per second", "CPU (cores)"], rows), ""]

    idle_counts = sorted({r["bars"] for b in builds for r in b.records
                          if r["what"] == "loop cpu" and r["variant"] == LOOP_IDLE[1][0]})
    if idle_counts:
        lines += ["### Idle in the efficient mode", "",
                  "The same form in the efficient mode with nothing moving, once its first frame of the scene has "
                  "been drawn: the CPU (cores) over a few seconds with each kind of painter. A painter that is not "
                  "known to be pure (the timing painter as a plug-in that answers no interface) has its view drawn "
                  "again now and then; one that answers `IID_IPureBarPainter`, and the built-in painter, have "
                  "nothing drawn until something changes. Frames per second are counted by the plug-in's calls, so "
                  "only for the first.", ""]
        keys = sorted(set(idle_counts) | {r["bars"] for b in builds for r in b.records
                                          if r["what"] == "loop cpu" and r["variant"] == LOOP_IDLE[0][0]})

        def idle_cells(b, n):
            if not any(find(b.records, "loop cpu", v, "grid", n) for v, _ in LOOP_IDLE):
                return None
            return ([cell(find(b.records, "loop fps", LOOP_IDLE[0][0], "grid", n))]
                    + [cell(find(b.records, "loop cpu", v, "grid", n), 2) for v, _ in LOOP_IDLE])

        rows = build_rows(builds, keys, bars_key, idle_cells)
        lines += [table(lead(builds, ["bars"]) + [f"{LOOP_IDLE[0][1]}: frames per second"]
                        + [f"{h}: CPU (cores)" for _, h in LOOP_IDLE], rows), ""]

    lines += ["## Picking (ms)", "",
              "`Pick` at the centre of the view against one `ProcessVertices` of the same vertices alone (buffers "
              "made beforehand), and the pick's two vertex buffers made, filled and released without the search.", ""]
    pick_columns = [("pick", "Pick at the centre"), ("pick", "ProcessVertices alone"),
                    ("pick", "buffers made and filled"), ("ratio", "pick/ProcessVertices")]
    lines += [grid_table(builds, pick_columns, ["Pick", "ProcessVertices alone", "buffers made and filled",
                                                "Pick / ProcessVertices"]), ""]

    lines += ["## Import", "",
              "`ImportData` of the grid against a plain copy of the same matrix bytes (7 columns of 64-bit floats) "
              "and against the one allocation per bar that the import makes, alone; "
              "and the committed private memory per bar after the import (summed from the process's memory "
              "regions: Wine reports no private bytes).", ""]
    import_columns = [("import", "ImportData"), ("import", "plain copy of the matrix"),
                      ("import", "one allocation per bar alone"), ("memory", "committed bytes per bar")]
    lines += [grid_table(builds, import_columns, ["ImportData (ms)", "plain copy (ms)",
                                                  "the bars' allocations alone (ms)", "bytes per bar"]), "",
              "A bar record is 284 bytes and its pointer 4 (8 in the 64-bit build); the heap adds its own header. "
              "At small counts the heap's already committed reserve takes the bars, so the largest count gives the "
              "figure that holds.",
              ""]

    lines += ["## Start-up", "",
              "A fresh process per run: from `LoadLibraryA` of `cubrix.dll` (with the sample plug-ins in its Painters "
              "folder) to its return, and to the first frame of the sample scene seen on the screen.", ""]
    rows = build_rows(builds, ["LoadLibraryA returned", "first frame on screen"], lambda v: [v],
                      lambda b, v: [cell(find(b.records, "startup", v, "sample", 7))])
    lines += [table(lead(builds, ["step"]) + ["ms from LoadLibraryA"], rows), ""]
    for b in builds:
        vb = find(b.records, "vblank", "WaitForVerticalBlank", "-", 0)
        if vb:
            lines += [f"`IDirectDraw7::WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN)` returns after {cell(vb)} ms here"
                      f"{' (' + b.label + ')' if several else ''}: "
                      "it does not wait for anything, so the efficient mode paces its loop with a timer at the "
                      "display's refresh rate.", ""]

    lines += served_section(builds)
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

    # The reference build's figures; the turning grid's also for the other builds, dotted.
    records = ref.records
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
    for b in builds:
        for v, _ in TURNING:
            if b is not ref and v == TURNING[-1][0]:
                continue
            pts = [find(b.records, "turning", v, "grid", n) for n in counts(b.records, "turning", "grid")]
            pts = [p for p in pts if p]
            if pts:
                axes[2].errorbar([p["bars"] for p in pts], [p["median"] for p in pts],
                                 yerr=[[p["median"] - p["min"] for p in pts], [p["max"] - p["median"] for p in pts]],
                                 marker="o", capsize=3, linestyle="-" if b is ref else ":",
                                 label=v + ("" if b is ref else f" ({b.label})"))
    axes[2].set(xscale="log", yscale="log", xlabel="bars", ylabel="frame time (ms)",
                title="Turning grid, to the frame on the screen")
    axes[2].legend(fontsize=7)
    axes[2].grid(True, which="both", alpha=0.3)
    fig.tight_layout()
    fig.savefig(plot, dpi=100)


if __name__ == "__main__":
    main()
