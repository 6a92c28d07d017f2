# Types of the module imset: the functions of imset._imset, re-exported.
from collections.abc import Iterable
from typing import Any, Union

__version__: str

Names = Union[str, Iterable[str], None]
Side = Union[str, int, Iterable[Union[str, int]]]
Statement = Union[str, tuple[Side, Side], tuple[Side, Side, Side]]
Premises = Union[str, Iterable[Statement]]

def ask(query: str, variables: Names = ..., implied: bool = ..., time_limit: float | None = ...) -> dict[str, Any]: ...
def ask_many(
    queries: Iterable[str], variables: Names = ..., implied: bool = ..., time_limit: float | None = ...
) -> list[dict[str, Any]]: ...
def implies(premises: Premises, statement: Statement, variables: Names = ..., time_limit: float | None = ...) -> bool: ...
def closure(premises: Premises, variables: Names = ..., time_limit: float | None = ...) -> list[str]: ...
def prove(
    inequality: str,
    variables: Names = ...,
    time_limit: float | None = ...,
    latex: bool = ...,
    copy_search: int = ...,
    symmetric: str | None = ...,
) -> dict[str, Any]: ...
def load(path: str) -> None: ...

class Shown:
    json: dict[str, Any]
    text: str
    svg: str | None
    def __init__(self, json: dict[str, Any], text: str, svg: str | None) -> None: ...
    def _repr_html_(self) -> str: ...

def show(query: str, *, variables: Names = ..., implied: bool = ..., time_limit: float | None = ...) -> Shown: ...
