# The two commands: `make run` and `make test`. Both install what is missing
# (as root; otherwise they print the apt-get line) and build.
PACKAGES := cmake ninja-build g++ pkg-config python3 libgtest-dev libsdl2-dev \
            libgif-dev libpng-dev hershey-fonts-data console-setup-linux \
            xvfb xdotool imagemagick man-db desktop-file-utils openbox x11-utils
BUILD := build
TEST_BUILD := build-test
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 600

# Installation: PREFIX (default /usr/local) and DESTDIR (for packaging).
PREFIX ?= /usr/local
DESTDIR ?=
INSTALLED := bin/vesperix share/man/man1/vesperix.1 share/applications/vesperix.desktop \
             share/icons/hicolor/scalable/apps/vesperix.svg

.PHONY: run test build deps bench fuzz soak clean install uninstall

run: deps build
	./$(BUILD)/vesperix

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESPERIX_TESTS=OFF >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

test: deps
	cmake -S . -B $(TEST_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVESPERIX_SANITIZE=ON >/dev/null
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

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
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzz_pcx fuzz_gif
	@for f in pcx gif; do \
	  mkdir -p build-fuzz/corpus_$$f build-fuzz/crashes_$$f; \
	  cp tests/imagefiles/fixtures/*.$$f build-fuzz/corpus_$$f/ 2>/dev/null; \
	  echo "== fuzz_$$f for $(FUZZ_SECONDS) s"; \
	  ./build-fuzz/fuzz_$$f -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -timeout=20 -rss_limit_mb=2048 \
	    -artifact_prefix=build-fuzz/crashes_$$f/ build-fuzz/corpus_$$f || exit 1; \
	done

clean:
	rm -rf $(BUILD) $(TEST_BUILD) build-fuzz
