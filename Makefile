# A thin front over the CMake presets, so that `make run` and `make test` are
# all a newcomer needs. The real build lives in CMakeLists.txt.

SOURCES := $(shell git ls-files '*.cpp' '*.h')
CPPCHECK := cppcheck --enable=warning,style,performance,portability --error-exitcode=1 \
	--inline-suppr --std=c++17 --quiet -I src

.PHONY: all deps check-deps test-deps package-deps windows-deps configure build web run check test asan fuzz bench paced-run step-latency \
	play-latency first-screen key-cost instructions transcript-time animation icon windows windows-zip install uninstall package lint clean

all: build

# Installs what is missing (the list is in the script; nothing is asked of a
# package manager when nothing is missing): building needs few tools, the unit
# tests GoogleTest as well, the whole suite the rest.
deps:
	@tools/install-deps build

check-deps:
	@tools/install-deps unit

test-deps:
	@tools/install-deps all

package-deps:
	@tools/install-deps package

# The cross-build and the zip need only their own tools, none of the tests'.
windows-deps:
	@tools/install-deps windows

# As many builds and tests at once as there are processors: the terminal
# tests' time bounds hold on a machine that busy, however few its processors.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Quiet: the build's progress and make's directory lines go to standard
# output, which is dropped; the compiler's warnings and errors go to standard
# error, which is shown. Configured once; CMake configures again by itself
# when CMakeLists.txt changes.
CONFIGURE := test -f build/CMakeCache.txt || cmake --preset default >/dev/null
configure:
	@$(CONFIGURE)

build: deps configure
	@cmake --build --preset default --parallel $(JOBS) >/dev/null

# The page, one HTML file that opens from file:// (build-web/chinese-rings.html),
# built by emscripten; README.md says how to open it and put it on a host.
web: test-deps
	@test -f build-web/CMakeCache.txt || cmake --preset web >/dev/null
	@cmake --build --preset web --parallel $(JOBS) >/dev/null

# Only the program, so that the rings come on screen soon; a line first says
# what the wait is for (on a fresh clone, the configuring and the build). A
# run without ARGS that ends well is followed by a line on how to play; the
# program's own output is left as it is.
run: deps
	@echo "Building the program in build/, then running it..."
	@$(CONFIGURE)
	@cmake --build --preset default --parallel $(JOBS) --target chinese-rings >/dev/null
	@./build/chinese-rings $(ARGS)$(if $(ARGS),, && echo "Play it yourself: build/chinese-rings --play -n 4 (every option: --help)")

# The unit tests alone: no pseudo-terminal, no Wine, a couple of seconds.
check: check-deps configure
	@cmake --build --preset default --parallel $(JOBS) --target rings_tests >/dev/null
	ctest --preset default --label-regex unit --parallel $(JOBS)

test: test-deps build web
	ctest --preset default --parallel $(JOBS)

# The in-process tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: test-deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

# The option parser and the position reader, then the save's reader, under
# libFuzzer, for longer than the test suite runs them; findings are written
# to build-clang/tests/, the save's corpus kept in build-clang/tests/save_corpus.
FUZZ_RUNS ?= 5000000
SAVE_SEEDS = $(shell ls -d tests/fuzz/save_seeds/* | sed 's|^|../../|' | paste -sd, -)
fuzz: test-deps
	cmake --preset clang
	cmake --build --preset clang --target options_fuzz save_fuzz
	cd build-clang/tests && ./options_fuzz -runs=$(FUZZ_RUNS) -max_len=256 -dict=../../tests/fuzz/options.dict
	mkdir -p build-clang/tests/save_corpus
	cd build-clang/tests && ./save_fuzz save_corpus -runs=$(FUZZ_RUNS) -max_len=1024 -dict=../../tests/fuzz/save.dict \
		-seed_inputs=$(SAVE_SEEDS)

bench: test-deps build
	cmake --build --preset default --target bench

paced-run: test-deps build
	python3 bench/paced_run.py build/chinese-rings $(if $(REFERENCE),--reference $(REFERENCE))

step-latency: test-deps build
	python3 bench/step_latency.py build/chinese-rings

play-latency: test-deps build
	python3 bench/play_latency.py build/chinese-rings

first-screen: test-deps build
	python3 bench/first_screen.py build/chinese-rings $(if $(REFERENCE),--reference $(REFERENCE))

# What a key in a 12-ring game costs at a terminal, in instructions,
# beside REFERENCE's (another build's chinese-rings).
key-cost: test-deps build
	python3 bench/key_cost.py build/chinese-rings $(REFERENCE)

# The instructions of the longest ways, the twelve-ring run and --version,
# counted by valgrind, beside REFERENCE's where it is given.
instructions: test-deps build
	python3 bench/instructions.py build/chinese-rings $(if $(REFERENCE),--reference $(REFERENCE))

transcript-time: test-deps build
	python3 bench/transcript_time.py build/chinese-rings

animation: test-deps build
	python3 doc/make_animation.py build/chinese-rings doc/run.svg

# The Windows program's icon, drawn by the project's own script and kept in
# the tree, as doc/run.svg is, so that the cross-build needs no tool for it.
icon:
	tools/make-icon src/chinese-rings.ico

windows: windows-deps
	cmake --preset windows
	cmake --build --preset windows

# The zip a Windows user downloads, into build-windows/: the exe, README.txt,
# the licence and the manual as text (tools/windows-zip says what is in it).
windows-zip: windows
	tools/windows-zip build-windows/chinese-rings.exe build-windows

# Stripped, unless the build is a Debug one; under PREFIX (/usr/local), and
# under DESTDIR if it is set. Says each file it puts, as make uninstall says
# each it removes; CMake's warnings and errors show as they come.
install: SHELL := $(shell command -v bash)
install: build
	@set -o pipefail; \
	DESTDIR="$(DESTDIR)" cmake --install build $$(grep -qx 'CMAKE_BUILD_TYPE:STRING=Debug' build/CMakeCache.txt || echo --strip) \
		$(if $(PREFIX),--prefix $(PREFIX)) \
		| sed -e '/^-- Install configuration: /d' -e 's/^-- Installing: /installing /' -e 's/^-- Up-to-date: /up to date: /'

# Removes exactly the files that `make install` with the same PREFIX and
# DESTDIR puts: the list is what an install into a scratch folder makes.
# The folders stay, as others' files may be in them. A relative DESTDIR is
# taken from here, as make install takes it; finding nothing to remove is
# said.
uninstall: build
	@scratch=$$(mktemp -d) && trap 'rm -rf "$$scratch"' EXIT && \
	DESTDIR="$$scratch" cmake --install build $(if $(PREFIX),--prefix $(PREFIX)) >/dev/null && \
	cd "$$scratch" && find . ! -type d | sort | while IFS= read -r file; do \
		file="$(if $(DESTDIR),$(abspath $(DESTDIR)))$${file#.}"; \
		if [ -e "$$file" ] || [ -L "$$file" ]; then echo "removing $$file"; rm -f "$$file"; fi; \
	done | awk '{ print } END { if (NR == 0) print "nothing to remove: none of the files make install puts is there" }'

# The source and binary packages, from a copy of the tree, into build-deb/;
# installs only what debian/control says the package's build needs.
package: package-deps
	@tools/build-package build-deb

# clang-tidy and cppcheck take the files the POSIX build compiles from its
# compile_commands.json, so a new file is linted as soon as it is built;
# clang-tidy the program's own sources, cppcheck the tests and benchmarks too.
# What that build leaves out is checked by cppcheck apart: the Windows
# console with its windows library, the fuzz target (the clang preset's) and
# the page's ends and entry points (the web preset's).
# Only findings are shown: clang-tidy's counts of the warnings it read in the
# system headers ("N warnings generated.") are dropped, its status kept.
lint: SHELL := $(shell command -v bash)
lint: test-deps build
	clang-format --dry-run -Werror $(SOURCES)
	set -o pipefail; clang-tidy -p build --quiet $$(tools/compiled-files build src) 2>&1 \
		| { grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$$' || true; }
	$(CPPCHECK) --library=posix --library=googletest --project=build/compile_commands.json
	$(CPPCHECK) --library=windows src/console_windows.cpp src/save_file_windows.cpp
	$(CPPCHECK) --library=posix tests/fuzz
	$(CPPCHECK) -D__EMSCRIPTEN__ '-DEM_JS(...)=' -DEMSCRIPTEN_KEEPALIVE= '-DCHINESE_RINGS_NAME="chinese-rings"' \
		src/console_web.cpp src/save_store_web.cpp web/page.cpp

clean:
	rm -rf build build-*
