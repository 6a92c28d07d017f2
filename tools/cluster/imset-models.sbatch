#!/bin/sh
# A Slurm batch job for one imset-models count under MPI: every task a
# rank, rank 0 handing out the shards and recording each finished one in
# the checkpoint, so that a job cut by its time limit or a lost node is
# submitted again as it is and goes on where it stopped.
#
#   sbatch tools/cluster/imset-models.sbatch 5 --up-to-renaming
#
# The arguments after N are count's options. The checkpoint is named after
# the count; keep it on a shared file system (the job's working folder).
#SBATCH --job-name=imset-models
#SBATCH --ntasks=128
#SBATCH --time=24:00:00
#SBATCH --output=imset-models-%j.out
set -eu
n=$1
shift
name=$(printf '%s' "count-$n $*" | tr -c 'A-Za-z0-9-' '_')
checkpoint=${IMSET_MODELS_CHECKPOINT:-$name.ckpt}
# A new checkpoint the first time, the same one resumed after that.
if [ -s "$checkpoint" ]; then
  exec srun imset-models count "$n" "$@" --resume "$checkpoint"
fi
exec srun imset-models count "$n" "$@" --checkpoint "$checkpoint"
