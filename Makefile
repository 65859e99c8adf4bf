# Thin wrapper around CMake: `make`, `make test`, `make demo`, `make bench`,
# `make install`, `make package`.
# `make test SANITIZE=1` builds and tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build tree of its own.
# `make install PREFIX=/usr DESTDIR=$PWD/stage` builds a release without the
# tests (no GoogleTest needed) in build-release and installs it under
# DESTDIR/PREFIX (PREFIX defaults to /usr/local); `make uninstall` with the
# same DESTDIR and PREFIX removes what it installed. `make package` builds
# the Debian package build-release/vexo_<version>_<arch>.deb from the same
# tree.
# `make windows` cross-builds build-windows/vexo.exe with MinGW-w64;
# `make test-windows` builds the tests for Windows too (GoogleTest from its
# sources) and runs them under Wine; `make package-windows` makes
# build-windows/vexo-<version>-windows-x64.zip.
# `make -j4` or `make JOBS=4`: the build and the tests run four jobs at a
# time (one per processor when neither is given). make hands its -j to a
# recipe only in MAKEFLAGS, so JOBS is looked up when a recipe runs.
JOBS ?= $(or $(patsubst -j%,%,$(filter -j%,$(MAKEFLAGS))),$(shell nproc 2>/dev/null || echo 2))
# The inner build gets its jobs from JOBS alone, not also from this make's
# job server.
CMAKE_BUILD = env -u MAKEFLAGS -u MFLAGS cmake --build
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
# Where make install installs: DESTDIR made absolute, as cmake --install
# needs it, then PREFIX.
INSTALL_DEST = $(if $(DESTDIR),$(abspath $(DESTDIR)))
INSTALL_ROOT = $(INSTALL_DEST)$(PREFIX)
# Every file and every directory that make install from this tree made,
# with DESTDIR in front, for make uninstall. cmake --install's manifest
# names the files of its last run without DESTDIR; the install rules name
# the directories.
INSTALLED_FILES = $(RELEASE_BUILD)/installed_files.txt
INSTALLED_DIRS = $(RELEASE_BUILD)/installed_dirs.txt

.PHONY: all configure test demo bench release install uninstall package clean \
        windows test-windows package-windows

all: configure
	$(CMAKE_BUILD) $(BUILD) -j $(JOBS) -- --no-print-directory

configure:
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

# ctest names a skipped test but not why. GoogleTest's reason is in ctest's
# log of the run: the lines after the test's "Skipped" line, up to its
# "[  SKIPPED ]" line.
SKIP_REASONS = awk '/^ *[0-9]+\/[0-9]+ Test: / { name = $$3 } \
    /: Skipped$$/ { why = ""; on = 1; next } \
    on && /^\[  SKIPPED \]/ { if (!n++) print "\nWhy tests were skipped:"; \
                               print "\t" name ": " why; on = 0; next } \
    on { why = why (why == "" ? "" : "\n\t    ") $$0 }'

test: all
	@echo "cd $(BUILD) && ctest --output-on-failure -j $(JOBS)"
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS); status=$$?; \
	    $(SKIP_REASONS) Testing/Temporary/LastTest.log; exit $$status

demo: all
	examples/demo.sh $(BUILD)/vexo $(BUILD)/demo

bench:
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DVEXO_BENCH=ON >/dev/null
	$(CMAKE_BUILD) build-bench -j $(JOBS) -- --no-print-directory
	bench/run.sh build-bench

release:
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DVEXO_TESTS=OFF \
	    -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(CMAKE_FLAGS) >/dev/null
	$(CMAKE_BUILD) $(RELEASE_BUILD) -j $(JOBS) -- --no-print-directory

install: release
	DESTDIR=$(INSTALL_DEST) VEXO_INSTALLED_DIRS=$(abspath $(INSTALLED_DIRS)) \
	    cmake --install $(RELEASE_BUILD) --prefix $(PREFIX)
	@awk '{ print "$(INSTALL_DEST)" $$0 }' $(RELEASE_BUILD)/install_manifest.txt \
	    >> $(INSTALLED_FILES)

# What make install put under DESTDIR/PREFIX: its files, then the
# directories it made, deepest first, each only once empty. The lists keep
# what other make installs from this tree put elsewhere.
UNDER_ROOT = awk -v root='$(INSTALL_ROOT)' \
    '($$0 == root || index($$0, root "/") == 1 || index(root, $$0 "/") == 1) == keep'
uninstall:
	@files=$$(test -f $(INSTALLED_FILES) && $(UNDER_ROOT) keep=1 $(INSTALLED_FILES)); \
	if [ -z "$$files" ]; then \
	    echo "uninstall: make install from this tree put nothing under $(INSTALL_ROOT)" \
	        "(give make uninstall the DESTDIR and PREFIX of make install)" >&2; \
	    exit 1; \
	fi; \
	echo "$$files" | sort -u | while IFS= read -r file; do rm -fv "$$file"; done; \
	touch $(INSTALLED_DIRS); \
	$(UNDER_ROOT) keep=1 $(INSTALLED_DIRS) | sort -ru | while IFS= read -r dir; do \
	    rmdir -v "$$dir" 2>/dev/null || true; \
	done; \
	for list in $(INSTALLED_FILES) $(INSTALLED_DIRS); do \
	    $(UNDER_ROOT) keep=0 $$list > $$list.new && mv $$list.new $$list; \
	    [ -s $$list ] || rm -f $$list; \
	done

package: release
	cd $(RELEASE_BUILD) && cpack -G DEB

WINDOWS_BUILD ?= build-windows
GTEST_SOURCE ?= /usr/src/googletest

windows:
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
	    -DVEXO_GTEST_SOURCE=$(GTEST_SOURCE) $(CMAKE_FLAGS) >/dev/null
	$(CMAKE_BUILD) $(WINDOWS_BUILD) -j $(JOBS) --target vexo -- --no-print-directory

test-windows: windows all
	cmake -S . -B $(WINDOWS_BUILD) -DVEXO_NATIVE_VEXO=$(CURDIR)/$(BUILD)/vexo >/dev/null
	$(CMAKE_BUILD) $(WINDOWS_BUILD) -j $(JOBS) -- --no-print-directory
	tests/windows/under_wine.sh $(WINDOWS_BUILD) ctest --output-on-failure -j $(JOBS)

package-windows: windows
	$(CMAKE_BUILD) $(WINDOWS_BUILD) --target package-windows -- --no-print-directory

clean:
	rm -rf build build-sanitize build-bench $(RELEASE_BUILD) $(WINDOWS_BUILD)
