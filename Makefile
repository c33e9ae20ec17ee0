# Fit Check: everything runs through scripts/in-root, which uses the host's own
# SFML 3 when there is one and otherwise a Debian testing root under .buildroot/.
#
#   make play       build and start the game (needs an X display)
#   make test       build and run the whole test suite under a virtual X server
#   make build      configure and build into build/
#   make format     clang-format the C++ sources
#   make clean      remove the build directories
#   make distclean  also remove the build root under .buildroot/

SHELL := /bin/bash
BUILD_DIR := build
BUILD_TYPE := RelWithDebInfo
IN_ROOT := scripts/in-root
# The game opens a 1920x1080 window at (500, 200): the virtual screen holds all of it.
XVFB_SCREEN := 2560x1440x24

.PHONY: all setup build play test format clean distclean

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

test: build
	@$(IN_ROOT) xvfb-run -a -s "-screen 0 $(XVFB_SCREEN)" ctest --test-dir $(BUILD_DIR) --output-on-failure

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
