# Thin front over CMake. The two set-up commands are `make demo` and `make test`.
BUILD_DIR ?= build
FUZZ_DIR ?= build-fuzz
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 30
PREFIX ?= /usr/local
HEADLESS_ENV = SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy
# What scripts/demo.sh runs: the client, the development server and the demo
# world its generator writes. Tests and benchmarks wait for `make test`.
DEMO_TARGETS = quorvane quorvane-devserver quorvane-demodata demo-world
# The package builder and the validators the packaging tests run; the demo
# needs none of them.
PACKAGING_DEPS = dpkg-dev desktop-file-utils appstream systemd

.PHONY: demo test bench fuzz deps configure build install package

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release

build: configure
	@scripts/install-deps.sh $(PACKAGING_DEPS)
	cmake --build $(BUILD_DIR) -j$(JOBS)

test: build
	cd $(BUILD_DIR) && $(HEADLESS_ENV) ctest --output-on-failure -j$(JOBS)

demo: configure
	cmake --build $(BUILD_DIR) -j$(JOBS) --target $(DEMO_TARGETS)
	scripts/demo.sh $(BUILD_DIR)

install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

package: build
	cd $(BUILD_DIR) && cpack -G DEB
	@ls $(BUILD_DIR)/packages/*.deb

bench: build
	scripts/run-benchmarks.sh $(BUILD_DIR)

fuzz:
	@scripts/install-deps.sh clang libclang-rt-14-dev
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DQV_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j$(JOBS)
	scripts/run-fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)
