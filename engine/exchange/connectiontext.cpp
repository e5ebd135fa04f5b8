// Connection text parsing; the tag is recognised by its shape at the end.
#include "connectiontext.h"

#include <algorithm>
#include <cctype>

namespace brimloload {

namespace {

constexpr std::string_view kDataSource = "data source=";
constexpr size_t kTagLength = 14;

bool isTag(std::string_view t) {
    return t.size() == kTagLength && t.front() == '<' && t.back() == '>' &&
           std::all_of(t.begin() + 1, t.end() - 1,
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

std::optional<ConnectionText> parseConnectionText(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
    const size_t at = lower.find(kDataSource);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::string_view rest = text.substr(at + kDataSource.size());
    if (rest.size() <= kTagLength || !isTag(rest.substr(rest.size() - kTagLength))) {
        return std::nullopt;
    }
    return ConnectionText{std::string(rest.substr(0, rest.size() - kTagLength)),
                          std::string(rest.substr(rest.size() - kTagLength))};
}

} // namespace brimloload
