#!/usr/bin/env python3
"""The layer check refuses a tree whose sources include against its table."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check_layers.py")

CMAKE = """quorvin_library(low low)
quorvin_library(high high low)
"""
DOC = """| library | folder | may use |
|---|---|---|
| quorvin_low | low/ | the C++ standard library |
| quorvin_high | high/ | low |
"""

CASES = [
    # (name, files {path: text}, expected exit, text expected in the output)
    ("clean", {"high/a.cpp": '#include "low/b.h"\n', "low/b.h": "#pragma once\n"}, 0, "keep to the layer table"),
    ("upward include", {"low/b.cpp": '#include "high/a.h"\n', "high/a.h": ""}, 1,
     'low/b.cpp: includes "high/a.h" of quorvin_high'),
    ("Qt outside the host", {"high/a.cpp": "#include <QWidget>\n"}, 1, "only platform/host may"),
    ("table out of date", {"high/a.cpp": ""}, 1, "quorvin_high may use"),
]


def run(files, doc):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, "CMakeLists.txt"), "w") as f:
            f.write(CMAKE)
        os.makedirs(os.path.join(root, "docs"))
        with open(os.path.join(root, "docs", "architecture.md"), "w") as f:
            f.write(doc)
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        p = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
        return p.returncode, p.stdout


failed = 0
for name, files, want_rc, want_text in CASES:
    doc = DOC.replace("| low |", "| |") if name == "table out of date" else DOC
    rc, out = run(files, doc)
    if rc != want_rc or want_text not in out:
        print(f"FAIL {name}: exit {rc}, output:\n{out}")
        failed += 1
    else:
        print(f"ok {name}")
sys.exit(1 if failed else 0)
