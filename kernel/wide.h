// wide: routines built once per vector instruction set (AVX-512, AVX2 and
// the plain x86-64 set), the best the processor has picked when the program
// starts.  Every clone gives the same bits: each operation rounds on its own
// (no product and sum fused into one rounding, which the wider sets offer).
#pragma once

// (Not under ThreadSanitizer, whose start-up comes after the resolvers that
// pick the clones.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define KORVEL_WIDE __attribute__((target_clones("avx512f", "avx2", "default"), optimize("fp-contract=off")))
#else
#define KORVEL_WIDE
#endif
