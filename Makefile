# Front door. `make run` and `make test` are the two commands a newcomer needs;
# the other targets are for developers.
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

export QT_QPA_PLATFORM ?= offscreen

.PHONY: all setup configure build run test cross wine-test sanitize tsan bench fuzz clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR=ON $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)

test: build
	@bash scripts/test-env.sh ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600
	@$(MAKE) --no-print-directory wine-test

# The portable libraries built with the mingw-w64 cross compiler: compile and
# link only, so that the Windows runtime links the same code.
cross: setup
	@cmake -S . -B $(BUILD)/mingw -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_WERROR=ON \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake -DQV_PORTABLE_ONLY=ON >/dev/null
	@cmake --build $(BUILD)/mingw -j $(JOBS)
	@echo "cross build: ok"

# The portable test suites built with mingw-w64 and run under Wine.
wine-test: cross
	@cmake --build $(BUILD)/mingw --target qv_wine_tests -j $(JOBS)
	@bash tests/win32/wine_unit.sh $(BUILD)/mingw/tests

sanitize: setup
	@cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=address,undefined >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  bash scripts/test-env.sh ctest --test-dir build-asan --output-on-failure -j $(JOBS) --timeout 900

tsan: setup
	@cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=thread >/dev/null
	@cmake --build build-tsan -j $(JOBS)
	@# Every suite runs; those that drive the real GStreamer backend run with
	@# the deadlock detector off (QV_GSTREAMER_TEST_ENV in cmake/QvHelpers.cmake).
	@# One end-to-end case stays out: create-to-install types a whole project
	@# into the Designer's dialogs with xdotool, and at ThreadSanitizer's
	@# slowdown keystrokes sent while a dialog is still being built are lost
	@# now and then, so the case fails on its script, not on a race. It runs in
	@# make test and make sanitize.
	@TSAN_OPTIONS=halt_on_error=1:suppressions=$(CURDIR)/tests/tsan.supp bash scripts/test-env.sh \
	  ctest --test-dir build-tsan --output-on-failure -j $(JOBS) --timeout 900 -E '^designer_e2e\.create-to-install$$'

bench: setup
	@cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV_BENCH=ON >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@bash scripts/bench.sh build-bench

fuzz: setup
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@bash scripts/fuzz.sh build-fuzz $(or $(FUZZ_SECONDS),60)

clean:
	rm -rf build build-asan build-tsan build-bench build-fuzz
