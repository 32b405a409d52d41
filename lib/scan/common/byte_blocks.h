// Tests on 16 bytes of source text at once, for the paths where the readers skip text they
// do not keep. Every x86-64 processor has SSE2, so there a block is classified in a handful
// of instructions; other machines take the byte-at-a-time paths, which give the same answers.
#pragma once

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#define PINFORGE_BYTE_BLOCKS 1
#include <emmintrin.h>
#endif

namespace scan::blocks {

/// Bytes per block; a block's answers are bit masks, bit i for byte i.
constexpr size_t kSize = 16;

/// A copy of the last bytes of a text followed by NUL bytes, so that blocks (and the shifted
/// blocks that look one or two bytes ahead) can be loaded near the end without reading past
/// it. The NUL that ends every source buffer is then found as usual.
struct Tail {
  char bytes[4 * kSize];
  /// Copies [from, end), which must be shorter than 3 * kSize, and returns the copy's start.
  const char* fill(const char* from, const char* end) {
    const size_t size = static_cast<size_t>(end - from);
    std::memcpy(bytes, from, size);
    std::memset(bytes + size, 0, sizeof bytes - size);
    return bytes;
  }
};

/// The index of the lowest set bit of a non-zero mask.
inline unsigned lowest(unsigned mask) { return static_cast<unsigned>(std::countr_zero(mask)); }

#ifdef PINFORGE_BYTE_BLOCKS

/// Sixteen bytes in a vector register.
struct Block {
  __m128i bytes;
};

inline Block load(const char* at) {
  return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(at))};
}
/// No byte marked.
inline Block none() { return {_mm_setzero_si128()}; }
/// Each byte equal to `c`.
inline Block is(Block v, char c) { return {_mm_cmpeq_epi8(v.bytes, _mm_set1_epi8(c))}; }
/// Each byte from `lo` to `hi`, both included, compared as unsigned.
inline Block within(Block v, unsigned char lo, unsigned char hi) {
  const __m128i shifted = _mm_sub_epi8(v.bytes, _mm_set1_epi8(static_cast<char>(lo)));
  const __m128i span = _mm_set1_epi8(static_cast<char>(hi - lo));
  return {_mm_cmpeq_epi8(_mm_min_epu8(shifted, span), shifted)};
}
/// Each byte from 0 to `hi`.
inline Block atMost(Block v, unsigned char hi) {
  return {_mm_cmpeq_epi8(_mm_min_epu8(v.bytes, _mm_set1_epi8(static_cast<char>(hi))), v.bytes)};
}
/// Each byte from `lo` up.
inline Block atLeast(Block v, unsigned char lo) {
  return {_mm_cmpeq_epi8(_mm_max_epu8(v.bytes, _mm_set1_epi8(static_cast<char>(lo))), v.bytes)};
}
/// The bytes with ASCII letters in lower case (other bytes change too; the callers compare
/// the result with letters only).
inline Block folded(Block v) { return {_mm_or_si128(v.bytes, _mm_set1_epi8(0x20))}; }
inline Block operator|(Block a, Block b) { return {_mm_or_si128(a.bytes, b.bytes)}; }
inline Block operator&(Block a, Block b) { return {_mm_and_si128(a.bytes, b.bytes)}; }
/// `a` without the bytes of `b`.
inline Block except(Block a, Block b) { return {_mm_andnot_si128(b.bytes, a.bytes)}; }
inline unsigned bits(Block v) { return static_cast<unsigned>(_mm_movemask_epi8(v.bytes)); }

/// Sixteen byte counters, each good for 255 blocks.
struct Counts {
  __m128i bytes = _mm_setzero_si128();
  /// Adds one to the counter of each marked byte.
  void add(Block marks) { bytes = _mm_sub_epi8(bytes, marks.bytes); }
  /// The sum of the counters.
  size_t total() const {
    const __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());
    return static_cast<size_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<size_t>(_mm_extract_epi16(sums, 4));
  }
};

#endif

/// The first byte in [from, end) from `lo` to `hi` (unsigned), or `end`.
inline const char* findWithin(const char* from, const char* end, unsigned char lo,
                              unsigned char hi) {
#ifdef PINFORGE_BYTE_BLOCKS
  while (static_cast<size_t>(end - from) >= kSize) {
    const unsigned mask = bits(within(load(from), lo, hi));
    if (mask != 0) return from + lowest(mask);
    from += kSize;
  }
#endif
  while (from < end &&
         (static_cast<unsigned char>(*from) < lo || static_cast<unsigned char>(*from) > hi))
    ++from;
  return from;
}

/// The first byte in [from, end) that is `a` or `b`, or `end`.
inline const char* findEither(const char* from, const char* end, char a, char b) {
#ifdef PINFORGE_BYTE_BLOCKS
  while (static_cast<size_t>(end - from) >= kSize) {
    const Block v = load(from);
    const unsigned mask = bits(is(v, a) | is(v, b));
    if (mask != 0) return from + lowest(mask);
    from += kSize;
  }
#endif
  while (from < end && *from != a && *from != b) ++from;
  return from;
}

/// The first white-space byte (blank, tab, line feed, vertical tab, form feed, carriage
/// return) or NUL in [from, end), or `end`.
inline const char* findSpaceOrNul(const char* from, const char* end) {
#ifdef PINFORGE_BYTE_BLOCKS
  while (static_cast<size_t>(end - from) >= kSize) {
    const Block v = load(from);
    const unsigned mask = bits(is(v, ' ') | is(v, '\0') | within(v, '\t', '\r'));
    if (mask != 0) return from + lowest(mask);
    from += kSize;
  }
#endif
  while (from < end && *from != ' ' && *from != '\0' && (*from < '\t' || *from > '\r')) ++from;
  return from;
}

}  // namespace scan::blocks
