#!/bin/sh
# The counts over five variables the README publishes must be what the
# checkpoints kept in data/counts add up to: for each checkpoint the README
# has a table row naming the file with its SHA-256 and, when every shard is
# recorded, the count `imset-models merge` prints (with thousands
# separators); a checkpoint still being run is shown with its shards
# recorded so far.
#
#   check-published-counts.sh README COUNTS_DIR IMSET_MODELS
set -u
if [ $# -ne 3 ]; then
  echo "usage: $0 README COUNTS_DIR IMSET_MODELS" >&2
  exit 2
fi
readme=$1
counts=$2
models=$3
scratch=$(mktemp -d) || exit 2
trap 'rm -rf "$scratch"' EXIT INT TERM

with_commas() { printf '%s\n' "$1" | sed -e ':a' -e 's/\([0-9]\)\([0-9]\{3\}\)\($\|,\)/\1,\2\3/' -e 'ta'; }

status=0
found=0
for file in "$counts"/*.ckpt; do
  [ -e "$file" ] || continue
  found=$((found + 1))
  name=data/counts/$(basename "$file")
  sum=$(sha256sum "$file" | cut -d' ' -f1)
  row=$(grep -F "$name" "$readme" | grep -F "$sum")
  if [ -z "$row" ]; then
    echo "$readme has no row naming $name with its SHA-256 $sum" >&2
    status=1
    continue
  fi
  if "$models" merge "$file" >"$scratch/out" 2>"$scratch/err"; then
    number=$(with_commas "$(cat "$scratch/out")")
    if ! printf '%s\n' "$row" | grep -q -F "| $number |"; then
      echo "$readme does not publish $number, what $name adds up to, in its row" >&2
      status=1
    fi
  elif grep -q "shards are in none of the files" "$scratch/err"; then
    recorded=$(($(grep -c '^shard ' "$file")))
    if ! printf '%s\n' "$row" | grep -q -F "$(with_commas "$recorded") of "; then
      echo "$readme does not say $name has $recorded shards recorded" >&2
      status=1
    fi
  else
    echo "$name is refused:" >&2
    cat "$scratch/err" >&2
    status=1
  fi
done
if [ "$found" -eq 0 ]; then
  echo "no checkpoint in $counts" >&2
  status=1
fi
exit $status
