# Shopstreet's front door: `make play`, `make test`, `make build`, `make bench`, `make install`,
# `make soak`, `make flips`.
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

.PHONY: cluster-test deb deb-check play test build bench bench-build callgrind callgrind-check \
        bootstrap asan-test tsan-test postgres-test fuzz fuzz-ci install clean soak ci-soak flips \
        bot bot-check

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

# Only the server's store tests and its two-process test on a throwaway PostgreSQL (started by
# the test program itself; `make test` runs them too); they fail rather than skip under CI when
# PostgreSQL is missing.
postgres-test: bootstrap build/CMakeCache.txt
	cmake --build build -j $(JOBS) --target server_tests
	$(CTEST) --test-dir build -L postgres

# The benchmarks are built here only, not with the game and its tests.
bench-build: bootstrap build/CMakeCache.txt
	cmake --build build -j $(JOBS) --target benchmarks

bench: build bench-build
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

# Kills the playing game KILLS times at random moments and checks the saved town after each.
KILLS ?= 1000
soak: bootstrap build/CMakeCache.txt
	cmake --build build -j $(JOBS) --target shopstreet-soak
	build/shopstreet-soak --kills $(KILLS)

# The short storms CI runs: one on a seed known to reach the late shop prices, one on a fresh
# seed, which the storm prints so that a failure can be replayed with `--seed`.
SOAK_LATE_SEED ?= 1747835812
ci-soak: bootstrap build/CMakeCache.txt
	cmake --build build -j $(JOBS) --target shopstreet-soak
	build/shopstreet-soak --kills 50 --seed $(SOAK_LATE_SEED)
	build/shopstreet-soak --kills 50

# Plays two towns with the game, kills it, flips N single bits of the saved store's file and
# LOG_FLIPS of its log one at a time and starts each: fails when one start loses progress that
# the store did not refuse with the way back named.
N ?= 400
LOG_FLIPS ?= 160
FLIP_SEED ?= 1
flips: bootstrap build/CMakeCache.txt
	cmake --build build -j $(JOBS) --target shopstreet-flips
	build/shopstreet-flips --flips $(N) --log-flips $(LOG_FLIPS) --seed $(FLIP_SEED)

# The programs, the tuning data, the launcher and the icon under $(PREFIX).
install: build
	cmake --install build --prefix "$(PREFIX)"

# Three servers on a throwaway PostgreSQL behind nginx (deploy/nginx/shopstreet.conf), headless
# games through nginx, one server killed on the way: see scripts/cluster-test.
cluster-test: build
	scripts/cluster-test build

# Debian packages of the game and of the server in build/packages; deb-check (as root, as CI
# runs it) installs them, tries both, and removes them again.
deb: build
	cd build && cpack -G DEB

deb-check: deb
	scripts/deb-check build/packages

# The economy bot plays the town for BOT_MINUTES of game time (600) and prints its pace;
# bot-check plays 30 minutes and fails when a first shop of a kind and level comes more than
# 20 % off the time data/README.md quotes, then plays 40 hours of seed 1 (about a minute) and
# fails past the long game's goals (data/README.md, "The long game"). Only the bot is built.
BOT_MINUTES ?= 600
bot: bootstrap build/CMakeCache.txt
	cmake --build build -j $(JOBS) --target shopstreet-bot
	./build/shopstreet-bot --minutes $(BOT_MINUTES) --every 30

bot-check: bootstrap build/CMakeCache.txt
	cmake --build build -j $(JOBS) --target shopstreet-bot
	./build/shopstreet-bot --minutes 30 --check data/README.md
	./build/shopstreet-bot --minutes 2400 --every 240 --goals on

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer, but for the
# screenshot comparisons (the preset leaves them out): unoptimised and checked, the software
# renderer takes minutes over them, and `make test` compares the same pictures. Only the test
# programs and what they run are built, by clang, with line tables for the reports' stacks.
asan-test: bootstrap
	cmake --preset asan-ubsan -DSHOPSTREET_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build build-asan -j $(JOBS) --target tests
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  UBSAN_OPTIONS=print_stacktrace=1 $(CTEST) --test-dir build-asan

# The tests whose threads meet (the HTTP worker, the embedded server, the log sinks) under
# ThreadSanitizer; only their test programs are built. A race ends the program that finds it.
tsan-test: bootstrap
	cmake --preset tsan -DSHOPSTREET_WERROR=$(WERROR) $(CMAKE_FLAGS) >/dev/null
	cmake --build build-tsan -j $(JOBS) --target tests
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(CTEST) --test-dir build-tsan -LE postgres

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
	rm -rf build build-debug build-asan build-tsan build-fuzz
