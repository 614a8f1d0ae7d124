// One pass over a JSON text that checks it is well formed and finds the value a simple path
// names, without building the document: what JSON_VALUE needs of most documents.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine::json {

// A path of member names and array positions: $.a.b, $."odd name"[2].c. Each step is a member
// name (std::string) or a position (size_t).
using PathStep = std::variant<std::string, size_t>;
using SimplePath = std::vector<PathStep>;

// The path's steps; nullopt for a path with anything else in it (wildcards, filters, ranges,
// item methods, lax/strict), which the general path machinery reads.
std::optional<SimplePath> parseSimplePath(std::string_view path);

struct ScanResult
{
    bool wellFormed = false;
    // The text of the value the path names, as it stands in the document (a string with its
    // quotes); empty when the path names nothing. The first of duplicate member names counts.
    std::string_view value;
};

ScanResult scan(std::string_view document, const SimplePath &path);

} // namespace engine::json
