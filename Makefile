# Thin wrapper over CMake; every build lives under build/.
BUILD    := build
SANITIZE := $(BUILD)/sanitize
FUZZ     := $(BUILD)/fuzz
BENCH    := $(BUILD)/bench
JOBS     ?= $(shell nproc)
FUZZ_SECONDS ?= 60

CONFIGURE = cmake -S . -DCMAKE_BUILD_TYPE=Release -DKAMRA_WERROR=ON

.PHONY: all run test test-plain test-sanitize fuzz fuzz-check bench lint format clean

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

clean:
	rm -rf $(BUILD)
