"""The layers point only down: a library folder of src/ includes only its own
headers and those of the folders below it; a program's or binding's folder
includes no other program's. Prints each include that points up, and exits
1 if there is one.

    check-layers.py SRC_DIR [FOLDER:INCLUDED ...]

With FOLDER:INCLUDED arguments, the check is run as if FOLDER included a
header of INCLUDED too (for the test that shows an upward include is caught).
"""
import os
import re
import sys

# Bottom first; a folder may include those before it in this list.
LAYERS = ["status", "tables", "ci", "rules", "text", "input", "language", "search", "rays",
          "lp", "trust", "seeds", "implication", "inequality", "models", "core", "writers", "request",
          "command_line"]
FRONT_ENDS = ["imset-check", "imset-query", "imset-rays", "imset-models", "python", "web"]


def allowed(folder, included):
    if folder == included:
        return True
    if folder in FRONT_ENDS:
        return included in LAYERS
    if folder not in LAYERS or included not in LAYERS:
        return False
    return LAYERS.index(included) < LAYERS.index(folder)


def includes(src):
    pattern = re.compile(r'#include "([a-z-]+)/')
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if name.endswith((".h", ".cpp")):
                with open(os.path.join(path, name), encoding="utf-8") as f:
                    for number, line in enumerate(f, 1):
                        m = pattern.match(line)
                        if m:
                            yield folder, f"{folder}/{name}:{number}", m.group(1)


def main(src, extra):
    found = list(includes(src)) + [(f, f"{f}/(added)", i) for f, i in (e.split(":") for e in extra)]
    folders = {folder for folder, _, _ in found}
    unknown = sorted(folders - set(LAYERS) - set(FRONT_ENDS))
    upward = [f"{place}: includes {included}/, which is not below {folder}/"
              for folder, place, included in found if not allowed(folder, included)]
    for line in [f"{u}/: a folder the layer list does not name" for u in unknown] + upward:
        print(line)
    if unknown or upward:
        sys.exit(1)
    print(f"{len(found)} includes of {len(folders)} folders, none pointing up")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
