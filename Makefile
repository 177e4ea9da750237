# A thin front over the CMake presets, so that `make run` and `make test` are
# all a newcomer needs. The real build lives in CMakeLists.txt.

SOURCES := $(shell git ls-files '*.cpp' '*.h')
POSIX_SOURCES := src/board.cpp src/solver.cpp src/driver.cpp src/position.cpp src/options.cpp src/play.cpp \
	src/save.cpp src/save_file.cpp src/shown_text.cpp src/main.cpp src/console_core.cpp src/console_posix.cpp src/console_keys.cpp src/console_screen.cpp
CPPCHECK := cppcheck --enable=warning,style,performance,portability --error-exitcode=1 \
	--inline-suppr --std=c++17 --quiet -I src

.PHONY: all deps check-deps test-deps build run check test asan fuzz bench paced-run step-latency play-latency transcript-time animation windows install package lint clean

all: build

# Installs what is missing (the list is in the script; nothing is asked of a
# package manager when nothing is missing): building needs few tools, the unit
# tests GoogleTest as well, the whole suite the rest.
deps:
	tools/install-deps build

check-deps:
	tools/install-deps unit

test-deps:
	tools/install-deps all

JOBS ?= $(shell nproc 2>/dev/null || echo 2)

build: deps
	cmake --preset default
	cmake --build --preset default --parallel $(JOBS)

# Only the program, so that the rings come on screen soon.
run: deps
	cmake --preset default
	cmake --build --preset default --parallel $(JOBS) --target chinese-rings
	./build/chinese-rings $(ARGS)

# The unit tests alone: no pseudo-terminal, no Wine, a few seconds.
check: check-deps
	cmake --preset default
	cmake --build --preset default --parallel $(JOBS) --target rings_tests
	ctest --preset default --label-regex unit

test: test-deps build
	ctest --preset default

# The in-process tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan: test-deps
	cmake --preset asan
	cmake --build --preset asan
	ctest --preset asan

# The option parser and the position reader under libFuzzer, for longer than
# the test suite runs it; findings are written to build-clang/tests/.
FUZZ_RUNS ?= 5000000
fuzz: test-deps
	cmake --preset clang
	cmake --build --preset clang --target options_fuzz
	cd build-clang/tests && ./options_fuzz -runs=$(FUZZ_RUNS) -max_len=256 -dict=../../tests/fuzz/options.dict

bench: test-deps build
	cmake --build --preset default --target bench

paced-run: test-deps build
	python3 bench/paced_run.py build/chinese-rings $(if $(REFERENCE),--reference $(REFERENCE))

step-latency: test-deps build
	python3 bench/step_latency.py build/chinese-rings

play-latency: test-deps build
	python3 bench/play_latency.py build/chinese-rings

transcript-time: test-deps build
	python3 bench/transcript_time.py build/chinese-rings

animation: test-deps build
	python3 doc/make_animation.py build/chinese-rings doc/run.svg

windows: test-deps
	cmake --preset windows
	cmake --build --preset windows

# Stripped, unless the build is a Debug one.
install: build
	cmake --install build $$(grep -qx 'CMAKE_BUILD_TYPE:STRING=Debug' build/CMakeCache.txt || echo --strip) \
		$(if $(PREFIX),--prefix $(PREFIX))

# The source and binary packages, from a copy of the tree, into build-deb/.
package: test-deps
	tools/build-package build-deb

# clang-tidy needs the POSIX headers, so it reads the POSIX build; the Windows
# console is checked by cppcheck with its windows library.
# Only findings are shown: clang-tidy's counts of the warnings it read in the
# system headers ("N warnings generated.") are dropped, its status kept.
lint: SHELL := $(shell command -v bash)
lint: test-deps build
	clang-format --dry-run -Werror $(SOURCES)
	set -o pipefail; clang-tidy -p build --quiet $(POSIX_SOURCES) 2>&1 \
		| { grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$$' || true; }
	$(CPPCHECK) --library=posix --library=googletest $(POSIX_SOURCES) bench tests
	$(CPPCHECK) --library=windows src/console_windows.cpp

clean:
	rm -rf build build-*
