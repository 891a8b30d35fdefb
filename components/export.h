#pragma once

// QUORVEX_EXPORT marks a class or function that the library publishes. The
// library is compiled with hidden visibility, so a shared build exports what
// is so marked and nothing else; in a static build the mark changes nothing.
#if defined(__GNUC__) || defined(__clang__)
#define QUORVEX_EXPORT __attribute__((visibility("default")))
#define QUORVEX_HIDDEN __attribute__((visibility("hidden")))
#else
#define QUORVEX_EXPORT
#define QUORVEX_HIDDEN
#endif

// QUORVEX_HIDDEN keeps a member of an exported class inside the library:
// one whose signature names a type that no public header declares.
