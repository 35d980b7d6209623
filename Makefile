# The two set-up commands: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
SAMPLE ?= samples/torus.3ds

.PHONY: all deps build run test clean

all: build

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/app/brandlow $(wildcard $(SAMPLE))

test: build
	scripts/run-tests $(BUILD_DIR)

clean:
	rm -rf $(BUILD_DIR)
