#!/usr/bin/env bash
# End-to-end runs of the player: each folder of tests/publications holds
# publication folders (each with a RUNTIME.PUB, packed to <folder>.pkg), and
# cases (a folder named *.exe is compiled into an executable of that name):
# CASE.expect lists trace lines that must appear in this order, other lines
# between them allowed; an expectation whose first line is "#exact" must equal
# the whole trace, line for line (a diff shows where they part). In both,
# lines starting with "#" and blank lines are left out;
# CASE.args gives the player's arguments (default "/R @DIR/pub.pkg"; @DIR is
# the folder of the packed packages, @SRC the test's own folder); CASE.events
# or events.txt is played. The exit code must match the trace's exit event.
# CASE.check, when there is one, runs in the output folder afterwards (to
# look at screenshots or files written) and must succeed. Fixtures find
# folio-pack in $FOLIO_PACK.
# Under the sanitizers (ASAN_OPTIONS set), a folder holding "sanitizer-skip"
# is left out.
set -u
build=$(cd "${1:?build folder}" && pwd)
src=$(cd "${2:?source folder}" && pwd)
player="$build/bin/RIZazi5"
pack="$build/tools/folio-pack"
if [[ ! -x "$player" ]]; then
  echo "player not built: skipped"
  exit 0
fi
work=$(mktemp -d)
[[ -n "${FOLIO_E2E_KEEP:-}" ]] && echo "work folder: $work" || trap 'rm -rf "$work"' EXIT
export FOLIO_DATA_DIR="$work/data"
export QT_QPA_PLATFORM=offscreen
export FOLIO_PACK="$pack"
failures=0
only=${FOLIO_E2E_ONLY:-}

for dir in "$src"/tests/publications/*/; do
  name=$(basename "$dir")
  [[ -n "$only" && "$name" != "$only" ]] && continue
  # A publication that plays through the real sound stack is timed by it and
  # keeps that stack's memory until exit: the sanitizer run leaves it out
  # (its folder holds a file "sanitizer-skip" saying why).
  if [[ -n "${ASAN_OPTIONS:-}" && -f "$dir/sanitizer-skip" ]]; then
    echo "skip $name: $(head -n1 "$dir/sanitizer-skip")"
    continue
  fi
  out="$work/$name"
  mkdir -p "$out"
  # A case with generated files (fixtures.sh FOLDER) packs a copy of its
  # publications with the files added.
  pubs="$dir"
  if [[ -x "${dir}fixtures.sh" ]]; then
    cp -r "$dir" "$out/src" && "${dir}fixtures.sh" "$out/src" || {
      echo "FAIL $name: cannot make its files"; failures=$((failures+1)); }
    pubs="$out/src/"
  fi
  for pub in "$pubs"*/; do
    [[ -f "$pub/RUNTIME.PUB" ]] || continue
    base=$(basename "$pub")
    if [[ "$base" == *.exe ]]; then
      # A compiled publication: the player followed by the package.
      packcmd=(compile "$pub" -o "$out/$base" --player "$player")
    else
      packcmd=(build "$pub" -o "$out/$base.pkg")
    fi
    "$pack" "${packcmd[@]}" >/dev/null 2>"$out/pack.err" || {
      echo "FAIL $name: cannot pack $(basename "$pub")"; cat "$out/pack.err"; failures=$((failures+1)); }
  done
  for expect in "$dir"*.expect; do
    [[ -f "$expect" ]] || continue
    case=$(basename "$expect" .expect)
    args="/R @DIR/pub.pkg"
    [[ -f "$dir$case.args" ]] && args=$(head -n1 "$dir$case.args")
    args=${args//@DIR/$out}
    args=${args//@SRC/${dir%/}}
    events=()
    if [[ -f "$dir$case.events" ]]; then events=(--events "$dir$case.events")
    elif [[ -f "${dir}events.txt" ]]; then events=(--events "${dir}events.txt"); fi
    trace="$out/$case.trace.jsonl"
    # shellcheck disable=SC2086
    (cd "$out" && timeout 60 "$player" --headless --trace "$trace" "${events[@]}" $args \
      >"$out/$case.stdout" 2>"$out/$case.stderr")
    rc=$?
    ok=1
    show_trace=1
    if [[ "$(head -n1 "$expect")" == "#exact" ]]; then
      # The trace must be the expected lines, no more, no fewer.
      grep -v -e '^#' -e '^$' "$expect" >"$out/$case.expected"
      if ! diff -u --label "expected $name/$case" --label "trace" \
          "$out/$case.expected" "$trace" >"$out/$case.diff"; then
        echo "FAIL $name/$case: the trace differs from the expected lines:"
        cat "$out/$case.diff"; ok=0; show_trace=0
      fi
    else
      # The expected lines must appear in order.
      line_no=0
      while IFS= read -r want || [[ -n "$want" ]]; do
        [[ -z "$want" || "$want" == \#* ]] && continue
        found=0
        while IFS= read -r got; do
          line_no=$((line_no+1))
          if [[ "$got" == "$want" ]]; then found=1; break; fi
        done < <(tail -n +$((line_no+1)) "$trace")
        if [[ $found -eq 0 ]]; then
          echo "FAIL $name/$case: missing (in order): $want"; ok=0; break
        fi
      done < "$expect"
    fi
    code=$(grep -o '"ev":"exit","code":[0-9]*' "$trace" | tail -n1 | grep -o '[0-9]*$')
    if [[ "$code" != "$rc" ]]; then
      echo "FAIL $name/$case: exit code $rc, trace says ${code:-nothing}"; ok=0
    fi
    if [[ $ok -eq 1 && -x "$dir$case.check" ]] &&
        ! (cd "$out" && "$dir$case.check") >"$out/$case.check.out" 2>&1; then
      echo "FAIL $name/$case: $(tail -n1 "$out/$case.check.out")"; ok=0
    fi
    if [[ $ok -eq 0 ]]; then
      failures=$((failures+1))
      [[ $show_trace -eq 1 ]] && { echo "--- trace of $name/$case:"; cat "$trace"; }
      echo "--- stderr:"; cat "$out/$case.stderr"
    else
      echo "ok $name/$case"
    fi
  done
done
exit $((failures > 0))
