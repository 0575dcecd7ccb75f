// The host's name hash, and the book of names it has hashed, so a host can show "#name" where
// a plug-in passes a hash back.
//
// Portable C++ with no dependencies.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace hookkit {

// 32-bit FNV-1a over the name, upper case read as lower case, as the game's hash ignores case.
std::uint32_t hashName(std::string_view name);

class NameBook {
public:
    // Hashes the name and remembers it; the first name to give a hash keeps it.
    std::uint32_t hash(std::string_view name);
    // The name behind a hash this book gave, or "" for any other value.
    std::string nameOf(std::uint32_t hash) const;

private:
    std::map<std::uint32_t, std::string> names_;
};

}  // namespace hookkit
