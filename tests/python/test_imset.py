"""The module against the built imset-query: the same answers, the same
messages, from threads as from one."""
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import sys

import pytest

import imset

IMSET_QUERY = os.environ["IMSET_QUERY"]
NAMES = ["smoke", "tar", "cancer", "genes", "age", "x", "y", "z", "u", "v"]


def random_statement(rng, n):
    elements = list(range(n))
    rng.shuffle(elements)
    a_size = rng.randint(1, n - 1)
    b_size = rng.randint(1, n - a_size)
    c_size = rng.randint(0, n - a_size - b_size)
    a = elements[:a_size]
    b = elements[a_size:a_size + b_size]
    c = elements[a_size + b_size:a_size + b_size + c_size]
    return a, b, c


def text_of(statement, names):
    a, b, c = statement
    if all(len(x) == 1 for x in names):
        side = lambda s: "".join(names[i] for i in s)
        return side(a) + "," + side(b) + ("|" + side(c) if c or len(a) > 2 else "")
    side = lambda s: ", ".join(names[i] for i in s) if len(s) < 2 or len(a) % 2 else "{" + ", ".join(names[i] for i in s) + "}"
    return side(a) + " _||_ " + side(b) + (" | " + side(c) if c else "")


def random_queries(seed, count):
    """(declaration or None, query line) pairs: digits, one-letter and long names, two to six variables
    (six answered by linear programming, the others by the rays)."""
    rng = random.Random(seed)
    queries = []
    for _ in range(count):
        kind = rng.choice(["digits", "letters", "long", "six"])
        n = {"digits": 5, "six": 6}.get(kind) or rng.randint(2, 5)
        names = {"digits": [str(i) for i in range(5)], "six": [str(i) for i in range(6)],
                 "letters": rng.sample("abcdefgh", n), "long": rng.sample(NAMES, n)}[kind]
        asked = {}
        for _ in range(rng.randint(1, 4)):
            s = random_statement(rng, n)
            asked.setdefault((frozenset([frozenset(s[0]), frozenset(s[1])]), frozenset(s[2])),
                             (rng.choice("++-"), s))
        line = " ".join(sign + text_of(s, names) for sign, s in asked.values())
        queries.append((None if kind in ("digits", "six") else "variables: " + " ".join(names), line))
    return queries


def program_answers(queries, tmp_path, flags=()):
    """imset-query --json on one file of the queries, digits first: a declaration holds to the end of the file."""
    order = sorted(range(len(queries)), key=lambda i: queries[i][0] is not None)
    lines = []
    for i in order:
        declaration, line = queries[i]
        if declaration:
            lines.append(declaration)
        lines.append(line)
    path = tmp_path / "queries.txt"
    path.write_text("\n".join(lines) + "\n")
    out = subprocess.run([IMSET_QUERY, "-q", "--json", *flags, str(path)], check=True, capture_output=True,
                         text=True).stdout
    answers = [None] * len(queries)
    for i, text in zip(order, out.splitlines()):
        answers[i] = json.loads(text)
    return answers


def without_place(answer):
    return {k: v for k, v in answer.items() if k not in ("source", "line")}


def as_string(query):
    declaration, line = query
    return declaration + "\n" + line if declaration else line


QUERIES = random_queries(20240607, 300)


def test_answers_equal_the_programs(tmp_path):
    expected = program_answers(QUERIES, tmp_path)
    got = imset.ask_many([as_string(q) for q in QUERIES])
    assert [without_place(a) for a in got] == [without_place(a) for a in expected]
    assert [a["line"] for a in got[:3]] == [1, 2, 3] and got[0]["source"] == "<python>"
    # Both outcomes occur, so the comparison says something about each.
    assert {a["structural"] for a in got} == {True, False}


def test_implied_beyond_equals_the_programs(tmp_path):
    # One request behind both: ask(implied=True) and imset-query --json --implied write "beyond" alike.
    expected = program_answers(QUERIES[:120], tmp_path, ["--implied"])
    got = imset.ask_many([as_string(q) for q in QUERIES[:120]], implied=True)
    assert [without_place(a) for a in got] == [without_place(a) for a in expected]
    assert any(a["beyond"] for a in got) and all("beyond" in a for a in got)


def test_missing_ray_types_said_as_the_program_says_them(tmp_path):
    # The module and imset-query copied where no shipped types are to be found: the same message, and
    # ValueError for the program's status 2.
    package = tmp_path / "imset"
    shutil.copytree(os.path.dirname(imset.__file__), package, ignore=shutil.ignore_patterns("data", "__pycache__"))
    program = tmp_path / "bin" / "imset-query"
    program.parent.mkdir()
    shutil.copy(IMSET_QUERY, program)
    run = subprocess.run([str(program), "-q", "-e", "+0,1 -0,2"], capture_output=True, text=True)
    assert run.returncode == 2 and run.stdout == ""
    said = run.stderr.removeprefix("imset-query: ").rstrip("\n")
    assert "ray types" in said
    check = subprocess.run(
        [sys.executable, "-c", "import imset\ntry:\n imset.ask('+0,1 -0,2')\nexcept ValueError as e:\n print(e)"],
        cwd=tmp_path, env={**os.environ, "PYTHONPATH": str(tmp_path)}, capture_output=True, text=True)
    assert check.stdout.rstrip("\n") == said, check.stderr


def test_variables_argument_is_a_declaration():
    for declaration, line in QUERIES[:60]:
        if declaration:
            names = declaration.split()[1:]
            assert imset.ask(line, variables=names) == imset.ask(as_string((declaration, line)))
            assert imset.ask(line, variables=" ".join(names)) == imset.ask(line, variables=names)


def test_tuples_equal_strings():
    rng = random.Random(7)
    for _ in range(200):
        n = rng.randint(2, 5)
        names = rng.sample(NAMES, n) if rng.random() < 0.5 else None
        shown = names or [str(i) for i in range(5)]
        premises = [random_statement(rng, n) for _ in range(rng.randint(0, 3))]
        statement = random_statement(rng, n)
        # Sides as lists of names or indices, a lone element as itself, C sometimes left out.
        as_tuple = lambda s: tuple(side[0] if len(side) == 1 and rng.random() < 0.5 else
                                   [shown[i] if rng.random() < 0.5 else i for i in side]
                                   for side in (s if s[2] or rng.random() < 0.5 else s[:2]))
        line = " ".join("+" + text_of(p, shown) for p in premises)
        tuples = [as_tuple(p) for p in premises]
        assert imset.closure(tuples, variables=names) == imset.closure(line, variables=names)
        assert imset.implies(tuples, as_tuple(statement), variables=names) == \
            imset.implies(line, text_of(statement, shown), variables=names)


def test_implies_and_closure_agree_with_ask():
    # Contraction, then decomposition.
    assert imset.implies("+0,1 +0,2|1", "0,2")
    assert not imset.implies("+0,1|2 +0,2|1", "0,1")
    for declaration, line in QUERIES[:100]:
        answer = imset.ask(as_string((declaration, line)))
        names = declaration.split()[1:] if declaration else None
        premises = " ".join("+" + s for s in answer["holds"])
        assert imset.closure(premises, variables=names) == answer["implied"]
        for s in answer["fails"]:
            assert imset.implies(premises, s, variables=names) == (s in answer["forced"])


FAULTS = [
    "+0,y",
    "+0,1 x",
    "+0,0|1",
    "+0,1|0",
    "+0,1 -1,0",
    "variables: a b c d e f g h i j k l m n o p q",
    "variables: a a",
    "variables: smoke tar\n+smoke _||_ tar | cancer",
    "variables: smoke tar\n+smoke _||_ tar, smok",
    "+smoke _||_",
    "+0,1|2 +,1",
]


@pytest.mark.parametrize("query", FAULTS)
def test_faults_raise_the_programs_message(query):
    # The program's message, "-e 1:COLUMN: " or "<stdin>:LINE:COLUMN: " before it.
    run = subprocess.run([IMSET_QUERY, "-q"], input=query + "\n", capture_output=True, text=True)
    assert run.returncode == 2
    first = run.stderr.splitlines()[0]
    place, message = first.split(": ", 2)[1:]
    line, column = place.split(":")[1:]
    with pytest.raises(ValueError) as raised:
        imset.ask(query)
    where = ("line " + line + ", " if "\n" in query else "") + "column " + column
    assert str(raised.value) == where + ": " + message


def test_other_faults():
    with pytest.raises(ValueError, match="^variables: at most 16 variables can be declared$"):
        imset.ask("+a,b", variables="a b c d e f g h i j k l m n o p q")
    with pytest.raises(ValueError, match="^query 2: column 4: unknown variable 'y'"):
        imset.ask_many(["+0,1", "+0,y"])
    with pytest.raises(ValueError, match="no statement"):
        imset.ask("# nothing")
    with pytest.raises(ValueError, match="^premises are \\+ statements"):
        imset.implies("+0,1 -0,2", "0,2")
    with pytest.raises(ValueError, match="^no variable number 10"):
        imset.implies([(0, 10)], (0, 1))
    # Past five variables the LP engine answers: contraction over six.
    assert imset.implies([(0, 5), (0, 2, 5)], (0, 2))
    assert not imset.implies([(0, 5, 2)], (0, 5))
    with pytest.raises(ValueError, match="cannot"):
        imset.load("/nonexistent/rays.txt")
    with pytest.raises(ValueError, match="time_limit"):
        imset.ask("+0,1", time_limit=0)
    # Past five variables a question that needs longer than its limit.
    with pytest.raises(TimeoutError, match="time limit"):
        imset.ask("+0,1 +2,3|45 -0,1|23456789", time_limit=1e-9)


def test_threads_give_the_same_answers():
    strings = [as_string(q) for q in QUERIES]
    alone = imset.ask_many(strings)
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        singly = list(pool.map(imset.ask, strings))
        in_parts = [a for part in pool.map(imset.ask_many, [strings[i::4] for i in range(4)]) for a in part]
    assert [without_place(a) for a in singly] == [without_place(a) for a in alone]
    assert sorted(json.dumps(without_place(a)) for a in in_parts) == sorted(json.dumps(without_place(a)) for a in alone)


def random_inequalities(seed, count):
    """Seeded random information inequalities over 2 to 5 digits, some with a constraint."""
    rng = random.Random(seed)
    lines = []
    for _ in range(count):
        n = rng.randint(2, 5)
        terms = []
        for _ in range(rng.randint(1, 3)):
            x, y, z = set(), set(), set()
            while not x or not y:
                x, y, z = set(), set(), set()
                for v in range(n):
                    [x, y, z, set()][rng.randrange(4)].add(str(v))
            coefficient = rng.choice(["", "2", "1/2 ", "3*"])
            if rng.random() < 0.5:
                terms.append(coefficient + "I(" + "".join(sorted(x)) + ";" + "".join(sorted(y)) +
                             ("|" + "".join(sorted(z)) if z else "") + ")")
            else:
                terms.append(coefficient + "H(" + "".join(sorted(x)) + ("|" + "".join(sorted(y)) if y else "") + ")")
        line = " + ".join(terms) + rng.choice([" >= ", " <= ", " = "]) + rng.choice(["0", "H(0)", "I(0;1)"])
        if rng.random() < 0.3:
            line += " given 0,1|" + "".join(str(v) for v in range(2, n))
        lines.append(line)
    return lines


def test_prove_equals_the_programs_answers(tmp_path):
    lines = random_inequalities(1998, 80)
    path = tmp_path / "inequalities.txt"
    path.write_text("\n".join(lines) + "\n")
    out = subprocess.run([IMSET_QUERY, "--json", str(path)], check=True, capture_output=True, text=True).stdout
    expected = [json.loads(text) for text in out.splitlines()]
    got = [imset.prove(line) for line in lines]
    assert [without_place(a) for a in got] == [without_place(a) for a in expected]
    # ask answers an inequality as prove does.
    assert without_place(imset.ask(lines[0])) == without_place(got[0])
    assert {a["shannon"] for a in got} == {True, False}


def test_prove_faults():
    run = subprocess.run([IMSET_QUERY, "-q"], input="I(0;1) <= H(0) + 2\n", capture_output=True, text=True)
    assert run.returncode == 2
    message = run.stderr.splitlines()[0].split(": ", 2)[2]
    with pytest.raises(ValueError) as raised:
        imset.prove("I(0;1) <= H(0) + 2")
    assert str(raised.value) == "column 18: " + message
    with pytest.raises(ValueError, match="not an information inequality"):
        imset.prove("+0,1|2 -0,1")
    assert imset.prove("I(A;B) <= H(A)", variables="A B", latex=True)["latex"][0].startswith("\\begin{align*}")


def test_copies_and_the_copy_search_as_the_program_gives_them(tmp_path):
    zhang_yeung = "I(a;b) <= 2I(a;b|c) + I(a;b|d) + I(c;d) + I(a;c|b) + I(b;c|a)"
    dfz = "2I(a;b) <= 4I(a;b|c) + 3I(a;b|d) + 2I(c;d) + 2I(a;c|b) + I(b;c|a) + I(a;d|b)"
    written = [zhang_yeung + " with copy r of c over ab", dfz + " with copy r of c over ab"]
    path = tmp_path / "copies.txt"
    path.write_text("variables: a b c d\n" + "\n".join(written) + "\n")
    program = lambda *options: [json.loads(text) for text in subprocess.run(
        [IMSET_QUERY, "--json", *options, str(path)], check=True, capture_output=True, text=True).stdout.splitlines()]
    got = [imset.prove(line, variables="a b c d") for line in written]
    assert [without_place(a) for a in got] == [without_place(a) for a in program()]
    assert [a["proved"] for a in got] == [True, False]
    path.write_text("variables: a b c d\n" + dfz + "\n")
    searched = imset.prove(dfz, variables="a b c d", copy_search=2)
    assert without_place(searched) == without_place(program("--copy-search", "2")[0])
    assert searched["proved"] and len(searched["copies"]) == 2
    with pytest.raises(ValueError, match="copy_search"):
        imset.prove(dfz, variables="a b c d", copy_search=9)


def test_semigraphoid_rules_as_the_program_gives_them(tmp_path):
    queries = ["+0,1 +0,2|1 -0,2", "+0,1|23 +2,3|0 +2,3|1 +0,1 -2,3", "+0,1 -0,1|2 -2,3", "+0,12|3 +1,2 -0,2|13"]
    path = tmp_path / "queries.txt"
    path.write_text("\n".join(queries) + "\n")
    out = subprocess.run([IMSET_QUERY, "-q", "--json", "--rules", "semigraphoid", str(path)], check=True,
                         capture_output=True, text=True).stdout.splitlines()
    assert len(out) == len(queries)
    for line, text in zip(queries, out):
        expected = json.loads(text)
        expected["source"], expected["line"] = "<python>", 1
        assert imset.ask(line, rules="semigraphoid") == expected
        premises = " ".join("+" + s for s in expected["holds"])
        assert imset.closure(premises, rules="semigraphoid") == expected["implied"]
        for s in expected["fails"]:
            assert imset.implies(premises, s, rules="semigraphoid") == (s in expected["forced"])
    # Studený's four statements imply 2,3 structurally, not by the rules.
    assert imset.implies("+0,1|23 +2,3|0 +2,3|1 +0,1", "2,3")
    assert not imset.implies("+0,1|23 +2,3|0 +2,3|1 +0,1", "2,3", rules="semigraphoid")
    with pytest.raises(ValueError, match="rules must be"):
        imset.ask("+0,1", rules="graphoid")
