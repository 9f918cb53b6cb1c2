#pragma once
// Opens a web address that the player clicked in the chat console. Console text
// comes from the server and other players, so only plain http:// and https://
// addresses are opened, by running xdg-open with the address as its single
// argument (no shell); a local file, another scheme or anything odd is refused.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Runs a program: argv[0] is looked up in PATH. True when it started.
using LinkLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// http:// or https:// (either in any case), a host, and only printable ASCII
// with no spaces.
bool IsOpenableLink(std::string_view text);

// False, running nothing, when the text is not an openable link.
bool OpenLink(std::string_view text);
bool OpenLink(std::string_view text, const LinkLauncher& launcher);

// Starts the program detached (it is reaped at once and not waited for).
bool SpawnDetached(const std::vector<std::string>& argv);

}  // namespace qv
