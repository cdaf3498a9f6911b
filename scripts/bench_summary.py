#!/usr/bin/env python3
"""Prints the figures of a `make bench` run as ratios against their baselines.

    bench_summary.py DIR

DIR holds the JSON output of the benchmark programs (bench_NAME.json, written
with --benchmark_out), the output of the size scripts (bench_NAME.txt) and,
when the start-up scripts ran, their output in startup.txt and
wine_startup.txt. Each figure is a ratio against a baseline measured in the
same run; the engine, transition and extraction programs time each baseline
in turns with its subject and report the median ratio as a counter. A figure
whose program did not run is reported as missing.
"""
import json
import os
import re
import statistics
import sys



def load(folder, name):
    path = os.path.join(folder, name + ".json")
    if not os.path.exists(path):
        return None
    with open(path) as f:
        runs = json.load(f).get("benchmarks", [])
    by_name = {}
    for r in runs:
        if r.get("run_type", "iteration") != "iteration" or r.get("error_occurred"):
            continue
        by_name.setdefault(base_name(r["run_name"] if "run_name" in r else r["name"]), []).append(r)
    return by_name


# Google Benchmark appends how a benchmark was run to its name
# ("BM_X/iterations:3/real_time"); the figures look benchmarks up by what
# they measure, so those parts are dropped.
RUN_OPTION = re.compile(r"^(iterations|min_time|min_warmup_time|repeats|threads):|^(real_time|process_time|manual_time)$")


def base_name(name):
    return "/".join(part for part in name.split("/") if not RUN_OPTION.match(part))


def counter(runs, name, key):
    rs = runs.get(name) if runs else None
    if not rs or key not in rs[0]:
        return None
    return statistics.median(r[key] for r in rs)


def present(ratios):
    return {k: v for k, v in ratios.items() if v is not None}


rows = []


def figure(what, value, goal, limit, detail=""):
    if value is None:
        rows.append((what, "missing", goal, "", detail))
        return
    rows.append((what, "%.2f" % value, goal, "met" if value <= limit else "MISSED", detail))


def worst(ratios, limit):
    """The largest ratio and the keys above the limit."""
    if not ratios:
        return None, ""
    key = max(ratios, key=ratios.get)
    over = [k for k, v in ratios.items() if v > limit]
    detail = "worst %s" % key
    if over:
        detail += "; above %g: %s" % (limit, ", ".join(over))
    return ratios[key], detail


def main(folder):
    text = lambda name: open(os.path.join(folder, name)).read() if os.path.exists(os.path.join(folder, name)) else ""

    m = re.search(r"ratio saver/floor: ([0-9.]+)", text("startup.txt"))
    figure("runtime first frame / Qt program's first paint", float(m.group(1)) if m else None,
           "within 3", 3.0)
    m = re.search(r"saver-bytes (\d+)", text("startup.txt"))
    figure("Linux saver with four small pictures / 1 MB", int(m.group(1)) / 1e6 if m else None, "under 1", 1.0,
           "%s bytes" % m.group(1) if m else "")

    m = re.search(r"wine ratio saver/floor: ([0-9.]+)", text("wine_startup.txt"))
    figure("Windows saver first frame under Wine / Win32 program's first paint", float(m.group(1)) if m else None,
           "within 3", 3.0)

    m = re.search(r"one-picture saver +(\d+) bytes = ([0-9.]+) x", text("bench_windows_saver_size.txt"))
    figure("Windows saver with one small picture / 1.5 MB", float(m.group(2)) if m else None, "under 1", 1.0,
           "%s bytes" % m.group(1) if m else "")

    t = load(folder, "bench_transition")
    frames = {str(s): counter(t, "BM_Frame/%d" % s, "x_copy") for s in range(0, 79)}
    wholes = {str(s): counter(t, "BM_Whole/%d" % s, "x_copy") for s in range(0, 79)}
    v, d = worst(present(frames), 2)
    figure("transition frame 1920x1080 / full-frame copy", v, "within 2", 2.0, d)
    v, d = worst(present(wholes), 100)
    figure("whole transition 1920x1080 / full-frame copy", v, "within 100", 100.0, d)

    e = load(folder, "bench_engine") or {}
    pats = {e[k][0].get("label", k).split("|")[0]: counter(e, k, "x_base") for k in e if k.startswith("BM_Pattern4K/")}
    grads = {k.split("/")[1]: counter(e, k, "x_base") for k in e if k.startswith("BM_Gradient4K/")}
    blends = {k.split("/")[1]: counter(e, k, "x_base") for k in e if k.startswith("BM_MaskBlend1080/")}
    v, d = worst(present(pats), 4)
    figure("pattern 3840x2160 / memset", v, "within 4", 4.0, d)
    v, d = worst(present(grads), 1.5)
    figure("gradient 3840x2160 / memset", v, "within 1.5", 1.5, d.replace("worst", "worst direction"))
    v, d = worst(present(blends), 3)
    figure("mask blend 1920x1080 / memcpy", v, "within 3", 3.0, d.replace("worst", "worst opacity"))

    p = load(folder, "bench_package")
    figure("extracting a block / plain inflate", counter(p, "BM_ExtractBlockToFile", "ratio_vs_inflate"),
           "within 1.2", 1.2)

    dz = load(folder, "bench_designer")
    redraws = {}
    for name in ("BM_PatternPresetRedraw", "BM_GradientDirectionRedraw"):
        c = counter(dz, name, "x_copy")
        if c is not None:
            redraws[name[3:]] = c
    v = max(redraws.values()) if redraws else None
    figure("background page redraw 1920x1080 / frame copy", v, "within 20", 20.0,
           ", ".join("%s %.1f" % kv for kv in redraws.items()))

    print("\n== summary: every figure as a ratio against its baseline in this run")
    width = max(len(r[0]) for r in rows)
    for what, value, goal, verdict, detail in rows:
        print("%-*s  %8s  (goal %s) %s%s" % (width, what, value, goal, verdict, ("  " + detail) if detail else ""))
    try:
        print("load average at the end: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))
    except OSError:
        pass


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
