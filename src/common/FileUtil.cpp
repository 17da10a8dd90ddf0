#include "common/FileUtil.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <limits>

#include "common/SystemFile.h"

namespace listorama {

std::string FolderOf(const std::string& path) {
  const std::size_t end = path.find_last_of(kPathSeparators);
  return end == std::string::npos ? "./" : path.substr(0, end + 1);
}

std::string_view NameOf(std::string_view path) {
  const std::size_t end = path.find_last_of(kPathSeparators);
  return end == std::string_view::npos ? path : path.substr(end + 1);
}

bool EndsWithAnyCase(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  const std::string_view tail = name.substr(name.size() - ending.size());
  return std::equal(tail.begin(), tail.end(), ending.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == b;
  });
}

namespace {

// ReadInput of a file whose size is `hint` where known ahead, else 0.
Result<std::string> ReadSized(int fd, const std::string& path, std::size_t maxBytes, Beyond beyond,
                              std::size_t hint) {
  const std::string shown = path == "-" ? "standard input" : path;
  // One byte past the limit tells a longer file from one of exactly that size.
  const std::size_t want =
      beyond == Beyond::Fail && maxBytes < std::numeric_limits<std::size_t>::max() ? maxBytes + 1
                                                                                   : maxBytes;
  // A file of known size is read into room for one byte more, where the read that finds
  // its end lands; anything else in chunks. Each byte of room is cleared and so touched:
  // a chunk past the end would cost the system new pages for nothing.
  constexpr std::size_t kChunk = 64 * 1024;
  std::string bytes(std::min(want, hint > 0 ? hint + 1 : kChunk), '\0');
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (filled >= want) break;
      bytes.resize(filled + std::min(kChunk, want - filled));
    }
    const std::ptrdiff_t got = detail::ReadSome(fd, bytes.data() + filled, bytes.size() - filled);
    if (got == 0) break;
    if (got < 0) {
      if (errno != EINTR) return Error::FromErrno(kCannotRead, shown);
      continue;
    }
    filled += static_cast<std::size_t>(got);
    // All the size known ahead, and the read asked for one byte more: the end is reached,
    // and another read would only say so.
    if (hint > 0 && filled == hint && filled < bytes.size()) break;
  }
  bytes.resize(filled);
  if (bytes.size() > maxBytes) {
    if (beyond == Beyond::Fail)
      return Error{kCannotRead, shown, "larger than " + std::to_string(maxBytes) + " bytes"};
    bytes.resize(maxBytes);
  }
  return bytes;
}

}  // namespace

Result<int> OpenInput(const std::string& path) {
  std::size_t size = 0;
  return detail::OpenInputSized(path, size);
}

Result<std::string> ReadInput(int fd, const std::string& path, std::size_t maxBytes,
                              Beyond beyond) {
  return ReadSized(fd, path, maxBytes, beyond, detail::SizeHint(fd));
}

Result<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes, Beyond beyond) {
  std::size_t size = 0;
  const Result<int> fd = detail::OpenInputSized(path, size);
  if (!fd) return fd.error();
  Result<std::string> bytes = ReadSized(*fd, path, maxBytes, beyond, size);
  detail::CloseFile(*fd);
  return bytes;
}

Status WriteAll(int fd, std::string_view bytes, const std::string& path) {
  for (std::size_t done = 0; done < bytes.size();) {
    const std::ptrdiff_t w = detail::WriteSome(fd, bytes.data() + done, bytes.size() - done);
    if (w >= 0)
      done += static_cast<std::size_t>(w);
    else if (errno != EINTR)
      return Error::FromErrno(kCannotWrite, path);
  }
  return {};
}

}  // namespace listorama
