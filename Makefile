# Shopstreet's front door: `make play`, `make test`, `make build`, `make bench`, `make install`.
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
WERROR ?= $(if $(CI),ON,OFF)
CMAKE_FLAGS ?=
# Most tests wait on a child game, a socket or a timeout rather than compute, so ctest runs at
# least 8 at once even on a small machine. One line per test; a test's own output only if it fails.
TEST_JOBS ?= $(shell echo $$(( $(JOBS) > 8 ? $(JOBS) : 8 )))
CTEST = ctest --output-on-failure -j $(TEST_JOBS)

.PHONY: play test build bench bootstrap asan-test postgres-test install clean

bootstrap:
	@scripts/bootstrap

build/CMakeCache.txt:
	cmake --preset release -DSHOPSTREET_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null

build: bootstrap build/CMakeCache.txt
	cmake --build build -j $(JOBS)

play: build
	./build/shopstreet

test: build
	$(CTEST) --test-dir build -LE postgres

# The server's store tests and its two-process test on a throwaway PostgreSQL (started by the
# test program itself); they fail rather than skip under CI when PostgreSQL is missing.
postgres-test: bootstrap build/CMakeCache.txt
	cmake --build build -j $(JOBS) --target server_tests
	$(CTEST) --test-dir build -L postgres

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

clean:
	rm -rf build build-debug build-asan
