# Thin wrapper over CMake; every build lives under build/.
BUILD    := build
SANITIZE := $(BUILD)/sanitize
FUZZ     := $(BUILD)/fuzz
BENCH    := $(BUILD)/bench
JOBS     ?= $(shell nproc)
FUZZ_SECONDS ?= 60

CONFIGURE = cmake -S . -DCMAKE_BUILD_TYPE=Release -DKAMRA_WERROR=ON

.PHONY: all run test test-plain test-sanitize fuzz fuzz-check bench lint format package clean

all:
	$(CONFIGURE) -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

run:
	$(CONFIGURE) -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS) --target kamra
	$(BUILD)/kamra

# The whole suite, once as built and once under AddressSanitizer and
# UndefinedBehaviorSanitizer.
test: test-plain test-sanitize

test-plain: all
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-sanitize:
	$(CONFIGURE) -B $(SANITIZE) -DKAMRA_SANITIZE=ON
	cmake --build $(SANITIZE) -j $(JOBS)
	ctest --test-dir $(SANITIZE) --output-on-failure -j $(JOBS)

# libFuzzer targets under clang, with AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz:
	CXX=clang++ cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAMRA_WERROR=ON \
	  -DKAMRA_TESTS=OFF -DKAMRA_FUZZ=ON -DKAMRA_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
	cmake --build $(FUZZ) -j $(JOBS)

# Runs each target for FUZZ_SECONDS from the seed corpus; new inputs go to a scratch folder.
fuzz-check: fuzz
	for target in description keys; do \
	  mkdir -p $(FUZZ)/corpus/$$target && \
	  $(FUZZ)/tests/fuzz/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    -artifact_prefix=$(FUZZ)/$${target}- $(FUZZ)/corpus/$$target tests/fuzz/corpus/$$target \
	    || exit 1; \
	done

# The pipeline benchmark; bench/whole_program.sh times the whole program.
bench:
	$(CONFIGURE) -B $(BENCH) -DKAMRA_TESTS=OFF -DKAMRA_BENCH=ON
	cmake --build $(BENCH) -j $(JOBS)
	$(BENCH)/bench/pipeline_bench

SOURCES = $(shell git ls-files '*.cpp' '*.h')

# clang-format and clang-tidy over every source of the tree, fuzz targets and
# benchmarks included; the lint build folder only provides compile commands.
lint:
	cmake -S . -B $(BUILD)/lint -DKAMRA_FUZZ=ON -DKAMRA_BENCH=ON >/dev/null
	clang-format --dry-run --Werror $(SOURCES)
	run-clang-tidy -p $(BUILD)/lint -quiet '$(CURDIR)/(src|tests|bench)/' >$(BUILD)/lint/tidy.log 2>&1 \
	  || { grep -E 'warning:|error:' $(BUILD)/lint/tidy.log; exit 1; }

format:
	clang-format -i $(SOURCES)

# A Debian package in build/.
package: all
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
