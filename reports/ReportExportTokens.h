#ifndef TORVA_REPORT_EXPORT_TOKENS_H
#define TORVA_REPORT_EXPORT_TOKENS_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The tokens of a solver export: text between separators (blank, tab,
// carriage return, line feed, comma). The separators are found a block of
// 64 bytes at a time, as a mask whose bit i is set when byte i is one; the
// token boundaries follow from the mask with a few bit operations, so that
// no byte is looked at alone. Defined here to inline into the loops that run
// over every block of exports of hundreds of megabytes.
class ReportExportTokens {
public:
  static const std::size_t kBlock = 64;

  // While p_bInHeader is set, moves p_pAt past the header line (to the
  // line break that ends it, itself a separator) and clears the flag there.
  // False when the bytes [p_pAt, p_pEnd) end inside the header.
  static bool passHeader(bool& p_bInHeader, const char*& p_pAt, const char* p_pEnd) {
    if (!p_bInHeader) return true;
    p_pAt = findLineBreak(p_pAt, p_pEnd);
    if (p_pAt == p_pEnd) return false;
    p_bInHeader = false;
    return true;
  }

  // Walks the tokens of the bytes [p_pFrom, p_pEnd): p_handler.start(at)
  // at each token's first byte, p_handler.end(at) at the separator that
  // ends it. p_bInToken tells whether the bytes go on a token begun before
  // them, and is left telling whether they end inside one (whose end comes
  // with the next bytes, or is the end of the export).
  template <class Handler>
  static void walk(const char* p_pFrom, const char* p_pEnd, bool& p_bInToken, Handler& p_handler) {
    walkBlocks<false>(p_pFrom, p_pEnd, p_bInToken, p_handler);
  }

  // Walks as walk does, for a handler that needs only some of the tokens:
  // p_handler.unseen() answers how many tokens, from the one being read (or
  // the next), need no calls; they are passed by counting their boundaries
  // in the masks and reported as p_handler.passed(n) when n of them have
  // ended. A rewrite that keeps one token of five so makes a few calls per
  // record instead of ten, most of the cost of the walk.
  template <class Handler>
  static void walkSparse(const char* p_pFrom, const char* p_pEnd, bool& p_bInToken, Handler& p_handler) {
    walkBlocks<true>(p_pFrom, p_pEnd, p_bInToken, p_handler);
  }

private:
  ReportExportTokens() = delete;

  template <bool kSparse, class Handler>
  static void walkBlocks(const char* p_pFrom, const char* p_pEnd, bool& p_bInToken, Handler& p_handler) {
    bool inToken = p_bInToken;
    const char* at = p_pFrom;
    for (; p_pEnd - at >= static_cast<std::ptrdiff_t>(kBlock); at += kBlock) {
      step<kSparse>(at, blockMask(at), ~std::uint64_t(0), inToken, p_handler);
    }
    if (at < p_pEnd) {
      const std::size_t rest = static_cast<std::size_t>(p_pEnd - at);
      step<kSparse>(at, partMask(at, rest), (std::uint64_t(1) << rest) - 1, inToken, p_handler);
    }
    p_bInToken = inToken;
  }

  template <bool kSparse, class Handler>
  static void step(const char* p_pBase, std::uint64_t p_nSeparators, std::uint64_t p_nValid, bool& p_bInToken,
                   Handler& p_handler) {
    if constexpr (kSparse) {
      sparseBlock(p_pBase, p_nSeparators, p_nValid, p_bInToken, p_handler);
    } else {
      block(p_pBase, p_nSeparators, p_nValid, p_bInToken, p_handler);
    }
  }

  // The first carriage return or line feed in [p_pFrom, p_pEnd), or p_pEnd.
  static const char* findLineBreak(const char* p_pFrom, const char* p_pEnd) {
    const std::size_t size = static_cast<std::size_t>(p_pEnd - p_pFrom);
    if (size == 0) return p_pEnd;
    const char* feed = static_cast<const char*>(std::memchr(p_pFrom, '\n', size));
    const char* limit = feed ? feed : p_pEnd;
    const char* carriage =
        static_cast<const char*>(std::memchr(p_pFrom, '\r', static_cast<std::size_t>(limit - p_pFrom)));
    return carriage ? carriage : limit;
  }

  static bool isSeparator(unsigned char p_c) {
    return p_c == ' ' || p_c == '\t' || p_c == '\r' || p_c == '\n' || p_c == ',';
  }

  // The mask of the kBlock bytes at p_pData. A byte or 4 is 13 for a tab
  // and a carriage return alone: four compares find the five separators.
  static std::uint64_t blockMask(const char* p_pData) {
#if defined(__SSE2__)
    std::uint64_t mask = 0;
    for (unsigned part = 0; part < kBlock / 16; ++part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p_pData + 16 * part));
      const __m128i found = _mm_or_si128(
          _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))),
          _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                       _mm_cmpeq_epi8(_mm_or_si128(bytes, _mm_set1_epi8(4)), _mm_set1_epi8('\r'))));
      mask |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(found))) << (16 * part);
    }
    return mask;
#else
    return partMask(p_pData, kBlock);
#endif
  }

  // The mask of the first p_nSize (at most kBlock) bytes at p_pData.
  static std::uint64_t partMask(const char* p_pData, std::size_t p_nSize) {
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < p_nSize; ++i) {
      if (isSeparator(static_cast<unsigned char>(p_pData[i]))) mask |= std::uint64_t(1) << i;
    }
    return mask;
  }

  // The boundaries in one block; p_nValid marks the bytes that exist (all
  // of them but in the last, short block).
  template <class Handler>
  static void block(const char* p_pBase, std::uint64_t p_nSeparators, std::uint64_t p_nValid, bool& p_bInToken,
                    Handler& p_handler) {
    const std::uint64_t inside = ~p_nSeparators & p_nValid;
    // A byte follows token text when the byte before it is token text; the
    // first byte's predecessor is the last byte of the block before.
    const std::uint64_t afterText = (inside << 1) | (p_bInToken ? 1u : 0u);
    std::uint64_t starts = inside & ~afterText;
    std::uint64_t ends = p_nSeparators & p_nValid & afterText;
    // Starts and ends alternate, so the lowest of each is the next one.
    for (;;) {
      if (p_bInToken) {
        if (ends == 0) return;
        p_handler.end(p_pBase + __builtin_ctzll(ends));
        ends &= ends - 1;
        p_bInToken = false;
      } else {
        if (starts == 0) return;
        p_handler.start(p_pBase + __builtin_ctzll(starts));
        starts &= starts - 1;
        p_bInToken = true;
      }
    }
  }

  template <class Handler>
  static void sparseBlock(const char* p_pBase, std::uint64_t p_nSeparators, std::uint64_t p_nValid,
                          bool& p_bInToken, Handler& p_handler) {
    const std::uint64_t inside = ~p_nSeparators & p_nValid;
    const std::uint64_t afterText = (inside << 1) | (p_bInToken ? 1u : 0u);
    std::uint64_t starts = inside & ~afterText;
    std::uint64_t ends = p_nSeparators & p_nValid & afterText;
    // Whether the block's last byte is token text: a token goes on past it.
    const bool endsInToken = (inside & ~(p_nValid >> 1)) != 0;
    for (;;) {
      const std::size_t unseen = p_handler.unseen();
      if (p_bInToken && unseen == 0) {
        if (ends == 0) return;
        p_handler.end(p_pBase + __builtin_ctzll(ends));
        ends &= ends - 1;
        p_bInToken = false;
        continue;
      }
      // The token being read, if any, is one of the unseen; the others
      // start here or later. Counted by clearing bits: without a popcount
      // instruction in the target a count would be a call.
      const std::size_t inOne = p_bInToken ? 1 : 0;
      std::size_t passedStarts = 0;
      for (; passedStarts + inOne < unseen && starts != 0; ++passedStarts) starts &= starts - 1;
      if (starts == 0) {
        p_handler.passed(inOne + passedStarts - (endsInToken ? 1 : 0));
        p_bInToken = endsInToken;
        return;
      }
      const unsigned start = static_cast<unsigned>(__builtin_ctzll(starts));
      starts &= starts - 1;
      // Starts and ends alternate: the unseen tokens end before it.
      ends &= ~std::uint64_t(0) << start;
      p_handler.passed(unseen);
      p_handler.start(p_pBase + start);
      p_bInToken = true;
    }
  }
};

#endif
