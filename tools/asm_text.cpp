/*
 * Scanning helpers that work on views into the caller's text: nothing is copied, and results last
 * only as long as that text. The splitter steps over whole constants with the quote helpers.
 */
#include "tools/asm_text.h"

#include <cctype>

std::string_view trim(std::string_view s)
{
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

bool quote_is_prime(std::string_view s, size_t i)
{
    return i > 0 && (std::isalnum(static_cast<unsigned char>(s[i - 1])) || s[i - 1] == '_');
}

size_t skip_quoted(std::string_view s, size_t i)
{
    const char q = s[i];
    for (size_t j = i + 1; j < s.size(); ++j) {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // constant.
        if (s[j] == '\\') ++j;
        else if (s[j] == q) return j + 1;
    }
    return s.size();
}

std::vector<std::string_view> split_at_commas(std::string_view text)
{
    std::vector<std::string_view> parts;
    text = trim(text);
    if (text.empty()) return parts;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '"' || (c == '\'' && !quote_is_prime(text, i))) {
            i = skip_quoted(text, i);
            continue;
        }
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        else if (c == ',' && depth == 0) {
            parts.push_back(trim(text.substr(start, i - start)));
            start = i + 1;
        }
        ++i;
    }
    // The last piece is added even when empty: "a," gives "a" and "".
    parts.push_back(trim(text.substr(start)));
    return parts;
}
