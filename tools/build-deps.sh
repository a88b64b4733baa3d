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

build_netsurf() {
  # The HTML engine: its libraries through their own makefiles, then its core
  # (layout, style, DOM, script binding) through the core makefile's own
  # object rules. The front end is ours (platform/webview), so no front end
  # of the package is built; its option list is the small test front end's.
  local top; top="$(srcdir "$(fetch netsurf)")"
  local b="$ZV_CACHE/build/netsurf"
  rm -rf "$b"; cp -a "$top" "$b"
  local host="$b/host" mk=(make -j"$jobs" Q= DESTDIR= NSSHARED="$b/buildsystem")
  make -C "$b/buildsystem" install PREFIX="$host" DESTDIR=
  "${mk[@]}" -C "$b/nsgenbind" install PREFIX="$host"
  local l
  for l in libwapcaplet libparserutils libhubbub libcss libdom libnsutils libutf8proc libnsbmp libnsgif; do
    # The parser's charset filter wants iconv, which MinGW lacks: the
    # parser's own codecs decode pages.
    CFLAGS="$([ $l = libparserutils ] && echo -DWITHOUT_ICONV_FILTER)" \
      "${mk[@]}" -C "$b/$l" install HOST=$T CC="$CC" AR="$T-ar" PREFIX="$prefix" COMPONENT_TYPE=lib-static \
      WARNFLAGS=-w PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH= \
      WITH_HUBBUB_BINDING=yes WITH_LIBXML_BINDING=no WITH_EXPAT_BINDING=no
  done
  local ns="$b/netsurf" shim="$b/shim"
  mkdir -p "$shim"
  # The core converts to legacy charsets only to submit forms and save
  # pages, which the program never does: no conversion is offered.
  cat >"$shim/iconv.h" <<'EOF'
#ifndef ZV_ICONV_H
#define ZV_ICONV_H
#include <errno.h>
#include <stddef.h>
typedef void *iconv_t;
static inline iconv_t iconv_open(const char *to, const char *from) { (void)to; (void)from; errno = EINVAL; return (iconv_t)-1; }
static inline size_t iconv(iconv_t cd, char **i, size_t *il, char **o, size_t *ol) { (void)cd; (void)i; (void)il; (void)o; (void)ol; errno = EBADF; return (size_t)-1; }
static inline int iconv_close(iconv_t cd) { (void)cd; return 0; }
#endif
EOF
  # MinGW has no POSIX regex nor strndup: the core's own stand-ins serve.
  sed -i -e 's/^#if (defined(__serenity__))$/#if (defined(__serenity__) || defined(_WIN32))/' \
    -e 's/^     !defined(__riscos__))$/     !defined(__riscos__) \&\& !defined(_WIN32))/' "$ns/utils/config.h"
  cat >"$b/core.mk" <<'EOF'
ZV_OBJECTS := $(sort $(addprefix $(OBJROOT)/,$(subst /,_,$(patsubst %.c,%.o,$(S_COMMON) $(S_IMAGE) $(S_BROWSER)))))
$(OBJROOT)/libnetsurf.a: $(ZV_OBJECTS)
	rm -f $@
	$(AR) rcs $@ $^
EOF
  # libpng's package file requires zlib's, which our zlib build has none of.
  mkdir -p "$b/pc"
  printf 'Name: zlib\nDescription: zlib\nVersion: 1.2\nLibs: -lz\nCflags:\n' >"$b/pc/zlib.pc"
  # fetch.c includes the HTTP fetcher's header even without it: curl's
  # headers come from the prefix, after everything else. The core's own
  # inet_pton would clash with the socket library's.
  CFLAGS="-I$shim -idirafter $prefix/include -Dinet_pton=ns_inet_pton" PATH="$host/bin:$PATH" PKG_CONFIG_PATH="$b/pc" \
    make -C "$ns" -f Makefile -f "$b/core.mk" -j"$jobs" TARGET=monkey CC="$CC" AR="$T-ar" CCACHE= \
    GCCSDK_INSTALL_ENV="$prefix" GCCSDK_INSTALL_CROSSBIN=/nonexistent COMMON_WARNFLAGS=-w CWARNFLAGS= \
    NETSURF_USE_CURL=NO NETSURF_USE_OPENSSL=NO NETSURF_USE_NSPSL=NO NETSURF_USE_WEBP=NO NETSURF_USE_JPEG=YES \
    NETSURF_USE_PNG=YES NETSURF_USE_BMP=YES NETSURF_USE_GIF=YES NETSURF_USE_LIBICONV_PLUG=NO NETSURF_USE_NSLOG=NO \
    NETSURF_USE_UTF8PROC=YES NETSURF_FS_BACKING_STORE=NO NETSURF_LOG_LEVEL=CRITICAL \
    build/Linux-monkey/libnetsurf.a
  cp "$ns/build/Linux-monkey/libnetsurf.a" "$prefix/lib/"
  # The core's headers as its own sources include them, and the option list
  # it was built with (a front end must be compiled with -Dnsmonkey).
  local inc="$prefix/include/netsurf-core"
  rm -rf "$inc"; mkdir -p "$inc/monkey"
  (cd "$ns" && find include utils content desktop -name '*.h' -not -path '*/handlers/*' -print0 | xargs -0 cp --parents -t "$inc")
  cp "$ns/frontends/monkey/options.h" "$inc/monkey/"
  # The style sheets the core asks its front end for, compiled in.
  local o="$b/res" f
  mkdir -p "$o"
  for f in default quirks adblock internal; do
    (cd "$ns/resources" && xxd -i "$f.css") >"$o/$f.c"
    "$CC" -O2 -c "$o/$f.c" -o "$o/$f.o"
  done
  rm -f "$prefix/lib/libnetsurf-res.a"
  "$T-ar" rcs "$prefix/lib/libnetsurf-res.a" "$o"/*.o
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

all=(zlib sqlite expat curl cryptopp jpeg png tiff gtest netsurf)
todo=0; for n in "${all[@]}"; do [ -f "$prefix/.done-$n" ] || todo=1; done
if [ $todo = 0 ]; then echo "== dependencies: cached in $prefix"; exit 0; fi

ensure_deb_src
# Fetch sources one at a time (apt locks), then build: zlib first, the rest
# side by side (tiff after jpeg).
for p in zlib minizip sqlite3 expat curl libcrypto++ libjpeg-turbo libpng1.6 tiff googletest netsurf; do fetch "$p" >/dev/null; done
run zlib
pids=()
for n in cryptopp sqlite expat curl png gtest; do run "$n" & pids+=($!); done
{ run jpeg && run tiff; } & pids+=($!)
fail=0
for p in "${pids[@]}"; do wait "$p" || fail=1; done
[ $fail = 0 ] || { echo "!! dependency build failed" >&2; exit 1; }
# The engine's core uses png, jpeg and curl's headers.
run netsurf
echo "== dependencies ready in $prefix"
