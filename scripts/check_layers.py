#!/usr/bin/env python3
"""Checks that every #include in src/ points down the layers.

    check_layers.py [SRC_DIR] [--links FILE]...
        SRC_DIR: default the src/ folder beside this script
        FILE:    a build folder's layering-links.txt (cmake/QvHelpers.cmake)

Each file belongs to a module: its folder below src/, or for backend folders
(qt/, win32/) the folder with its backend. A file may include its own module,
the modules its module lists in LAYERS below, and whatever those list, and so
on down. An include of any other module is a back-arrow (or a sideways one)
and is reported with its file and line; so is an include of a folder the table
does not know, so that a new folder gets a place in it. The portable modules
also include no Qt and no Windows headers.

With --links, the libraries a build links are held to the same table: a line
of the file names a target, a header it exports (its place) and the targets
it links; a link to a target whose module is not below is reported too.

Exit status: 0 when clean, 1 when something was reported.
"""
import argparse
import os
import re
import sys

# module: the modules right below it. Lower modules know nothing of higher ones.
LAYERS = {
    # Geometry, bitmaps, files: the floor.
    "gfx": [],
    "gfx/win32": ["gfx"],
    # The control's enumerations, which project records store by ordinal.
    "engine-types": [],
    "project": ["gfx", "engine-types"],
    "package": ["project"],
    # Picture loading and the service interfaces the engine draws through.
    "media": ["gfx"],
    # The Windows message windows and pump, below every Windows backend.
    "win32": [],
    # Backends implement the media interfaces; they never see the control.
    "media/qt": ["media"],
    "media/win32": ["media", "win32"],
    "engine": ["media", "engine-types"],
    "engine/qt": ["engine"],
    "engine/win32": ["engine", "win32"],
    "template": ["engine", "package"],
    "qtcommon": ["project"],
    "template/qt": ["template", "engine/qt", "media/qt", "qtcommon"],
    "template/win32": ["template", "engine/win32", "media/win32"],
    "designer": ["template/qt"],
    "designer/resgen": [],
    "cli": ["template", "media/qt", "engine/qt"],
    "portable-check": ["template"],
}

# Modules that build without Qt and without Windows headers (and with the
# mingw-w64 cross compiler).
PORTABLE = {"gfx", "engine-types", "project", "package", "media", "engine", "template", "portable-check"}

# Headers of their own module that stand lower than the rest of it.
SINGLE_HEADER_MODULES = {"engine/TrPicTypes.h": "engine-types"}

QT_HEADER = re.compile(r"^Q[A-Za-z]|^Qt[A-Z]")
WINDOWS_HEADER = re.compile(
    r"^(windows|winbase|winuser|wingdi|winnt|winerror|winreg|winver|winsock2?|ws2tcpip|shlobj|shellapi|shlwapi|"
    r"commctrl|commdlg|mmsystem|mmreg|objbase|ole2|oleauto|combaseapi|wincodec|mfapi|mfidl|mfreadwrite|"
    r"mferror|propvarutil|tchar|dshow|d2d1|dwrite|dxgi|d3d\w*)\.h$|^wrl/",
    re.IGNORECASE,
)
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def module_of(path):
    """The module of a path below src/ ("engine/TrPic.h" -> "engine"), or None."""
    path = path.replace(os.sep, "/")
    if path in SINGLE_HEADER_MODULES:
        return SINGLE_HEADER_MODULES[path]
    parts = path.split("/")[:-1]
    if not parts:
        return None
    if len(parts) >= 2 and "/".join(parts[:2]) in LAYERS:
        return "/".join(parts[:2])
    return parts[0] if parts[0] in LAYERS else None


def below(module):
    """Every module the module may include, itself among them."""
    seen, todo = set(), [module]
    while todo:
        m = todo.pop()
        if m not in seen:
            seen.add(m)
            todo.extend(LAYERS[m])
    return seen


def check(src):
    problems = []
    for folder, _, files in sorted(os.walk(src)):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            own = module_of(rel)
            if own is None:
                problems.append(f"{rel}: the folder has no place in the layer table")
                continue
            allowed = below(own)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    quote, target = m.groups()
                    where = f"{rel}:{number}"
                    if quote == "<":
                        if own in PORTABLE and QT_HEADER.search(target):
                            problems.append(f"{where}: portable {own} includes the Qt header <{target}>")
                        elif own in PORTABLE and WINDOWS_HEADER.search(target):
                            problems.append(f"{where}: portable {own} includes the Windows header <{target}>")
                        continue
                    if "/" not in target:
                        continue  # a file beside it, or one generated into the build folder
                    theirs = module_of(target)
                    if theirs is None:
                        problems.append(f'{where}: "{target}" is in no module of the layer table')
                    elif theirs not in allowed:
                        problems.append(f'{where}: {own} includes "{target}" of {theirs}, which is not below it')
    return problems


def check_links(lines):
    """Problems of a link table: lines "target place linked-target...". """
    places, links = {}, {}
    for line in lines:
        words = line.split()
        if len(words) >= 2:
            places[words[0]] = words[1]
            links[words[0]] = words[2:]
    problems = []
    for target, linked in links.items():
        own = module_of(places[target])
        if own is None:
            problems.append(f"{target}: {places[target]} is in no module of the layer table")
            continue
        for other in linked:
            theirs = module_of(places.get(other, ""))
            if theirs is not None and theirs not in below(own):
                problems.append(f"{target} ({own}) links {other} of {theirs}, which is not below it")
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description="Checks that includes and links point down the layers.")
    parser.add_argument("src", nargs="?",
                        default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src"))
    parser.add_argument("--links", action="append", default=[], metavar="FILE")
    args = parser.parse_args(argv[1:])
    problems = check(args.src)
    for name in args.links:
        with open(name, encoding="utf-8") as f:
            problems += [f"{name}: {p}" for p in check_links(f.read().splitlines())]
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) or link(s) against the layers", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
