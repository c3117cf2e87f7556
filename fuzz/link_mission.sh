#!/bin/sh
# link_mission.sh <linker> <out> <prefix> <object>...: one mission library's
# objects (the frame and the mission's own) linked into one relocatable
# object in which every name it defines, strong or weak, and the name of
# every group of code it keeps one copy of, is renamed
# <prefix>_<name>, and so is every maplib_ section, which the linker bounds
# with __start_ and __stop_ (the tables of offered programs and trigger
# sets), with those bounds. Nineteen such objects link into one program, each
# library binding only to itself, with its own programs and state: not even
# the code of inline functions and templates is shared, since a shared copy
# would reach the state of the library it came from. Its seven exports are
# then <prefix>_NumProgs and so on.
set -e
linker=$1 out=$2 prefix=$3
shift 3
"$linker" -r -o "$out.whole.o" "$@"
nm --defined-only -g "$out.whole.o" | awk -v p="$prefix" '{ print $3, p "_" $3 }' >"$out.renames"
# The groups of code the linker keeps one copy of are named by their
# signature, and the signature of a constructor's or destructor's group is a
# local name (..C5.., ..D5..) that the list above leaves out: unrenamed, the
# final link would keep one library's group (or the game's) and drop the
# others, whose renamed functions then stand at address 0.
group_names() { readelf -gW "$1" | sed -n "s/^COMDAT group section \[ *[0-9]*\] \`\.group' \[\(.*\)\] contains .*/\1/p"; }
group_names "$out.whole.o" | sort -u | awk -v p="$prefix" 'NR == FNR { done[$1] = 1; next }
  !($1 in done) { print $1, p "_" $1 }' "$out.renames" - >"$out.groups"
cat "$out.groups" >>"$out.renames"
rm -f "$out.groups"
sections=$(objdump -h "$out.whole.o" | awk '$2 ~ /^maplib_[A-Za-z0-9_]*$/ { print $2 }' | sort -u)
renamed=""
for section in $sections; do
  renamed="$renamed --rename-section $section=${prefix}_$section"
  echo "__start_$section __start_${prefix}_$section" >>"$out.renames"
  echo "__stop_$section __stop_${prefix}_$section" >>"$out.renames"
done
# shellcheck disable=SC2086
objcopy --redefine-syms="$out.renames" $renamed "$out.whole.o" "$out"
rm -f "$out.whole.o"
if group_names "$out" | grep -v "^${prefix}_" >&2; then
  echo "link_mission.sh: these groups of $out are not its own" >&2
  rm -f "$out"
  exit 1
fi
