// The calls on an open file that each system spells its own way, for FileUtil's portable
// part; not part of the module's interface. Each fails as its system call does, with errno.
#pragma once

#include <cstddef>
#include <string>

#include "common/Result.h"

namespace listorama::detail {

// OpenInput (FileUtil.h), also giving `size` as SizeHint would, from the one look at the
// file that its check takes anyway.
Result<int> OpenInputSized(const std::string& path, std::size_t& size);

// Up to `size` bytes: how many were read (0 at the end), or -1.
std::ptrdiff_t ReadSome(int fd, char* data, std::size_t size);
// Up to `size` bytes: how many were written, or -1.
std::ptrdiff_t WriteSome(int fd, const char* data, std::size_t size);
// The size of the file open as `fd` where the system knows it ahead (a regular file), else 0.
std::size_t SizeHint(int fd);
// 0, or -1.
int CloseFile(int fd);
// Removes the file `name`; safe in a signal handler.
void RemoveName(const char* name);

}  // namespace listorama::detail
