#pragma once
// The composition root: reads the command line, picks the client folder,
// opens the window and runs the client with the real parts where they exist
// and the null ones elsewhere.
#include <filesystem>
#include <optional>
#include <string>

namespace qv::sdl {

int RunClient(int argc, char** argv);

// --data-dir, else the folder saved by the last run, else ./data; made
// absolute and created when missing. Empty with a reason when it cannot be.
std::optional<std::filesystem::path> ChooseClientFolder(const std::optional<std::string>& data_dir,
                                                        std::string* error);

}  // namespace qv::sdl
