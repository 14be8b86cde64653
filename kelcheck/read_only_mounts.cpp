#include "kelcheck/read_only_mounts.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstring>

namespace {

// The mount table, read whole; a table larger than this is read only in
// part, and the mounts past that part are left as they are.
char table[1 << 20];
char point[4096];

std::size_t read_table() {
  int fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  std::size_t size = 0;
  while (size < sizeof table - 1) {
    ssize_t got = read(fd, table + size, sizeof table - 1 - size);
    if (got <= 0) break;
    size += static_cast<std::size_t>(got);
  }
  close(fd);
  table[size] = '\0';
  return size;
}

// The mount point of a line of the table (its fifth field), with the
// table's octal escapes (\040 for a blank) undone; false if it is too long.
bool mount_point(const char* line, const char* end) {
  const char* field = line;
  for (int blanks = 0; blanks < 4 && field < end; ++field)
    if (*field == ' ') ++blanks;
  std::size_t n = 0;
  for (; field < end && *field != ' '; ++field) {
    if (n + 1 >= sizeof point) return false;
    if (*field == '\\' && end - field >= 4) {
      point[n++] = static_cast<char>((field[1] - '0') * 64 + (field[2] - '0') * 8 + (field[3] - '0'));
      field += 3;
    } else {
      point[n++] = *field;
    }
  }
  point[n] = '\0';
  return n > 0;
}

// The flags a remount must keep: a user namespace may not drop them.
unsigned long kept_flags(const char* path) {
  struct statvfs st;
  if (statvfs(path, &st) != 0) return 0;
  unsigned long flags = 0;
  if (st.f_flag & ST_NOSUID) flags |= MS_NOSUID;
  if (st.f_flag & ST_NODEV) flags |= MS_NODEV;
  if (st.f_flag & ST_NOEXEC) flags |= MS_NOEXEC;
  if (st.f_flag & ST_NOATIME) flags |= MS_NOATIME;
  if (st.f_flag & ST_NODIRATIME) flags |= MS_NODIRATIME;
  if (st.f_flag & ST_RELATIME) flags |= MS_RELATIME;
  return flags;
}

bool remount_read_only(const char* path) {
  return mount(nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | kept_flags(path), nullptr) == 0;
}

}  // namespace

bool make_mounts_read_only_but(const char* folder) {
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  if (mount(folder, folder, nullptr, MS_BIND | MS_REC, nullptr) != 0) return false;
  std::size_t size = read_table();
  bool root_done = false;
  for (const char* line = table; line < table + size;) {
    const char* end = static_cast<const char*>(std::memchr(line, '\n', static_cast<std::size_t>(table + size - line)));
    if (end == nullptr) end = table + size;
    if (mount_point(line, end) && std::strcmp(point, folder) != 0) {
      bool done = remount_read_only(point);
      if (std::strcmp(point, "/") == 0) root_done = done;
    }
    line = end + 1;
  }
  return root_done;
}
