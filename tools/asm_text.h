// Small text helpers shared by the assembler's source reader and its instruction
// encoder: trimming, quotes, and splitting at top-level commas.
//
//   auto parts = split_at_commas("(XIX +4),'a'");   // "(XIX +4)", "'a'"
//   bool prime = quote_is_prime("XWA'", 3);          // true: a name's prime
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

std::string_view trim(std::string_view s);
// A quote that follows a name is a prime (A', XWA'), not a character constant.
bool quote_is_prime(std::string_view s, size_t i);
// Index just past the string or character constant that starts at i.
size_t skip_quoted(std::string_view s, size_t i);
// Trimmed pieces between the commas outside parentheses, strings and characters;
// none for an empty text.
std::vector<std::string_view> split_at_commas(std::string_view text);
