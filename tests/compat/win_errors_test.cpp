/*
 * Tests the mapping from errno values to two code sets, Windows error codes and file error codes,
 * along with the message texts for those codes.
 */
#include "compat/win_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "common/messages.h"

namespace folio::compat {
namespace {

TEST(WinErrors, ErrnoToWindowsAndFileCodes) {
  struct Case {
    int err;
    int win;
    int file;
  };
  // Some errno values share a Windows code but split in the file set. ENAMETOOLONG gives 206 but
  // file code 3, and EBUSY gives 32 but file code 5. Zero maps to zero in both.
  const Case cases[] = {
      {0, 0, 0},           {ENOENT, 2, 2},        {ENOTDIR, 3, 3},     {ENAMETOOLONG, 206, 3},
      {EMFILE, 4, 4},      {ENFILE, 4, 4},        {EACCES, 5, 5},      {EPERM, 5, 5},
      {EISDIR, 5, 5},      {EROFS, 19, 150},      {EBADF, 6, 6},       {ENOMEM, 8, 8},
      {EINVAL, 87, 87},    {ENOSPC, 112, 101},    {EDQUOT, 112, 101},  {EEXIST, 80, 80},
      {EBUSY, 32, 5},      {ETXTBSY, 32, 5},      {ENOTEMPTY, 145, 145}, {EIO, 1117, 100},
      {EXDEV, 17, 17},     {ENXIO, 21, 152},      {EHOSTDOWN, 31, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    EXPECT_EQ(WinErrorFromErrno(c.err), c.win);
    EXPECT_EQ(FileErrorFromErrno(c.err), c.file);
  }
  // LastFileError maps the current errno.
  errno = ENOENT;
  EXPECT_EQ(LastFileError(), 2);
}

TEST(WinErrors, FileCodesGiveTheirRuntimeMessages) {
  // ErrorText of each file code equals the runtime message with the number shown.
  EXPECT_EQ(ErrorText(FileErrorFromErrno(ENOENT)), Message(204));
  EXPECT_EQ(ErrorText(FileErrorFromErrno(EACCES)), Message(207));
  EXPECT_EQ(ErrorText(FileErrorFromErrno(ENOSPC)), Message(214));
  EXPECT_EQ(ErrorText(FileErrorFromErrno(EROFS)), Message(216));
}

TEST(WinErrors, MessagesInThePlatformWording) {
  EXPECT_EQ(WinErrorMessage(2), "The system cannot find the file specified.");
  EXPECT_EQ(WinErrorMessage(3), "The system cannot find the path specified.");
  EXPECT_EQ(WinErrorMessage(5), "Access is denied.");
  EXPECT_EQ(WinErrorMessage(112), "There is not enough space on the disk.");
  EXPECT_EQ(WinErrorMessage(99999), "Unknown error 99999.");
  // Every code the errno mapping can give has a text of its own.
  for (int err = 0; err < 134; ++err)
    EXPECT_EQ(WinErrorMessage(WinErrorFromErrno(err)).rfind("Unknown", 0), std::string::npos)
        << err;
}

}  // namespace
}  // namespace folio::compat
