# Shopstreet's front door: `make play`, `make test`, `make build`, `make bench`, `make install`.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
WERROR ?= $(if $(CI),ON,OFF)
CMAKE_FLAGS ?=
# Most tests wait on a child game, a socket or a timeout rather than compute, so ctest runs at
# least 8 at once even on a small machine. One line per test; a test's own output only if it fails.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) > 8 ? $(JOBS) : 8 )))
CTEST = ctest --output-on-failure -j $(TEST_JOBS)

.PHONY: play test build bench callgrind callgrind-check bootstrap asan-test install clean

bootstrap:
	@scripts/bootstrap

build/CMakeCache.txt:
	cmake --preset release -DSHOPSTREET_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null

build: bootstrap build/CMakeCache.txt
	cmake --build build -j $(JOBS)

play: build
	./build/shopstreet

test: build
	$(CTEST) --test-dir build

bench: build
	@for b in build/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done
	@echo "== instructions per frame (callgrind)"
	@scripts/frame-instructions build/bench/bench_town_bench bench/README.md

# Instructions per frame of the full town under callgrind, which the machine's load does not
# change; callgrind-check fails when one grows more than 10 % over bench/README.md's figure.
# The figure depends on the compiler and its flags: both use the release build.
callgrind: bootstrap build/CMakeCache.txt
	cmake --build build -j $(JOBS) --target bench_town_bench
	@scripts/frame-instructions build/bench/bench_town_bench

callgrind-check: bootstrap build/CMakeCache.txt
	cmake --build build -j $(JOBS) --target bench_town_bench
	@scripts/frame-instructions build/bench/bench_town_bench bench/README.md

# The programs, the tuning data, the launcher and the icon under $(PREFIX).
install: build
	cmake --install build --prefix "$(PREFIX)"

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test: bootstrap
	cmake --preset asan-ubsan -DSHOPSTREET_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  $(CTEST) --test-dir build-asan

clean:
	rm -rf build build-debug build-asan
