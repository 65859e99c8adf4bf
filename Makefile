# Thin wrapper around CMake: `make`, `make test`, `make demo`, `make bench`.
# `make test SANITIZE=1` builds and tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build tree of its own.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
ifeq ($(SANITIZE),1)
BUILD ?= build-sanitize
CMAKE_FLAGS += -DVEXO_SANITIZE=ON
else
BUILD ?= build
endif
ifeq ($(CI),true)
CMAKE_FLAGS += -DVEXO_WERROR=ON
endif

.PHONY: all configure test demo bench clean

all: configure
	cmake --build $(BUILD) -j $(JOBS) -- --no-print-directory

configure:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: all
	examples/demo.sh $(BUILD)/vexo $(BUILD)/demo

bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVEXO_BENCH=ON >/dev/null
	cmake --build build-bench -j $(JOBS) -- --no-print-directory
	bench/run.sh build-bench

clean:
	rm -rf build build-sanitize build-bench
