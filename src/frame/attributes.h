// Compiler attributes the kernels and the matcher share.
#pragma once

// Keeps a function out of its callers: a short path stays small and keeps its registers, and a
// recursive handler's frame stays its own size.
// OZM_ALWAYS_INLINE folds a helper into every caller even where the compiler would not.
#if defined(__GNUC__)
#define OZM_NOINLINE __attribute__((noinline))
#define OZM_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define OZM_NOINLINE
#define OZM_ALWAYS_INLINE inline
#endif
