// The Python module's docstrings, each starting with its signature in
// Python's words.
#pragma once

namespace imset::python {

// The module's docstring, set by PYBIND11_MODULE through m.doc(). Its thread claims match the
// bindings: each answering call releases the GIL around reading and answering. The rays are loaded
// under load_mutex the first time loaded_rays finds none.
inline constexpr const char* module_doc = R"(Conditional independence among random variables, answered exactly.

imset answers the questions imset-query answers, by function call: given
conditional-independence statements that hold ("+") and that fail ("-"),
does a structural model (a supermodular function) exist in which they do,
which statements do the "+" statements imply, a witness and the first
extreme ray that realises the question. Up to five variables the shipped
extreme rays answer; past five (up to 16) linear programming does, every
model checked in exact integers. The answers come from the same C++ core
as imset-query and equal its --json output.

A statement is written A,B|C in the compact form ("0,12|3", "0,1" for empty
C) or smoke _||_ tar, cancer | genes in the long form, or given as a tuple
(A, B) or (A, B, C) whose sides are names, indices or iterables of them.
Without variables= the variables are digits: 0 to 4, or up to the highest
digit a statement names (at most 9).

The extreme rays are loaded once per process, on first use, from the
shipped ray types (imset.load names another file). Calls may come from
several threads at once; answering runs without the GIL.

    >>> import imset
    >>> imset.implies("+0,1 +0,2|1", "0,2")
    True
)";

// The first line is the signature because the module turns off pybind11's generated signatures, so
// its defaults must be kept equal to the py::arg defaults. The prove binding gives its asker no
// ray index. A line without a relation is refused with ValueError before answering, and a
// copy_search that read_copy_search rejects raises ValueError beginning "copy_search: ".
inline constexpr const char* prove_doc =
    R"doc(prove(inequality, variables=None, time_limit=None, latex=False, copy_search=0, symmetric=None) -> dict

Answers whether a linear information inequality is Shannon-type: whether
it holds for every polymatroid (every entropy vector whose elementary forms
I(i;j|K) and H(i|rest) are nonnegative) that meets its constraints, as
imset-query answers such a line:

  imset.prove("I(0;1) <= H(0)")
  imset.prove("I(0;2) <= I(0;1) given 0 -> 1 -> 2")
  imset.prove("I(A;B) <= I(A;B|C) + I(A;B|D) + I(C;D)", variables="A B C D")

The dict has the members of imset-query --json's object for it: source,
line, query, variables, shannon (bool), certificates (for each direction
proved: sign, scale k, elementary [[form, z], ...], constraints [[i, mu],
...], the identity k*sign*E = sum z*form + sum mu*constraint), and when it
is not Shannon-type counterexample {"entropy": [2^N integers by subset
bitmask]}. "Not Shannon-type" does not mean false. latex: also "latex",
each proof as a LaTeX align block. Both the proofs and the counterexample
are checked exactly before they are returned.

Symmetry: a question the renamings of its variables map to itself is
solved over their orbits, and its proof written as orbit sums (JSON
"orbits" beside the expanded "elementary" forms, every form checked);
symmetric="012; 34" (or a line's "symmetric: 012; 34") asserts such groups
of interchangeable variables, refused with ValueError when the question
does not have them.

Beyond Shannon-type: an inequality written with copy steps ("... with copy
r of c over ab") is proved with copies of variables, and copy_search=STEPS
searches copy steps of single variables up to STEPS deep, as imset-query
--copy-search does. The dict then also has proved (bool), copies ([{"new",
"of", "over"}, ...]), each certificate's copy terms [[term, nu], ...],
variables extended by the copies, a search's figures under "search", and a
counterexample over the extended set ("not proved with these copies").

Raises ValueError with imset-query's message for a faulty inequality.
)doc";

inline constexpr const char* ask_doc =
    R"(ask(query, variables=None, implied=False, time_limit=None, rules="structural") -> dict

Answers one query: a line of signed statements, "+0,1|2 -0,1" or
"+smoke _||_ tar | genes -smoke _||_ tar". The string may hold a
"variables: smoke tar genes" line before the query, and comments after "#".

variables: the names of the variables, a list or a string of names
  separated by blanks or commas, at most 16; None for the digits.
implied: also give "beyond", the maximal statements the "+" statements
  imply beyond the given ones (imset-query --implied).
time_limit: seconds an answer may take. Answers on five variables take
  microseconds, so none comes near it; it must be positive or None.
  Past five variables an answer that needs longer raises ValueError.
rules: "structural" (every supermodular function), or "semigraphoid": by
  the semigraphoid rules alone (imset-query --rules semigraphoid), which
  derive less from four variables on. The dict then has rules
  ("semigraphoid") and semigraphoid (whether one exists in which the query
  holds) in place of structural, and no witness or ray.

The dict has the members of imset-query --json's object for the query,
with the same values: source ("<python>"), line (1), query, variables,
holds, fails, structural (whether a structural model exists), forced (the
"-" statements the "+" statements imply), implied (every elementary
statement they imply), witness (rays whose sum is a model: record,
renaming, values) and ray (the first single ray that realises the query,
or None).

Raises ValueError with imset-query's message for a faulty query, the
position given as "column N" (and "line L" for a string of several lines).
)";

// The binding always asks with structural rules and text output on. The third member stays None
// when the answer is an inequality or when witness_picture gives no picture.
inline constexpr const char* show_doc =
    R"(_show_parts(query, variables=None, implied=False, time_limit=None) -> tuple[dict, str, str | None]

The parts of imset.show's answer: ask's dict, imset-query's text of the
answer (with its "implied:" line when implied is true) and the witness
model drawn on the lattice of subsets as an SVG document, or None when no
structural model exists. Arguments as for ask.
)";

// The binding reads every query with the GIL released, passing each one's 1-based position to
// read_query as its line. It then answers them in blocks of 256, turning each block into dicts
// with the GIL held and Python's cyclic collector paused.
inline constexpr const char* ask_many_doc =
    R"(ask_many(queries, variables=None, implied=False, time_limit=None, rules="structural") -> list[dict]

Answers many queries, each a string as ask takes it, in one call: the rays
are loaded once and the GIL is released while answering. Every query is
read before any is answered; the first faulty one raises ValueError,
"query N: " before the message. Each dict is the one ask gives, its line
the query's position in the list, from 1.
)";

// The binding builds no JSON. It calls the asker's implies on a query of the premises and one "-"
// statement, in names chosen by answer_names from variable_count.
inline constexpr const char* implies_doc =
    R"(implies(premises, statement, variables=None, time_limit=None, rules="structural") -> bool

Whether the premises imply the statement: it holds in every structural
model in which they hold. premises is a string of "+" statements
("+0,1 +0,2|1") or an iterable of statements, each a string ("0,1") or a
tuple (A, B, C); statement is a string or a tuple. The same answer as
imset-query gives for "premises -statement": no structural model.
rules="semigraphoid" asks whether the semigraphoid rules derive it.

    >>> imset.implies("+0,1 +0,2|1", "0,2")
    True
    >>> imset.implies([("smoke", "tar")], ("smoke", "tar", "genes"),
    ...               variables=["smoke", "tar", "genes"])
    False
)";

// The binding builds the query from the premises with no "-" statements. Each found statement is
// written by statement_text in the names of the query's variables.
inline constexpr const char* closure_doc =
    R"(closure(premises, variables=None, time_limit=None, rules="structural") -> list[str]

The elementary statements the premises imply, given ones included, in the
query's names and the vector file's order: the "implied" member of ask's
answer. premises and rules as for implies.
)";

// The file is read with the GIL released and stored under rays_mutex. Calls that took the shared
// pointer earlier keep the old index alive. A failed load throws before the store, so the current
// rays stay in place.
inline constexpr const char* load_doc = R"(load(path) -> None

Answers from now on from this extreme-point file instead of the shipped
ray types (read by imset-check's rules; every record must be
supermodular). Calls already running finish with the rays they started
with. Raises ValueError if the file cannot be read or used.
)";

}  // namespace imset::python
