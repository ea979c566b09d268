#pragma once
// Keys as remote clients may write them. The wire form ("input<1>.volume", "output<3>.peq<2>")
// passes unchanged; the readable form ("input.A.volume", "output.3.peq.2", "output.2.route_input.C")
// is turned into it. Answers always use the wire form.

#include <optional>
#include <string>
#include <string_view>

namespace zax::remote {

// The wire form of `key`, which may also be a prefix ("input.A" → "input<1>"); nullopt when an
// index is not one the key's word takes (a letter for an output, "input.Q", "output.0").
std::optional<std::string> wireKey(std::string_view key);

// Keys whose value is an administrator password or a login with one: never read or set remotely.
bool isPasswordKey(std::string_view key);

// `key` lies under `prefix`: the prefix ends where a key word ends ("input<1>" covers
// "input<1>.volume" but "input<1" does not cover "input<10>.mute"; an empty prefix covers all).
bool keyUnder(std::string_view key, std::string_view prefix);

// Compares two secrets in time that depends on their lengths only, not on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

} // namespace zax::remote
