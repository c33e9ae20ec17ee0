# Fit Check: everything runs through scripts/in-root, which uses the host's own
# SFML 3 when there is one and otherwise a Debian testing root under .buildroot/.
#
#   make play       build and start the game (needs an X display)
#   make test       build and run the whole test suite under a virtual X server
#   make bench      build and time the game against a bare baseline (BENCH_ARGS=...)
#   make screenshots build, then take docs/screenshots/*.png from the running game
#   make build      configure and build into build/
#   make deb        build the Debian package build/fitcheck_<version>_<arch>.deb, lint it
#   make release    build, then pack the player release into build/release/
#   make windows    cross-build the Windows release zip into build/release/ (docs/windows.md)
#   make web        build the web release zip into build/release/ (packaging/web)
#   make install    install the game under PREFIX (default ~/.local)
#   make uninstall  remove what the last make install put there
#   make format     clang-format the C++ sources
#   make clean      remove the build directories
#   make distclean  also remove the build root and the test roots under .buildroot/

SHELL := /bin/bash
BUILD_DIR := build
BUILD_TYPE := RelWithDebInfo
IN_ROOT := scripts/in-root
# The game opens a 1920x1080 window at (500, 200): the virtual screen holds all of it.
XVFB_SCREEN := 2560x1440x24
# -noreset: an X server that resets when its last client leaves refuses the next one for a
# moment, and tests come and go one after another.
XVFB_ARGS := -screen 0 $(XVFB_SCREEN) -noreset

.PHONY: all setup build release windows web play test bench screenshots install uninstall format clean distclean

all: build

setup:
	@$(IN_ROOT) --setup

build: setup
	@$(IN_ROOT) sh -c 'set -e; \
	  [ -f $(BUILD_DIR)/build.ninja ] || cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE); \
	  cmake --build $(BUILD_DIR)'

# Checked before anything else is done.
ifneq ($(filter play,$(MAKECMDGOALS)),)
ifeq ($(strip $(DISPLAY)),)
$(error make play needs an X display, and DISPLAY is empty: run it from a graphical session)
endif
endif

play: build
	@$(IN_ROOT) --play $(BUILD_DIR)/bin/fitcheck

# The player release: one folder with the game, its assets and every library it links, down
# to glibc's loader, taken from where the build ran (scripts/make-release).
release: build
	@$(IN_ROOT) scripts/make-release $(BUILD_DIR)

# The Windows release: fitcheck-<version>-windows-x86_64.zip, cross-built with the build root's
# MinGW-w64 against SFML built from its sources once (about 7 minutes, kept under .buildroot/).
# The sources come from ../shared/vendor (or FITCHECK_VENDOR) when there, else the network.
windows: setup
	@$(IN_ROOT) --net scripts/make-windows $(BUILD_DIR)

# The web release: fitcheck-<version>-web.zip, index.html at its root, built with Emscripten
# in a root of its own under .buildroot/web against SFML for the web, built once from the
# vendored fork with packaging/web/patches (scripts/make-web).
web:
	@scripts/make-web

# CTest checks the release too; then the host plays it on plain Debian 11 and 12 roots
# under .buildroot/ (tests/release/old_distros.sh; OLD_DISTROS=0 skips that).
# Then again under AddressSanitizer, LeakSanitizer and UBSan (build-asan/): the unit tests
# and the playthrough. SANITIZE=0 skips that second part.
SANITIZE ?= 1
OLD_DISTROS ?= 1
# Last, side by side (scripts/run-together), the Windows release played under Wine
# (tests/windows/windows_test.sh; WINDOWS_TEST=0 skips it; it skips itself with one line when
# the sources or Wine cannot be had) and the web release played in headless Chromium and,
# from a Debian 13 root, in Firefox ESR and WebKitGTK (tests/web/web_test.sh; WEB_TEST=0
# skips it).
WINDOWS_TEST ?= 1
WEB_TEST ?= 1
test: build release
	@$(IN_ROOT) xvfb-run -a -s "$(XVFB_ARGS)" ctest --test-dir $(BUILD_DIR) --output-on-failure
	@if [ "$(OLD_DISTROS)" != 0 ]; then tests/release/old_distros.sh $(BUILD_DIR); fi
	@if [ "$(SANITIZE)" != 0 ]; then $(IN_ROOT) xvfb-run -a -s "$(XVFB_ARGS)" tests/sanitize.sh; fi
	@if [ "$(DEB_TEST)" != 0 ]; then $(MAKE) --no-print-directory deb && tests/deb/deb_test.sh $(BUILD_DIR); fi
	@scripts/run-together $(BUILD_DIR)/release-tests \
	  $(if $(filter-out 0,$(WINDOWS_TEST)),windows 'tests/windows/windows_test.sh $(BUILD_DIR)') \
	  $(if $(filter-out 0,$(WEB_TEST)),web 'tests/web/web_test.sh $(BUILD_DIR)')

# Report in $(BUILD_DIR)/bench/report.md, then the decoders' table in
# $(BUILD_DIR)/bench/decoding.md; docs/benchmark.md keeps the figures of a run.
BENCH_ARGS ?= --rounds 6 --frames 30 --callgrind-frames 2
bench: build
	@$(IN_ROOT) xvfb-run -a -s "$(XVFB_ARGS)" $(BUILD_DIR)/bin/bench_driver --bin $(BUILD_DIR)/bin \
	  --assets assets --work $(BUILD_DIR)/bench --out $(BUILD_DIR)/bench/report.md $(BENCH_ARGS)
	@$(IN_ROOT) $(BUILD_DIR)/bin/decode_bench assets/img | tee $(BUILD_DIR)/bench/decoding.md

# Plays the game under a virtual X server inside the build root and writes what it
# shows to docs/screenshots/ (several minutes on a busy machine).
screenshots: build
	@tests/e2e/screenshots.sh $(BUILD_DIR)

# cmake --install runs where the build does (maybe inside the build root), into a
# staging directory in the build tree; the staged tree is then copied to PREFIX on
# the host. CMake lists every installed path in build/install_manifest.txt, which
# every later install rewrites, so make install keeps its own copy.
PREFIX ?= $(HOME)/.local
STAGE := $(BUILD_DIR)/stage
MANIFEST := $(BUILD_DIR)/installed-files.txt
install: build
	@case "$(PREFIX)" in /*) ;; *) echo "make install: PREFIX must be an absolute path" >&2; exit 1 ;; esac
	@rm -rf $(STAGE)
	@$(IN_ROOT) sh -c 'DESTDIR="$$PWD/$(STAGE)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" >/dev/null'
	@mkdir -p "$(PREFIX)" && cp -R -P --preserve=mode,timestamps "$(STAGE)$(PREFIX)/." "$(PREFIX)/"
	@rm -rf $(STAGE)
	@cp $(BUILD_DIR)/install_manifest.txt $(MANIFEST)
	@echo "Installed $$(grep -c '' $(MANIFEST)) files under $(PREFIX); start the game with $(PREFIX)/bin/fitcheck"

uninstall:
	@[ -f $(MANIFEST) ] || { echo "make uninstall: no $(MANIFEST): nothing was installed from this build" >&2; exit 1; }
	@xargs -d '\n' rm -f < $(MANIFEST)
	@sed -n 's#\(/fitcheck\)/\(bin/[^/]*/fitcheck\|assets\|assets/.*\)$$#\1#p' $(MANIFEST) | sort -u | \
	  while read -r dir; do [ ! -d "$$dir" ] || find "$$dir" -depth -type d -empty -delete; done
	@echo "Removed the $$(grep -c '' $(MANIFEST)) files listed in $(MANIFEST)"
	@rm -f $(MANIFEST)

# The Debian package, for distributions that ship SFML 3 (scripts/make-deb, inside the
# build root; lintian errors fail it). make test then installs it with apt into a fresh
# Debian testing root, plays it and purges it, from the host (tests/deb/deb_test.sh;
# one to two minutes and 400 MB under build/ while it runs; needs the Debian package
# mirror; DEB_TEST=0 skips it).
.PHONY: deb
DEB_TEST ?= 1
deb: setup
	@$(IN_ROOT) scripts/make-deb $(BUILD_DIR)

# Uses the host's clang-format, or the build root's when it has one.
FORMAT_FILES = $(shell find src tests -name '*.cpp' -o -name '*.hpp' -o -name '*.h' 2>/dev/null)
format:
	@if command -v clang-format >/dev/null 2>&1; then \
	  clang-format -i $(FORMAT_FILES); \
	elif [ -x .buildroot/root/usr/bin/clang-format ]; then \
	  $(IN_ROOT) clang-format -i $(FORMAT_FILES); \
	else \
	  echo "make format: clang-format not found; install it (Debian: apt-get install clang-format)." >&2; exit 1; \
	fi

clean:
	rm -rf $(BUILD_DIR) build-*/

distclean: clean
	rm -rf .buildroot
