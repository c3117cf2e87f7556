#!/bin/sh
# localize_c_names.sh <object> <out>: a copy of the object whose defined C
# functions (names that are not C++-mangled) are local to it.
set -e
names="$2.names"
nm --defined-only -g "$1" | awk '$2 == "T" && $3 !~ /^_Z/ { print $3 }' >"$names"
objcopy --localize-symbols="$names" "$1" "$2"
