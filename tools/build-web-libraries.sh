#!/bin/sh
# GMP and GLPK for the web page: Debian's own source packages, fetched with
# `apt-get source` (a deb-src line is needed) and built with emscripten into
# static libraries under PREFIX. The web preset's configure step calls this;
# a finished build leaves PREFIX/.done and is never redone.
#
#   tools/build-web-libraries.sh PREFIX
#
# GMP is built without assembly (portable C, the only kind WebAssembly
# takes) and with its C++ class interface, which the LP engine's exact
# arithmetic (mpz_class, mpq_class) uses. GLPK is built the way Debian
# builds it, with GMP for its rational simplex, but static and without the
# database and dynamic-loading drivers a page cannot use.
set -eu

if [ $# -ne 1 ]; then
  echo "usage: $0 PREFIX" >&2
  exit 2
fi
prefix=$1
mkdir -p "$prefix"
prefix=$(cd "$prefix" && pwd)
if [ -f "$prefix/.done" ]; then
  exit 0
fi
for tool in apt-get dpkg-source emconfigure emmake gcc; do
  if ! command -v "$tool" >/dev/null; then
    echo "$0: $tool is missing: install the web group of tools/packages.txt (and dpkg-dev)" >&2
    exit 2
  fi
done

sources=$prefix/sources
mkdir -p "$sources"
cd "$sources"
if ! ls -d gmp-*/ glpk-*/ >/dev/null 2>&1; then
  echo "-- fetching Debian's source packages of GMP and GLPK into $sources"
  if ! apt-get source gmp glpk >apt-get-source.log 2>&1; then
    cat apt-get-source.log >&2
    echo "$0: apt-get source failed: add a deb-src line for Debian's main archive" \
         "(see the README's web section), then apt-get update" >&2
    exit 2
  fi
fi
gmp_dir=$(ls -d "$sources"/gmp-*/ | head -n 1)
glpk_dir=$(ls -d "$sources"/glpk-*/ | head -n 1)
jobs=${IMSET_WEB_LIBRARY_JOBS:-2}
# Debian's emscripten runs its JavaScript tools with Debian's node modules.
NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export NODE_PATH

if [ ! -f "$prefix/lib/libgmpxx.a" ]; then
  echo "-- building GMP for WebAssembly (a few minutes, once)"
  cd "$gmp_dir"
  # Debian's GMP source has no doc/ and patches configure.ac and Makefile.am
  # to match, for autoreconf to carry into the generated files; the same two
  # edits made to those files directly spare us autoconf and automake.
  sed -i 's| doc/Makefile | |' configure
  sed -i 's|^\(SUBDIRS = .*\) doc$|\1|' Makefile.in
  # CC_FOR_BUILD: GMP compiles small table generators that run here.
  emconfigure ./configure --host=none --disable-assembly --enable-cxx --disable-shared --enable-static \
    --prefix="$prefix" CC_FOR_BUILD=gcc CFLAGS=-O2 CXXFLAGS="-O2 -fwasm-exceptions" >"$prefix/gmp-configure.log" 2>&1 ||
    { tail -n 30 "$prefix/gmp-configure.log" >&2; exit 1; }
  nice -n 10 emmake make -j"$jobs" >"$prefix/gmp-build.log" 2>&1 || { tail -n 30 "$prefix/gmp-build.log" >&2; exit 1; }
  emmake make install >>"$prefix/gmp-build.log" 2>&1
fi

if [ ! -f "$prefix/lib/libglpk.a" ]; then
  echo "-- building GLPK for WebAssembly (a few minutes, once)"
  cd "$glpk_dir"
  emconfigure ./configure --host=none --disable-shared --enable-static --with-gmp --disable-dl --disable-odbc \
    --disable-mysql --prefix="$prefix" CFLAGS=-O2 CPPFLAGS="-I$prefix/include" LDFLAGS="-L$prefix/lib" \
    >"$prefix/glpk-configure.log" 2>&1 || { tail -n 30 "$prefix/glpk-configure.log" >&2; exit 1; }
  # Only the library: glpsol and the examples are not needed.
  nice -n 10 emmake make -j"$jobs" -C src >"$prefix/glpk-build.log" 2>&1 ||
    { tail -n 30 "$prefix/glpk-build.log" >&2; exit 1; }
  emmake make -C src install >>"$prefix/glpk-build.log" 2>&1
fi
touch "$prefix/.done"
