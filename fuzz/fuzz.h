// Each harness defines LLVMFuzzerTestOneInput. Built with clang and
// -DTARIMBO_FUZZ=ON they are libFuzzer fuzzers (tools/fuzz.sh); otherwise each is
// linked with replay_main.cpp, which feeds it the kept corpus and cut and flipped
// copies of it, so the normal test suite (and its sanitizer build) runs them too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

inline std::string fuzzText(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }
