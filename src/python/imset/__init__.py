# The package imset: the compiled module imset._imset's functions, its
# docstring and version, under the package's name. The package (rather than
# a lone extension module) carries the type stubs, py.typed and, in a
# wheel, the shipped ray types.
from imset._imset import __doc__, __version__, ask, ask_many, closure, implies, load  # noqa: F401

__all__ = ["ask", "ask_many", "closure", "implies", "load"]
