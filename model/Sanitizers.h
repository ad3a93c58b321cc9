// How the project tells that it is built under a sanitizer, decided in this
// one place: MIVO_ADDRESS_SANITIZER is 1 under AddressSanitizer,
// MIVO_MEMORY_SANITIZER under MemorySanitizer (0 otherwise). Under
// AddressSanitizer, PoisonMemory marks memory that a pool of our own holds
// but nobody may touch (a freed block), so that a read or write of it is
// reported as one of freed heap memory would be; UnpoisonMemory hands it out
// again. Both do nothing elsewhere.
#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define MIVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MIVO_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef MIVO_ADDRESS_SANITIZER
#define MIVO_ADDRESS_SANITIZER 0
#endif

#if defined(__has_feature)
#if __has_feature(memory_sanitizer)
#define MIVO_MEMORY_SANITIZER 1
#endif
#endif
#ifndef MIVO_MEMORY_SANITIZER
#define MIVO_MEMORY_SANITIZER 0
#endif

#if MIVO_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace mivo {

inline constexpr bool UnderAddressSanitizer = MIVO_ADDRESS_SANITIZER != 0;
inline constexpr bool UnderMemorySanitizer = MIVO_MEMORY_SANITIZER != 0;

inline void PoisonMemory([[maybe_unused]] const void* at, [[maybe_unused]] std::size_t bytes) noexcept {
#if MIVO_ADDRESS_SANITIZER
    ASAN_POISON_MEMORY_REGION(at, bytes);
#endif
}

inline void UnpoisonMemory([[maybe_unused]] const void* at, [[maybe_unused]] std::size_t bytes) noexcept {
#if MIVO_ADDRESS_SANITIZER
    ASAN_UNPOISON_MEMORY_REGION(at, bytes);
#endif
}

}  // namespace mivo
