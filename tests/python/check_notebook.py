"""Checks tests/python/show.ipynb as executed headless (jupyter nbconvert
--execute): its output must hold imset.show's answer to +0,1|2 -0,1, the
words and the picture of the witness imset-query gives for it.

    check_notebook.py EXECUTED_NOTEBOOK IMSET_QUERY MODULE_HOME

MODULE_HOME is where the kernel must have found the module (the build
tree's python folder, or a virtual environment): the first code cell gives
the path it imported.
"""
import ast
import os
import html
import json
import subprocess
import sys
import xml.etree.ElementTree as ET

SVG = "{http://www.w3.org/2000/svg}"
QUERY = "+0,1|2 -0,1"


def fail(message):
    sys.exit("check_notebook: " + message)


def check_module_home(cells, home):
    results = [o for o in cells[0]["outputs"] if o["output_type"] == "execute_result"]
    if len(results) != 1:
        fail("the first cell gives no module path")
    imported = ast.literal_eval("".join(results[0]["data"]["text/plain"]))
    if not imported.startswith(os.path.realpath(home) + os.sep):
        fail(f"the kernel imported {imported}, not the module under {home}")


def main(notebook, imset_query, home):
    cells = [c for c in json.load(open(notebook, encoding="utf-8"))["cells"] if c["cell_type"] == "code"]
    check_module_home(cells, home)
    outputs = [o for o in cells[-1]["outputs"] if o["output_type"] == "execute_result"]
    if len(outputs) != 1:
        fail(f"expected one result of the last cell, found {[o['output_type'] for o in cells[-1]['outputs']]}")
    data = outputs[0]["data"]
    shown_html = "".join(data.get("text/html", []))
    program = subprocess.run([imset_query, "-q", "--json", "-e", QUERY], check=True, capture_output=True,
                             text=True).stdout
    answer = json.loads(program)
    words = subprocess.run([imset_query, "-q", "-e", QUERY], check=True, capture_output=True, text=True).stdout
    ray_line = words.splitlines()[3]
    if not ray_line.startswith("  ray: record ") or html.escape(ray_line.strip()) not in shown_html:
        fail(f"the displayed words lack imset-query's {ray_line.strip()!r}")
    start, end = shown_html.find("<svg"), shown_html.find("</svg>")
    if start < 0 or end < 0:
        fail("the displayed answer holds no SVG picture")
    root = ET.fromstring(shown_html[start:end + len("</svg>")])
    values = {int(g.get("data-mask")): g.find(f"{SVG}text[@class='value']").text
              for g in root.findall(f".//{SVG}g[@class='subset']")}
    expected = {mask: str(v) for mask, v in enumerate(answer["model"]["values"])}
    if values != expected:
        fail(f"the picture's values {values} are not the witness's {expected}")
    rings = {}
    for g in root.findall(f".//{SVG}g[@class='subset']"):
        for r in g.findall(f"{SVG}rect[@data-statement]"):
            rings.setdefault(r.get("data-statement"), set()).add(int(g.get("data-mask")))
    # 0,1|2 on 2, 02, 12, 012; 0,1 on the empty set, 0, 1, 01.
    if rings != {"0": {4, 5, 6, 7}, "1": {0, 1, 2, 3}}:
        fail(f"the rings are {rings}")
    print(f"{notebook}: the executed notebook shows {QUERY}'s words and its witness on {len(values)} subsets")


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3])
