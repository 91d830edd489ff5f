#!/usr/bin/env bash
# folio-pack check: a table of small publications with one fault each and the
# findings expected (all of them: no other finding may appear); the exit
# codes; the demo and the end-to-end publications with their known findings.
# Arguments: build folder, source folder.
set -euo pipefail
build=$1
src=$2
pack="$build/tools/folio-pack"
[ -x "$pack" ] || pack="$build/folio-pack"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

python3 - "$pack" "$tmp" "$src" <<'PY'
import json, os, subprocess, sys
pack, tmp, src = sys.argv[1:4]
failures = []

def write_pub(name, script, files):
    d = os.path.join(tmp, name)
    os.makedirs(d)
    # Script lines end with CR LF; "¶" inside a value separates action lines.
    with open(os.path.join(d, "RUNTIME.PUB"), "wb") as f:
        f.write("\r\n".join(script).encode("cp1252") + b"\r\n")
    for n, data in files.items():
        os.makedirs(os.path.dirname(os.path.join(d, n)), exist_ok=True)
        with open(os.path.join(d, n), "wb") as f:
            f.write(data.encode("cp1252"))
    return d

def check(path, *options):
    r = subprocess.run([pack, "check", path, "--json", *options], capture_output=True)
    return r.returncode, (json.loads(r.stdout.decode()) if r.stdout.strip() else None)

def key(f):
    return (f["severity"], f["page"], f["object"], f["keyword"], f["line"], f["message"])

PAGE = ["NEWPAGE=One"]
def button(action, name="Btn1"):
    return ["OBJECTTYPE=3", "NAME=" + name, "OBJACTION=" + action]

E, W = "error", "warning"
cases = [
    # name, script, files, expected findings (severity, page, object, keyword, line, message)
    ("unknown_command", ["STARTUPACTION=Foo \"a\""], {},
     [(E, None, None, "STARTUPACTION", 1, 'unknown command "Foo"')]),
    ("unknown_with_plugin", ["STARTUPACTION=Foo \"a\""], {"tool.fpl": "x"},
     [(W, None, None, "STARTUPACTION", 1, 'unknown command "Foo" (unless an embedded plug-in supplies it)')]),
    ("word_glued_to_quote", ['STARTUPACTION=AlertBox"a""b"'], {},
     [(E, None, None, "STARTUPACTION", 1, 'unknown command "AlertBox"a""b""')]),
    ("param_count", ['STARTUPACTION=AlertBox "a" "b" "c"¶Balloon'], {},
     [(E, None, None, "STARTUPACTION", 1, "AlertBox takes 2 parameter(s), not 3"),
      (E, None, None, "STARTUPACTION", 2, "Balloon takes 1 to 4 parameter(s), not 0")]),
    ("unclosed_quote", ['STARTUPACTION=AlertBox "a" "b'], {},
     [(E, None, None, "STARTUPACTION", 1, "unclosed quote")]),
    ("gosub", PAGE + button('SetVar "[a]" "1"¶.comment¶GoSub "Done"¶GoSub "There  "')
     + ["SUBROUTINEACTION=:There¶Return"], {},
     [(E, "One", "Btn1", "OBJACTION", 3, 'GoSub to a missing label "Done"')]),
    ("page_change_forbidden",
     PAGE + ["PGEXITACTION=GotoNextPage", "OBJECTTYPE=8", "NAME=T", "DROPACTION=GotoPage \"One\"",
             "OBJECTTYPE=16", "NAME=Tb", "CHANGINGACTION=StopSlideShow",
             "OBJECTTYPE=14", "NAME=Web", "OBJACTION=GotoFirstPage", "FILENAME=http://example.org/"]
     + ["PAGECHANGEACTION=ReturnToPage"], {},
     [(E, None, None, "PAGECHANGEACTION", 1, "ReturnToPage where page changes are not allowed"),
      (E, "One", None, "PGEXITACTION", 1, "GotoNextPage where page changes are not allowed"),
      (E, "One", "T", "DROPACTION", 1, "GotoPage where page changes are not allowed"),
      (E, "One", "Tb", "CHANGINGACTION", 1, "StopSlideShow where page changes are not allowed"),
      (E, "One", "Web", "OBJACTION", 1, "GotoFirstPage where page changes are not allowed")]),
    ("exit_outside_block",
     ['STARTUPACTION=ExitWhile¶While "1" "=" "1"¶ExitWhile¶ENDWHILE¶Loop "1" "2" "[i]"¶ExitLoop¶ENDLOOP¶ExitLoop'], {},
     [(E, None, None, "STARTUPACTION", 1, "ExitWhile outside a While block"),
      (E, None, None, "STARTUPACTION", 8, "ExitLoop outside a Loop block")]),
    ("bad_operator", ['STARTUPACTION=If "1" "=>" "1"¶ENDIF¶While "1" "!<>" "1"¶ENDWHILE'], {},
     [(E, None, None, "STARTUPACTION", 1, '"=>" is not a comparison operator')]),
    ("loop_without_variable", ['STARTUPACTION=Loop "1" "3" ""¶ENDLOOP¶Loop "1" "3" "[]"¶ENDLOOP'], {},
     [(E, None, None, "STARTUPACTION", 1, "Loop without a variable"),
      (E, None, None, "STARTUPACTION", 3, "Loop without a variable")]),
    ("page_names",
     ["MASTERPAGE", "NEWPAGE=Intro", "NEWPAGE=Intro",
      'STARTUPACTION=GotoPage "intro1"¶GotoPage "Nowhere"¶GotoPage ""¶StartSlideShow "Intro|Gone" "" "" ""¶StartSlideShow "All" "" "" ""¶GotoPageNum "3"'], {},
     [(E, None, None, "STARTUPACTION", 2, 'GotoPage to a missing page "Nowhere"'),
      (E, None, None, "STARTUPACTION", 3, 'GotoPage to the master page ""'),
      (E, None, None, "STARTUPACTION", 4, 'StartSlideShow to a missing page "Gone"'),
      (E, None, None, "STARTUPACTION", 6, "GotoPageNum to page 3, which does not exist")]),
    ("embedded_missing",
     ['STARTUPACTION=PlaySoundFile "embedded:\\\\\\nope.wav" ""¶PlaySoundFile "embedded:\\\\\\Sub\\Here.WAV" ""',
      "NEWPAGE=One", "PAGEWALLPAPER=embedded:\\\\\\gone.png"], {"sub/here.wav": "x"},
     [(E, None, None, "STARTUPACTION", 1, 'embedded file "embedded:\\\\\\nope.wav" is not in the package'),
      (E, "One", None, "PAGEWALLPAPER", None, 'embedded file "embedded:\\\\\\gone.png" is not in the package')]),
    ("object_and_menu_names",
     ["MENUBEGIN", "MENUNAME=FileOpen", "MENUACTION=DisableMenuItem \"fileopen\"¶DisableMenuItem \"Nope\"", "MENUEND"]
     + PAGE + ["OBJECTTYPE=20", "NAME=Grp", "GROUPBEGIN", "OBJECTTYPE=5", "NAME=Inner", "GROUPEND"]
     + button('HideObject "inner" "0" "0"¶HideObject "Ghost" "0" "0"¶HideObject "[Self]" "0" "0"'), {},
     [(E, None, "FileOpen", "MENUACTION", 2, 'no menu item named "Nope"'),
      (E, "One", "Btn1", "OBJACTION", 2, 'no object named "Ghost"')]),
    ("bad_menu_name", ["MENUBEGIN", "MENUNAME=1bad", "MENUEND"], {},
     [(E, None, None, "MENUNAME", None, '"1bad" is not a valid menu item name (the publication does not load)')]),
    ("call",
     ['STARTUPACTION=Call "f.txt" "[Out]"¶Call "f.txt" "[Out]" "Hi"¶Call "plain.txt" "a" "b"¶AlertBox "[Out]" "x"'],
     {"f.txt": "{Folio Function}\r\nParam=[Result]|Variable\r\nParam=[Text]|Text\r\n{End}\r\nSetVar \"[Result]\" \"[Text]\"\r\nBogus",
      "plain.txt": "AlertBox \"a\" \"b\""},
     [(E, None, None, "STARTUPACTION", 1, 'Call of "f.txt" with 1 argument(s); the function declares 2'),
      (E, None, "embedded:\\\\\\f.txt", "FUNCTION", 6, 'unknown command "Bogus"')]),
    ("menu_lines", ['STARTUPACTION=AlertBox "a" "b"¶Menu "10" "10" "a|-|c|d|e|"¶AlertBox "x" "y"¶MenuEx "1" "1" "a|b" "[n]"¶.one¶.two'], {},
     [(E, None, None, "STARTUPACTION", 2, "Menu with 5 item(s) followed by 4 line(s)")]),
    # Warnings.
    ("blocks", ['STARTUPACTION=If "1" "=" "1"¶While "1" "=" "2"¶ENDWHILE¶ENDLOOP¶ELSE', 'SHUTDOWNACTION=ENDIF'], {},
     [(W, None, None, "STARTUPACTION", 4, "ENDLOOP without Loop"),
      (W, None, None, "STARTUPACTION", 1, "If without its ENDIF (the action ends while skipping)"),
      (W, None, None, "SHUTDOWNACTION", 1, "ENDIF without If")]),
    ("bare_files", ['STARTUPACTION=PlaySoundFile "missing.wav" ""¶PlaySoundFile "here.wav" ""¶PlaySoundFile "C:\\\\x.wav" ""¶Call "nofunc.txt"'],
     {"here.wav": "x"},
     [(W, None, None, "STARTUPACTION", 1, 'file "missing.wav" is not in the package (found at run time only on disk beside the player)'),
      (W, None, None, "STARTUPACTION", 4, 'function file "nofunc.txt" is not in the package (read from disk at run time)')]),
    ("variables",
     ['STARTUPACTION=SetVar "[a]" "1"¶AlertBox "[a][#13][PubDir][LastError][Self]" "[b]"¶Math "2" "3" "c"¶AlertBox "[c]" "[Item[a]]"¶SetVar "[Row[a]]" "x"¶AlertBox "[ROW3]" "[edit]"¶AlertBox "[MenuVar]" "[unknown]"']
     + ["MENUBEGIN", "MENUNAME=M1", "MENUVAR=MenuVar", "MENUEND"] + PAGE + ["OBJECTTYPE=9", "NAME=E", "VARNAME=edit"], {},
     [(W, None, None, "STARTUPACTION", 2, "variable [b] is read but written nowhere"),
      (W, None, None, "STARTUPACTION", 7, "variable [unknown] is read but written nowhere")]),
    ("load_variables", ['STARTUPACTION=LoadVariables "vars.ini"¶AlertBox "[saved]" "x"'], {}, []),
    ("unreferenced_file", ['STARTUPACTION=FileRead "data.txt" "1" "[x]"', "NEWPAGE=One", "PAGEWALLPAPER=pic.png"],
     {"data.txt": "x", "pic.png": "x", "unused.txt": "x", "font.ttf": "x"},
     [(W, None, None, "PACKAGE", None, 'embedded file "embedded:\\\\\\unused.txt" is referred to nowhere')]),
    ("unreachable_page",
     ["ALLOWPAGEUPDN=No", "NEWPAGE=One", "PGENTERACTION=GotoNextPage", "NEWPAGE=Two",
      "OBJECTTYPE=3", "NAME=B", "OBJACTION=GotoPage \"Three\"", "NEWPAGE=Three", "NEWPAGE=Four"], {},
     [(W, "Four", None, None, None, "no page command, key or slide show reaches this page (the page keys are off)")]),
    ("page_keys_on", ["NEWPAGE=One", "NEWPAGE=Two", "NEWPAGE=Three"], {}, []),
]
# GotoLine: labels matched whole and right-trimmed (a label line with blanks
# before it is none); whole numbers, computed too, are line numbers.
cases += [
    ("goto_line", ['STARTUPACTION=GotoLine "End"¶GotoLine "!5"¶GotoLine " stop "¶GotoLine "0"¶:STOP  ¶  :end'], {},
     [(E, None, None, "STARTUPACTION", 1, 'GotoLine to a missing label "End"')]),
    ("goto_line_number", ['STARTUPACTION=GotoLine "3+4"¶GotoLine "2"¶:x'], {},
     [(E, None, None, "STARTUPACTION", 1, "GotoLine to line 7, beyond the last line (3)")]),
]

for name, script, files, expected in cases:
    code, found = check(write_pub(name, script, files))
    got = sorted(map(key, found or []), key=repr)
    want = sorted(expected, key=repr)
    if got != want:
        failures.append(f"{name}:\n  want {want}\n  got  {got}")
    want_code = 1 if any(e[0] == E for e in expected) else 0
    if code != want_code:
        failures.append(f"{name}: exit {code}, want {want_code}")

# The text form names the place as a compiler does.
r = subprocess.run([pack, "check", os.path.join(tmp, "gosub")], capture_output=True)
line = 'PAGE "One" / OBJECT "Btn1" / OBJACTION line 3: error: GoSub to a missing label "Done"'
if r.stdout.decode().strip() != line or r.returncode != 1:
    failures.append("text form: " + repr(r.stdout.decode()))
# --werror: warnings fail too; an unreadable package exits 2.
if check(os.path.join(tmp, "blocks"))[0] != 0 or check(os.path.join(tmp, "blocks"), "--werror")[0] != 1:
    failures.append("--werror")
bogus = os.path.join(tmp, "bogus.pkg")
open(bogus, "wb").write(b"not a package")
if subprocess.run([pack, "check", bogus], capture_output=True).returncode != 2:
    failures.append("unreadable package: exit code")
# A built package checks as its source folder does.
pkg = os.path.join(tmp, "call.pkg")
subprocess.run([pack, "build", os.path.join(tmp, "call"), "-o", pkg], check=True)
if check(pkg) != check(os.path.join(tmp, "call")):
    failures.append("package and folder differ")

# The demo and the end-to-end publications: clean, or with the findings
# tests/publications/README.md explains.
known = {
    "examples/demo": {(W, 'embedded file "embedded:\\\\\\notes.txt" is referred to nowhere'),
                      (W, 'embedded file "embedded:\\\\\\tour.events" is referred to nowhere')},
    "tests/publications/demo/pub": "examples/demo",
    "tests/publications/nav_demo/pub": "examples/demo",
    "tests/publications/nav_commands/pub": {(E, 'GotoPage to a missing page "Nowhere"'),
                                            (E, "GotoPage where page changes are not allowed")},
    # Its media files are generated for the run (fixtures.sh); MCIResponse is
    # written by the media-control command.
    "tests/publications/media_play/pub": {
        *((W, f'file "{n}" is not in the package (found at run time only on disk beside the player)')
          for n in ("tone.wav", "long.wav", "clip.avi", "nothere.wav")),
        (W, "variable [MCIResponse] is read but written nowhere")},
    # The missing picture is the point: PopUpImage reports it.
    "tests/publications/popups/pub": {
        (W, 'file "missing.gif" is not in the package (found at run time only on disk beside the player)')},
    # Its cartoon is built for the run from the frames (fixtures.sh).
    "tests/publications/movers/pub": {
        (W, 'file "walk.cartoon" is not in the package (found at run time only on disk beside the player)')},
    "tests/publications/runfolio/second.exe": {(W, "variable [kept] is read but written nowhere")},
    "tests/publications/runfolio_twice/second.exe": {(W, "variable [color] is read but written nowhere")},
    "tests/publications/runfolio_twice/keep_second.exe": "tests/publications/runfolio_twice/second.exe",
    "tests/publications/runfolio_twice/third.exe": {
        (E, 'GoSub to a missing label "FirstSub"'), (E, 'GotoPage to a missing page "FirstOnly"'),
        (W, "variable [color] is read but written nowhere"), (W, "variable [shape] is read but written nowhere"),
        (W, "variable [sub] is read but written nowhere")},
    "tests/publications/startup_errors/badmenu": {
        (E, '"1bad" is not a valid menu item name (the publication does not load)')},
}
folders = ["examples/demo"] + sorted(
    os.path.relpath(os.path.join(root), src)
    for root, dirs, names in os.walk(os.path.join(src, "tests/publications"))
    if "RUNTIME.PUB" in names)
for folder in folders:
    want = known.get(folder, set())
    while isinstance(want, str):
        want = known[want]
    code, found = check(os.path.join(src, folder))
    got = {(f["severity"], f["message"]) for f in found or []}
    if got != want:
        failures.append(f"{folder}:\n  want {sorted(want)}\n  got  {sorted(got)}")

if failures:
    sys.exit("FAIL:\n" + "\n".join(failures))
print(f"{len(cases)} cases, {len(folders)} publications")
PY
