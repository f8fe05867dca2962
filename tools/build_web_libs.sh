#!/bin/bash
# Builds the C libraries the page needs for WebAssembly from Debian's source
# packages: build_web_libs.sh PREFIX NAME...  (NAME: zlib libpng giflib
# libjpeg libimagequant). Each library is built once; a library whose
# archive is already in PREFIX/lib is left alone. The sources are unpacked
# under PREFIX/src.
#
# The newest source version may live in an archive that does not serve
# sources; the older versions apt knows of are tried in turn.
set -e
prefix=$1
shift
mkdir -p "$prefix/src" "$prefix/lib" "$prefix/include"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
CFLAGS="-O2"

fetch() {   # fetch DEBIAN-SOURCE-NAME: unpacks it, prints its directory
    local name=$1 dir
    dir=$(ls -d "$prefix/src/$name"/*/ 2>/dev/null | head -n 1)
    if [ -z "$dir" ]; then
        mkdir -p "$prefix/src/$name"
        local ok=""
        for v in "" $(apt-cache showsrc "$name" | sed -n 's/^Version: //p' | sort -ru); do
            if (cd "$prefix/src/$name" && apt-get source -qq "$name${v:+=$v}" >/dev/null 2>&1); then
                ok=1; break
            fi
        done
        [ -n "$ok" ] || { echo "cannot get the source package $name" >&2; exit 1; }
        dir=$(ls -d "$prefix/src/$name"/*/ | head -n 1)
    fi
    echo "${dir%/}"
}

compile() {   # compile LIBNAME SRCDIR INCLUDE-FLAGS FILE...
    local lib=$1 src=$2 inc=$3
    shift 3
    local obj="$prefix/src/obj-$lib"
    mkdir -p "$obj"
    local objs=()
    for f in "$@"; do
        emcc $CFLAGS $inc -c "$src/$f" -o "$obj/$(basename "${f%.c}").o" &
        objs+=("$obj/$(basename "${f%.c}").o")
        # two compilers at a time
        [ $(jobs -r | wc -l) -lt 2 ] || wait -n
    done
    wait
    rm -f "$prefix/lib/lib$lib.a"
    emar rcs "$prefix/lib/lib$lib.a" "${objs[@]}"
}

build_zlib() {
    local s
    s=$(fetch zlib)
    compile z "$s" "-I$s -DHAVE_UNISTD_H" adler32.c compress.c crc32.c deflate.c gzclose.c \
        gzlib.c gzread.c gzwrite.c infback.c inffast.c inflate.c inftrees.c trees.c uncompr.c zutil.c
    cp "$s/zlib.h" "$s/zconf.h" "$prefix/include/"
}

build_libpng() {
    local s
    s=$(fetch libpng1.6)
    cp "$s/scripts/pnglibconf.h.prebuilt" "$prefix/include/pnglibconf.h"
    compile png "$s" "-I$s -I$prefix/include" png.c pngerror.c pngget.c pngmem.c pngpread.c \
        pngread.c pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c \
        pngwtran.c pngwutil.c
    cp "$s/png.h" "$s/pngconf.h" "$prefix/include/"
}

build_giflib() {
    local s
    s=$(fetch giflib)
    compile gif "$s" "-I$s" dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_font.c gif_hash.c \
        openbsd-reallocarray.c quantize.c
    cp "$s/gif_lib.h" "$prefix/include/"
}

build_libjpeg() {
    local s
    s=$(fetch libjpeg-turbo)
    # Its own CMake project writes the configuration headers; no SIMD
    # (assembly), no TurboJPEG API, static only. Its size probe misreads
    # WebAssembly: the sizes are given.
    emcmake cmake -S "$s" -B "$prefix/src/obj-jpeg" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DWITH_SIMD=0 -DWITH_TURBOJPEG=0 -DENABLE_SHARED=0 -DENABLE_STATIC=1 \
        -DHAVE_SIZE_T=TRUE -DSIZE_T=4 -DHAVE_UNSIGNED_LONG=TRUE -DUNSIGNED_LONG=4 >/dev/null
    cmake --build "$prefix/src/obj-jpeg" -j 2 --target jpeg-static >/dev/null
    cp "$prefix/src/obj-jpeg/libjpeg.a" "$prefix/lib/libjpeg.a"
    cp "$s/jpeglib.h" "$s/jmorecfg.h" "$s/jerror.h" "$prefix/src/obj-jpeg/jconfig.h" "$prefix/include/"
}

build_libimagequant() {
    local s
    s=$(fetch libimagequant)
    compile imagequant "$s" "-I$s -DNDEBUG" libimagequant.c blur.c mempool.c mediancut.c nearest.c \
        pam.c kmeans.c
    cp "$s/libimagequant.h" "$prefix/include/"
}

for name in "$@"; do
    case $name in
    zlib) [ -f "$prefix/lib/libz.a" ] || build_zlib ;;
    libpng) [ -f "$prefix/lib/libpng.a" ] || build_libpng ;;
    giflib) [ -f "$prefix/lib/libgif.a" ] || build_giflib ;;
    libjpeg) [ -f "$prefix/lib/libjpeg.a" ] || build_libjpeg ;;
    libimagequant) [ -f "$prefix/lib/libimagequant.a" ] || build_libimagequant ;;
    *) echo "unknown library $name" >&2; exit 1 ;;
    esac
done
