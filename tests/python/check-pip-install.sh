#!/bin/sh
# pip install of the checkout, as a researcher would: a copy of the source
# tree (without build folders) installed offline into a fresh virtual
# environment, the module imported from outside the source tree, its
# answers and pictures compared with imset-query's by the Python tests, and
# the notebook run in Jupyter by the environment's own kernel, registered as
# the README says (Debian's Jupyter alone would start Debian's python3).
#   check-pip-install.sh SOURCE_DIR IMSET_QUERY WORK_DIR [PYTHON]
set -eu
[ $# -ge 3 ] || { echo "usage: $0 SOURCE_DIR IMSET_QUERY WORK_DIR [PYTHON]" >&2; exit 2; }
source_dir=$(cd "$1" && pwd)
imset_query=$2
work=$3
python=${4:-/usr/bin/python3}
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work/checkout"
tar -C "$source_dir" --exclude=./.git --exclude='./build*' --exclude='*.egg-info' -cf - . | tar -C "$work/checkout" -xf -
"$python" -m venv --system-site-packages "$work/venv"
# --no-index: nothing is fetched; Debian's setuptools, wheel and pybind11 build it.
(cd "$work" && env -u PYTHONPATH "$work/venv/bin/pip" install --no-index --no-build-isolation ./checkout)
rm -rf "$work/checkout"

cd "$work"
env -u PYTHONPATH "$work/venv/bin/python" - "$work/venv" <<'PY'
import os, sys
import imset
venv = os.path.realpath(sys.argv[1])
where = os.path.realpath(imset.__file__)
assert where.startswith(venv + os.sep), f"imported {where}, not the installed package"
assert os.path.isfile(os.path.join(os.path.dirname(where), "data", "extreme-rays-types.txt"))
assert os.path.isfile(os.path.join(os.path.dirname(where), "py.typed"))
assert imset.implies("+0,1 +0,2|1", "0,2") and imset.show("+0,1|2 -0,1").svg.startswith("<svg")
assert "extreme rays" in imset.__doc__ and imset.ask.__doc__.startswith("ask(query")
print("imported the installed package from", os.path.dirname(where))
PY
env -u PYTHONPATH IMSET_QUERY="$imset_query" "$work/venv/bin/python" -m pytest -q -p no:cacheprovider \
  "$source_dir/tests/python/test_imset.py" "$source_dir/tests/python/test_picture.py"

# The notebook through the environment's kernel, in a Jupyter data folder of
# its own (so that no kernel of the user's is read or left behind).
if command -v jupyter >/dev/null; then
  export JUPYTER_DATA_DIR="$work/jupyter"
  env -u PYTHONPATH "$work/venv/bin/python" -m ipykernel install --user --name imset-venv \
    --display-name "Python (imset, pip)" >/dev/null
  env -u PYTHONPATH PYDEVD_DISABLE_FILE_VALIDATION=1 jupyter nbconvert --to notebook --execute \
    --ExecutePreprocessor.timeout=120 --ExecutePreprocessor.kernel_name=imset-venv \
    --output-dir "$work/notebook" --output show-executed "$here/show.ipynb"
  /usr/bin/python3 "$here/check_notebook.py" "$work/notebook/show-executed.ipynb" "$imset_query" "$work/venv"
fi
