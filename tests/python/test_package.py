"""The package around the compiled module: its stubs and what ask_many
does to the cyclic collector."""
import gc
import os
import re

import pytest

import imset


def test_the_stubs_type_every_public_function():
    # A function the module gains must gain its stub, and a stub its function.
    stubs = open(os.path.join(os.path.dirname(imset.__file__), "__init__.pyi"), encoding="utf-8").read()
    typed = set(re.findall(r"^def (\w+)\(", stubs, re.M)) | set(re.findall(r"^class (\w+)", stubs, re.M))
    public = {name for name in imset.__all__ if callable(getattr(imset, name))}
    assert typed == public
    assert os.path.isfile(os.path.join(os.path.dirname(imset.__file__), "py.typed"))
    assert imset.show.__doc__.startswith("show(query") and imset.ask.__doc__.startswith("ask(query")


@pytest.mark.parametrize("enabled", [True, False])
def test_ask_many_leaves_the_collector_as_it_found_it(enabled):
    (gc.enable if enabled else gc.disable)()
    try:
        assert len(imset.ask_many(["+0,1 -0,2"] * 300)) == 300
        assert gc.isenabled() == enabled
        with pytest.raises(TimeoutError):
            imset.ask_many(["+0,1 -0,1|2"] * 300 + ["+0,1|23456789 -0,2|3456789"], time_limit=1e-9)
        assert gc.isenabled() == enabled
    finally:
        gc.enable()
