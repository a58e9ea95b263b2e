// The reader's searches against plain ones, on texts where the word-at-a-time candidates
// and the case folding can go wrong.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "geometry/TextSearch.h"

namespace {

using kvarnel_private::FindText;
using kvarnel_private::FindTextAnyCase;

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Offset of the first key wholly inside [from, end) of text, or -1.
long Plain(const std::string& text, size_t from, size_t end, std::string_view key, bool anyCase) {
    for (size_t i = from; i + key.size() <= end; i++) {
        size_t k = 0;
        while (k < key.size() &&
               (anyCase ? Lower(text[i + k]) == Lower(key[k]) : text[i + k] == key[k]))
            k++;
        if (k == key.size())
            return static_cast<long>(i);
    }
    return -1;
}

long Offset(const std::string& text, const char* found) {
    return found == nullptr ? -1 : static_cast<long>(found - text.data());
}

TEST(TextSearch, Cases) {
    const struct {
        const char* name;
        std::string text;
        std::string_view key;
        bool anyCase;
        long found;
    } cases[] = {
        {"first run of two spaces", "a b c d e f g h i j  k", "  ", false, 19},
        {"no run of two spaces", "a b c d e f g h i j k l m", "  ", false, -1},
        {"key cut by the end", "xxxxxxxxxxxxxxxxVertice", "Vertices", true, -1},
        {"any case", "xxxxxxxxxxxxxxxxxvErTiCeS", "Vertices", true, 17},
        {"case kept", "xxxxxxxxxxxxxxxxxvErTiCeS Vertices", "Vertices", false, 26},
        {"folded colon is no colon", std::string("Faces\x1a Faces:", 13), "Faces:", true, 7},
        {"folded at sign is no backquote", "x`yyyyyyyyyyyyX@", "x@", true, 14},
        {"first two match, the rest not", "Vertex Vertex 0:", "Vertex 0:", false, 7},
        {"match in the last byte pair", "0123456789abcdefX:", "X:", false, 16},
        {"overlapping candidates", "VVVVVVVVVVVVVVVVVe", "Ve", false, 16},
    };
    for (const auto& c : cases) {
        const char* begin = c.text.data();
        const char* end = begin + c.text.size();
        const char* found =
            c.anyCase ? FindTextAnyCase(begin, end, c.key) : FindText(begin, end, c.key);
        EXPECT_EQ(Offset(c.text, found), c.found) << c.name;
    }
}

// Random texts of the characters that matter, searched in random ranges; every offset
// relative to the word boundaries comes up.
TEST(TextSearch, AsPlainSearchesOnRandomTexts) {
    std::mt19937 random(11);
    const char alphabet[] = {' ', 'v', 'V', 'e', 'E', ':', '\x1a', '@', '`', 'x', '\0', '0'};
    const std::string_view keys[] = {"  ", "Ve", "Vertices", "vE:", "@`", " :", "e0x", "Vv"};
    for (int round = 0; round < 20000; round++) {
        std::string text(random() % 40, ' ');
        for (char& c : text)
            c = alphabet[random() % sizeof alphabet];
        const size_t from = text.empty() ? 0 : random() % (text.size() + 1);
        const size_t end = from + random() % (text.size() - from + 1);
        const std::string_view key = keys[random() % std::size(keys)];
        const bool anyCase = random() % 2 != 0;
        // The range lies in a copy of its own, so that reading past it is caught by the
        // address sanitizer.
        const std::string range = text.substr(from, end - from);
        const char* found = anyCase
                                ? FindTextAnyCase(range.data(), range.data() + range.size(), key)
                                : FindText(range.data(), range.data() + range.size(), key);
        const long expected = Plain(text, from, end, key, anyCase);
        ASSERT_EQ(found == nullptr ? -1 : static_cast<long>(found - range.data() + from), expected)
            << "key \"" << key << "\" any case " << anyCase << " in " << from << ".." << end;
    }
}

}  // namespace
