#!/usr/bin/env bash
# The identity settings, the files the reader is built from and the
# packer's options are checked when the build is configured: each bad
# value stops the configuration with an error that names the setting (and,
# for a text, the column); a title and a farewell with the characters C++
# and roff treat as their own come out intact in identity.h and the manual
# page. identity_settings_test.sh SOURCE_DIR SCRATCH_DIR
set -uo pipefail
src=$1 scratch=$2
failures=0
wide=$(printf 'x%.0s' $(seq 81))

# setting=value | what the error must say
cases=(
    "ZOQDOX_FAREWELL=|14Hello |7x|ZOQDOX_FAREWELL:1:10: error: \"|\" must be followed by two digits"
    "ZOQDOX_FAREWELL=|14Hello|17x|ZOQDOX_FAREWELL:1:9: error: colour 17 does not exist"
    "ZOQDOX_FAREWELL=Bye|0|ZOQDOX_FAREWELL:1:4: error"
    "ZOQDOX_FAREWELL=$wide|ZOQDOX_FAREWELL:1:81: error: the line is wider than the 80 columns"
    "ZOQDOX_FAREWELL=Tschüss|ZOQDOX_FAREWELL:1:5: error: only printable ASCII"
    "ZOQDOX_EXPORT_NAME=out/DOCS.TXT|ZOQDOX_EXPORT_NAME:1:4: error: the export is a plain file name"
    "ZOQDOX_EXPORT_NAME=..|ZOQDOX_EXPORT_NAME: error: \"..\" is not a file name"
    "ZOQDOX_EXPORT_NAME=.|ZOQDOX_EXPORT_NAME: error: \".\" is not a file name"
    "ZOQDOX_EXPORT_NAME=A|B.TXT|ZOQDOX_EXPORT_NAME:1:2: error: the export box shows the name as colour markup"
    "ZOQDOX_EXPORT_NAME=HANDBOOK.TXT|ZOQDOX_EXPORT_NAME: error: \"HANDBOOK.TXT\" has 12 characters, at most 10"
    "ZOQDOX_PROGRAM=My Docs|ZOQDOX_PROGRAM: error: \"My Docs\" cannot name the program"
    "ZOQDOX_TITLE=|ZOQDOX_TITLE: error: the title is empty"
    "ZOQDOX_VERSION=v2|ZOQDOX_VERSION: error: \"v2\" is not a version"
    "ZOQDOX_MANUAL=$scratch-none/manual.txt|ZOQDOX_MANUAL: error: \"$scratch-none/manual.txt\" does not exist (the manual)"
    "ZOQDOX_MENU_ART=$src/data|ZOQDOX_MENU_ART: error: \"$src/data\" is a directory, not the menu picture"
    "ZOQDOX_CLOSING_ART=|ZOQDOX_CLOSING_ART: error: no file given for the closing picture"
    "ZOQDOX_MENU_ART_OPTIONS=--crop 0,5 --source|ZOQDOX_MENU_ART_OPTIONS: error: \"--source\" is not taken here"
    "ZOQDOX_CLOSING_ART_OPTIONS=--ice=dimmed|ZOQDOX_CLOSING_ART_OPTIONS: error: \"dimmed\" is not a value of --ice"
    "ZOQDOX_CLOSING_ART_OPTIONS=--width|ZOQDOX_CLOSING_ART_OPTIONS: error: --width needs a value"
    "CPACK_PACKAGE_CONTACT=Garden Club|CPACK_PACKAGE_CONTACT: error: \"Garden Club\" is not a maintainer"
    "ZOQDOX_HOMEPAGE=garden.example.org|ZOQDOX_HOMEPAGE: error: \"garden.example.org\" is not an http://"
    "ZOQDOX_COPYRIGHT_FILE=$src/data|ZOQDOX_COPYRIGHT_FILE: error: \"$src/data\" is not a file"
)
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
    rm -rf "$scratch"
    output=$(cmake -S "$src" -B "$scratch" -G Ninja -DZOQDOX_TESTS=OFF "-D$name=$value" 2>&1)
    status=$?
    flat=$(printf '%s' "$output" | tr -s ' \n' '  ')
    if [ "$status" -eq 0 ] || [[ "$flat" != *"$expected"* ]]; then
        echo "FAIL: $name=$value: expected an error with: $expected" >&2
        printf '%s\n' "$output" | sed -n '/CMake Error/,+4p' >&2
        failures=$((failures + 1))
    fi
done

# Accepted: quotes, backslashes and dashes in the title and farewell.
rm -rf "$scratch"
if ! cmake -S "$src" -B "$scratch" -G Ninja -DZOQDOX_TESTS=OFF -DZOQDOX_PROGRAM=my-docs \
        '-DZOQDOX_TITLE=The "A\B" Guide' '-DZOQDOX_FAREWELL=|15Bye, "\o/" |16-' \
        -DZOQDOX_EXPORT_NAME=GUIDE.TXT >/dev/null 2>&1; then
    echo "FAIL: a valid identity was refused" >&2
    failures=$((failures + 1))
else
    probe='#include "identity.h"
#include <string_view>
static_assert(std::string_view(kIdentityTitle) == "The \"A\\B\" Guide");
static_assert(std::string_view(kIdentityFarewell) == "|15Bye, \"\\o/\" |16-");
static_assert(std::string_view(kIdentityExportFatal) == "ERROR: Could not create GUIDE.TXT!");
int main() {}'
    if ! printf '%s\n' "$probe" | c++ -std=c++20 -fsyntax-only -I "$scratch/generated" -x c++ -; then
        echo "FAIL: identity.h does not carry the texts intact" >&2
        failures=$((failures + 1))
    fi
    page=$scratch/generated/man/my-docs.1
    if ! grep -q '^\.TH MY\\-DOCS 1 .*"The \\(dqA\\eB\\(dq Guide ' "$page"; then
        echo "FAIL: the manual page's heading does not name the title" >&2
        grep '^\.TH' "$page" >&2
        failures=$((failures + 1))
    fi
    if command -v groff >/dev/null && [ -n "$(groff -man -Tutf8 -ww -z "$page" 2>&1)" ]; then
        echo "FAIL: the manual page has roff warnings" >&2
        groff -man -Tutf8 -ww -z "$page" >&2
        failures=$((failures + 1))
    fi
fi
rm -rf "$scratch"
exit $((failures > 0))
