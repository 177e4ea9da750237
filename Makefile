# A thin front over the CMake presets, so that `make run` and `make test` are
# all a newcomer needs. The real build lives in CMakeLists.txt.

.PHONY: all build run test clean

all: build

build:
	cmake --preset default
	cmake --build --preset default

run: build
	./build/chinese-rings

test: build
	ctest --preset default

clean:
	rm -rf build build-*
