#!/usr/bin/env python3
"""Times the web page in headless Chromium against a built folder.

    /usr/bin/python3 bench/web_bench.py BUILD_WEB_DIR [--queries 10000] [--runs 3] [--seed 1]
        [--closures 20] [--inequalities 10] [--imset-query build/dev/imset-query]
        [--reference OLD_BUILD_WEB_DIR]

Goals: a link with +0,1|2 -0,1 answered within 1.0 s of opening it with an
empty cache; at least 14,650 queries/s (the page before the LP engine came
to it) for a pasted batch of random five-variable queries, from the click
to the answers on the page; random closures of 12 premises over eight
variables (the LP engine) in the page at most 3 times native imset-query
--implied on the same queries, timed in the same run, and so random
information inequalities over eight variables, half of them Shannon-type
(a proof by an LP), half most often not (a counterexample); at most 600 KB for
the folder's files gzip-compressed (-9, each file). Medians of the runs,
each load in a fresh browser. --reference times another build of the page
(such as the one before a change) on the same batch in the same run, in
turn with this one, since the machines here are shared.
"""
import argparse
import gzip
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, HERE)
from browser_test import serve, start_browser, wait_for  # noqa: E402
from python_bench import random_query  # noqa: E402


def last_timing(driver):
    return driver.execute_script("const t = window.imsetPage.timings; return t.length ? t[t.length - 1] : null")


def load_ms(url):
    """From navigation to the linked query's answer on the page, cache empty."""
    driver = start_browser()
    try:
        driver.get(url + "#q=" + urllib.parse.quote("+0,1|2 -0,1", safe=""))
        wait_for(driver, lambda d: last_timing(d) is not None, "the linked answer")
        return last_timing(driver)["shownAt"]
    finally:
        driver.quit()


def batch_ms(driver, text, count):
    """A pasted batch: click to answers laid out, and the module's part of it."""
    before = driver.execute_script("return window.imsetPage.timings.length")
    driver.execute_script("document.getElementById('query').value = arguments[0];"
                          "document.getElementById('ask').click();", text)
    wait_for(driver, lambda d: d.execute_script("return window.imsetPage.timings.length") > before, "the batch")
    wait_for(driver, lambda d: "paintedMs" in last_timing(d), "the batch painted")
    timing = last_timing(driver)
    if timing["queries"] != count:
        sys.exit(f"{timing['queries']} of {count} queries answered: {driver.find_element('id', 'answer').text[:500]}")
    return timing


def random_closure(rng, n=8, premises=12):
    """A query of `premises` random "+" statements over n variables: its closure is what is asked."""
    statements = []
    while len(statements) < premises:
        sides = ([], [], [], [], [])
        for e in range(n):
            sides[rng.randrange(5)].append(str(e))
        a, b, c = ("".join(side) for side in sides[:3])
        if a and b:
            statements.append(f"+{a},{b}" + (f"|{c}" if c else ""))
    return " ".join(statements)


def random_inequality(rng, n=8, factor=0):
    """Σ c·I(X;Y|Z) >= factor·I(...) over n variables, every variable named: Shannon-type
    with factor 0 (a proof by an LP), most often not with a larger factor (a counterexample)."""

    def term():
        while True:
            sides = ([], [], [])
            for e in range(n):
                place = rng.randrange(4)
                if place < 3:
                    sides[place].append(str(e))
            x, y, z = ("".join(side) for side in sides)
            if x and y:
                return f"I({x};{y}" + (f"|{z})" if z else ")")

    text = " + ".join(f"{rng.randint(1, 3)} {term()}" for _ in range(5))
    text += f" + 0 H({''.join(map(str, range(n)))}) >= "
    return text + (f"{factor} {term()}" if factor else "0")


def native_ms(program, text):
    """imset-query --implied on `text` as a file: wall time of the whole run."""
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as file:
        file.write(text)
        file.flush()
        start = time.perf_counter()
        run = subprocess.run([program, "-q", "--implied", file.name], capture_output=True, text=True)
        elapsed = (time.perf_counter() - start) * 1000
    if run.returncode != 0:
        sys.exit(f"imset-query failed: {run.stderr[:500]}")
    return elapsed


def page_and_native(driver, program, text, count, runs):
    """The page and the program in turn on the same queries, so that both see the same load on the machine."""
    page, native = [], []
    for _ in range(runs):
        page.append(batch_ms(driver, text, count))
        native.append(native_ms(program, text))
    return page, native


def met(ok):
    return "met" if ok else "NOT met"


def against_native(what, native_what, page_runs, native_runs):
    """Three rows of the table: the page's median, the program's, and their ratio against the goal of 3×."""
    page = statistics.median(t["shownMs"] for t in page_runs)
    native = statistics.median(native_runs)
    ratio = page / native
    print(f"| {what}, click to answers laid out | {page:,.0f} ms | - |")
    print(f"| the same, {native_what} (whole run) | {native:,.0f} ms | - |")
    print(f"| the page against native | {ratio:.2f}× | at most 3×: {met(ratio <= 3)} |")


def reference_batches(folder, text, args):
    """The same batch in another build of the page, served on its own."""
    server, url = serve(folder)
    driver = start_browser()
    try:
        driver.get(url)
        batch_ms(driver, "+0,1", 1)
        return [batch_ms(driver, text, args.queries) for _ in range(args.runs)]
    finally:
        driver.quit()
        server.shutdown()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder")
    parser.add_argument("--queries", type=int, default=10_000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--closures", type=int, default=20)
    parser.add_argument("--inequalities", type=int, default=10)
    parser.add_argument("--imset-query", default=os.path.join(HERE, "..", "build", "dev", "imset-query"))
    parser.add_argument("--reference", help="another built page folder to time on the same batch")
    args = parser.parse_args()

    sizes = []
    for name in sorted(os.listdir(args.folder)):
        path = os.path.join(args.folder, name)
        if os.path.isfile(path):
            data = open(path, "rb").read()
            sizes.append((name, len(data), len(gzip.compress(data, 9))))

    server, url = serve(args.folder)
    try:
        loads = [load_ms(url) for _ in range(args.runs)]
        rng = random.Random(args.seed)
        text = "\n".join(random_query(rng) for _ in range(args.queries)) + "\n"
        closures = "\n".join(random_closure(rng) for _ in range(args.closures)) + "\n"
        inequalities = "\n".join(random_inequality(rng, factor=6 * (k % 2)) for k in range(args.inequalities)) + "\n"
        driver = start_browser()
        try:
            driver.get(url)
            batch_ms(driver, "+0,1", 1)  # waits for the module to be ready
            batches = [batch_ms(driver, text, args.queries) for _ in range(args.runs)]
            closure_runs = page_and_native(driver, args.imset_query, closures, args.closures, args.runs)
            inequality_runs = page_and_native(driver, args.imset_query, inequalities, args.inequalities, args.runs)
            native_batch = statistics.median(native_ms(args.imset_query, text) for _ in range(args.runs))
        finally:
            driver.quit()
        reference = reference_batches(args.reference, text, args) if args.reference else None
    finally:
        server.shutdown()

    load = statistics.median(loads)
    module = statistics.median(t["workerMs"] for t in batches)
    shown = statistics.median(t["shownMs"] for t in batches)
    painted = statistics.median(t["paintedMs"] for t in batches)
    rate = args.queries / (shown / 1000)
    total = sum(z for _, _, z in sizes)
    print("| measure | value | goal |")
    print("| --- | ---: | --- |")
    print(f"| link with +0,1\\|2 -0,1 opened to its answer shown, empty cache | {load:,.0f} ms | at most 1,000 ms: "
          f"{met(load <= 1000)} |")
    print(f"| {args.queries:,} random queries, the module's ask in the worker | {module:,.0f} ms | - |")
    print(f"| the same, click to answers laid out | {shown:,.0f} ms ({rate:,.0f} queries/s) | at least 14,650 "
          f"queries/s: {met(rate >= 14_650)} |")
    print(f"| the same, click to answers painted | {painted:,.0f} ms | - |")
    print(f"| the same, native imset-query --implied (whole run) | {native_batch:,.0f} ms | - |")
    if reference:
        old = statistics.median(t["shownMs"] for t in reference)
        print(f"| the same in the reference page, click to answers laid out | {old:,.0f} ms "
              f"({args.queries / (old / 1000):,.0f} queries/s) | this page no slower: {met(shown <= old * 1.05)} |")
    against_native(f"{args.closures} random 12-premise closures over 8 variables",
                   "native imset-query --implied", *closure_runs)
    against_native(f"{args.inequalities} random inequalities over 8 variables (half of them Shannon-type)",
                   "native imset-query", *inequality_runs)
    print(f"| the folder, each file gzip -9 | {total / 1000:,.1f} KB | at most 600 KB: {met(total <= 600_000)} |")
    print()
    print("| file | bytes | gzip -9 |")
    print("| --- | ---: | ---: |")
    for name, raw, zipped in sizes:
        print(f"| {name} | {raw:,} | {zipped:,} |")


if __name__ == "__main__":
    main()
