// The host's name hash.
#include "names.h"

namespace hookkit {

// Only ASCII A to Z are folded to lower case; every other byte, including those above 127, is
// hashed as it is. Example: "Ab" and "aB" both hash as "ab".
std::uint32_t hashName(std::string_view name)
{
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        hash ^= byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
        hash *= 16777619u;
    }
    return hash;
}

std::uint32_t NameBook::hash(std::string_view name)
{
    const std::uint32_t value = hashName(name);
    // try_emplace leaves an existing entry alone, so a repeated name or a colliding hash keeps the
    // first name recorded.
    names_.try_emplace(value, name);
    return value;
}

std::string NameBook::nameOf(std::uint32_t hash) const
{
    const auto found = names_.find(hash);
    return found != names_.end() ? found->second : std::string();
}

}  // namespace hookkit
