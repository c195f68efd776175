// The secret a caller shows to change anything: a random token kept in a
// file only its owner can read, created on first use.
#pragma once

#include <string>
#include <string_view>

namespace kweave::serve {

// Reads the token from path, or creates the file (mode 0600, missing
// folders 0700) holding a fresh random token. Refuses a file that others
// can read or write, and an empty one. False with a reason.
bool loadOrCreateToken(const std::string& path, std::string& token, std::string& error);

// Where the token lives when no --token-file is given:
// $XDG_CONFIG_HOME/kweave/serve.token, or ~/.config/kweave/serve.token.
std::string defaultTokenPath();

// Whether an Authorization header carries this token as "Bearer <token>".
// Takes the same time wherever the first difference is.
bool bearerMatches(std::string_view authorization, std::string_view token);

}  // namespace kweave::serve
