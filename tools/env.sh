# Shared settings of the project's scripts (sourced).
ZV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ZV_CACHE="${ZV_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zentrova}"
# The deps prefix is keyed by the recipe: a changed recipe builds a new prefix.
_zv_key="$(cat "$ZV_ROOT/tools/build-deps.sh" "$ZV_ROOT/tools/curl-checks.cmake" "$ZV_ROOT/cmake/mingw-w64-x86_64.cmake" | sha256sum | cut -c1-12)"
export ZV_DEPS_PREFIX="${ZV_DEPS_PREFIX:-$ZV_CACHE/deps-$_zv_key}"
export WINEPREFIX="${WINEPREFIX:-$ZV_CACHE/wineprefix}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
