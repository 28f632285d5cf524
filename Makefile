# A thin wrapper for distributed testing frameworks (OpenBench and its kin run
# `make EXE=NAME` and then `NAME bench`): a Release build through CMake, the engine copied
# to $(EXE). The CMake build remains the real one; see the README.
#
#   make [EXE=quodrel] [ARCH=native|x86-64-v2|x86-64-v3|x86-64-v4|portable] [CXX=g++] [JOBS=2]
#   make install [PREFIX=/usr/local]
#   make clean

EXE ?= quodrel
ARCH ?= native
JOBS ?= 2
PREFIX ?= /usr/local
BUILD_DIR := build-make-$(ARCH)

# The prefix is given when configuring: the engine is built knowing its data folder.
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=Release -DENGINE_ARCH=$(ARCH) -DENGINE_BUILD_TESTS=OFF \
               -DCMAKE_INSTALL_PREFIX=$(PREFIX)
# A compiler named on the command line or in the environment, not make's own default.
ifneq ($(filter command line environment,$(origin CXX)),)
CMAKE_FLAGS += -DCMAKE_CXX_COMPILER=$(CXX)
endif

.PHONY: all engine install clean

all: engine
	mkdir -p $(dir $(EXE))
	cp $(BUILD_DIR)/quodrel $(EXE)

engine:
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)
	cmake --build $(BUILD_DIR) --target quodrel -j $(JOBS)

install: engine
	cmake --install $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
	rm -f $(EXE)
