#pragma once

// QUORVEX_EXPORT marks a class or function that the library publishes. The
// library is compiled with hidden visibility, so a shared build exports what
// is so marked and nothing else; in a static build the mark changes nothing.
#if defined(__GNUC__) || defined(__clang__)
#define QUORVEX_EXPORT __attribute__((visibility("default")))
#else
#define QUORVEX_EXPORT
#endif
