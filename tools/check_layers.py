#!/usr/bin/env python3
"""Fails when a source folder includes a folder above it, or a Qt module its layer may not use,
or when the layer tables of the README and CONTRIBUTING disagree with the list below.

    python3 tools/check_layers.py [SOURCE_DIR]      (default: src/ beside this script)

RANK is the one list of layers; the documents' tables are checked against it (with the
default SOURCE_DIR only).

The layers, lowest first; a folder includes only itself and lower layers, and folders of
one rank (log, net; telnet, ssh, serial, http; reporting, process, headless) never include each
other."""

import functools
import os
import re
import sys

RANK = {"lazy": 0, "text": 0, "common": 0, "files": 1, "secrets": 2, "log": 3, "net": 3,
        "telnet": 4, "ssh": 4, "serial": 4, "http": 4, "schedule": 5, "records": 5, "watch": 5,
        "script": 6, "session": 7, "reporting": 8, "process": 8, "headless": 8, "install": 9,
        "instance": 10, "cli": 11, "gui": 12}
# The Qt modules each layer may include; main() (the top) may include any.
NO_QT = {"lazy", "text", "common", "files", "secrets", "log", "net", "telnet", "ssh", "serial", "http"}
QT_ALLOWED = {folder: set() if folder in NO_QT else {"QtCore"} for folder in RANK}
QT_ALLOWED["gui"] = {"QtCore", "QtGui", "QtWidgets", "QtDBus"}
QT_INCLUDE_DIRS = ["/usr/include/x86_64-linux-gnu/qt6", "/usr/include/qt6"]
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


@functools.lru_cache(maxsize=None)
def qt_module(header):
    """The Qt module of an angle-bracket header such as QTimer or QtCore/QTimer, or None."""
    if "/" in header:
        module = header.split("/", 1)[0]
        return module if module.startswith("Qt") else None
    if not re.match(r"^Q[A-Z]\w*$", header):
        return None
    for base in QT_INCLUDE_DIRS:
        if os.path.isdir(base):
            for module in sorted(os.listdir(base)):
                if os.path.exists(os.path.join(base, module, header)):
                    return module
    return "Qt?"  # a Q-header we cannot place counts as Qt all the same


def violations(source_dir):
    found = []
    for folder in sorted(os.listdir(source_dir)):
        path = os.path.join(source_dir, folder)
        if not os.path.isdir(path):
            continue
        if folder not in RANK:
            found.append(f"{folder}/: a folder outside the known layers")
            continue
        for root, _, files in os.walk(path):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                file = os.path.join(root, name)
                with open(file, encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        where = f"{os.path.relpath(file, source_dir)}:{number}"
                        kind, header = match.groups()
                        if kind == '"':
                            target = header.split("/", 1)[0]
                            if target == folder:
                                continue
                            # A header beside main() is the program's contract with the
                            # desktop module, which cli/ loads and gui/ implements.
                            if "/" not in header and folder in ("cli", "gui") and os.path.exists(
                                    os.path.join(source_dir, header)):
                                continue
                            if target not in RANK:
                                found.append(f"{where}: includes {header}, outside the layers")
                            elif RANK[target] >= RANK[folder]:
                                found.append(f"{where}: {folder}/ includes {header}, "
                                             f"which is not below it")
                        else:
                            module = qt_module(header)
                            if module and module not in QT_ALLOWED[folder]:
                                found.append(f"{where}: {folder}/ includes <{header}> "
                                             f"({module}), which its layer may not use")
    return found


DOC_FOLDER = re.compile(r"^(?:\|\s*`|    )src/(?:\(\+\))?([a-z_]+)/")


def document_violations(name, text):
    """A document must name every layer once, highest first (folders of one rank may
    share a row or come in any order among themselves)."""
    found = []
    named = []
    for line in text.splitlines():
        if DOC_FOLDER.match(line):
            named += re.findall(r"src/([a-z_]+)/", line.split("|")[1] if line.startswith("|")
                                else line.split()[0])
    for folder in named:
        if folder not in RANK:
            found.append(f"{name}: names src/{folder}/, which is not a layer")
    for folder in RANK:
        if folder not in named:
            found.append(f"{name}: does not name the layer src/{folder}/")
    ranks = [RANK[f] for f in named if f in RANK]
    if any(a < b for a, b in zip(ranks, ranks[1:])):
        found.append(f"{name}: lists the layers out of order (highest first): "
                     + ", ".join(named))
    return found


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    source_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src")
    found = violations(source_dir)
    if len(sys.argv) == 1:
        for doc in ("README.md", "CONTRIBUTING.md"):
            with open(os.path.join(here, "..", doc), encoding="utf-8") as text:
                found += document_violations(doc, text.read())
    for line in found:
        print("check_layers:", line, file=sys.stderr)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
