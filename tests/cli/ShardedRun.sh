#!/usr/bin/env bash
# The README's run over several machines, on this one: the list of scans
# split into shards, each read by `kvindo batch` through GNU Parallel's
# local login (-S :), the shards' totals added up by `kvindo totals`, and
# compared with one run over the whole list.
# Usage: ShardedRun.sh KVINDO DRAW_SCAN
set -euo pipefail
kvindo="$1"
draw="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

mkdir -p scans/"с пробелом" scans/b
"$draw" scans/Note-150-0-1-0010-АБ1234567.bmp 150 4
"$draw" scans/"с пробелом"/Note-150-1-1-0100-АБ7654321.bmp 150 -4
"$draw" scans/"с пробелом"/Купюра.bmp 160 2
"$draw" scans/b/Note-160-0-1-0050-ВГ1111111.bmp 160 -2
"$draw" scans/b/Note-170-0-0-0500-ДЕ2222222.bmp 170 6

find "$work/scans" -name '*.bmp' -print0 > all.list
split -n r/3 -t '\0' -d all.list shard.
parallel --will-cite -S : --transferfile {} --return {}.json --cleanup \
  "'$kvindo' batch --json -0 --files-from {} > {}.json" ::: shard.0*

"$kvindo" totals --json shard.0*.json > sharded.json
"$kvindo" batch --json -0 --files-from all.list | tail -n 1 > whole.json
if ! cmp -s sharded.json whole.json; then
  echo "the shards' totals differ from the whole run's:" >&2
  cat sharded.json whole.json >&2
  exit 1
fi
grep -q '"files":5,' whole.json || { echo "the whole run did not read the five scans: $(cat whole.json)" >&2; exit 1; }
echo "sharded totals equal the whole run's: $(cat whole.json)"
