# Entry points: play, test, build, bench. Each runs scripts/setup first, so a fresh Debian 12
# machine needs nothing but these commands. `make test` builds everything three times (plain,
# sanitizers, fuzzers) and must stay well under half an hour on two cores: the plain build carries
# no debug information and no benchmarks, which takes a third off its compile time.
.PHONY: play test build bench soak setup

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

test: build
	cd build && ctest --output-on-failure -j $(JOBS)
	@cmake -S . -B build-asan $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DDRAWFIX_SANITIZE=ON -DDRAWFIX_BENCH=OFF >/dev/null
	@cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)
	@cmake -S . -B build-fuzz $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDRAWFIX_FUZZ=ON \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@scripts/run-fuzzers build-fuzz $(FUZZ_SECONDS)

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
