# SPDX-License-Identifier: MIT
# Kvarnel: `make run` builds the programs and starts one, `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
SAMPLE := samples/torusknot.asc
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test bench figures fuzz sanitize tsan deb format clean

all: build

deps:
	@scripts/install-deps.sh build

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@env -u MAKELEVEL cmake --build $(BUILD) -j $(JOBS)

# Only the programs; `make test` builds the tests as well.
run: configure
	@env -u MAKELEVEL cmake --build $(BUILD) -j $(JOBS) --target programs
	@scripts/run.sh $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	@scripts/install-deps.sh bench
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKVARNEL_TESTS=OFF -DKVARNEL_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@for b in build-bench/bench/bench_*; do echo "== $$b"; QT_QPA_PLATFORM=offscreen $$b; done

# Takes the figures of docs/performance.md (Release benchmarks, and the program under an
# Xvfb of its own) and writes their table into that page and the README.
figures:
	@scripts/install-deps.sh figures
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DKVARNEL_TESTS=OFF -DKVARNEL_BENCH=ON \
	  $(CMAKE_FLAGS) >/dev/null
	@env -u MAKELEVEL cmake --build build-bench -j $(JOBS)
	@scripts/figures.sh build-bench --update

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS.
fuzz:
	@scripts/install-deps.sh fuzz
	@CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVARNEL_GUI=OFF \
	  -DKVARNEL_TESTS=OFF -DKVARNEL_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

# The whole test suite under address and undefined-behaviour sanitizers.
sanitize: deps
	@cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKVARNEL_SANITIZE=address,undefined >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@cd build-asan && ctest --output-on-failure -j $(JOBS)

# The threading tests under thread sanitizer. Not the Wayland view's: Qt's Wayland
# platform, which is not built with the sanitizer, trips it in its own locking (a
# window's surface made, the display torn down); the window's lock that those frames
# are drawn under is checked by the X11 view's test of frames from another thread.
tsan: deps
	@cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DKVARNEL_SANITIZE=thread >/dev/null
	@cmake --build build-tsan -j $(JOBS)
	@cd build-tsan && ctest --output-on-failure -j $(JOBS) -R 'Thread|Lock|Kill|Pulser' -E '^WaylandViewTest\.'

# The two Debian packages, kvarnel (the window) and kvarnel-convert (the converter and
# thumbnailer, without Qt), built with Debian's full hardening and checked with lintian;
# the .debs land here.
DEBS = kvarnel_*.deb kvarnel-convert_*.deb
deb: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
deb:
	@scripts/install-deps.sh deb
	@cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DKVARNEL_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" >/dev/null
	@env -u MAKELEVEL cmake --build build-deb -j $(JOBS)
	@rm -f build-deb/*.deb $(DEBS)
	@cd build-deb && cpack -G DEB >/dev/null
	@cp build-deb/*.deb .
	@scripts/check-debs.sh kvarnel_*.deb kvarnel-convert_*.deb
	@echo "Built $$(echo $(DEBS)). Install both: sudo apt-get install $$(echo $(DEBS:%=./%))"
	@echo "Only the converter: sudo apt-get install $$(echo ./kvarnel-convert_*.deb)"

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf build build-bench build-fuzz build-asan build-tsan build-deb $(DEBS)
