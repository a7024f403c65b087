#!/usr/bin/env python3
"""Turns what bench/run measured into one table: the program's figures, the
floor beside them, the ratio and the target with a pass or miss mark.

    report.py RESULTS_DIR

RESULTS_DIR holds decode.json, window.json and window-ratio2.json (Google
Benchmark's JSON; the last at a device pixel ratio of 2),
soak.json and peak.json (bench_window's own), start-program.txt,
start-bare.txt and press.txt (map_wait's lines), start-wayland-program.txt
and start-wayland-bare.txt (wayland_map_wait.py's), start-mutter-program.txt
and start-mutter-bare.txt (mutter_map_wait.py's), pixels-program.txt,
pixels-floor.txt and pixels-decode.txt (press_wait's lines) and
pixels-load.txt (the load average before and after those), and the same
four with sway- and mutter- after "pixels-" (wayland_press_wait.py's). Every figure
printed is computed from those files; nothing is filled in by hand.
"""

import json
import os
import platform
import random
import re
import statistics
import sys
from pathlib import Path

KIB = 1024
MIB = 1024 * 1024

# How much worse than the floor each measure may be.
DECODE_LIMIT = 1.05
REPAINT_LIMIT = 1.10
PER_MEGAPIXEL_SPREAD = 0.10
START_LIMIT = 1.05
# The bare window loads Qt's OpenGL integration, which the program skips.
PAINT_LIMIT_X11 = 1.00
# Qt 6.4 loads EGL for a Wayland window's first frame unless told to load
# none, as the program tells it: that lead is the target there. Qt 6.5 and
# later load none for a raster window either way, and the program is to be
# no slower than the bare window.
PAINT_LIMIT_WAYLAND_QT64 = 0.75
PAINT_LIMIT_WAYLAND = 1.00
# Under mutter both windows carry Qt's decorations, and with Qt 6.4 both pay
# for EGL to have them: the program is to be no slower than the bare window.
PAINT_LIMIT_MUTTER = 1.00
RSS_LIMIT = 1.10
PRESS_SLACK_BYTES = 1 * MIB
SOAK_LIMIT_BYTES = 1 * MIB
# A large picture pressed and drawn: its 24-bit bitmap, a little beside it,
# and the program's own memory.
PEAK_BITMAP_FACTOR = 1.15
PEAK_SLACK_BYTES = 80 * MIB
# Press to pixels against a plain Qt window showing a ready QPixmap plus
# libjpeg-turbo's own decode of the picture.
PRESS_TO_PIXELS_LIMIT = 1.10
# And against the same window decoding the picture with libjpeg-turbo at the
# click, which is the same work as the press: at or ahead of it.
PRESS_TO_DECODING_WINDOW_LIMIT = 1.00

SECONDS_PER_UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def load_benchmarks(path):
    """Median process CPU time and wall-clock time (seconds) and the counters
    of each benchmark, by name, with the repetitions it ran."""
    data = json.loads(Path(path).read_text())
    scale = SECONDS_PER_UNIT
    results = {}
    runs = {}
    for b in data["benchmarks"]:
        name = re.sub(r"(/process_time|/real_time)+$", "", b["run_name"])
        if b.get("run_type") == "aggregate":
            if b["aggregate_name"] == "median":
                results.setdefault(name, {}).update(
                    cpu=b["cpu_time"] * scale[b["time_unit"]],
                    real=b["real_time"] * scale[b["time_unit"]],
                    counters={k: v for k, v in b.items() if isinstance(v, float) and k not in ("real_time", "cpu_time")},
                )
        else:
            runs.setdefault(name, []).append(b)
    for name, entries in runs.items():
        results.setdefault(name, {})["runs"] = entries
    return data["context"], results


def map_wait_lines(path):
    rows = []
    for line in Path(path).read_text().splitlines():
        fields = dict(re.findall(r"(\w+)=(\S+)", line))
        if fields:
            rows.append(fields)
    return rows


def time_text(seconds):
    if seconds < 1e-3:
        return f"{seconds * 1e6:.1f} µs"
    if seconds < 1:
        return f"{seconds * 1e3:.2f} ms"
    return f"{seconds:.3f} s"


def size_text(byte_count):
    if abs(byte_count) >= MIB:
        return f"{byte_count / MIB:.2f} MiB"
    return f"{byte_count / KIB:.0f} KiB"


def mark(ok):
    return "pass" if ok else "**MISS**"


def cpu_name():
    try:
        for line in Path("/proc/cpuinfo").read_text().splitlines():
            if line.startswith("model name"):
                return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


# Where presses are timed: the files' infix, the row's words, and what the
# time runs until.
PRESS_SERVERS = (
    ("", "Xvfb, XTEST click", "the probe read back changed"),
    ("sway-", "Wayland, headless sway, seat click", "the buffer with the probe committed"),
    ("mutter-", "Wayland, headless mutter, remote-desktop click", "the buffer with the probe committed"),
)


def ratio_of_medians_interval(a, b, rounds=2000):
    """The middle 90 % of the ratio of medians of a to b over resamplings of
    both (drawn with replacement, a fixed seed, so a report can be made
    again): how far one run's ratio can be trusted."""
    rng = random.Random(1)
    ratios = sorted(statistics.median(rng.choices(a, k=len(a))) / statistics.median(rng.choices(b, k=len(b)))
                    for _ in range(rounds))
    return ratios[rounds // 20], ratios[rounds - 1 - rounds // 20]


def press_to_pixels(d, decode, row, verdicts):
    """The rows of a click on the real window under each display server,
    timed until the picture's pixels reach it, beside the floor: a plain Qt
    window showing a ready QPixmap, plus libjpeg-turbo decoding the same
    bytes in the same pieces with the same settings; and beside the same
    window decoding at the click. Returns the lines to print under the
    table."""
    notes = []
    for infix, where, until in PRESS_SERVERS:
        notes += press_to_pixels_on(d, decode, row, verdicts, infix, where, until)
    return notes


def press_to_pixels_on(d, decode, row, verdicts, infix, where, until):
    program = map_wait_lines(d / f"pixels-{infix}program.txt")
    floor = map_wait_lines(d / f"pixels-{infix}floor.txt")
    plain_decode = map_wait_lines(d / f"pixels-{infix}decode.txt")
    loads = [line.split() for line in (d / f"pixels-{infix}load.txt").read_text().splitlines() if line.strip()]

    def times(lines):
        return [float(x["press_ms"]) / 1e3 for x in lines if x.get("press_ms", "none") != "none"]

    def problems(lines):
        unseen = sum(1 for x in lines if x.get("press_ms", "none") == "none")
        unstable = sum(1 for x in lines if x.get("stable") == "no")
        unchanged = sum(1 for x in lines if x.get("changed") == "no")
        return [text for count, text in ((unseen, f"{unseen} presses never showed the picture"),
                                         (unstable, f"{unstable} first changes were not the final picture"),
                                         (unchanged, f"{unchanged} probes were as before the press")) if count]

    t_program, t_floor, t_decode = times(program), times(floor), times(plain_decode)
    if not (t_program and t_floor and t_decode):
        row(f"press to pixels ({where})", "not measured", "—", "—", "—", "")
        verdicts.append(False)
        return []
    # The floor drew the same pixels, or it is no floor. Under mutter there
    # is no screenshot to compare: the window checks compare them there.
    digests = {x.get("probe") for x in program + floor + plain_decode if x.get("probe")}
    found = problems(program) + problems(floor) + problems(plain_decode)
    if len(digests) > 1:
        found.append("the programs drew different pixels")

    decode_alone = decode["decode24/embedded/libjpeg-pieces"]["cpu"]
    median_program = statistics.median(t_program)
    median_floor = statistics.median(t_floor)
    floor_total = median_floor + decode_alone
    r = median_program / floor_total
    ok = r <= PRESS_TO_PIXELS_LIMIT and not found
    verdicts.append(ok)
    row(f"press to pixels, shipped picture ({where}, median of {len(t_program)} fresh starts)",
        time_text(median_program) + "".join(f" ({p})" for p in found),
        f"{time_text(floor_total)} = {time_text(median_floor)} plain Qt window showing a ready QPixmap "
        f"+ {time_text(decode_alone)} libjpeg-turbo decode", f"{r:.2f}", f"≤ {PRESS_TO_PIXELS_LIMIT:.2f}", mark(ok))
    median_decode = statistics.median(t_decode)
    r = median_program / median_decode
    ok = r <= PRESS_TO_DECODING_WINDOW_LIMIT and not found
    verdicts.append(ok)
    row(f"press to pixels, shipped picture ({where}, median of {len(t_decode)} fresh starts)",
        time_text(median_program), f"{time_text(median_decode)} plain Qt window decoding with libjpeg-turbo at the click",
        f"{r:.2f}", f"≤ {PRESS_TO_DECODING_WINDOW_LIMIT:.2f}", mark(ok))

    def spread(values):
        return f"{min(values) * 1e3:.2f}–{max(values) * 1e3:.2f} ms"

    load_text = " and ".join(", ".join(fields) for fields in loads)
    text = f"Press to pixels ({where}): one click per fresh start on an active window, timed until {until}; "
    if not infix:
        # Each read of the probe is a round trip to the server, so the polls
        # are as far apart as the server is busy; what a figure can be off by.
        intervals = [float(x["press_ms"]) / int(x["polls"]) for x in program + floor + plain_decode
                     if x.get("press_ms", "none") != "none" and int(x.get("polls", 0)) > 0]
        text += f"the probe read every {statistics.median(intervals):.2f} ms (median); "
    low, high = ratio_of_medians_interval(t_program, t_decode)
    return [text + f"ranged {spread(t_program)} for PictureDemo, {spread(t_floor)} for the window with a ready "
            f"QPixmap and {spread(t_decode)} for the one decoding at the click; its ratio to the one decoding at the "
            f"click was {low:.2f}–{high:.2f} in 90% of resamplings of both; load average before and after: "
            f"{load_text}."]


def main(results_dir):
    d = Path(results_dir)
    decode_context, decode = load_benchmarks(d / "decode.json")
    _, window = load_benchmarks(d / "window.json")
    _, window_ratio2 = load_benchmarks(d / "window-ratio2.json")
    soak = json.loads((d / "soak.json").read_text())
    peak = json.loads((d / "peak.json").read_text())
    starts_program = map_wait_lines(d / "start-program.txt")
    starts_bare = map_wait_lines(d / "start-bare.txt")
    starts_wayland_program = map_wait_lines(d / "start-wayland-program.txt")
    starts_wayland_bare = map_wait_lines(d / "start-wayland-bare.txt")
    starts_mutter_program = map_wait_lines(d / "start-mutter-program.txt")
    starts_mutter_bare = map_wait_lines(d / "start-mutter-bare.txt")
    presses = map_wait_lines(d / "press.txt")
    versions = json.loads((d / "versions.json").read_text())

    rows = []
    verdicts = []

    def row(measure, program, floor, ratio, target, result, limit="—"):
        rows.append((measure, program, floor, limit, ratio, target, result))

    # Decoding: the ratio and its target are against libjpeg-turbo fed the
    # same pieces; libjpeg-turbo given the whole buffer is shown as the limit.
    def trio(kind, label):
        p = decode[f"{kind}/{label}/program"]
        f = decode[f"{kind}/{label}/libjpeg-pieces"]
        w = decode[f"{kind}/{label}/libjpeg-whole"]
        return p, f, w, p["cpu"] / f["cpu"]

    def limit_text(p, w, per_megapixel=None):
        text = time_text(w["cpu"])
        if per_megapixel:
            text += f" = {time_text(w['cpu'] / per_megapixel)}/MP"
        return f"{text} (× {p['cpu'] / w['cpu']:.3f})"

    p, f, w, r = trio("header", "embedded")
    row("load only (header), shipped 159 × 228", time_text(p["cpu"]), time_text(f["cpu"]) + " jpeg_read_header",
        f"{r:.2f}", "—", "", limit_text(p, w))
    for kind, what in (("decode24", "decode 24-bit, shipped 159 × 228"), ("decode8", "decode 8-bit (236 colours, two-pass, FS), shipped")):
        p, f, w, r = trio(kind, "embedded")
        ok = r <= DECODE_LIMIT
        verdicts.append(ok)
        row(what, time_text(p["cpu"]), time_text(f["cpu"]), f"{r:.3f}", f"≤ {DECODE_LIMIT:.2f}", mark(ok), limit_text(p, w))

    per_mp = {}
    floor_per_mp = {}
    for label in ("1MP", "4MP", "16MP", "64MP"):
        p, f, w, r = trio("decode24", label)
        megapixels = p["counters"]["megapixels"]
        per_mp[label] = p["cpu"] / megapixels
        floor_per_mp[label] = f["cpu"] / megapixels
        ok = r <= DECODE_LIMIT
        verdicts.append(ok)
        side = round((megapixels * 1e6) ** 0.5)
        row(f"decode 24-bit, {label} ({side} × {side}, {p['counters']['compressed_bytes'] / MIB:.1f} MiB)",
            f"{time_text(p['cpu'])} = {time_text(per_mp[label])}/MP",
            f"{time_text(f['cpu'])} = {time_text(floor_per_mp[label])}/MP", f"{r:.3f}", f"≤ {DECODE_LIMIT:.2f}", mark(ok),
            limit_text(p, w, megapixels))

    def spread(values):
        base = values["1MP"]
        return max((v / base - 1 for v in values.values()), key=abs)

    s = spread(per_mp)
    ok = all(abs(v / per_mp["1MP"] - 1) <= PER_MEGAPIXEL_SPREAD for v in per_mp.values())
    verdicts.append(ok)
    row("time per MP, 1 → 64 MP (largest departure from 1 MP)", f"{s:+.1%}", f"{spread(floor_per_mp):+.1%}", "—",
        f"within ±{PER_MEGAPIXEL_SPREAD:.0%}", mark(ok))

    # The bitmap converted to the screen's format: on the way at a picture's
    # first draw (a fresh copy's first draw less a kept copy's later draw),
    # and into the copy kept at the second (the first two draws less the
    # first and a later one), per pixel.
    for label, what in (("embedded", "shipped 159 × 228"), ("1MP", "the 433 × 265 shown of 1MP")):
        first = decode[f"screen-copy/{label}/first-draw"]
        two = decode[f"screen-copy/{label}/first-two-draws"]
        later = decode[f"screen-copy/{label}/later-draw"]
        pixels = first["counters"]["pixels_converted"]
        row(f"conversion of the bitmap to the screen's format on the way, at the first draw, {what}",
            f"{(first['cpu'] - later['cpu']) / pixels * 1e9:.2f} ns per pixel ({time_text(first['cpu'])} first draw, "
            f"{time_text(later['cpu'])} later, {pixels:,.0f} pixels)", "—", "—", "—", "")
        copy = two["cpu"] - first["cpu"] - later["cpu"]
        row(f"conversion into the copy kept at the second draw, {what}",
            f"{copy / pixels * 1e9:.2f} ns per pixel ({time_text(copy)})", "—", "—", "—", "")

    # Repainting, at a device pixel ratio of 1 and of 2.
    def wall_and_cpu(b):
        return f"{time_text(b['real'])} ({time_text(b['cpu'])} CPU)"

    for at_ratio, results in (("", window), (" at device pixel ratio 2", window_ratio2)):
        image1 = results["repaint/Image1/program"]
        decodes = sum(run["decodes_during_repaints"] for run in image1["runs"])
        repaints = sum(run["iterations"] for run in image1["runs"])
        pixmap = results["repaint/pixmap/plain"]
        r = image1["real"] / pixmap["real"]
        ok = r <= REPAINT_LIMIT and decodes == 0
        verdicts.append(ok)
        row(f"repaint Image1 from its bitmap{at_ratio} (offscreen, wall clock) vs a QPixmap in a plain widget",
            wall_and_cpu(image1), wall_and_cpu(pixmap), f"{r:.2f}", f"≤ {REPAINT_LIMIT:.2f}, no decode",
            f"{decodes:.0f} decodes in {repaints:,} repaints, " + mark(ok))
        image = results["repaint/image/plain"]
        row(f"repaint Image1 from its bitmap{at_ratio} (offscreen, wall clock) vs the same BGR888 QImage in a plain widget",
            wall_and_cpu(image1), wall_and_cpu(image), f"{image1['real'] / image['real']:.2f}", "—", "")

    # Start-up of the real program under Xvfb and under a headless sway.
    def startup(where, program_lines, bare_lines, paint_limit):
        start_p = statistics.median(float(x["map_ms"]) for x in program_lines) / 1e3
        start_b = statistics.median(float(x["map_ms"]) for x in bare_lines) / 1e3
        r = start_p / start_b
        ok = r <= START_LIMIT
        verdicts.append(ok)
        row(f"start-up to window mapped ({where}, median of {len(program_lines)})", time_text(start_p),
            time_text(start_b) + " bare Qt window", f"{r:.3f}", f"≤ {START_LIMIT:.2f}", mark(ok))
        if all(x.get("paint_ms", "none") != "none" for x in program_lines + bare_lines):
            paint_p = statistics.median(float(x["paint_ms"]) for x in program_lines) / 1e3
            paint_b = statistics.median(float(x["paint_ms"]) for x in bare_lines) / 1e3
            r = paint_p / paint_b
            ok = r <= paint_limit
            verdicts.append(ok)
            row(f"start-up to button painted ({where}, median of {len(program_lines)})", time_text(paint_p),
                time_text(paint_b) + " bare Qt window", f"{r:.3f}", f"≤ {paint_limit:.2f}", mark(ok))
        else:
            verdicts.append(False)
            row(f"start-up to button painted ({where})", "not seen in every run", "—", "—", f"≤ {paint_limit:.2f}",
                mark(False))

    startup("Xvfb", starts_program, starts_bare, PAINT_LIMIT_X11)
    qt = tuple(int(n) for n in versions["qt"].split(".")[:2])
    startup("Wayland, headless sway", starts_wayland_program, starts_wayland_bare,
            PAINT_LIMIT_WAYLAND_QT64 if qt < (6, 5) else PAINT_LIMIT_WAYLAND)
    startup("Wayland, headless mutter", starts_mutter_program, starts_mutter_bare, PAINT_LIMIT_MUTTER)

    rss_p = statistics.median(int(x["rss_started_kib"]) for x in starts_program) * KIB
    rss_b = statistics.median(int(x["rss_started_kib"]) for x in starts_bare) * KIB
    r = rss_p / rss_b
    ok = r <= RSS_LIMIT
    verdicts.append(ok)
    row(f"resident memory after start (Xvfb, median of {len(starts_program)})", size_text(rss_p),
        size_text(rss_b) + " bare Qt window", f"{r:.3f}", f"≤ {RSS_LIMIT:.2f}", mark(ok))

    bitmap_bytes = soak["bitmap_bytes"]
    compressed_bytes = soak["compressed_bytes"]
    limit = bitmap_bytes + compressed_bytes + PRESS_SLACK_BYTES
    growths = [(int(x["rss_pressed_kib"]) - int(x["rss_started_kib"])) * KIB for x in presses]
    growth = statistics.median(growths)
    painted = all(x["pixel_before"] != x["pixel_after"] for x in presses)
    ok = growth <= limit and painted
    verdicts.append(ok)
    row(f"memory growth, first press and paint (Xvfb, median of {len(presses)})",
        f"{size_text(growth)}{'' if painted else ' (picture NOT painted)'}",
        f"bitmap {size_text(bitmap_bytes)} + JPEG {size_text(compressed_bytes)} + 1 MiB", "—",
        f"≤ {size_text(limit)}", mark(ok))

    # Every press replaces the graphic: one that outlived its replacement
    # would show in the heap in use, growing by its compressed bytes at least
    # per press.
    soak_growth = (soak["rss_after_soak_kib"] - soak["rss_after_first_press_kib"]) * KIB
    heap_growth = soak["heap_after_soak_bytes"] - soak["heap_after_first_press_bytes"]
    sound = soak["decodes"] == soak["presses"] and soak["errors"] == 0
    ok = soak_growth < SOAK_LIMIT_BYTES and heap_growth < SOAK_LIMIT_BYTES and sound
    verdicts.append(ok)
    row(f"memory growth over {soak['presses']:,} presses + repaints after the first (offscreen)",
        f"{size_text(soak_growth)} resident, {size_text(heap_growth)} heap in use ({soak['decodes']:,} decodes, "
        f"{soak['errors']} errors)", "—", "—", f"< {size_text(SOAK_LIMIT_BYTES)} each", mark(ok))

    bitmap_bytes = peak["bitmap_bytes"]
    peak_bytes = peak["hwm_after_paint_kib"] * KIB
    limit = PEAK_BITMAP_FACTOR * bitmap_bytes + PEAK_SLACK_BYTES
    problems = [text for failed, text in ((peak["decodes"] != 1, f"{peak['decodes']} decodes"),
                                          (peak["errors"] != 0, f"{peak['errors']} errors"),
                                          (not peak["painted"], "picture NOT painted")) if failed]
    ok = peak_bytes <= limit and not problems
    verdicts.append(ok)
    row(f"peak resident memory, picture of {peak['width']} × {peak['height']} ({size_text(peak['compressed_bytes'])} JPEG) "
        "pressed and drawn (offscreen, a process of its own)",
        f"{size_text(peak_bytes)} peak; {size_text(peak['rss_before_press_kib'] * KIB)} before the press"
        + "".join(f" ({p})" for p in problems),
        f"24-bit bitmap {size_text(bitmap_bytes)}", f"{peak_bytes / bitmap_bytes:.2f}",
        f"≤ {PEAK_BITMAP_FACTOR:.2f} × bitmap + {PEAK_SLACK_BYTES // MIB} MiB = {size_text(limit)}", mark(ok))

    press_notes = press_to_pixels(d, decode, row, verdicts)

    load = decode_context.get("load_avg", [])
    print(f"Machine: {cpu_name()}, {os.cpu_count()} cores; {versions['os']}; "
          f"Qt {versions['qt']}, libjpeg-turbo {versions['libjpeg_turbo']}, g++ {versions['gcc']}, Release build")
    print(f"Run: {decode_context.get('date', '?')}; load average at the decode benchmarks' start "
          f"{', '.join(f'{x:.2f}' for x in load)}")
    print("Decode times are the median CPU time of the benchmark process over repetitions run in random order "
          "(less disturbed than wall-clock time by other work on the machine); repaint and start-up times are wall-clock.")
    print("A decode's floor is libjpeg-turbo fed the same 4,096-byte pieces as the program's source manager feeds it "
          "(the same work, and what its ratio and target are against); its limit is libjpeg-turbo given the whole "
          "buffer at once (jpeg_mem_src), with PictureDemo's time as a multiple of it.")
    print()
    headers = ("measure", "PictureDemo", "floor", "limit (whole buffer)", "ratio", "target", "result")
    print("| " + " | ".join(headers) + " |")
    print("|" + "|".join("---" for _ in headers) + "|")
    for r in rows:
        print("| " + " | ".join(r) + " |")
    print()
    print(f"{sum(verdicts)} of {len(verdicts)} targets met.")
    # Where the bitmap lay in memory, per repetition, and what placement alone
    # does to libjpeg-turbo.
    for label in ("embedded", "1MP", "4MP"):
        program = decode[f"decode24/{label}/program"]
        floor = decode[f"decode24/{label}/libjpeg-pieces"]
        placed = ", ".join(f"{int(r['bitmap_address_mod_64'])}: {time_text(r['cpu_time'] * SECONDS_PER_UNIT[r['time_unit']])}"
                           for r in program["runs"])
        floor_placed = sorted({int(r["bitmap_address_mod_64"]) for r in floor["runs"]})
        print(f"Bitmap placement, {label}: rows {int(program['runs'][0]['bitmap_bytes_per_line'])} bytes apart; "
              f"address mod 64 and time per repetition: {placed}; libjpeg-turbo's own output (in pieces) at "
              f"{', '.join(map(str, floor_placed))} mod 64.")
    for label in ("embedded", "1MP"):
        at0 = decode[f"placement/{label}/libjpeg-at-0"]
        at16 = decode[f"placement/{label}/libjpeg-at-16"]
        print(f"libjpeg-turbo alone, {label}, fed pieces, into rows laid out as the bitmap's, one row per call: "
              f"{time_text(at0['cpu'])} with the first row at a 64-byte boundary, {time_text(at16['cpu'])} 16 bytes "
              f"past one ({at0['cpu'] / at16['cpu']:.2f} times).")
    spreads = {name: max(r["cpu_time"] for r in b["runs"]) / min(r["cpu_time"] for r in b["runs"])
               for name, b in decode.items() if name.startswith("decode") and b.get("runs")}
    worst = max(spreads, key=spreads.get)
    print(f"Noise: the slowest repetition of a decode benchmark took up to {spreads[worst]:.2f} times its fastest "
          f"({worst}); start-up to mapped ranged {min(float(x['map_ms']) for x in starts_program):.1f}–"
          f"{max(float(x['map_ms']) for x in starts_program):.1f} ms for PictureDemo and "
          f"{min(float(x['map_ms']) for x in starts_bare):.1f}–{max(float(x['map_ms']) for x in starts_bare):.1f} ms "
          f"for the bare window under Xvfb; "
          f"{min(float(x['map_ms']) for x in starts_wayland_program):.1f}–"
          f"{max(float(x['map_ms']) for x in starts_wayland_program):.1f} ms and "
          f"{min(float(x['map_ms']) for x in starts_wayland_bare):.1f}–"
          f"{max(float(x['map_ms']) for x in starts_wayland_bare):.1f} ms under sway; "
          f"{min(float(x['map_ms']) for x in starts_mutter_program):.1f}–"
          f"{max(float(x['map_ms']) for x in starts_mutter_program):.1f} ms and "
          f"{min(float(x['map_ms']) for x in starts_mutter_bare):.1f}–"
          f"{max(float(x['map_ms']) for x in starts_mutter_bare):.1f} ms under mutter.")
    print("Under mutter, \"mapped\" is the window's first buffer committed and \"painted\" the compositor's word "
          "that it drew that frame; resident memory after start there (median): "
          f"{size_text(statistics.median(int(x['rss_started_kib']) for x in starts_mutter_program) * KIB)} for "
          f"PictureDemo, {size_text(statistics.median(int(x['rss_started_kib']) for x in starts_mutter_bare) * KIB)} "
          "for the bare window.")
    for note in press_notes:
        print(note)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
