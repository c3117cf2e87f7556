# Sourced by scripts/build, scripts/test and scripts/fuzz: the compiler cache
# every build folder of a checkout compiles through (build/, build-asan/,
# build-fuzz/), as CMake options in the array compiler_cache.
#
# The cache's settings travel with the launcher (env ... ccache) rather than
# with the machine's ccache configuration, so that ninja run by hand in a
# build folder caches alike, and so that a clone in another folder of the
# same machine hits what this one compiled: paths under the checkout's top
# are hashed relative to it (base_dir), and the folder the compiler runs in
# is not hashed (hash_dir off). An object taken from the cache keeps the
# folders of the clone that compiled it in its debug information. The hashes
# of files are kept by their inode (inode_cache), which spares hashing the
# tests' precompiled header (about 100 MB) again for each of their sources.
compiler_cache=()
if command -v ccache >/dev/null; then
  compiler_cache_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  compiler_cache_launcher="env;CCACHE_BASEDIR=$compiler_cache_top;CCACHE_NOHASHDIR=true;CCACHE_INODECACHE=true;ccache"
  compiler_cache=(-DCMAKE_C_COMPILER_LAUNCHER="$compiler_cache_launcher"
                  -DCMAKE_CXX_COMPILER_LAUNCHER="$compiler_cache_launcher")
fi
