# The two commands: `make run` and `make test`. Both install what is missing
# (as root; otherwise they print the apt-get line) and build. `make web`
# builds the page in build-web/.
PACKAGES := cmake ninja-build g++ pkg-config python3 libgtest-dev libsdl2-dev \
            libgif-dev libpng-dev libjpeg62-turbo-dev libimagequant-dev \
            hershey-fonts-data console-setup-linux \
            xvfb xdotool imagemagick python3-numpy man-db desktop-file-utils openbox x11-utils
# The page's tests; the page itself (make web) needs emscripten.
PACKAGES += chromium nodejs
WEB_PACKAGES := emscripten dpkg-dev
WEB_LIBRARIES := zlib libpng giflib libjpeg libimagequant
BUILD := build
TEST_BUILD := build-test
WEB := build-web
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600
# Debian's emscripten finds its JavaScript tools here.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

# Installation: PREFIX (default /usr/local) and DESTDIR (for packaging).
PREFIX ?= /usr/local
DESTDIR ?=
INSTALLED := bin/vesperix share/man/man1/vesperix.1 share/applications/vesperix.desktop \
             share/icons/hicolor/scalable/apps/vesperix.svg

.PHONY: run test build deps bench fuzz soak clean install uninstall
.PHONY: web web-deps bench-web

run: deps build
	./$(BUILD)/vesperix

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESPERIX_TESTS=OFF >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# The page is built too when emscripten is there (about a minute from
# scratch, seconds after that); its tests skip without it.
test: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESPERIX_SANITIZE=ON >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS)
	@# The page's tests need the page: built here whenever emscripten is or can be installed.
	@if [ "$$(id -u)" = 0 ] || command -v emcc >/dev/null; then $(MAKE) --no-print-directory web; fi
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

# The libraries are compiled once from Debian's source packages and kept in
# $(WEB)/libs.
web: web-deps
	$(EMSCRIPTEN_ENV) tools/build_web_libs.sh $(CURDIR)/$(WEB)/libs $(WEB_LIBRARIES)
	$(EMSCRIPTEN_ENV) emcmake cmake -S web -B $(WEB)/obj -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DWEB_LIBS=$(CURDIR)/$(WEB)/libs -DWEB_OUT=$(CURDIR)/$(WEB) >/dev/null
	$(EMSCRIPTEN_ENV) cmake --build $(WEB)/obj -j $(JOBS)
	@echo "The page is in $(WEB)/: serve that folder with any static server."

# The page's load time, size, idle share and Sharpen against the native binary.
bench-web: web build
	$(EMSCRIPTEN_ENV) cmake --build $(WEB)/obj -j $(JOBS) --target bench_store_filters
	node bench/web_page.js $(WEB) $(BUILD)/bench_store_filters

# emscripten, and apt's source lines (a copy of its Debian lines) for
# `apt-get source`.
web-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(WEB_PACKAGES)"
	@if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then \
	  if [ "$$(id -u)" != 0 ]; then \
	    echo "apt has no source lines (deb-src): add them as root, or run make web as root"; exit 1; \
	  fi; \
	  echo "Adding apt source lines for the libraries the page builds"; \
	  for f in /etc/apt/sources.list.d/*.sources; do \
	    [ -f "$$f" ] && sed 's/^Types: deb$$/Types: deb-src/' "$$f" && echo; \
	  done > /tmp/vesperix-deb-src.sources; \
	  sed -n 's/^deb /deb-src /p' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
	    > /tmp/vesperix-deb-src.list; \
	  for x in sources list; do \
	    [ -s /tmp/vesperix-deb-src.$$x ] && mv /tmp/vesperix-deb-src.$$x /etc/apt/sources.list.d/; \
	    rm -f /tmp/vesperix-deb-src.$$x; \
	  done; \
	  apt-get update -qq; \
	fi

bench: deps build
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BUILD) -j $(JOBS)
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b; done

# Builds the program in $(BUILD) (as a release build, unless that folder was
# configured already) and copies it, its manual page, desktop entry and icon.
install: deps
	@[ -f $(BUILD)/CMakeCache.txt ] || \
	  cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESPERIX_TESTS=OFF >/dev/null
	cmake --build $(BUILD) -j $(JOBS) --target vesperix
	install -D -m 755 $(BUILD)/vesperix "$(DESTDIR)$(PREFIX)/bin/vesperix"
	install -D -m 644 $(BUILD)/vesperix.1 "$(DESTDIR)$(PREFIX)/share/man/man1/vesperix.1"
	install -D -m 644 data/vesperix.desktop "$(DESTDIR)$(PREFIX)/share/applications/vesperix.desktop"
	install -D -m 644 data/vesperix.svg "$(DESTDIR)$(PREFIX)/share/icons/hicolor/scalable/apps/vesperix.svg"

uninstall:
	rm -f $(addprefix "$(DESTDIR)$(PREFIX)/,$(addsuffix ",$(INSTALLED)))

deps:
	@missing=""; for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null; \
	  else \
	    echo "Missing packages. Run: sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi

# Seeded random sessions (menus, dialogs, paint tools, keys) of the sanitizer
# build in low-memory configurations and failing temporary directories; as
# root, a read-only and a full tmpfs are among them. Not part of `test`.
SOAK_SESSIONS ?= 2000
SOAK_JOBS ?= 2
soak: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESPERIX_SANITIZE=ON >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS) --target vesperix
	python3 tools/soak.py --binary $(TEST_BUILD)/vesperix --sessions $(SOAK_SESSIONS) -P $(SOAK_JOBS)

# The image reader fuzz targets, everything built with clang and
# instrumented; each runs FUZZ_SECONDS on a corpus seeded from the fixtures.
fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVESPERIX_FUZZ=ON -DVESPERIX_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION" >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzz_pcx fuzz_gif fuzz_png fuzz_jpeg
	@for f in pcx gif png jpeg; do \
	  mkdir -p build-fuzz/corpus_$$f build-fuzz/crashes_$$f; \
	  cp tests/imagefiles/fixtures/*.$$f build-fuzz/corpus_$$f/ 2>/dev/null; \
	  echo "== fuzz_$$f for $(FUZZ_SECONDS) s"; \
	  ./build-fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
	    -artifact_prefix=build-fuzz/crashes_$$f/ build-fuzz/corpus_$$f || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(TEST_BUILD) build-fuzz $(WEB)
