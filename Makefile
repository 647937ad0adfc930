# Thin wrapper over CMake; every build lives under build/. Each target first
# makes sure the Debian packages its job needs are there.
BUILD    := build
TEST     := $(BUILD)/test
SANITIZE := $(BUILD)/sanitize
PORTABLE := $(BUILD)/portable
FUZZ     := $(BUILD)/fuzz
BENCH    := $(BUILD)/bench
LINT     := $(BUILD)/lint
JOBS     ?= $(shell nproc)
FUZZ_SECONDS ?= 60
NEED     := scripts/prerequisites.sh

# The program as users and packagers build it: warnings do not stop the build.
CONFIGURE = cmake -S . -DCMAKE_BUILD_TYPE=Release
# Builds whose compiler we choose: every warning is an error.
CONFIGURE_STRICT = $(CONFIGURE) -DKAMRA_WERROR=ON

.PHONY: all run test test-plain test-sanitize test-portable fuzz fuzz-check bench lint format package clean

all:
	$(NEED) build
	$(CONFIGURE) -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

run: all
	$(BUILD)/kamra

# The whole suite, once as built and once under AddressSanitizer and
# UndefinedBehaviorSanitizer; the unit tests once more in the portable build.
test: test-plain test-sanitize test-portable

test-plain:
	$(NEED) test
	$(CONFIGURE_STRICT) -B $(TEST) -DKAMRA_TESTS=ON
	cmake --build $(TEST) -j $(JOBS)
	ctest --test-dir $(TEST) --output-on-failure -j $(JOBS)

test-sanitize:
	$(NEED) test
	$(CONFIGURE_STRICT) -B $(SANITIZE) -DKAMRA_TESTS=ON -DKAMRA_SANITIZE=ON
	cmake --build $(SANITIZE) -j $(JOBS)
	ctest --test-dir $(SANITIZE) --output-on-failure -j $(JOBS)

# The unit tests where the description is scanned a byte at a time only, as
# on a processor without SSE2 or AVX2.
PORTABLE_TESTS := console_tests input_tests decipher_tests
test-portable:
	$(NEED) test
	$(CONFIGURE_STRICT) -B $(PORTABLE) -DKAMRA_TESTS=ON -DKAMRA_PORTABLE=ON
	cmake --build $(PORTABLE) -j $(JOBS) $(addprefix --target ,$(PORTABLE_TESTS))
	for tests in $(PORTABLE_TESTS); do $(PORTABLE)/tests/$$tests || exit 1; done

# libFuzzer targets under clang, with AddressSanitizer and UndefinedBehaviorSanitizer.
fuzz:
	$(NEED) fuzz
	CXX=clang++ cmake -S . -B $(FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAMRA_WERROR=ON \
	  -DKAMRA_FUZZ=ON -DKAMRA_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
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
	$(NEED) bench
	$(CONFIGURE_STRICT) -B $(BENCH) -DKAMRA_BENCH=ON
	cmake --build $(BENCH) -j $(JOBS)
	$(BENCH)/bench/pipeline_bench

SOURCES = $(shell git ls-files '*.cpp' '*.h')

# clang-format and clang-tidy over every source of the tree, tests, fuzz
# targets and benchmarks included; the lint build folder only provides
# compile commands.
lint:
	$(NEED) lint
	cmake -S . -B $(LINT) -DKAMRA_TESTS=ON -DKAMRA_FUZZ=ON -DKAMRA_BENCH=ON >/dev/null
	clang-format --dry-run --Werror $(SOURCES)
	run-clang-tidy -p $(LINT) -quiet '$(CURDIR)/(src|tests|bench)/' >$(LINT)/tidy.log 2>&1 \
	  || { grep -E 'warning:|error:' $(LINT)/tidy.log; exit 1; }

format:
	clang-format -i $(SOURCES)

# A Debian package in build/, checked with lintian where it is installed.
package: all
	$(NEED) package
	cd $(BUILD) && cpack -G DEB
	scripts/check-package.sh $(BUILD)/kamra_*.deb

clean:
	rm -rf $(BUILD)
