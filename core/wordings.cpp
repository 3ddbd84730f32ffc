/*
 * Finds shipped wordings by binary search and fills in their placeholders; EWordedError joins both
 * into an English message and keeps the id and arguments beside it.
 */
#include "wordings.hpp"

#include <algorithm>

namespace {

struct TShippedText {
    TextId Id;
    const char* Hungarian;
    const char* English;
};
#include "shipped_texts.inc"

} // namespace

std::string BuiltInWording(TText id, bool english) {
    // The search needs ShippedTexts in ascending order of Id.
    const auto* found = std::lower_bound(std::begin(ShippedTexts), std::end(ShippedTexts), TextId(id),
                                         [](const TShippedText& t, TextId key) { return t.Id < key; });
    if (found == std::end(ShippedTexts) || found->Id != TextId(id)) return {};
    return english ? found->English : found->Hungarian;
}

std::string FillIn(const std::string& text, const std::vector<std::string>& args) {
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character below '0' wraps to a huge value, which n <= 9 rejects; with two arguments,
        // "%3" stays as written.
        const std::size_t n = i + 1 < text.size() ? std::size_t(text[i + 1] - '0') : 0;
        if (text[i] == '%' && n >= 1 && n <= 9 && n <= args.size()) {
            result += args[n - 1];
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}

// The base is built first, so args is read before it is moved.
EWordedError::EWordedError(TText text, std::vector<std::string> args)
    : std::runtime_error(FillIn(BuiltInWording(text, true), args)), Text(text), Args(std::move(args)) {}
