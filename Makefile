# Thin wrapper around CMake: `make`, `make test`, `make demo`, `make bench`,
# `make install`, `make package`.
# `make test SANITIZE=1` builds and tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build tree of its own.
# `make install PREFIX=/usr DESTDIR=$PWD/stage` builds a release without the
# tests (no GoogleTest needed) in build-release and installs it under
# DESTDIR/PREFIX (PREFIX defaults to /usr/local). `make package` builds the
# Debian package build-release/vexo_<version>_<arch>.deb from the same tree.
# `make windows` cross-builds build-windows/vexo.exe with MinGW-w64;
# `make test-windows` builds the tests for Windows too (GoogleTest from its
# sources) and runs them under Wine; `make package-windows` makes
# build-windows/vexo-<version>-windows-x64.zip.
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

PREFIX ?= /usr/local
RELEASE_BUILD ?= build-release

.PHONY: all configure test demo bench release install package clean \
        windows test-windows package-windows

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

release:
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DVEXO_TESTS=OFF \
	    -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(RELEASE_BUILD) -j $(JOBS) -- --no-print-directory

install: release
	DESTDIR=$(DESTDIR) cmake --install $(RELEASE_BUILD) --prefix $(PREFIX)

package: release
	cd $(RELEASE_BUILD) && cpack -G DEB

WINDOWS_BUILD ?= build-windows
GTEST_SOURCE ?= /usr/src/googletest

windows:
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	    -DVEXO_GTEST_SOURCE=$(GTEST_SOURCE) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target vexo -- --no-print-directory

test-windows: windows all
	cmake -S . -B $(WINDOWS_BUILD) -DVEXO_NATIVE_VEXO=$(CURDIR)/$(BUILD)/vexo >/dev/null
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) -- --no-print-directory
	tests/windows/under_wine.sh $(WINDOWS_BUILD) ctest --output-on-failure -j $(JOBS)

package-windows: windows
	cmake --build $(WINDOWS_BUILD) --target package-windows -- --no-print-directory

clean:
	rm -rf build build-sanitize build-bench $(RELEASE_BUILD) $(WINDOWS_BUILD)
