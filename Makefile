# Shopstreet's front door: `make play`, `make test`, `make build`, `make bench`, `make install`.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
WERROR ?= $(if $(CI),ON,OFF)
CMAKE_FLAGS ?=
# Most tests wait on a child game, a socket or a timeout rather than compute, so ctest runs at
# least 8 at once even on a small machine. One line per test; a test's own output only if it fails.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) > 8 ? $(JOBS) : 8 )))
CTEST = ctest --output-on-failure -j $(TEST_JOBS)

.PHONY: play test build bench bootstrap asan-test fuzz fuzz-ci install clean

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

# The programs, the tuning data, the launcher and the icon under $(PREFIX).
install: build
	cmake --install build --prefix "$(PREFIX)"

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test: bootstrap
	cmake --preset asan-ubsan -DSHOPSTREET_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  $(CTEST) --test-dir build-asan

# The fuzz targets of fuzz/ in a clang build of their own (build-fuzz, only the libraries they
# link), each run for FUZZ_SECONDS, two at a time; `make fuzz FUZZ_TARGETS="server"` runs one.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
fuzz: bootstrap
	cmake --preset fuzz -DSHOPSTREET_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	fuzz/run $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# CI: every target for 20 s over the seed corpus; any crash, sanitizer report or timeout fails.
fuzz-ci:
	$(MAKE) fuzz FUZZ_SECONDS=20 FUZZ_TARGETS=

clean:
	rm -rf build build-debug build-asan build-fuzz
