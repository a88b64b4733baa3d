#!/usr/bin/env bash
# Cross-builds the third-party libraries from Debian's source packages into a
# prefix in the cache folder. The prefix is keyed by a hash of this recipe and
# reused when present; each library has its own stamp so a broken run resumes.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=env.sh
. "$here/env.sh"

prefix="$ZV_DEPS_PREFIX"
src="$ZV_CACHE/src"
logs="$ZV_CACHE/logs"
mkdir -p "$prefix/lib" "$prefix/include" "$src" "$logs"
jobs="$(nproc)"
T=x86_64-w64-mingw32
CC="$T-gcc-posix"; CXX="$T-g++-posix"
tc="$root/cmake/mingw-w64-x86_64.cmake"

ensure_deb_src() {
  if apt-cache showsrc zlib 2>/dev/null | grep -q '^Package:'; then return; fi
  local f=/etc/apt/sources.list.d/zentrova-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources > "$f"
  else
    grep -h '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/zentrova-src.list
  fi
  apt-get update -qq
}

# Unpacks the source package NAME into $src/NAME and prints that folder.
fetch() {
  local name="$1" dir="$src/$1"
  if [ -f "$dir/.unpacked" ]; then echo "$dir"; return; fi
  rm -rf "$dir"; mkdir -p "$dir"
  (
    cd "$dir"
    if ! apt-get source -qq "$name" >/dev/null 2>&1; then
      # The security suite's newest version sometimes has no source to fetch:
      # fall back to the other listed versions.
      ok=0
      for v in $(apt-cache showsrc "$name" | awk '/^Version:/{print $2}'); do
        rm -rf ./*
        if apt-get source -qq "$name=$v" >/dev/null 2>&1; then ok=1; break; fi
      done
      [ $ok = 1 ] || { echo "cannot fetch source of $name" >&2; exit 1; }
    fi
    rm -f ./*.dsc ./*.tar.* ./*.diff.gz
  ) >&2
  touch "$dir/.unpacked"
  echo "$dir"
}

srcdir() { find "$1" -mindepth 1 -maxdepth 1 -type d | head -n1; }

cmake_dep() {  # srcdir builddir args...
  local s="$1" b="$2"; shift 2
  rm -rf "$b"
  cmake -S "$s" -B "$b" -DCMAKE_TOOLCHAIN_FILE="$tc" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@"
  cmake --build "$b" -j"$jobs"
  cmake --install "$b"
}

build_zlib() {
  # Debian's zlib source drops the Windows makefile and minizip: compile the
  # library files directly, and minizip from its own source package.
  local s; s="$(srcdir "$(fetch zlib)")"
  local o="$ZV_CACHE/build/zlib"
  rm -rf "$o"; mkdir -p "$o"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
           inflate inftrees trees uncompr zutil; do
    "$CC" -O2 -D_LARGEFILE64_SOURCE=1 -c "$s/$f.c" -o "$o/$f.o"
  done
  rm -f "$prefix/lib/libz.a"
  "$T-ar" rcs "$prefix/lib/libz.a" "$o"/*.o
  cp "$s/zlib.h" "$s/zconf.h" "$prefix/include/"
  local m; m="$(srcdir "$(fetch minizip)")"
  o="$ZV_CACHE/build/minizip"
  rm -rf "$o"; mkdir -p "$o" "$prefix/include/minizip"
  for f in ioapi iowin32 zip unzip; do
    "$CC" -O2 -I"$prefix/include" -c "$m/$f.c" -o "$o/$f.o"
  done
  rm -f "$prefix/lib/libminizip.a"
  "$T-ar" rcs "$prefix/lib/libminizip.a" "$o"/*.o
  cp "$m"/{ioapi,iowin32,zip,unzip,crypt}.h "$prefix/include/minizip/"
}

build_sqlite() {
  local s; s="$(srcdir "$(fetch sqlite3)")"
  local b="$ZV_CACHE/build/sqlite-native"
  rm -rf "$b"; mkdir -p "$b"; cd "$b"
  # The amalgamation is generated natively, then compiled as one file.
  "$s/configure" --disable-tcl >/dev/null
  make -j"$jobs" sqlite3.c >/dev/null
  "$CC" -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_ENABLE_FTS5 \
    -DSQLITE_ENABLE_RTREE -c sqlite3.c -o sqlite3.o
  "$T-ar" rcs "$prefix/lib/libsqlite3.a" sqlite3.o
  cp sqlite3.h sqlite3ext.h "$prefix/include/"
}

build_expat() {
  local s; s="$(srcdir "$(fetch expat)")"
  [ -f "$s/expat/CMakeLists.txt" ] && s="$s/expat"
  local b="$ZV_CACHE/build/expat"
  rm -rf "$b"
  cmake -S "$s" -B "$b" -DCMAKE_TOOLCHAIN_FILE="$tc" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DEXPAT_CHAR_TYPE=wchar_t -DEXPAT_SHARED_LIBS=OFF \
    -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF
  # Debian's security patches test "XML_DTD == 1"; the CMake header defines it empty.
  sed -i 's/^#define XML_DTD *$/#define XML_DTD 1/; s/^#define XML_GE *$/#define XML_GE 1/' "$b/expat_config.h"
  cmake --build "$b" -j"$jobs"
  cmake --install "$b"
}

build_curl() {
  local s; s="$(srcdir "$(fetch curl)")"
  # The checks' results for this toolchain are known (tools/curl-checks.cmake):
  # probing them one compile at a time was most of the dependencies' time.
  cmake_dep "$s" "$ZV_CACHE/build/curl" -C "$here/curl-checks.cmake" -DPICKY_COMPILER=OFF \
    -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
    -DCURL_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBPSL=OFF -DUSE_LIBIDN2=OFF -DUSE_NGHTTP2=OFF \
    -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DCURL_DISABLE_LDAP=ON -DENABLE_MANUAL=OFF -DCURL_STATICLIB=ON
}

build_cryptopp() {
  # The program uses MD5 and the hex encoder only: compile just the files a
  # link of those pulls in, not the whole library (most of the set-up time).
  local s; s="$(srcdir "$(fetch libcrypto++)")"
  local o="$ZV_CACHE/build/cryptopp"
  rm -rf "$o"; mkdir -p "$o"
  printf '%s\n' algparam allocate asn basecode cpu cryptlib dll ec2n ecp filters fips140 gf2n \
    gfpcrypt hex hmac hrtimer integer iterhash md5 misc modes mqueue nbtheory oaep osrng pubkey \
    queue randpool rdtables rijndael rng sha |
    xargs -P"$jobs" -I{} "$CXX" -O2 -DNDEBUG -DCRYPTOPP_DISABLE_ASM -c "$s/{}.cpp" -o "$o/{}.o"
  rm -f "$prefix/lib/libcryptopp.a"
  "$T-ar" rcs "$prefix/lib/libcryptopp.a" "$o"/*.o
  mkdir -p "$prefix/include/cryptopp"
  cp "$s"/*.h "$prefix/include/cryptopp/"
}

build_jpeg() {
  local s; s="$(srcdir "$(fetch libjpeg-turbo)")"
  cmake_dep "$s" "$ZV_CACHE/build/jpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DWITH_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm
}

build_png() {
  local s; s="$(srcdir "$(fetch libpng1.6)")"
  cmake_dep "$s" "$ZV_CACHE/build/png" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
    -DPNG_EXECUTABLES=OFF -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"
}

build_tiff() {
  local s; s="$(srcdir "$(fetch tiff)")"
  cmake_dep "$s" "$ZV_CACHE/build/tiff" -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF \
    -Dtiff-docs=OFF -Djbig=OFF -Dlzma=OFF -Dzstd=OFF -Dwebp=OFF -Dlerc=OFF -Dlibdeflate=OFF \
    -Djpeg=ON -Dzlib=ON -Dcxx=OFF \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DJPEG_LIBRARY="$prefix/lib/libjpeg.a" -DJPEG_INCLUDE_DIR="$prefix/include"
}

build_gtest() {
  local s; s="$(srcdir "$(fetch googletest)")"
  cmake_dep "$s" "$ZV_CACHE/build/gtest" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=ON
}

run() {  # name: builds once, logs to the cache
  local n="$1" stamp="$prefix/.done-$1" rc
  [ -f "$stamp" ] && return 0
  echo "== building $n (log: $logs/$n.log)"
  set +e
  ( set -e; "build_$n" ) >"$logs/$n.log" 2>&1
  rc=$?
  set -e
  if [ $rc = 0 ]; then
    touch "$stamp"
  else
    echo "!! $n failed; last lines of its log:" >&2; tail -n 30 "$logs/$n.log" >&2; return 1
  fi
}

all=(zlib sqlite expat curl cryptopp jpeg png tiff gtest)
todo=0; for n in "${all[@]}"; do [ -f "$prefix/.done-$n" ] || todo=1; done
if [ $todo = 0 ]; then echo "== dependencies: cached in $prefix"; exit 0; fi

ensure_deb_src
# Fetch sources one at a time (apt locks), then build: zlib first, the rest
# side by side (tiff after jpeg).
for p in zlib minizip sqlite3 expat curl libcrypto++ libjpeg-turbo libpng1.6 tiff googletest; do fetch "$p" >/dev/null; done
run zlib
pids=()
for n in cryptopp sqlite expat curl png gtest; do run "$n" & pids+=($!); done
{ run jpeg && run tiff; } & pids+=($!)
fail=0
for p in "${pids[@]}"; do wait "$p" || fail=1; done
[ $fail = 0 ] || { echo "!! dependency build failed" >&2; exit 1; }
echo "== dependencies ready in $prefix"
