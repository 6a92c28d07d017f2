#!/bin/sh
# Times `pip install .` of a fresh copy of the checkout (offline, into a
# fresh virtual environment) against the CMake release build of the module
# alone in a fresh folder, one after the other, and prints a Markdown table
# of medians. Goal: pip within twice the CMake build.
#   bench/pip_install_bench.sh [--runs N] [--python PYTHON]
set -eu
runs=1
python=/usr/bin/python3
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --python) python=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--python PYTHON]" >&2; exit 2 ;;
  esac
done
source_dir=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

seconds() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

for run in $(seq "$runs"); do
  rm -rf "$work/cmake"
  start=$(seconds)
  cmake -S "$source_dir" -B "$work/cmake" -DCMAKE_BUILD_TYPE=Release -DIMSET_BUILD_TESTS=OFF \
    -DPython3_EXECUTABLE="$python" >/dev/null
  cmake --build "$work/cmake" --target imset_python -j2 >/dev/null
  elapsed "$start" "$(seconds)" >>"$work/cmake-times"

  rm -rf "$work/checkout" "$work/venv"
  mkdir -p "$work/checkout"
  tar -C "$source_dir" --exclude=./.git --exclude='./build*' --exclude='*.egg-info' -cf - . | tar -C "$work/checkout" -xf -
  "$python" -m venv --system-site-packages "$work/venv"
  start=$(seconds)
  (cd "$work" && env -u PYTHONPATH "$work/venv/bin/pip" install -q --no-index --no-build-isolation ./checkout)
  elapsed "$start" "$(seconds)" >>"$work/pip-times"
  (cd / && "$work/venv/bin/python" -c 'import imset; assert imset.implies("+0,1 +0,2|1", "0,2")')
done

cmake_s=$(median <"$work/cmake-times" | xargs printf "%.1f")
pip_s=$(median <"$work/pip-times" | xargs printf "%.1f")
ratio=$(echo "scale=2; $pip_s / $cmake_s" | bc)
verdict=$(echo "$ratio <= 2" | bc)
echo "| measure ($runs run(s), median) | time | goal |"
echo "| --- | ---: | --- |"
echo "| CMake release build of the module alone, fresh folder (configure and build) | ${cmake_s} s | - |"
echo "| pip install of a fresh copy of the checkout, offline, fresh venv | ${pip_s} s | - |"
echo "| pip / CMake | ${ratio}x | at most 2x: $([ "$verdict" = 1 ] && echo met || echo 'NOT met') |"
