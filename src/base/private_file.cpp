/*
 * Opens with create-if-missing and an owner-only mode, then uses fchmod, which is not masked by
 * umask, to narrow a file that already existed.
 */
#include "base/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

bool MakePrivateFile(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool narrowed = ::fchmod(fd, 0600) == 0;
  ::close(fd);
  return narrowed;
}

}  // namespace qv
