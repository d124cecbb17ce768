#!/usr/bin/env python3
"""The engine's floors: every source of unzip/ and archive/ belongs to one floor, includes only
headers of the floors it stands on, and no chain of includes comes back to where it started.

    layers_test.py ROOT
"""
import fnmatch
import pathlib
import re
import sys

# Each floor, the patterns of its files, and the floors whose headers it may include (its
# own included). The catalogue and the extractor stand side by side on the ground: neither
# includes the other; only the driver stands on both.
FLOORS = {
    "ground": (["unzip/results.h", "unzip/pathlimits.h", "unzip/zipformat.h",
                "unzip/lentblock.h", "unzip/folders.*"], {"ground"}),
    "basement": (["unzip/state.*", "unzip/input.*", "unzip/window.*", "unzip/crc32.*"],
                 {"ground", "basement"}),
    "decoders": (["unzip/decoders.h", "unzip/huffman.*", "unzip/inflate.cpp",
                  "unzip/explode.cpp", "unzip/unshrink.cpp", "unzip/unreduce.cpp",
                  "unzip/stored.cpp"], {"ground", "basement", "decoders"}),
    "front door": (["unzip/unzip.*", "unzip/inflate.h"],
                   {"ground", "basement", "decoders", "front door"}),
    "catalogue": (["archive/NameDecoding.*", "archive/MemberNames.*", "archive/ZipRead.*",
                   "archive/LocalRecord.*"], {"ground", "catalogue"}),
    "driver": (["archive/ExtractAll.*", "archive/OutputTransaction.*"],
               {"ground", "basement", "decoders", "front door", "catalogue", "driver"}),
}
CHECKED = ("unzip/", "archive/")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def floor_of(path):
    found = [name for name, (patterns, _) in FLOORS.items()
             if any(fnmatch.fnmatch(path, p) for p in patterns)]
    return found[0] if len(found) == 1 else None


def main():
    root = pathlib.Path(sys.argv[1])
    sources = sorted(str(p.relative_to(root)) for folder in CHECKED
                     for p in (root / folder).iterdir() if p.suffix in (".h", ".cpp"))
    faults = []
    graph = {}
    for source in sources:
        floor = floor_of(source)
        if floor is None:
            faults.append(f"{source}: on no floor, or on more than one")
            continue
        included = [i for i in INCLUDE.findall((root / source).read_text())
                    if i.startswith(CHECKED)]
        graph[source] = included
        for header in included:
            other = floor_of(header)
            if other is None:
                faults.append(f"{source} includes {header}, which is on no floor")
            elif other not in FLOORS[floor][1]:
                faults.append(f"{source} ({floor}) includes {header} ({other})")

    # A cycle shows as an include that reaches a header still being walked.
    state = {}

    def walk(node, chain):
        state[node] = "open"
        for header in graph.get(node, []):
            if state.get(header) == "open":
                faults.append("cycle: " + " -> ".join(chain + [node, header]))
            elif header not in state:
                walk(header, chain + [node])
        state[node] = "done"

    for source in sources:
        if source not in state:
            walk(source, [])

    for fault in faults:
        print(fault)
    print(f"{len(sources)} sources, {sum(map(len, graph.values()))} includes checked")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
