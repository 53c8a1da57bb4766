// libozmcore: the platform layer below libozmbq. libozmbq calls these five functions and nothing
// else of it; a test core (tests/support/test_core.cpp) puts its own five in their place.
#pragma once

#include <stdint.h>

#include "ozmbq.h"

// On Windows the library's objects declare the five without dllimport: their calls then go
// through the import library's one-jump thunk, and the very same objects link against the test
// core, which defines the functions locally (a dllimport reference would need an __imp_ pointer).
#if defined(_WIN32) && defined(OZM_BUILDING_CORE)
#define OZM_CORE_API __declspec(dllexport)
#elif defined(_WIN32)
#define OZM_CORE_API
#else
#define OZM_CORE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint64_t ozmCpuFeatures;
#define ozmCpuFeatureSSE42 0x80ULL

// A block of at least `size` bytes (16-byte aligned), or null for a size below 1 or on failure.
OZM_CORE_API void* OZM_STDCALL ozmMalloc(int32_t size);
// Releases a block from ozmMalloc; null is accepted and ignored.
OZM_CORE_API void OZM_STDCALL ozmFree(void* ptr);
// Nonzero when every feature of the mask may be used; C convention (the caller removes the
// arguments). The only bit libozmbq asks for is ozmCpuFeatureSSE42.
OZM_CORE_API int32_t ownGetFeature(ozmCpuFeatures mask);
// The kernel level libozmbq may use: 0 for the 128-bit kernels, 1 for AVX2 (with BMI1 and BMI2),
// 2 for AVX-512 (F, BW, VL), 3 for AVX-512 with VBMI and VBMI2; the widest that the processor and
// the operating system support, capped by the environment variable OZMBQ_LEVEL ("sse2", "avx2",
// "avx512", which keeps level 3; any other value is ignored). Computed once; C convention.
OZM_CORE_API int32_t ownGetLevel(void);
// Size in bytes of the largest cache of this processor: ozmOk and a positive size, or an error
// status with *pSize set to 0 when it cannot be told.
OZM_CORE_API ozmStatus OZM_STDCALL ozmGetMaxCacheSizeB(int32_t* pSize);

#ifdef __cplusplus
}
#endif
