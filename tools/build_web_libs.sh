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
    local objs=() pids=() p
    for f in "$@"; do
        emcc $CFLAGS $inc -c "$src/$f" -o "$obj/$(basename "${f%.c}").o" &
        pids+=($!)
        objs+=("$obj/$(basename "${f%.c}").o")
        # two compilers at a time
        [ $(jobs -r | wc -l) -lt 2 ] || wait -n || true
    done
    for p in "${pids[@]}"; do
        wait "$p" 2>/dev/null || [ $? = 127 ] || { echo "compiling lib$lib failed" >&2; exit 1; }
    done
    for p in "${objs[@]}"; do
        [ -f "$p" ] || { echo "compiling lib$lib failed" >&2; exit 1; }
    done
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
    local s cfg="$prefix/src/jpeg-config"
    s=$(fetch libjpeg-turbo)
    # The configuration headers its CMake project would write (its probes
    # are slow under emcc and misread WebAssembly's sizes): libjpeg 6b API,
    # arithmetic coding, memory source and destination, 8-bit samples, no
    # SIMD.
    mkdir -p "$cfg"
    local version
    version=$(sed -n 's/^set(VERSION \([0-9.]*\)).*/\1/p' "$s/CMakeLists.txt")
    sed -e "s/@JPEG_LIB_VERSION@/62/; s/@VERSION@/$version/; s/@BITS_IN_JSAMPLE@/8/" \
        -e "s/@LIBJPEG_TURBO_VERSION_NUMBER@/$(echo "$version" | awk -F. '{printf "%d%03d%03d", $1, $2, $3}')/" \
        -e 's/^#cmakedefine \(C_ARITH_CODING_SUPPORTED\|D_ARITH_CODING_SUPPORTED\|MEM_SRCDST_SUPPORTED\) 1/#define \1 1/' \
        -e 's|^#cmakedefine \(.*\)|/* #undef \1 */|' "$s/jconfig.h.in" > "$cfg/jconfig.h"
    sed -e 's/@BUILD@/debian/; s/@INLINE@/__inline__ __attribute__((always_inline))/; s/@THREAD_LOCAL@//' \
        -e "s/@CMAKE_PROJECT_NAME@/libjpeg-turbo/; s/@VERSION@/$version/; s/@SIZE_T@/4/" \
        -e 's/^#cmakedefine HAVE_BUILTIN_CTZL/#define HAVE_BUILTIN_CTZL/' \
        -e 's|^#cmakedefine \(.*\)|/* #undef \1 */|' "$s/jconfigint.h.in" > "$cfg/jconfigint.h"
    sed "s/@COPYRIGHT_YEAR@/$(sed -n 's/^set(COPYRIGHT_YEAR "\(.*\)")/\1/p' "$s/CMakeLists.txt")/" \
        "$s/jversion.h.in" > "$cfg/jversion.h"
    compile jpeg "$s" "-I$cfg -I$s" jcapimin.c jcapistd.c jccoefct.c jccolor.c jcdctmgr.c jchuff.c \
        jcicc.c jcinit.c jcmainct.c jcmarker.c jcmaster.c jcomapi.c jcparam.c jcphuff.c jcprepct.c \
        jcsample.c jctrans.c jdapimin.c jdapistd.c jdatadst.c jdatasrc.c jdcoefct.c jdcolor.c \
        jddctmgr.c jdhuff.c jdicc.c jdinput.c jdmainct.c jdmarker.c jdmaster.c jdmerge.c jdphuff.c \
        jdpostct.c jdsample.c jdtrans.c jerror.c jfdctflt.c jfdctfst.c jfdctint.c jidctflt.c \
        jidctfst.c jidctint.c jidctred.c jquant1.c jquant2.c jutils.c jmemmgr.c jmemnobs.c \
        jaricom.c jcarith.c jdarith.c jsimd_none.c
    cp "$s/jpeglib.h" "$s/jmorecfg.h" "$s/jerror.h" "$cfg/jconfig.h" "$prefix/include/"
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
