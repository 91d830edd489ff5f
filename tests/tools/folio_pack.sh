#!/usr/bin/env bash
# folio-pack round trip: build, list --json, extract, compile; errors exit 1.
# Arguments: build folder, source folder.
set -euo pipefail
build=$1
pack="$build/tools/folio-pack"
[ -x "$pack" ] || pack="$build/folio-pack"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

src="$tmp/src"
mkdir -p "$src/sub dir" "$src/fonts"
printf 'TITLE=Round trip\r\n' > "$src/RUNTIME.PUB"
head -c 20000 /dev/zero | tr '\0' 'a' > "$src/big.txt"
printf 'tiny' > "$src/sub dir/été.txt"
printf 'fontbytes' > "$src/fonts/Nice.TTF"
printf 'plug' > "$src/tool.fpl"
# A 3x2 RGBA PNG header (IHDR colour type 6) and a 5x4 24-bit BMP header.
printf '\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x00\x03\x00\x00\x00\x02\x08\x06\x00\x00\x00' > "$src/pic.png"
printf 'BM\x00\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00\x00\x05\x00\x00\x00\x04\x00\x00\x00\x01\x00\x18\x00' > "$src/pic.bmp"

"$pack" build "$src" -o "$tmp/out.pkg" --key 42 --debug-mode 3 --start-page 2 \
  --debugger-folder 'C:\dbg' --splash 'embedded:\\\pic.png' --single-instance \
  --display-change 800x600x16 || fail "build"
[ -z "$(ls -A "$tmp" | grep -v -e '^src$' -e '^out.pkg$')" ] || fail "stray files: $(ls -A "$tmp")"

"$pack" list "$tmp/out.pkg" --json > "$tmp/list.json" || fail "list"
python3 - "$tmp/list.json" <<'EOF'
import json, sys
d = json.load(open(sys.argv[1], encoding="utf-8"))
def check(cond, what):
    if not cond:
        sys.exit("list: " + what + ": " + json.dumps(d, ensure_ascii=False))
check(d["key"] == 42 and d["debug_mode"] == 3 and d["start_page"] == 2, "debug fields")
check(d["debugger_folder"] == "C:\\dbg" and d["function_folder"] == "", "folders")
check(d["publication_kind"] == 0 and d["single_instance"] is True, "kind")
check(d["display_change"] is True and (d["display_width"], d["display_height"], d["display_bits"]) == (800, 600, 16), "display")
check(d["splash"] == "embedded:\\\\\\pic.png" and d["preview"] is None, "splash/preview")
e = {x["name"]: x for x in d["entries"]}
check(d["entries"][0]["name"] == "RUNTIME.PUB", "script first")
check(set(e) == {"RUNTIME.PUB", "embedded:\\\\\\big.txt", "embedded:\\\\\\sub dir\\été.txt",
                 "embedded:\\\\\\fonts\\Nice.TTF", "embedded:\\\\\\tool.fpl",
                 "embedded:\\\\\\pic.png", "embedded:\\\\\\pic.bmp"}, "names")
big = e["embedded:\\\\\\big.txt"]
check(big["unpacked_size"] == 20000 and big["stored_size"] < 20000, "big.txt compressed")
check(e["embedded:\\\\\\sub dir\\été.txt"]["unpacked_size"] <= 0, "tiny file stored")
check(e["embedded:\\\\\\fonts\\Nice.TTF"]["kind"] == 6, "font kind")
check(e["embedded:\\\\\\tool.fpl"]["kind"] == 10, "plug-in kind")
png, bmp = e["embedded:\\\\\\pic.png"], e["embedded:\\\\\\pic.bmp"]
check((png["kind"], png["width"], png["height"], png["alpha"]) == (3, 3, 2, 1), "png")
check((bmp["kind"], bmp["width"], bmp["height"], bmp["alpha"]) == (3, 5, 4, 0), "bmp")
check(big["width"] is None and big["alpha"] is None, "null picture fields")
EOF

"$pack" list "$tmp/out.pkg" | grep -q 'big.txt' || fail "readable list"

# Extract by the player's lookup rules: "/" for "\", any case, RUNTIME.PUB allowed.
"$pack" extract "$tmp/out.pkg" 'EMBEDDED:///SUB DIR/été.txt' "$tmp/x1" || fail "extract"
cmp -s "$tmp/x1" "$src/sub dir/été.txt" || fail "extracted bytes differ"
"$pack" extract "$tmp/out.pkg" 'embedded:\\\big.txt' "$tmp/x2" && cmp -s "$tmp/x2" "$src/big.txt" || fail "big.txt"
"$pack" extract "$tmp/out.pkg" NICE.ttf "$tmp/x5" && cmp -s "$tmp/x5" "$src/fonts/Nice.TTF" || fail "bare name"
"$pack" extract "$tmp/out.pkg" RUNTIME.PUB "$tmp/x3" && cmp -s "$tmp/x3" "$src/RUNTIME.PUB" || fail "RUNTIME.PUB"

# Dump: the package's script reads as the plain script does.
"$pack" dump "$tmp/out.pkg" --json > "$tmp/d1" || fail "dump package"
"$pack" dump "$src/RUNTIME.PUB" --json > "$tmp/d2" || fail "dump script"
grep -q 'TITLE=' "$tmp/d1" && cmp -s "$tmp/d1" "$tmp/d2" || fail "dump output"

# Compile: player bytes, then the package with absolute offsets; runnable.
printf '#!/bin/sh\nexit 0\n' > "$tmp/player"
"$pack" compile "$src" -o "$tmp/app" --player "$tmp/player" || fail "compile"
[ -x "$tmp/app" ] || fail "compiled file is not executable"
size=$(stat -c %s "$tmp/player")
cmp -s -n "$size" "$tmp/player" "$tmp/app" || fail "player bytes not at the start"
"$pack" extract "$tmp/app" 'embedded:\\\big.txt' "$tmp/x4" && cmp -s "$tmp/x4" "$src/big.txt" || fail "compiled entry"
"$pack" list "$tmp/app" --json | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert all(e["offset"] >= '"$size"' for e in d["entries"]), d' || fail "offsets after the player"

# Errors: one line on stderr, exit 1, nothing written.
expect_error() {
  local out rc=0
  out=$("$@" 2>&1 >/dev/null) || rc=$?
  [ "$rc" -eq 1 ] || fail "exit $rc from: $*"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "not one line: $out"
}
expect_error "$pack" list "$src/big.txt"
expect_error "$pack" extract "$tmp/out.pkg" 'embedded:\\\none.txt' "$tmp/none"
[ ! -e "$tmp/none" ] || fail "output written on error"
mkdir -p "$tmp/noscript"
expect_error "$pack" build "$tmp/noscript" -o "$tmp/bad.pkg"
expect_error "$pack" build "$src" -o "$tmp/bad.pkg" --start-page 3
expect_error "$pack" compile "$src" -o "$tmp/bad" --player "$tmp/no-player"
[ ! -e "$tmp/bad.pkg" ] && [ ! -e "$tmp/bad" ] || fail "output written on error"
[ -z "$(ls -A "$tmp" | grep tmp- || true)" ] || fail "temporary file left"

# The short directory: what a running publication reads from a ".pkg" it
# switches to. The entries survive; the fields it lacks are null.
"$pack" build "$src" -o "$tmp/switch.pkg" --short-directory || fail "short build"
"$pack" list "$tmp/switch.pkg" --json --short-directory | python3 -c '
import json, sys
d = json.load(sys.stdin)
assert d["publication_kind"] == 3 and d["splash"] is None, d
assert any(e["name"] == "RUNTIME.PUB" for e in d["entries"]), d' || fail "short directory"
expect_error "$pack" build "$src" -o "$tmp/bad.pkg" --short-directory --splash x.png

# Rebuilding over an existing package inside the source folder does not pack it.
"$pack" build "$src" -o "$src/self.pkg" && "$pack" build "$src" -o "$src/self.pkg" || fail "rebuild"
! "$pack" list "$src/self.pkg" | grep -q self.pkg || fail "output packed into itself"

echo "folio-pack: all checks passed"
