# Entry points: play, test, build, bench. Each runs scripts/setup first, so a fresh Debian 12
# machine needs nothing but these commands. `make test` builds everything three times (plain,
# sanitizers, fuzzers) and must stay well under half an hour on two cores: the plain build carries
# no debug information and no benchmarks, which takes a third off its compile time.
.PHONY: play test build bench soak setup setup-arm64 test-arm64

CMAKE_FLAGS := -G Ninja
ifneq ($(CI),)
CMAKE_FLAGS += -DDRAWFIX_WERROR=ON
endif
FUZZ_SECONDS ?= 30
JOBS ?= $(shell nproc)

setup:
	@scripts/setup

build: setup
	@cmake -S . -B build $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DDRAWFIX_BENCH=OFF >/dev/null
	@cmake --build build -j $(JOBS)

play: build
	./build/drawfix play

# The test programs of the code that leans most on the processor (the turned blit's NEON path
# and the render goldens, the stored-text codec and the store, GIF decoding, the wall clock), also
# built for arm64 and run under emulation in make test: a minute on two cores. make test-arm64
# runs every test that way; PrefsKill needs the whole game built and is left to it.
empty :=
space := $(empty) $(empty)
ARM64_QUICK := test_engine_core test_engine_prefs test_engine_render test_engine_media
ARM64_CONFIGURE = cmake -S . -B build-arm64 $(CMAKE_FLAGS) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DDRAWFIX_BENCH=OFF >/dev/null

test: build setup-arm64
	cd build && ctest --output-on-failure -j $(JOBS)
	@$(ARM64_CONFIGURE)
	@cmake --build build-arm64 -j $(JOBS) --target $(ARM64_QUICK)
	cd build-arm64 && ctest --output-on-failure -j $(JOBS) -L '^($(subst $(space),|,$(ARM64_QUICK)))$$' -E '^PrefsKill'
	@cmake -S . -B build-asan $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DDRAWFIX_SANITIZE=ON -DDRAWFIX_BENCH=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)
	@cmake -S . -B build-fuzz $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAWFIX_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

# The same tests built for 64-bit ARM Linux and run under qemu's user-mode emulation, in a build
# folder of their own: the processor a phone has, on this machine.
setup-arm64:
	@scripts/setup --arm64

test-arm64: setup-arm64
	@$(ARM64_CONFIGURE)
	@cmake --build build-arm64 -j $(JOBS)
	cd build-arm64 && ctest --output-on-failure -j $(JOBS)

bench: setup
	@cmake -S . -B build-release $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-release -j $(JOBS)
	@scripts/run-benchmarks build-release

# 10,000 levels under the sanitizers with random ad outcomes and focus losses: memory stays flat
# and the store holds the last level (scripts/soak says how it judges).
soak: setup
	@cmake -S . -B build-asan $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DDRAWFIX_SANITIZE=ON -DDRAWFIX_BENCH=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS) --target drawfix
	@scripts/soak build-asan
