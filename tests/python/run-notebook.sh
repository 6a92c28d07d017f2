#!/bin/sh
# Executes tests/python/show.ipynb headless with Debian's jupyter-nbconvert
# (kernel: Debian's python3-ipykernel) against the built module, then checks
# its output with check_notebook.py.
#   run-notebook.sh MODULE_DIR IMSET_QUERY OUTPUT_DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
[ $# -eq 3 ] || { echo "usage: $0 MODULE_DIR IMSET_QUERY OUTPUT_DIR" >&2; exit 2; }
mkdir -p "$3"
PYTHONPATH=$1 PYDEVD_DISABLE_FILE_VALIDATION=1 jupyter nbconvert --to notebook --execute --ExecutePreprocessor.timeout=120 \
  --output-dir "$3" --output show-executed "$here/show.ipynb"
/usr/bin/python3 "$here/check_notebook.py" "$3/show-executed.ipynb" "$2" "$1"
