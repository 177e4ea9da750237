# A thin front over the CMake presets, so that `make run` and `make test` are
# all a newcomer needs. The real build lives in CMakeLists.txt.

SOURCES := $(shell git ls-files '*.cpp' '*.h')
POSIX_SOURCES := src/board.cpp src/solver.cpp src/driver.cpp src/position.cpp src/options.cpp src/play.cpp src/save.cpp src/save_file.cpp \
	src/main.cpp src/console_posix.cpp
CPPCHECK := cppcheck --enable=warning,style,performance,portability --error-exitcode=1 \
	--inline-suppr --std=c++17 --quiet -I src

.PHONY: all deps test-deps build run test asan fuzz bench paced-run step-latency play-latency transcript-time animation windows install package lint clean

all: build

# Installs the Debian packages that are missing (the list is in the script):
# building needs few, the tests need the rest.
deps:
	tools/install-deps build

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

install: build
	cmake --install build $(if $(PREFIX),--prefix $(PREFIX))

package: test-deps build
	cd build && cpack -G DEB

# clang-tidy needs the POSIX headers, so it reads the POSIX build; the Windows
# console is checked by cppcheck without its windows library, whose entry for
# FlushConsoleInputBuffer wrongly says that the call never returns.
lint: test-deps build
	clang-format --dry-run -Werror $(SOURCES)
	clang-tidy -p build --quiet $(POSIX_SOURCES)
	$(CPPCHECK) --library=posix --library=googletest $(POSIX_SOURCES) bench tests
	$(CPPCHECK) src/console_windows.cpp

clean:
	rm -rf build build-*
