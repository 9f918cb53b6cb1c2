#pragma once
// Files that hold what only the player should read (the support log, the
// network trace: account names, what was said and shown) are made readable
// and writable by their owner alone, whatever the umask; one left by an
// earlier version with wider rights is narrowed when it is opened again.
#include <filesystem>

namespace qv {

// Creates `file` if missing, with owner-only rights, and narrows an existing
// one to them. False when it could not be created (the caller's open then
// fails and says so as it would have).
bool MakePrivateFile(const std::filesystem::path& file);

}  // namespace qv
