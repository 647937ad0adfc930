# Thin wrapper over CMake; every build lives under build/. Each target first
# makes sure the Debian packages its job needs are there.
BUILD    := build
TEST     := $(BUILD)/test
SANITIZE := $(BUILD)/sanitize
FUZZ     := $(BUILD)/fuzz
BENCH    := $(BUILD)/bench
LINT     := $(BUILD)/lint
# The architectures that `make test-cross` builds for and tests, each with
# its toolchain file in cmake/; CROSS_TRIPLES=s390x-linux-gnu picks one.
CROSS_TRIPLES ?= i686-linux-gnu aarch64-linux-gnu arm-linux-gnueabihf s390x-linux-gnu
# The compilers that `make test-compilers` builds the program and its tests
# with: Debian 12's own, GCC 12, and the GCC 11 and Clang 14 that Ubuntu
# 22.04 users build with. COMPILERS=clang++-14 picks one.
COMPILERS ?= g++-11 g++-12 clang++-14
JOBS     ?= $(shell nproc)
FUZZ_SECONDS ?= 60
NEED     := scripts/prerequisites.sh
# Where `make install` puts the program; DESTDIR, if set, is put in front.
PREFIX   ?= /usr/local

# The program as users and packagers build it: warnings do not stop the build.
CONFIGURE = cmake -S . -DCMAKE_BUILD_TYPE=Release
# Builds whose compiler we choose: every warning is an error.
CONFIGURE_STRICT = $(CONFIGURE) -DKAMRA_WERROR=ON
# The plain test folder, which the whole suite, the sanitized pass's
# end-to-end tests and the portable unit tests all build in.
CONFIGURE_TEST = $(CONFIGURE_STRICT) -B $(TEST) -DKAMRA_TESTS=ON >/dev/null

.PHONY: all run install test test-plain test-sanitize test-portable test-cross test-compilers build-test-plain build-test-sanitize build-end-to-end-tests fuzz fuzz-check bench lint format package clean

all:
	$(NEED) build
	$(CONFIGURE) -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

run: all
	$(BUILD)/kamra

# What `cmake --install` installs, under PREFIX: `sudo make install`, or
# `make install PREFIX=~/.local`; a packager stages it with DESTDIR=.
install: all
	DESTDIR='$(DESTDIR)' cmake --install $(BUILD) --prefix '$(PREFIX)'

# The unit tests that reach the description scan as a portable build runs
# them, which the plain folder links from its own objects; then the whole
# suite as built; then the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer. The two folders build in one pool of $(JOBS)
# jobs, so no build waits on another's last file; then the passes run in
# that order, the sanitized one last.
test:
	$(NEED) test
	$(MAKE) --no-print-directory -j $(JOBS) build-test-plain build-test-sanitize
	ctest --test-dir $(TEST) --output-on-failure -j $(JOBS) -L portable
	ctest --test-dir $(TEST) --output-on-failure -j $(JOBS) -LE portable
	ctest --test-dir $(SANITIZE) --output-on-failure -j $(JOBS)

test-plain:
	$(NEED) test
	$(MAKE) --no-print-directory -j $(JOBS) build-test-plain
	ctest --test-dir $(TEST) --output-on-failure -j $(JOBS)

test-sanitize:
	$(NEED) test
	$(MAKE) --no-print-directory -j $(JOBS) build-end-to-end-tests build-test-sanitize
	ctest --test-dir $(SANITIZE) --output-on-failure -j $(JOBS)

test-portable:
	$(NEED) test
	$(CONFIGURE_TEST)
	cmake --build $(TEST) -j $(JOBS) --target portable_tests
	ctest --test-dir $(TEST) --output-on-failure -j $(JOBS) -L portable

# The program and the test suite cross-built for each of CROSS_TRIPLES, in
# build/cross/, and tested there against the program built here.
test-cross: all
	$(NEED) test $(CROSS_TRIPLES:%=cross-%)
	for triple in $(CROSS_TRIPLES); do \
	  JOBS=$(JOBS) scripts/check-cross.sh $$triple $(BUILD)/kamra || exit 1; \
	done

# The program and every test program built with each of COMPILERS, warnings
# as errors, each in build/compilers/COMPILER, and the unit tests run there,
# the portable ones too. The end-to-end tests are only compiled, for their
# warnings: they test the program from outside, which the whole suite does
# with the default compiler. That compiler's strict folder is the plain test
# folder, which is used as it is, so that CI builds it once. The folders
# build in one pool of $(JOBS) jobs, and a compiler that fails stops none of
# the others, so that all their failures show.
test-compilers:
	$(NEED) test $(COMPILERS:%=compiler-%)
	$(MAKE) --no-print-directory -k -j $(JOBS) --output-sync=target \
	  $(COMPILERS:%=unit-tests-with-%)

# The folder that a compiler of COMPILERS builds in: the plain test folder
# for the compiler that CMake takes there (CXX, else c++).
compiler_folder = $(if $(call same_compiler,$(1),$${CXX:-c++}),$(TEST),$(BUILD)/compilers/$(1))
same_compiler = $(filter $(shell realpath -e "$$(command -v $(1))"),$(shell realpath -e "$$(command -v $(2))"))

# Run only under a jobserver (the targets above): `cmake --build` without -j
# lets the generated makefiles take their jobs from it.
build-test-plain:
	$(CONFIGURE_TEST)
	+cmake --build $(TEST)

build-end-to-end-tests:
	$(CONFIGURE_TEST)
	+cmake --build $(TEST) --target end_to_end_tests

build-with-%:
	$(if $(filter $(TEST),$(call compiler_folder,$*)),$(CONFIGURE_TEST),\
	  CXX=$* $(CONFIGURE_STRICT) -B $(BUILD)/compilers/$* -DKAMRA_TESTS=ON >/dev/null)
	+cmake --build $(call compiler_folder,$*)

# Every test program of a folder but the end-to-end one, each run whole: a
# third of the time that ctest takes, with its process for every test.
unit-tests-with-%: build-with-%
	for tests in $(addprefix $(call compiler_folder,$*)/tests/,*_tests portable/*); do \
	  case $$tests in \
	    */end_to_end_tests) ;; \
	    *) echo "$$tests" && $$tests --gtest_brief=1 || exit 1 ;; \
	  esac; \
	done

# The plain folder's end-to-end tests run the sanitized program too: they
# test it from outside, and compiling them under the sanitizers as well took
# a third of that folder's build.
build-test-sanitize:
	$(CONFIGURE_STRICT) -B $(SANITIZE) -DKAMRA_TESTS=ON -DKAMRA_SANITIZE=ON \
	  -DKAMRA_END_TO_END_BUILD=$(abspath $(TEST)) >/dev/null
	+cmake --build $(SANITIZE)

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

# Every C++ file of the tree, whether git knows it yet or not; a build folder
# made inside it (one that holds a CMakeCache.txt) is left out.
SOURCES = $(shell find src tests bench -type d -exec test -e '{}/CMakeCache.txt' ';' -prune \
  -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | LC_ALL=C sort)

# clang-format and clang-tidy over every source of the tree, tests, fuzz
# targets and benchmarks included, in $(JOBS) jobs; the lint build folder
# only provides compile commands.
lint:
	$(NEED) lint
	cmake -S . -B $(LINT) -DKAMRA_TESTS=ON -DKAMRA_FUZZ=ON -DKAMRA_BENCH=ON >/dev/null
	clang-format --dry-run --Werror $(SOURCES)
	run-clang-tidy -j $(JOBS) -p $(LINT) -quiet '$(CURDIR)/(src|tests|bench)/' >$(LINT)/tidy.log 2>&1 \
	  || { grep -E 'warning:|error:' $(LINT)/tidy.log; exit 1; }

format:
	clang-format -i $(SOURCES)

# A Debian package in build/, always checked with lintian as well. Its
# timestamps are those of the last commit (or of the changelog, outside git)
# unless SOURCE_DATE_EPOCH says otherwise, so one commit gives one package.
package: all
	$(NEED) package
	epoch=$${SOURCE_DATE_EPOCH:-$$(scripts/source-date-epoch.sh)} && \
	  cd $(BUILD) && SOURCE_DATE_EPOCH=$$epoch cpack -G DEB
	scripts/check-package.sh $(BUILD)/kamra_*.deb

clean:
	rm -rf $(BUILD)
