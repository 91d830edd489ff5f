#!/usr/bin/env bash
# End-to-end check of folio-script: dialogs, answers, variables, JSON output,
# errors and the exit codes. Args: build dir, source dir.
set -euo pipefail
bin="$1/tools/folio-script/folio-script"
[ -x "$bin" ] || bin="$1/tools/folio-script"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cat > "$work/a.txt" <<'SCRIPT'
SetVar "[x]" "2*3"
AlertBox "T" "[x]"
MessageBox "Q" "Which?" "One|Two|Three" "[b]"
If "[b]" "=" "3"
SetVar "[r]" "été"
ENDIF
SetVar "[in]" "[greeting] world"
SCRIPT
out=$("$bin" "$work/a.txt" --answer 1 --answer 3 --var greeting=hello)
expected='[dialog] T
6
[buttons] OK
[answer] 1
[dialog] Q
Which?
[buttons] One|Two|Three
[answer] 3
greeting=hello
x=6
b=3
r=été
in=hello world'
[ "$out" = "$expected" ] || fail "plain output: $out"

json=$("$bin" "$work/a.txt" --json --answer 1 --answer 2 | tail -n 1)
[ "$json" = '{"x":"6","b":"2","in":" world"}' ] || fail "json: $json"

# An interpreter error shows the error box and ends the run; exit code 0.
printf 'GotoPage "Two"\nSetVar "after" "1"\n' > "$work/b.txt"
out=$("$bin" "$work/b.txt")
echo "$out" | grep -q '^\[page\] GotoPage "Two"$' || fail "page line: $out"
echo "$out" | grep -q "^Cette page n'existe pas.$" || fail "error box: $out"
echo "$out" | grep -q '^after=' && fail "run went on: $out"

# A file that cannot be read: exit code 1; a usage error: 2.
set +e
"$bin" "$work/missing.txt" >/dev/null 2>&1; rc=$?
[ $rc -eq 1 ] || fail "missing file rc=$rc"
"$bin" >/dev/null 2>&1; rc=$?
[ $rc -eq 2 ] || fail "usage rc=$rc"
set -e
echo OK
