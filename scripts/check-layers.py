#!/usr/bin/env python3
"""Keeps the source folders in their layers.

Every `#include "..."` under src/ may point to the including file's own layer or to a layer
below it. An include that points up the order, or across to a sibling of the same rank, fails
the check with the file, the line and the two layers. `--graph` prints how many include lines
run from each layer to each other layer instead.

Usage: check-layers.py [--graph] [--src DIR]
"""

import argparse
import os
import re
import sys

# The layers, bottom first. A layer is a folder under src/ (or a single file); the longest
# matching folder wins, so a sub-folder listed here is a layer of its own above or below its
# parent. Layers grouped in one tuple share a rank: each may use the ones below, but not the
# others of its group.
LAYERS = [
    "base",
    "platform",
    "io",
    "runtime",      # script runtime and the services everything above uses
    "audio",
    "game",         # game data, rules, flags and saves, without devices
    "engine",       # the render parts and the engine's data
    "world",
    "gui",
    "engine/root",  # the engine root composes render parts, world and windows
    "battle",
    "screens",
    "tools",
    "app",          # the program itself: start-up, main frame, view, script registration
    "main.cpp",
]

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_ranks():
    ranks = {}
    for rank, entry in enumerate(LAYERS):
        for name in entry if isinstance(entry, tuple) else (entry,):
            ranks[name] = rank
    return ranks


RANKS = layer_ranks()


def layer_of(rel_path):
    """The layer a path relative to src/ belongs to, or None when no layer holds it."""
    best = None
    for name in RANKS:
        if rel_path == name or rel_path.startswith(name + "/"):
            if best is None or len(name) > len(best):
                best = name
    return best


def source_files(src):
    for dirpath, dirnames, filenames in os.walk(src):
        dirnames.sort()
        for filename in sorted(filenames):
            if filename.endswith(SOURCE_SUFFIXES):
                path = os.path.join(dirpath, filename)
                yield os.path.relpath(path, src).replace(os.sep, "/")


def resolve(src, including, target):
    """The include's path relative to src/, or None for a header from outside src/."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), target))
    for candidate in (target, beside):
        candidate = candidate.replace(os.sep, "/")
        if os.path.isfile(os.path.join(src, candidate)):
            return candidate
    return None


def include_edges(src):
    """(file, line number, from layer, to layer, included file) for every include between files
    under src/."""
    for rel in source_files(src):
        from_layer = layer_of(rel)
        with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as handle:
            for number, text in enumerate(handle, 1):
                match = INCLUDE_LINE.match(text)
                if not match:
                    continue
                target = resolve(src, rel, match.group(1))
                if target is None:
                    continue
                yield rel, number, from_layer, layer_of(target), target


def allowed(from_layer, to_layer):
    if from_layer == to_layer:
        return True
    if from_layer is None or to_layer is None:
        return False
    return RANKS[to_layer] < RANKS[from_layer]


def print_graph(edges):
    counts = {}
    for _, _, from_layer, to_layer, _ in edges:
        if from_layer != to_layer:
            key = (from_layer or "?", to_layer or "?")
            counts[key] = counts.get(key, 0) + 1
    order = {name: rank for name, rank in RANKS.items()}
    upward = 0
    for (from_layer, to_layer), count in sorted(
            counts.items(), key=lambda item: (order.get(item[0][0], -1), order.get(item[0][1], -1))):
        bad = not allowed(from_layer, to_layer)
        upward += count if bad else 0
        print(f"{from_layer:>14} -> {to_layer:<14} {count:5}{'  UP' if bad else ''}")
    cycles = sorted((a, b) for (a, b) in counts if a < b and (b, a) in counts)
    print(f"upward include lines: {upward}")
    print(f"two-folder cycles: {len(cycles)}"
          + "".join(f"\n  {a} <-> {b}" for a, b in cycles))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--src", default=os.path.join(os.path.dirname(__file__), "..", "src"),
                        help="the source tree to check (default: src/ beside this script)")
    parser.add_argument("--graph", action="store_true",
                        help="print the include counts from layer to layer")
    args = parser.parse_args()
    src = os.path.normpath(args.src)
    if not os.path.isdir(src):
        print(f"check-layers: no source folder {src}", file=sys.stderr)
        return 2
    edges = list(include_edges(src))
    if args.graph:
        print_graph(edges)
        return 0
    failures = 0
    for rel, number, from_layer, to_layer, target in edges:
        if allowed(from_layer, to_layer):
            continue
        if from_layer is None:
            print(f"src/{rel}:{number}: file is in no layer; add its folder to LAYERS")
            failures += 1
            continue
        failures += 1
        if to_layer is None:
            print(f"src/{rel}:{number}: includes {target}, which is in no layer; add its folder "
                  "to LAYERS")
            continue
        print(f"src/{rel}:{number}: {from_layer} includes {to_layer} ({target}), "
              "which is not below it")
    sys.stdout.flush()
    if failures:
        print(f"check-layers: {failures} include(s) break the layer order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
