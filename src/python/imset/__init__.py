# The package imset: the compiled module imset._imset's functions, its
# docstring and version, under the package's name, and show's answer. The
# package (rather than a lone extension module) carries the type stubs,
# py.typed and, in a wheel, the shipped ray types.
import html

# Every public function of the module, whatever the module adds.
from imset import _imset
from imset._imset import *  # noqa: F401,F403
from imset._imset import __doc__, __version__, _show_parts  # noqa: F401

__all__ = sorted([name for name in dir(_imset) if not name.startswith("_")] + ["Shown", "show"])


class Shown:
    """One answer to show: .json is ask's dict, .text imset-query's words for
    it, .svg the witness model on the lattice of subsets (an SVG document, or
    None when no structural model exists). A notebook displays the words and
    the picture."""

    __slots__ = ("json", "text", "svg")

    def __init__(self, json, text, svg):
        self.json = json
        self.text = text
        self.svg = svg

    def _repr_html_(self):
        words = "<pre>" + html.escape(self.text) + "</pre>"
        if self.svg is None:
            return words + "<p>No structural model exists, so there is no witness to draw.</p>"
        return words + self.svg

    def __repr__(self):
        return self.text.rstrip("\n")


def show(query, **options):
    """show(query, variables=None, implied=False, time_limit=None) -> Shown

    Answers one query as ask does (the same arguments) and returns it to be
    looked at: in a notebook, imset-query's words for the answer and the
    witness model drawn on the lattice of subsets, each statement asked about
    ringed on its sets C, AC, BC, ABC (solid: asked to hold; dashed: to fail).
    Up to six variables every subset is drawn, past six only the ringed ones.
    .json is ask's dict, .text the words, .svg the picture's SVG text (None
    without a structural model).

        >>> shown = imset.show("+0,1 -0,1|2")
        >>> shown.json["structural"], shown.svg.startswith("<svg")
        (True, True)
    """
    return Shown(*_show_parts(query, **options))
