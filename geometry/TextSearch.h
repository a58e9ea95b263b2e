// Searches in a file's text where it lies, bounded on both sides, a machine word at a time:
// the reader's keyword and delimiter searches, which may cross megabytes of text that holds
// nothing they look for. Inline, so that a search for a key known where it is called works
// with the key's characters as constants: the reader makes thousands of short ones.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kvarnel_private {

namespace text_search {

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

inline unsigned char Lower(unsigned char c) {
    return c >= 'A' && c <= 'Z' ? c + 32 : c;
}

// Eight bytes from p, the byte at p lowest.
inline uint64_t Load(const char* p) {
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

// 0x80 in every byte of v that is zero, and nothing else.
inline uint64_t ZeroBytes(uint64_t v) {
    return ~(((v & kLow7) + kLow7) | v | kLow7);
}

// Whether the key stands at text, its first two characters already matched (exactly, or
// with bit 5 set on both sides).
template <bool kAnyCase>
inline bool Same(const char* text, std::string_view key) {
    for (size_t i = kAnyCase ? 0 : 2; i < key.size(); i++) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const unsigned char k = static_cast<unsigned char>(key[i]);
        if (kAnyCase ? Lower(c) != Lower(k) : c != k)
            return false;
    }
    return true;
}

// Candidates are the places where the key's first two characters stand, found eight at a
// time; with kAnyCase bit 5 is set in text and key alike, which folds letters (and a few
// other pairs, which the full comparison then turns away).
template <bool kAnyCase>
inline const char* Find(const char* from, const char* end, std::string_view key) {
    const size_t n = key.size();
    if (n < 2 || end - from < static_cast<ptrdiff_t>(n))
        return nullptr;
    const uint64_t fold = kAnyCase ? 0x20 * kOnes : 0;
    const uint64_t first = (static_cast<unsigned char>(key[0]) * kOnes) | fold;
    const uint64_t second = (static_cast<unsigned char>(key[1]) * kOnes) | fold;
    const char* last = end - n;  // the last place a match can start
    const char* p = from;
    // Each round looks at the starts p .. p+7 and reads the bytes p .. p+8.
    while (last - p >= 7) {
        uint64_t hits =
            ZeroBytes((Load(p) | fold) ^ first) & ZeroBytes((Load(p + 1) | fold) ^ second);
        while (hits != 0) {
            const char* at = p + (std::countr_zero(hits) >> 3);
            if (Same<kAnyCase>(at, key))
                return at;
            hits &= hits - 1;
        }
        p += 8;
    }
    for (; p <= last; p++) {
        if (((static_cast<unsigned char>(p[0]) | fold) & 0xFF) == (first & 0xFF) &&
            ((static_cast<unsigned char>(p[1]) | fold) & 0xFF) == (second & 0xFF) &&
            Same<kAnyCase>(p, key))
            return p;
    }
    return nullptr;
}

}  // namespace text_search

// The first occurrence of key (two characters or more) that lies wholly within
// [from, end), or nullptr.
inline const char* FindText(const char* from, const char* end, std::string_view key) {
    return text_search::Find<false>(from, end, key);
}

// The same with ASCII letters matched in either case.
inline const char* FindTextAnyCase(const char* from, const char* end, std::string_view key) {
    return text_search::Find<true>(from, end, key);
}

}  // namespace kvarnel_private
