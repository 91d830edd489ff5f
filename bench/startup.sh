#!/usr/bin/env bash
# Start-up of the player on generated publications: PAGES pages of OBJECTS
# objects each, played headless until the first page is shown, then closed.
# Reports the wall time of the whole run (process start to exit, including the
# 150 ms settling wait of the first paint) and the peak resident memory.
#   bench/startup.sh BUILD_DIR [PAGES...]      (default pages: 50 100 200 400)
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
shift || true
pages=("$@")
[[ ${#pages[@]} -eq 0 ]] && pages=(50 100 200 400)
objects=${OBJECTS:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen FOLIO_DATA_DIR="$work/data"
printf 'close\n' > "$work/events"
printf '%8s %8s %10s %10s\n' pages objects "time (s)" "peak MB"
for n in "${pages[@]}"; do
  src="$work/pub$n"
  mkdir -p "$src"
  {
    printf 'TITLE=Bench\r\nSCREENWIDTH=800\r\nSCREENHEIGHT=600\r\n'
    for ((p = 1; p <= n; p++)); do
      printf 'NEWPAGE=Page %d\r\nPAGESTYLE=1\r\nPGENTERACTION=SetVar "[p]" "%d"\r\n' "$p" "$p"
      for ((o = 0; o < objects; o++)); do
        printf 'OBJECTTYPE=%d\r\nNAME=obj%d_%d\r\nX=%d\r\nY=%d\r\nW=40\r\nH=30\r\nFILLCOLOR=%d\r\n' \
          $((o % 3 == 0 ? 6 : 5)) "$p" "$o" $(((o % 10) * 75)) $(((o / 10) * 55)) $((o * 997))
      done
    done
  } > "$src/RUNTIME.PUB"
  "$build/tools/folio-pack" build "$src" -o "$work/pub$n.pkg" >/dev/null
  /usr/bin/time -f '%e %M' -o "$work/time" "$build/bin/RIZazi5" --headless \
    --events "$work/events" /R "$work/pub$n.pkg" >/dev/null 2>&1
  read -r secs kb < "$work/time"
  printf '%8d %8d %10s %10d\n' "$n" "$objects" "$secs" $((kb / 1024))
done
