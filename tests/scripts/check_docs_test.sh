#!/usr/bin/env bash
# The documents' check passes on the source tree and fails on each claim
# changed in a copy of it, on the document's side or the code's, naming the
# document's line that no longer agrees.
# Usage: check_docs_test.sh SOURCE_DIR
set -euo pipefail

source_dir="$(cd "$1" && pwd)"
check="$source_dir/scripts/check-docs.py"
work="$(mktemp -d)"
original="$(mktemp)"
trap 'rm -rf "$work" "$original"' EXIT

python3 "$check" "$source_dir" >/dev/null || { echo "FAIL: the source tree does not pass"; exit 1; }

# The copy: the tree without its builds and packages.
(cd "$source_dir" && find . \( -path './.*' -o -path './build*' -o -name node_modules \) -prune -o \( -type f -o -type l \) \
    -print0 | xargs -0 cp --parents -t "$work")
python3 "$check" "$work" >/dev/null || { echo "FAIL: the unchanged copy does not pass"; exit 1; }

status=0
# Each case: the file changed in the copy ~ a text in it (changed every
# time it stands) ~ what it becomes ~ the document whose claim then fails
# ~ a text on the line the report must name (none: the document as a
# whole) ~ what the report must say of it.
while IFS='~' read -r file old new document anchor expected; do
    cp "$work/$file" "$original"
    if ! grep -qF -- "$old" "$work/$file"; then
        echo "FAIL: $file has no \"$old\" to change"
        status=1
        continue
    fi
    OLD="$old" NEW="$new" python3 -c 'import os, sys
p = sys.argv[1]
s = open(p, encoding="utf-8").read()
open(p, "w", encoding="utf-8").write(s.replace(os.environ["OLD"], os.environ["NEW"]))' "$work/$file"
    where="$document:"
    [[ -z "$anchor" ]] || where="$document:$(grep -nF -m1 -- "$anchor" "$work/$document" | cut -d: -f1):"
    if report="$(python3 "$check" "$work" 2>&1)"; then
        echo "FAIL: $file with \"$new\" for \"$old\" passes"
        status=1
    elif ! grep -F -- "$where " <<<"$report" | grep -qF -- "$expected"; then
        echo "FAIL: $file with \"$new\" for \"$old\": the report does not say \"$where $expected\":"
        echo "$report"
        status=1
    fi
    cp "$original" "$work/$file"
done <<'CASES'
README.md~at most 34 characters (the~at most 35 characters (the~README.md~at most 35 characters (the~says 35 for the program name's length; cmake/identity.cmake says 34
README.md~2 785 201 bytes holds~2 785 200 bytes holds~README.md~2 785 200 bytes holds~says 2785200 for the image that holds the most lines at their longest
man/zoqdox.1.in~a text of up to 32 characters~a text of up to 40 characters~man/zoqdox.1.in~up to 40 characters~says 40 for the search field's length
search/dialog.cpp~kTextLength = 32;~kTextLength = 40;~man/zoqdox.1.in~a text of up to 32~says 32 for the search field's length; search/dialog.cpp says 40
document/image_format.h~kDocumentImageSize = 300000;~kDocumentImageSize = 400000;~tools/image/main.cpp~(default 300000~says 300000 for the image's default size; document/image_format.h says 400000
data/manual.txt~At most 32 767 lines~At most 32 768 lines~data/manual.txt~At most 32 768 lines~says 32768 for the most lines
data/manual.txt~T = 65 969~T = 65 970~data/manual.txt~T = 65 970~says 65970 for its own T; its lines make 65969
data/manual.txt~F2: nothing was sent (8.1)~F2: nothing was sent (8.1)  ~data/manual.txt~T = 65 969~says 65969 for its own T; its lines make 65971
README.md~the format's own limit of~the format's limit of~README.md~~the claim is gone
platform/platform.h~platform/windows (the reader~platform/win32 (the reader~platform/platform.h~~does not name the backend platform/windows
tests/CMakeLists.txt~terminal|authoring|windows)~terminal|authoring)~tests/README.md~| `zoqdox_tests` |~says zoqdox_tests leaves out authoring, terminal, windows
cmake/README.md~`reader_first.cmake`~`reader_last.cmake`~cmake/README.md~`reader_last.cmake`~names reader_last.cmake, which is not in cmake/
platform/README.md~| `video.cpp` |~| `video.c` |~platform/README.md~| File |~does not name video.cpp, a file of platform/
search/mode.cpp~"  End of Search!  "~"  End of search!  "~man/zoqdox.1.in~"End of Search!"~quotes "End of Search!" as shown
output/print.cpp~Press [^X] to Abort~Press [^X] to abort~data/manual.txt~    Now Printing... Press [^X] to Abort    F2~lists "Now Printing... Press [^X] to Abort" as a message
data/manual.txt~    Creating ASCII DoX...~    Creating ASCII DOX...~data/manual.txt~    Creating ASCII DOX...~lists "Creating ASCII DOX..." as a message
tools/identity/identity_blob.cpp~Created in current dir.~Created in this dir.~data/manual.txt~    All done, ASCII.DOX Created in         the~lists "All done, ASCII.DOX Created in current dir." as a message
platform/terminal/colours.cpp~"konsole", ~"konsole", "foot", ~man/zoqdox.1.in~known to take them~does not say foot is given the bright codes
README.md~mlterm, rxvt,~mlterm, rxvt, aterm,~README.md~known to take them~says aterm is given the bright codes
CASES

# A file added to a folder whose README names every file fails until the
# README names it; so does a script the README's source layout leaves out.
touch "$work/viewer/scroll_bar.cpp" "$work/scripts/bump.sh"
mkdir "$work/sketches"
report="$(python3 "$check" "$work" 2>&1)" && { echo "FAIL: an unnamed file in viewer/ passes"; status=1; }
if ! grep -qF "viewer/README.md:" <<<"$report" || ! grep -qF "does not name scroll_bar.cpp" <<<"$report" ||
    ! grep -qF "does not name sketches/, a folder of the tree" <<<"$report" ||
    ! grep -qF "README.md:$(grep -n -m1 "^| \`scripts/\` |" "$work/README.md" | cut -d: -f1): does not name scripts/bump.sh" \
        <<<"$report"; then
    echo "FAIL: an unnamed file in viewer/: the report does not name it:"
    echo "$report"
    status=1
fi

exit "$status"
