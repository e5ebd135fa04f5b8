// Reading the connection text the program hands the engine: the provider
// part, "Data Source=", the database path and, run on at its end, the access
// tag ("<" twelve letters or digits ">").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace brimloload {

struct ConnectionText {
    std::string path;
    std::string accessTag;
};

// The path and tag of a connection text; nothing when "Data Source=" is
// missing or the text does not end in a well-formed tag.
std::optional<ConnectionText> parseConnectionText(std::string_view text);

} // namespace brimloload
