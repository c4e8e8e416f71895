#!/usr/bin/env python3
"""Checks that every library includes only what the layer table lets it use.

The table is the top CMakeLists.txt's quorvin_library(<name> <folder> deps...)
lines: a source below <folder> may include headers of its own folder and of
the folders of the libraries it names, nothing else of the tree. Only
platform/host includes Qt. The table in docs/architecture.md must list the
same libraries with the same uses.

check_layers.py [--root DIR]: prints each breach and exits 1 when there is one.
"""
import argparse
import os
import re
import sys

LIBRARY = re.compile(r"^[ \t]*quorvin_library\(([^)]*)\)", re.M)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
DOC_ROW = re.compile(r"^\|\s*quorvin_(\S+)\s*\|\s*([^|]+?)\s*\|\s*([^|]+?)\s*\|\s*$", re.M)


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def libraries(root):
    """name -> (folder, set of names it may use), in declaration order."""
    libs = {}
    for args in LIBRARY.findall(read(os.path.join(root, "CMakeLists.txt"))):
        name, folder, *deps = args.split()
        libs[name] = (folder.strip("/"), set(deps))
    return libs


def owner(path, folders):
    """The library whose folder holds path (the longest folder that matches)."""
    best = None
    for name, folder in folders.items():
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(folders[best]):
                best = name
    return best


def doc_breaches(root, libs):
    doc = os.path.join(root, "docs", "architecture.md")
    if not os.path.exists(doc):
        return []
    rows = {name: uses for name, _folder, uses in DOC_ROW.findall(read(doc))}
    out = []
    for name, (_folder, deps) in libs.items():
        if name not in rows:
            out.append(f"docs/architecture.md: the layer table has no row for quorvin_{name}")
            continue
        listed = {u.strip() for u in rows[name].split(",")}
        listed = {u for u in listed if u in libs}
        if listed != deps:
            out.append(f"docs/architecture.md: quorvin_{name} may use {sorted(listed)} in the table, "
                       f"{sorted(deps)} in CMakeLists.txt")
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    root = os.path.abspath(parser.parse_args().root)
    libs = libraries(root)
    folders = {name: folder for name, (folder, _deps) in libs.items()}
    breaches = doc_breaches(root, libs)
    for name, (folder, deps) in libs.items():
        allowed = deps | {name}
        top = os.path.join(root, folder)
        for dirpath, _dirs, files in os.walk(top):
            for f in sorted(files):
                if not f.endswith((".h", ".cpp", ".hpp", ".inc")):
                    continue
                path = os.path.join(dirpath, f)
                rel = os.path.relpath(path, root)
                # a nested library's sources are checked as that library's
                if owner(rel, folders) != name:
                    continue
                for kind, target in INCLUDE.findall(read(path)):
                    if kind == "<":
                        if re.match(r"Q[A-Za-z]+(/|$)", target) and name != "platform_host":
                            breaches.append(f"{rel}: includes Qt <{target}>; only platform/host may")
                        continue
                    used = owner(target, folders)
                    if used is None or used in allowed:
                        continue
                    breaches.append(f"{rel}: includes \"{target}\" of quorvin_{used}, "
                                    f"which quorvin_{name} may not use")
    for b in breaches:
        print(b)
    if breaches:
        print(f"check_layers: {len(breaches)} include(s) against the layer table")
        return 1
    print(f"check_layers: {len(libs)} libraries keep to the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
