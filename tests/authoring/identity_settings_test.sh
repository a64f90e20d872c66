#!/usr/bin/env bash
# The identity settings, the files the reader is built from, the packer's
# options and the package's texts are checked: each bad value stops the
# configuration, or for the characters of a text the build of the identity blob,
# with an error that names the setting (and, for a text, the column in
# characters); a title, a farewell and an export name with accents and the
# characters C++ and roff treat as their own come out intact, in UTF-8 and
# in code page 437, in the reader's identity blob and the manual page; a wrong code page,
# image size, line end or "$" is named at configure, every fault in one pass.
# identity_settings_test.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
src=$1 scratch=$2
failures=0
wide=$(printf 'x%.0s' $(seq 81))
long_title=$(printf 'T%.0s' $(seq 68))
long_program=$(printf 'p%.0s' $(seq 35))

# setting=value | what the error must say
cases=(
    "ZOQDOX_FAREWELL=|14Hello |7x|ZOQDOX_FAREWELL:1:10: error: \"|\" must be followed by two digits"
    "ZOQDOX_FAREWELL=|14Hello|17x|ZOQDOX_FAREWELL:1:9: error: colour 17 does not exist"
    "ZOQDOX_FAREWELL=Bye|0|ZOQDOX_FAREWELL:1:4: error"
    "ZOQDOX_FAREWELL=|07$wide|ZOQDOX_FAREWELL: error: the text takes 81 columns, at most 80 fit"
    "ZOQDOX_FAREWELL=|14Merci d’avoir lu|ZOQDOX_FAREWELL:1:11: error: \`’\` U+2019 RIGHT SINGLE QUOTATION MARK is not in code page 437"
    "ZOQDOX_TITLE=Widget‐Handbuch|ZOQDOX_TITLE:1:7: error: \`‐\` U+2010 HYPHEN is not in code page 437"
    "ZOQDOX_TITLE=$long_title|ZOQDOX_TITLE: error: the text takes 68 columns, at most 67 fit"
    "ZOQDOX_EXPORT_NAME=GÄRTNER.TXT|ZOQDOX_EXPORT_NAME: error: the text takes 11 columns, at most 10 fit"
    "ZOQDOX_EXPORT_NAME= |ZOQDOX_EXPORT_NAME: error: \" \" is not a file name"
    "ZOQDOX_EXPORT_NAME=-R.TXT|ZOQDOX_EXPORT_NAME:1:1: error: the name may not start with \"-\""
    "ZOQDOX_EXPORT_NAME=.DOCS|ZOQDOX_EXPORT_NAME:1:1: error: the name may not start with"
    "ZOQDOX_EXPORT_NAME=DOCS.|ZOQDOX_EXPORT_NAME: error: the name may not end in a space or a dot"
    "ZOQDOX_PROGRAM=$long_program|ZOQDOX_PROGRAM: error: \"$long_program\" has 35 characters, at most 34"
    "ZOQDOX_EXPORT_NAME=out/DOCS.TXT|ZOQDOX_EXPORT_NAME:1:4: error: the export is a plain file name"
    "ZOQDOX_EXPORT_NAME=..|ZOQDOX_EXPORT_NAME: error: \"..\" is not a file name"
    "ZOQDOX_EXPORT_NAME=.|ZOQDOX_EXPORT_NAME: error: \".\" is not a file name"
    "ZOQDOX_EXPORT_NAME=A|B.TXT|ZOQDOX_EXPORT_NAME:1:2: error: the export box shows the name as colour markup"
    "ZOQDOX_EXPORT_NAME=HANDBOOK.TXT|ZOQDOX_EXPORT_NAME: error: the text takes 12 columns, at most 10 fit"
    "ZOQDOX_EXPORT_NAME=CON.DOX|ZOQDOX_EXPORT_NAME: error: \"CON.DOX\" names the device CON on Windows"
    "ZOQDOX_EXPORT_NAME=nul|ZOQDOX_EXPORT_NAME: error: \"nul\" names the device NUL on Windows"
    "ZOQDOX_EXPORT_NAME=Aux.Txt|ZOQDOX_EXPORT_NAME: error: \"Aux.Txt\" names the device AUX on Windows"
    "ZOQDOX_EXPORT_NAME=PRN .A.B|ZOQDOX_EXPORT_NAME: error: \"PRN .A.B\" names the device PRN on Windows"
    "ZOQDOX_EXPORT_NAME=com9.dox|ZOQDOX_EXPORT_NAME: error: \"com9.dox\" names the device COM9 on Windows"
    "ZOQDOX_EXPORT_NAME=LPT1|ZOQDOX_EXPORT_NAME: error: \"LPT1\" names the device LPT1 on Windows"
    "ZOQDOX_EXPORT_NAME=a:b|ZOQDOX_EXPORT_NAME: error: \`:\` cannot be in a file name on Windows"
    "ZOQDOX_EXPORT_NAME=A<B|ZOQDOX_EXPORT_NAME: error: \`<\` cannot be in a file name on Windows"
    "ZOQDOX_EXPORT_NAME=A>B|ZOQDOX_EXPORT_NAME: error: \`>\` cannot be in a file name on Windows"
    "ZOQDOX_EXPORT_NAME=A\"B|ZOQDOX_EXPORT_NAME: error: \`\"\` cannot be in a file name on Windows"
    "ZOQDOX_EXPORT_NAME=A\\B|ZOQDOX_EXPORT_NAME: error: \`\\\` cannot be in a file name on Windows"
    "ZOQDOX_EXPORT_NAME=WHY?.TXT|ZOQDOX_EXPORT_NAME: error: \`?\` cannot be in a file name on Windows"
    "ZOQDOX_EXPORT_NAME=*.TXT|ZOQDOX_EXPORT_NAME: error: \`*\` cannot be in a file name on Windows"
    "ZOQDOX_PROGRAM=My Docs|ZOQDOX_PROGRAM: error: \"My Docs\" cannot name the program"
    "ZOQDOX_TITLE=|ZOQDOX_TITLE: error: the title is empty"
    "ZOQDOX_VERSION=v2|ZOQDOX_VERSION: error: \"v2\" is not a version"
    "ZOQDOX_MANUAL=$scratch-none/manual.txt|ZOQDOX_MANUAL: error: \"$scratch-none/manual.txt\" does not exist (the manual)"
    "ZOQDOX_MENU_ART=$src/data|ZOQDOX_MENU_ART: error: \"$src/data\" is a directory, not the menu picture"
    "ZOQDOX_CLOSING_ART=|ZOQDOX_CLOSING_ART: error: no file given for the closing picture"
    "ZOQDOX_MENU_ART_OPTIONS=--crop 0,5 --source|ZOQDOX_MENU_ART_OPTIONS: error: \"--source\" is not taken here"
    "ZOQDOX_CLOSING_ART_OPTIONS=--ice=dimmed|ZOQDOX_CLOSING_ART_OPTIONS: error: \"dimmed\" is not a value of --ice"
    "ZOQDOX_CLOSING_ART_OPTIONS=--width|ZOQDOX_CLOSING_ART_OPTIONS: error: --width needs a value"
    "ZOQDOX_IMAGE_BYTES=600k|ZOQDOX_IMAGE_BYTES: error: \"600k\" is not a number of bytes (the default is 300000)"
    "CPACK_PACKAGE_CONTACT=Garden Club|CPACK_PACKAGE_CONTACT: error: \"Garden Club\" is not a maintainer"
    "ZOQDOX_HOMEPAGE=garden.example.org|ZOQDOX_HOMEPAGE: error: \"garden.example.org\" is not an http://"
    "ZOQDOX_COPYRIGHT_FILE=$src/data|ZOQDOX_COPYRIGHT_FILE: error: \"$src/data\" is not a file"
    "ZOQDOX_TITLE=Docs \$(CURDIR)|ZOQDOX_TITLE: error: \"\$\" (the build tools read it as the start of a variable) after \"Docs \""
    "ZOQDOX_FAREWELL=Bye"$'\n'"now|ZOQDOX_FAREWELL: error: a line end (the text is one line) after \"Bye\""
    "ZOQDOX_CODEPAGE=1252|ZOQDOX_CODEPAGE: error: \"1252\" is not a code page the reader carries"
    "ZOQDOX_IMAGE_BYTES=10|ZOQDOX_IMAGE_BYTES: error: 10 bytes is outside the sizes an image may have, 11"
    "ZOQDOX_TITLE=Справка|ZOQDOX_TITLE:1:1: error: \`С\` U+0421 CYRILLIC CAPITAL LETTER ES is not in code page 437"
)
rm -rf "$scratch"
for entry in "${cases[@]}"; do
    setting=${entry%%|*}
    rest=${entry#*|}
    # The value itself may hold bars: the expected text is after the last
    # bar that is followed by the setting's name.
    name=${setting%%=*}
    expected=${entry##*|"$name"}
    expected=$name$expected
    value=${entry#*=}
    value=${value%|"$expected"}
    # A fresh configuration each time; the tools built once stay.
    rm -f "$scratch/CMakeCache.txt"
    output=$(cmake -S "$src" -B "$scratch" -G Ninja -DZOQDOX_TESTS=OFF "-D$name=$value" 2>&1)
    status=$?
    if [ "$status" -eq 0 ]; then
        output=$(cmake --build "$scratch" --target generated/identity.bin 2>&1)
        status=$?
    fi
    flat=$(printf '%s' "$output" | tr -s ' \n' '  ')
    if [ "$status" -eq 0 ] || [[ "$flat" != *"$expected"* ]]; then
        echo "FAIL: $name=$value: expected an error with: $expected" >&2
        printf '%s\n' "$output" | grep -A4 -e 'CMake Error' -e 'error:' >&2
        failures=$((failures + 1))
    fi
done

# One pass names every fault: three settings wrong at configure, and at
# the build's first step a title the code page lacks and a manual larger
# than the image, both.
rm -f "$scratch/CMakeCache.txt"
output=$(cmake -S "$src" -B "$scratch" -G Ninja -DZOQDOX_TESTS=OFF -DZOQDOX_CODEPAGE=1252 \
    -DZOQDOX_IMAGE_BYTES=10 "-DZOQDOX_TITLE=a\$b" 2>&1)
for said in "ZOQDOX_CODEPAGE: error" "ZOQDOX_IMAGE_BYTES: error" "ZOQDOX_TITLE: error"; do
    if [[ "$output" != *"$said"* ]]; then
        echo "FAIL: one configure did not report every fault: no \"$said\"" >&2
        failures=$((failures + 1))
    fi
done
rm -f "$scratch/CMakeCache.txt"
cmake -S "$src" -B "$scratch" -G Ninja -DZOQDOX_TESTS=OFF '-DZOQDOX_TITLE=ZOQ—DoX' -DZOQDOX_IMAGE_BYTES=30000 \
    >/dev/null 2>&1
output=$(cmake --build "$scratch" --target generated/identity.bin 2>&1)
for said in "ZOQDOX_TITLE:1:4: error: \`—\` U+2014 EM DASH" "manual.txt:" "(the build's -DZOQDOX_IMAGE_BYTES=" \
    "2 of the 4 checks"; do
    if [[ "$output" != *"$said"* ]]; then
        echo "FAIL: one build did not report both faults: no \"$said\"" >&2
        printf '%s\n' "$output" >&2
        failures=$((failures + 1))
    fi
done

# Accepted: a title of the code page chosen, and one a maintainer's name
# cannot hold (the package's contact then names the program).
rm -f "$scratch/CMakeCache.txt"
if ! cmake -S "$src" -B "$scratch" -G Ninja -DZOQDOX_TESTS=OFF -DZOQDOX_CODEPAGE=866 \
        -DZOQDOX_MANUAL="$src/tests/scenarios/manuals/russian.txt" '-DZOQDOX_TITLE=Справка <ZOQ>; "1"' \
        >/dev/null 2>&1 ||
        ! cmake --build "$scratch" --target generated/identity.bin >/dev/null 2>&1 ||
        ! grep -qaF 'Справка <ZOQ>; "1"' "$scratch/generated/identity.bin" ||
        ! grep -q 'CPACK_PACKAGE_CONTACT "zoqdox authors <zoqdox@example.invalid>"' "$scratch/CPackConfig.cmake"; then
    echo "FAIL: a Cyrillic title in code page 866 with <, ; and quotes was not carried" >&2
    tr '\0' '\n' <"$scratch/generated/identity.bin" >&2
    failures=$((failures + 1))
fi

# Accepted: names that only begin like a device's.
for name in CONSOLE.DOX COM0.TXT; do
    rm -f "$scratch/CMakeCache.txt"
    if ! cmake -S "$src" -B "$scratch" -G Ninja -DZOQDOX_TESTS=OFF "-DZOQDOX_EXPORT_NAME=$name" >/dev/null 2>&1; then
        echo "FAIL: ZOQDOX_EXPORT_NAME=$name was refused" >&2
        failures=$((failures + 1))
    fi
done

# Accepted: accents, quotes, backslashes and dashes; the texts the screen
# shows in code page 437 (ü 0x81, à 0x85, ô 0x93, Ü 0x9A), the others in UTF-8.
rm -f "$scratch/CMakeCache.txt"
if ! cmake -S "$src" -B "$scratch" -G Ninja -DZOQDOX_TESTS=OFF -DZOQDOX_PROGRAM=my-docs \
        '-DZOQDOX_TITLE=The "A\B" Guide für Autoren' '-DZOQDOX_FAREWELL=|15Bye, "\o/" |16- à bientôt' \
        -DZOQDOX_EXPORT_NAME=GÜIDE.TXT >/dev/null 2>&1 ||
        ! cmake --build "$scratch" --target generated/identity.bin >/dev/null 2>&1; then
    echo "FAIL: a valid identity was refused" >&2
    failures=$((failures + 1))
else
    # The blob's NAME NUL VALUE NUL pairs, as the reader takes them.
    if ! python3 - "$scratch/generated/identity.bin" <<'PY'
import sys
words = open(sys.argv[1], "rb").read().split(b"\0")[:-1]
got = dict(zip(words[0::2], words[1::2]))
want = {
    b"title": 'The "A\\B" Guide für Autoren'.encode(),
    b"farewell": b'|15Bye, "\\o/" |16- \x85 bient\x93t',
    b"export_name": "GÜIDE.TXT".encode(),
    b"export_fatal": b"ERROR: Could not create G\x9aIDE.TXT!",
    b"export_done": b"All done, G\x9aIDE.TXT Created in current dir.",
}
bad = [k for k in want if got.get(k) != want[k]]
for k in bad:
    print(k, got.get(k), want[k], file=sys.stderr)
sys.exit(1 if bad else 0)
PY
    then
        echo "FAIL: the identity blob does not carry the texts intact" >&2
        failures=$((failures + 1))
    fi
    page=$scratch/generated/man/my-docs.1
    if ! grep -q '^\.TH MY\\-DOCS 1 .*"The \\(dqA\\eB\\(dq Guide für Autoren ' "$page"; then
        echo "FAIL: the manual page's heading does not name the title" >&2
        grep '^\.TH' "$page" >&2
        failures=$((failures + 1))
    fi
    # As man reads it: preconv gives groff the UTF-8 the page declares.
    if command -v groff >/dev/null &&
        [ -n "$(preconv "$page" | groff -man -Tutf8 -ww -z 2>&1)" ]; then
        echo "FAIL: the manual page has roff warnings" >&2
        preconv "$page" | groff -man -Tutf8 -ww -z >&2
        failures=$((failures + 1))
    fi
fi

# ZOQDOX_IMAGE_BYTES reaches the image tool: a manual of 6 700 lines (about
# 430 KB, as bash's is as text) is refused at the default size, naming it,
# and built into an image of the size set.
python3 - "$scratch/large.txt" <<'PY'
import sys
words = ["the", "shell", "command", "variable", "expansion", "is", "performed", "on", "each", "word"]
lines, seed = [], 17
while len(lines) < 6700:
    lines.append("SECTION %d" % len(lines))
    for _ in range(8):
        line = "      "
        while len(line) < 70:
            seed = (seed * 1103515245 + 12345) % 2**31
            line += " " + words[seed % len(words)]
        lines.append(line)
    lines.append("")
open(sys.argv[1], "w").write("\n".join(lines[:6700]) + "\n")
PY
rm -f "$scratch/CMakeCache.txt"
cmake -S "$src" -B "$scratch" -G Ninja -DZOQDOX_TESTS=OFF -DZOQDOX_MANUAL="$scratch/large.txt" >/dev/null
if cmake --build "$scratch" --target generated/manual.img >"$scratch/log" 2>&1 ||
        ! grep -q "large.txt:[0-9]*:1: error: the image would take [0-9]* bytes, [0-9]* more than the 300000 it holds" "$scratch/log"; then
    echo "FAIL: a manual larger than the default image was not refused at the default size" >&2
    cat "$scratch/log" >&2
    failures=$((failures + 1))
fi
cmake -S "$src" -B "$scratch" -DZOQDOX_IMAGE_BYTES=600000 >/dev/null
if ! cmake --build "$scratch" --target generated/manual.img >"$scratch/log" 2>&1 ||
        [ "$(stat -c %s "$scratch/generated/manual.img")" != 600000 ]; then
    echo "FAIL: ZOQDOX_IMAGE_BYTES=600000 did not make an image of 600000 bytes" >&2
    cat "$scratch/log" >&2
    failures=$((failures + 1))
fi
rm -rf "$scratch"
exit $((failures > 0))
