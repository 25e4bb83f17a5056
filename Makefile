# Shopstreet's front door: `make play`, `make test`, `make build`, `make bench`, `make install`.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
WERROR ?= $(if $(CI),ON,OFF)
# CI builds only to run the tests, and goes without debug information, which costs it much time.
DEBUG_INFO ?= $(if $(CI),OFF,ON)
CMAKE_FLAGS ?=
# Most tests wait on a child game, a socket or a timeout rather than compute, so ctest runs at
# least 8 at once even on a small machine. One line per test; a test's own output only if it fails.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) > 8 ? $(JOBS) : 8 )))
CTEST = ctest --output-on-failure -j $(TEST_JOBS)

.PHONY: play test build bench bench-build bootstrap asan-test tsan-test install clean

bootstrap:
	@scripts/bootstrap

build/CMakeCache.txt:
	cmake --preset release -DSHOPSTREET_WERROR=$(WERROR) -DSHOPSTREET_DEBUG_INFO=$(DEBUG_INFO) \
	  $(CMAKE_FLAGS) >/dev/null

build: bootstrap build/CMakeCache.txt
	cmake --build build -j $(JOBS)

play: build
	./build/shopstreet

test: build
	$(CTEST) --test-dir build

# The benchmarks are built here only, not with the game and its tests.
bench-build: bootstrap build/CMakeCache.txt
	cmake --build build -j $(JOBS) --target benchmarks

bench: build bench-build
	@for b in build/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2 || exit 1; done

# The programs, the tuning data, the launcher and the icon under $(PREFIX).
install: build
	cmake --install build --prefix "$(PREFIX)"

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer, but for the
# screenshot comparisons: unoptimised and checked, the software renderer takes minutes over
# them, and `make test` compares the same pictures.
ASAN_SKIP = ^[A-Za-z]*Screenshots?(Test)?\.
asan-test: bootstrap
	cmake --preset asan-ubsan -DSHOPSTREET_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  $(CTEST) --test-dir build-asan -E '$(ASAN_SKIP)'

# The tests whose threads meet (the HTTP worker, the embedded server, the log sinks) under
# ThreadSanitizer; only their test programs are built. A race ends the program that finds it.
tsan-test: bootstrap
	cmake --preset tsan -DSHOPSTREET_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build build-tsan -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(CTEST) --test-dir build-tsan

clean:
	rm -rf build build-debug build-asan build-tsan
