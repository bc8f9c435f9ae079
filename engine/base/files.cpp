/*
 * File helpers built directly on POSIX calls, reporting failure through return values. Writing
 * goes through a temporary file that replaces the target only once its content is synced, while
 * reading checks a size limit both before and during the read. The folder helper creates missing
 * levels from the top down.
 */
#include "engine/base/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace eng {

namespace {

// Reads errno, so it has to run before any other call that may change it.
std::string why(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// write() may take only part of the text, so the loop goes on from where it stopped; an
// interrupted call is simply repeated.
bool writeAll(int fd, std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// The rename is only on the disk once the folder holding it is.
void syncFolder(const std::string& path) {
  std::string dir = std::filesystem::path(path).parent_path().string();
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool writeFileAtomically(const std::string& path, std::string_view text, std::string* error) {
  // Beside the target, so that the rename stays within one folder.
  std::string tmp = path + ".tmp";
  auto fail = [&](const std::string& msg) {
    if (error) *error = msg;
    ::unlink(tmp.c_str());
    return false;
  };
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(why("cannot create the temporary file"));
  bool ok = writeAll(fd, text);
  if (!ok) {
    // The message is built before close(), which could overwrite errno.
    std::string msg = why("cannot write");
    ::close(fd);
    return fail(msg);
  }
  // The data must reach the disk before the rename; otherwise a power cut could leave the new name
  // on incomplete content.
  if (::fsync(fd) != 0) {
    std::string msg = why("cannot sync");
    ::close(fd);
    return fail(msg);
  }
  if (::close(fd) != 0) return fail(why("cannot close"));
  if (std::rename(tmp.c_str(), path.c_str()) != 0) return fail(why("cannot replace the file"));
  syncFolder(path);
  return true;
}

bool fileOpens(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool makePrivateFolders(const std::string& path) {
  std::error_code ec;
  std::filesystem::path made;
  // For "/a/b" this visits "/", "/a" and "/a/b". Errors of single steps are ignored, since the
  // check at the end decides the result.
  for (const auto& part : std::filesystem::path(path)) {
    made /= part;
    if (!std::filesystem::exists(made, ec)) ::mkdir(made.c_str(), 0700);
  }
  return std::filesystem::is_directory(path, ec);
}

std::optional<std::string> readFileCapped(const std::string& path, size_t maxBytes, ReadStatus* status) {
  auto set = [&](ReadStatus s) {
    if (status) *status = s;
  };
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    set(errno == ENOENT ? ReadStatus::Missing : ReadStatus::Unreadable);
    return std::nullopt;
  }
  struct stat st {};
  // Checked on the open descriptor, so the answer concerns the very file that is read. Folders and
  // devices are refused.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    set(ReadStatus::Unreadable);
    return std::nullopt;
  }
  // A file of exactly maxBytes is accepted, here and in the loop below.
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    set(ReadStatus::TooBig);
    return std::nullopt;
  }
  std::string text;
  char buf[16384];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      set(ReadStatus::Unreadable);
      return std::nullopt;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    // The file may grow while it is read.
    if (text.size() > maxBytes) {
      ::close(fd);
      set(ReadStatus::TooBig);
      return std::nullopt;
    }
  }
  ::close(fd);
  set(ReadStatus::Ok);
  return text;
}

}  // namespace eng
