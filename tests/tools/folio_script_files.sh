#!/usr/bin/env bash
# folio-script runs file commands: writes, reads, lists and deletes files in a
# scratch folder and prints the results.
# Arguments: build folder, source folder.
set -euo pipefail
build=$1
script_tool="$build/tools/folio-script"
[ -x "$script_tool" ] || script_tool="$build/folio-script"
if [ ! -x "$script_tool" ]; then
  echo "folio-script is not built; nothing to run"
  exit 0
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$tmp/Data/Pics"
printf 'x' > "$tmp/Data/Pics/a.JPG"
printf 'x' > "$tmp/Data/Pics/b.gif"
printf 'x' > "$tmp/Data/Pics/c.txt"

cat > "$tmp/files.act" <<'ACT'
FileWrite "[dir]notes.txt" "APPEND" "first"
FileWrite "[dir]notes.txt" "APPEND" "second"
FileWrite "[dir]notes.txt" "4" "fourth"
FileInsLine "[dir]notes.txt" "2"
FileDelLine "[dir]notes.txt" "4"
FileLen "[dir]notes.txt" "[lines]"
FileRead "[dir]notes.txt" "3" "[third]"
FileRead "[dir]notes.txt" "ALL" "[all]"
StrReplace "[all]" "[#13][#10]" "," "[joined]" ""
FileList "[dir]data\pics\*.jpg|*.GIF" "" "[pics]"
FileList "[dir]*.*" "FOLDERS" "[folders]"
FileCopy "[dir]notes.txt" "[dir]Data\"
FileExists "[dir]data\NOTES.TXT" "[copied]"
FileSize "[dir]Data\notes.txt" "[size]"
FileErase "[dir]notes.txt"
FileExists "[dir]notes.txt" "[still]"
CreateFolder "[dir]img"
FolderExists "[dir]IMG" "[made]"
RemoveFolder "[dir]img"
ExtractFileExt "[dir]Data\notes.txt" "[ext]"
AlertBox "Files" "[joined]|[pics]|[size] [copied] [still] [made]"
ACT

winpath=$(printf 'Z:%s\\' "$tmp" | tr '/' '\\')
out=$("$script_tool" "$tmp/files.act" --var "dir=$winpath" --json | tail -n 1)
echo "$out"
python3 - "$out" <<'EOF_PY' || fail "results"
import json, sys
v = json.loads(sys.argv[1])
expect = {
    "lines": "4",
    "third": "second",
    "joined": "first,,second,fourth",
    "pics": "a.JPG\rb.gif",
    "folders": "Data",
    "copied": "True",
    "size": "23",
    "still": "False",
    "made": "True",
    "ext": ".txt",
    "LastError": None,  # cleared: an empty value removes it
}
bad = {k: (v.get(k), e) for k, e in expect.items() if v.get(k) != e}
if bad:
    print("mismatch:", bad)
    sys.exit(1)
EOF_PY
[ ! -e "$tmp/notes.txt" ] || fail "notes.txt not erased"
[ ! -e "$tmp/img" ] || fail "img not removed"
[ "$(cat "$tmp/Data/notes.txt")" = "$(printf 'first\r\n\r\nsecond\r\nfourth')" ] || fail "copy bytes"
printed=$("$script_tool" "$tmp/files.act" --var "dir=$winpath")
echo "$printed" | grep -qx 'first,,second,fourth' || fail "dialog text"
echo "$printed" | grep -qx '23 True False True' || fail "dialog text"
echo "folio-script file commands: ok"
