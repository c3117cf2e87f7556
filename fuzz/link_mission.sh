#!/bin/sh
# link_mission.sh <linker> <out> <prefix> <object>...: one mission library's
# objects (the frame and the mission's own) linked into one relocatable
# object in which every strong definition is local, so that it binds only to
# itself, and whose seven exports are named <prefix>_<export>. Nineteen such
# objects link into one program, each library with its own programs and
# state; what they share is the weak code of inline functions and templates,
# the same in all of them.
set -e
linker=$1 out=$2 prefix=$3
shift 3
exports="NumProgs GetName aiGetInfo aiInitObject aiDllConnect aiDllDisConnect aiGetProgInfo"
"$linker" -r -o "$out.whole.o" "$@"
for name in $exports; do echo "$name"; done >"$out.exports"
for name in $exports; do echo "$name ${prefix}_$name"; done >"$out.renames"
nm --defined-only -g "$out.whole.o" | awk '$2 ~ /^[TDBR]$/ { print $3 }' | grep -v -x -F -f "$out.exports" >"$out.local" || true
objcopy --localize-symbols="$out.local" --redefine-syms="$out.renames" "$out.whole.o" "$out"
rm -f "$out.whole.o"
