"""The witness pictures of imset-query --svg and imset.show against the
answers they draw: one node per subset (every subset up to six variables,
the ringed ones past six), its name and the model's value, each statement
ringed on C, AC, BC, ABC, and the model itself checked here, from the
definitions, to be a model of the query."""
import html
import json
import os
import random
import re
import subprocess
import xml.etree.ElementTree as ET
from itertools import combinations

import pytest

import imset
from test_imset import random_statement, text_of

IMSET_QUERY = os.environ["IMSET_QUERY"]
SVG = "{http://www.w3.org/2000/svg}"


def masks_of(text, names):
    """A, B, C of a compact statement "A,B|C" over one-character names."""
    sides, _, c = text.partition("|")
    a, b = sides.split(",")
    mask = lambda side: sum(1 << names.index(x) for x in side)
    return mask(a), mask(b), mask(c)


def product(values, a, b, k):
    """<m, u(a,b|K)> = m(abK) + m(K) - m(aK) - m(bK), from the definition."""
    return values[a | b | k] + values[k] - values[a | k] - values[b | k]


def parts(statement):
    a, b, c = statement
    bits = lambda m: [1 << i for i in range(32) if m >> i & 1]
    for x in bits(a):
        for y in bits(b):
            rest = [z for z in bits(a | b) if z not in (x, y)]
            for r in range(len(rest) + 1):
                for extra in combinations(rest, r):
                    yield x, y, c | sum(extra)


def check_model(answer):
    """The values are a model: supermodular, every "+" statement holds and every "-" one fails."""
    names, values = answer["variables"], [int(v) for v in answer["model"]["values"]]
    n = len(names)
    if n <= 6:
        for a, b in combinations([1 << i for i in range(n)], 2):
            others = [1 << i for i in range(n) if not (1 << i) & (a | b)]
            for r in range(len(others) + 1):
                for k in combinations(others, r):
                    assert product(values, a, b, sum(k)) >= 0
    for text in answer["holds"]:
        assert all(product(values, *p) == 0 for p in parts(masks_of(text, names)))
    for text in answer["fails"]:
        assert any(product(values, *p) > 0 for p in parts(masks_of(text, names)))


def subset_name(mask, names):
    return "".join(x for i, x in enumerate(names) if mask >> i & 1) or "\u2205"


def check_picture(svg, answer):
    """The picture draws exactly this answer's model and statements."""
    names, values = answer["variables"], [str(v) for v in answer["model"]["values"]]
    statements = [(t, True) for t in answer["holds"]] + [(t, False) for t in answer["fails"]]
    ringed = [{c, a | c, b | c, a | b | c} for a, b, c in (masks_of(t, names) for t, _ in statements)]
    n = len(names)
    expected = set(range(1 << n)) if n <= 6 else set().union(*ringed)
    root = ET.fromstring(svg)
    nodes = root.findall(f".//{SVG}g[@class='subset']")
    by_mask = {int(g.get("data-mask")): g for g in nodes}
    assert len(nodes) == len(by_mask) and set(by_mask) == expected, "one node per subset drawn"
    for mask, g in by_mask.items():
        texts = {t.get("class"): t.text for t in g.findall(f"{SVG}text")}
        assert texts == {"name": subset_name(mask, names), "value": values[mask]}
        assert g.get("data-value") == values[mask]
    for k, (statement, holds) in enumerate(statements):
        rings = {m for m, g in by_mask.items() for r in g.findall(f"{SVG}rect")
                 if r.get("data-statement") == str(k) and r.get("class") == "mark " + ("holds" if holds else "fails")}
        assert rings == ringed[k], f"statement {k + 1}, {statement}, ringed on C, AC, BC, ABC"
    if n <= 6:
        assert len(root.findall(f".//{SVG}line")) == n << (n - 1), "an edge per subset and added element"
    legend = [t.text for t in root.findall(f".//{SVG}text[@class='legend-entry']")]
    assert [re.sub(r", on .*", "", w) for w in legend] == \
        [f"{k + 1}. {'holds (solid)' if h else 'fails (dashed)'}: {s}" for k, (s, h) in enumerate(statements)]
    check_model(answer)


def picture_queries(seed, count):
    """Query lines over 2 to 7 one-character names (seven by linear programming), digits or letters."""
    rng = random.Random(seed)
    queries = []
    for _ in range(count):
        n = rng.choice([2, 3, 4, 5, 5, 6, 7])
        names = rng.sample("abcdefgh", n) if rng.random() < 0.3 else [str(i) for i in range(n)]
        asked = {}
        for _ in range(rng.randint(1, 3)):
            a, b, c = random_statement(rng, n)
            asked.setdefault((frozenset([frozenset(a), frozenset(b)]), frozenset(c)), rng.choice("++-") + text_of((a, b, c), names))
        line = " ".join(asked.values())
        declaration = "variables: " + " ".join(names) if names[0] != "0" else None
        queries.append((declaration, line))
    return queries


QUERIES = picture_queries(20261213, 60)


def test_program_pictures_draw_their_answers(tmp_path):
    # Digits first: a declaration holds to the end of the file.
    lines = [line for declaration, line in QUERIES if not declaration]
    lines += [text for query in QUERIES if query[0] for text in query]
    (tmp_path / "queries.txt").write_text("\n".join(lines) + "\n")
    folder = tmp_path / "pictures"
    out = subprocess.run([IMSET_QUERY, "-q", "--json", "--svg", str(folder), str(tmp_path / "queries.txt")],
                         check=True, capture_output=True, text=True).stdout
    answers = [json.loads(text) for text in out.splitlines()]
    drawn = 0
    for k, answer in enumerate(answers, 1):
        file = folder / f"query-{k}.svg"
        assert file.exists() == answer["structural"], f"a picture for answer {k} exactly when it has a witness"
        if answer["structural"]:
            check_picture(file.read_text(encoding="utf-8"), answer)
            drawn += 1
    # Both kinds, and pictures past six variables, are among them.
    assert 0 < drawn < len(answers)
    assert any(len(a["variables"]) == 7 and a["structural"] for a in answers)


def test_show_draws_ask_s_answer_as_the_program_does(tmp_path):
    for declaration, line in QUERIES[:30]:
        text = declaration + "\n" + line if declaration else line
        shown = imset.show(text)
        assert shown.json == imset.ask(text)
        if not shown.json["structural"]:
            assert shown.svg is None and "no structural model" in shown._repr_html_().lower()
            continue
        check_picture(shown.svg, shown.json)
        assert shown.svg in shown._repr_html_() and html.escape(shown.text) in shown._repr_html_()
        # The program's picture of the same query is the same but for its title.
        (tmp_path / "q.txt").write_text(text + "\n")
        subprocess.run([IMSET_QUERY, "-q", "--svg", str(tmp_path), str(tmp_path / "q.txt")], check=True,
                       capture_output=True)
        untitled = lambda svg: re.sub(r"<title>Witness model for [^<]*</title>", "", svg, count=1)
        assert untitled((tmp_path / "query-1.svg").read_text(encoding="utf-8")) == untitled(shown.svg)


def test_show_s_words_are_the_program_s():
    shown = imset.show("+0,1|2 -0,1", implied=True)
    program = subprocess.run([IMSET_QUERY, "-q", "--implied", "-e", "+0,1|2 -0,1"], check=True,
                             capture_output=True, text=True).stdout
    assert shown.text.split("\n", 1)[1] == program.split("\n", 1)[1].rsplit("\n", 2)[0] + "\n"
    assert repr(shown) == shown.text.rstrip("\n")


def test_a_picture_rings_what_it_is_told():
    # Named variables of several letters are separated by commas in the picture.
    names = ["smoke", "tar", "cancer"]
    shown = imset.show("+smoke _||_ tar | cancer -smoke _||_ tar", variables=names)
    root = ET.fromstring(shown.svg)
    nodes = {int(g.get("data-mask")): g for g in root.findall(f".//{SVG}g[@class='subset']")}
    assert {m: g.find(f"{SVG}text[@class='name']").text for m, g in nodes.items()}[7] == "smoke, tar, cancer"
    ring = lambda k: {m for m, g in nodes.items() for r in g.findall(f"{SVG}rect") if r.get("data-statement") == k}
    assert ring("0") == {4, 5, 6, 7} and ring("1") == {0, 1, 2, 3}


@pytest.mark.parametrize("query", ["+0,1 -0,a", "+0,1|2|3"])
def test_show_raises_as_ask_does(query):
    with pytest.raises(ValueError) as asked:
        imset.ask(query)
    with pytest.raises(ValueError) as shown:
        imset.show(query)
    assert str(shown.value) == str(asked.value)

