/*
 * Table-driven tests of the file commands as scripts see them. Each case resets the file or the
 * variables, seeds [LastError] with a stale value, runs a script, and checks the bytes on disk,
 * the target variable and whether [LastError] was cleared, left alone or set to a given message.
 * CommandTest supplies the directory and the run helpers. The package, the debug files and the
 * device environment variable are installed per test and taken down again. Forked children holding
 * flock locks exercise the write retry, and a byte counter shows whether the line-read cache
 * avoided rereading.
 */
#include "actions/cmd_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>

#include "cmd_fixture.h"
#include "common/messages.h"
#include "package/package.h"

namespace folio::cmdtest {
namespace {

// The loops skip Write for this value, so the file removed just before stays absent.
constexpr const char* kNoFile = nullptr;  // the file does not exist

// The three outcomes are judged against the "stale" value that SeedError puts into [LastError].
enum class Err { kCleared, kUntouched, kSet };

class FileCommands : public CommandTest {
 protected:
  // EmbeddedFiles hands the runtime a Package that lives on the test's stack, so the pointer is
  // dropped before the base teardown runs.
  void TearDown() override {
    rt().SetPackage(nullptr);
    CommandTest::TearDown();
  }
  // [LastError] after a run that started with a stale value.
  void ExpectError(Err e, const std::string& context, const std::string& text = {}) {
    // kSet requires a value that is neither "stale" nor empty. A non-empty `text` also fixes the
    // exact message.
    std::string v = V("LastError");
    switch (e) {
      case Err::kCleared: EXPECT_EQ(v, "") << context; break;
      case Err::kUntouched: EXPECT_EQ(v, "stale") << context; break;
      case Err::kSet:
        EXPECT_NE(v, "stale") << context;
        EXPECT_NE(v, "") << context;
        if (!text.empty()) {
          EXPECT_EQ(v, text) << context;
        }
        break;
    }
  }
};

TEST_F(FileCommands, WriteInsertDeleteTable) {
  struct Case {
    const char* initial;  // kNoFile: absent
    const char* script;   // lines on "notes.txt"
    const char* expect;   // file bytes afterwards
    Err error;
  } cases[] = {
      {kNoFile, "FileWrite \"notes.txt\" \"APPEND\" \"x\"\nFileWrite \"notes.txt\" \"append\" \"x\"",
       "x\r\nx", Err::kCleared},
      {"", "FileWrite \"notes.txt\" \"3\" \"c\"", "\r\n\r\nc", Err::kCleared},
      {"", "FileWrite \"notes.txt\" \"1\" \"a[#13][#10]b\"", "a|b", Err::kCleared},
      {"", "FileWrite \"notes.txt\" \"ALL\" \"a|b\"", "a\r\nb", Err::kCleared},
      {"old", "FileWrite \"notes.txt\" \"-1\" \"!a|b\"", "a|b", Err::kCleared},
      {"a\r\nb", "FileWrite \"notes.txt\" \"ALL\" \"\"", "", Err::kCleared},
      {"1\r\n2\r\n3", "FileDelLine \"notes.txt\" \"9\"", "1\r\n2\r\n3", Err::kCleared},
      {"1\r\n2\r\n3\r\n", "FileDelLine \"notes.txt\" \"2\"", "1\r\n3", Err::kCleared},
      {"1\r\n2", "FileDelLine \"notes.txt\" \"0\"", "1\r\n2", Err::kCleared},
      {"1\r\n2", "FileDelLine \"notes.txt\" \"-1\"", "1\r\n2", Err::kCleared},
      {"1\r\n2", "FileInsLine \"notes.txt\" \"2\"", "1\r\n\r\n2", Err::kCleared},
      {"a", "FileInsLine \"notes.txt\" \"3\"", "a\r\n\r\n\r\n", Err::kCleared},
      {"a", "FileInsLine \"notes.txt\" \"-1\"", "a\r\n", Err::kCleared},  // never empties
      {"a\nb\n", "FileWrite \"notes.txt\" \"1\" \"z\"", "z\r\nb", Err::kCleared},
      {"a\rb", "FileWrite \"notes.txt\" \"2\" \"z\"", "a\r\nz", Err::kCleared},
      {"ab", "FileWrite \"notes.txt\" \"0\" \"x\"", "ab\r\nx", Err::kCleared},
      {"a", "FileWrite \"notes.txt\" \"APPEND\" \"x\"", "a\r\nx", Err::kCleared},
      {"\n", "FileWrite \"notes.txt\" \"APPEND\" \"x\"", "\n\r\nx", Err::kCleared},
      {"ab\r\n", "FileWrite \"notes.txt\" \"abc\" \"x\"", "ab\r\nx", Err::kCleared},
      {"", "FileWrite \"notes.txt\" \"APPEND\" \"p|q[#13][#10]r\"", "p|q|r", Err::kCleared},
      {"", "FileWrite \"!nofolder\\notes.txt\" \"ALL\" \"x\"", "", Err::kSet},
  };
  // Each case starts from a removed file and a stale error. A failing case is checked only against
  // message 207, not against the file bytes.
  for (const Case& c : cases) {
    std::filesystem::remove(Path("notes.txt"));
    if (c.initial) Write("notes.txt", c.initial);
    SeedError();
    Run(c.script);
    if (c.error == Err::kSet) {
      ExpectError(c.error, c.script, Message(207));
    } else {
      ExpectError(c.error, c.script);
      EXPECT_EQ(Read("notes.txt"), c.expect) << c.script;
    }
  }
}

// A line past the end reads "" with the error cleared. A non-numeric line such as "x" reads the
// whole file like ALL. FileLen leaves [LastError] alone: a trailing CRLF adds no line, a lone "\n"
// counts 1, and a missing file counts 0. The "x\0y" case writes only "x", because `initial` is a C
// string that ends at the zero byte.
TEST_F(FileCommands, ReadTable) {
  struct Case {
    const char* initial;
    const char* script;
    const char* expect;  // [v]
    Err error;
  } cases[] = {
      {"\r\n\r\nc", "FileRead \"notes.txt\" \"3\" \"[v]\"", "c", Err::kCleared},
      {"a|b\r\nz", "FileRead \"notes.txt\" \"1\" \"[v]\"", "a\r\nb", Err::kCleared},
      {"a\nb\r\nc", "FileRead \"notes.txt\" \"2\" \"[v]\"", "b", Err::kCleared},
      {"a\r\nb", "FileRead \"notes.txt\" \"3\" \"[v]\"", "", Err::kCleared},
      {"a|b\r\n", "FileRead \"notes.txt\" \"ALL\" \"[v]\"", "a|b\r\n", Err::kCleared},
      {"a|b\r\n", "FileRead \"notes.txt\" \"x\" \"[v]\"", "a|b\r\n", Err::kCleared},
      {kNoFile, "FileRead \"notes.txt\" \"1\" \"[v]\"", "", Err::kSet},
      {kNoFile, "FileRead \"notes.txt\" \"ALL\" \"[v]\"", "", Err::kSet},
      {"a\r\nb\r\n", "FileLen \"notes.txt\" \"[v]\"", "2", Err::kUntouched},
      {"a\r\nb", "FileLen \"notes.txt\" \"[v]\"", "2", Err::kUntouched},
      {"\n", "FileLen \"notes.txt\" \"[v]\"", "1", Err::kUntouched},
      {"", "FileLen \"notes.txt\" \"[v]\"", "0", Err::kUntouched},
      {kNoFile, "FileLen \"notes.txt\" \"[v]\"", "0", Err::kUntouched},
      {"x\0y", "FileToVar \"notes.txt\" \"[v]\"", "x", Err::kCleared},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(Path("notes.txt"));
    if (c.initial) Write("notes.txt", c.initial);
    SetVariable("v", "old");
    SeedError();
    // Clearing the cache keeps a line position from the previous case on the same file name from
    // carrying over into this one.
    ClearLineReadCache();
    Run(c.script);
    EXPECT_EQ(V("v"), c.expect) << c.script;
    ExpectError(c.error, c.script);
  }
  // The two commands report a missing file differently: FileRead uses message 204, FileToVar a
  // system text naming the file.
  SeedError();
  Run("FileRead \"missing.txt\" \"1\" \"[v]\"");
  EXPECT_EQ(V("LastError"), Message(204));
  Run("FileToVar \"missing.txt\" \"[v]\"");
  EXPECT_EQ(V("LastError"),
            "Cannot open file \"missing.txt\". The system cannot find the file specified.");
  // Bytes come back exactly, zero bytes included.
  Write("bin.dat", std::string("a\0\r\n\xFF", 5));
  Run("FileToVar \"bin.dat\" \"[v]\"");
  EXPECT_EQ(V("v"), std::string("a\0\r\n\xFF", 5));
}

// The test expects "C:\Data\notes.txt", a variable holding the folder, and a "!" path differing in
// case all to reach the files written in the fixture's directory.
TEST_F(FileCommands, DataFileNamesAndPublicationRelativePaths) {
  Write("notes.txt", "top");
  Write("sub/notes.txt", "sub");
  SetVariable("dir", WinDir() + "sub\\");
  Run("FileRead \"C:\\Data\\notes.txt\" \"1\" \"[a]\"\n"
      "FileRead \"[dir]notes.txt\" \"1\" \"[b]\"\n"
      "FileRead \"!" + WinDir() + "SUB\\Notes.TXT\" \"1\" \"[c]\"");
  EXPECT_EQ(V("a"), "top");
  EXPECT_EQ(V("b"), "sub");
  EXPECT_EQ(V("c"), "sub");  // case-insensitive components

  struct {
    const char* name;
    const char* expect;
  } cases[] = {
      {"notes.txt", "Z:\\pub\\notes.txt"},
      {"sub\\notes.txt", "Z:\\sub\\notes.txt"},
      {"\\sub\\notes.txt", "Z:\\sub\\notes.txt"},
      {"C:\\x.txt", "C:\\x.txt"},
      {"\\\\srv\\share\\x.txt", "\\\\srv\\share\\x.txt"},
  };
  // A relative name joins the publication folder, and a leading backslash starts from that
  // folder's drive root (Z:\). Drive and UNC paths come back unchanged.
  for (auto& c : cases) EXPECT_EQ(ResolvePublicationPath(c.name, "Z:\\pub\\"), c.expect) << c.name;
}

// Only "\" and ":" separate components, so "a/b.txt" is all file name. The extension is the last
// dot after the last separator, so "dir.d\file" has none. A UNC drive is "\\server\share". An
// empty name still changes to ".bak".
TEST_F(FileCommands, NameFunctions) {
  struct {
    const char* name;
    const char* path;
    const char* file;
    const char* ext;
    const char* drive;
    const char* changed;  // ChangeFileExt to ".bak"
  } cases[] = {
      {"C:\\dir\\file.txt", "C:\\dir\\", "file.txt", ".txt", "C:", "C:\\dir\\file.bak"},
      {"C:file.tar.gz", "C:", "file.tar.gz", ".gz", "C:", "C:file.tar.bak"},
      {"\\\\srv\\share\\d\\f", "\\\\srv\\share\\d\\", "f", "", "\\\\srv\\share", "\\\\srv\\share\\d\\f.bak"},
      {"\\\\srv", "\\\\", "srv", "", "\\\\srv", "\\\\srv.bak"},
      {"dir.d\\file", "dir.d\\", "file", "", "", "dir.d\\file.bak"},
      {"a/b.txt", "", "a/b.txt", ".txt", "", "a/b.bak"},  // only "\" and ":" separate
      {"noext", "", "noext", "", "", "noext.bak"},
      {"", "", "", "", "", ".bak"},
  };
  for (auto& c : cases) {
    SetVariable("n", c.name);
    Run("ExtractFilePath \"[n]\" \"[fp]\"\nExtractFileName \"[n]\" \"[f]\"\n"
        "ExtractFileExt \"[n]\" \"[e]\"\nExtractFileDrive \"[n]\" \"[d]\"\n"
        "ChangeFileExt \"[n]\" \".bak\" \"[c]\"");
    EXPECT_EQ(V("fp"), c.path) << c.name;
    EXPECT_EQ(V("f"), c.file) << c.name;
    EXPECT_EQ(V("e"), c.ext) << c.name;
    EXPECT_EQ(V("d"), c.drive) << c.name;
    EXPECT_EQ(V("c"), c.changed) << c.name;
  }
}

TEST_F(FileCommands, CopyEraseAndQueries) {
  Write("a.txt", "AAA");
  ::symlink(Path("a.txt").c_str(), Path("link.txt").c_str());
  struct timespec old_times[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, Path("a.txt").c_str(), old_times, 0);

  struct Case {
    const char* script;
    std::string error;  // expected [LastError]; "" cleared
  } cases[] = {
      {"FileCopy \"a.txt\" \"a.txt\"", Message(300)},
      {"FileCopy \"a.txt\" \"A.TXT\"", Message(300)},
      {"FileCopy \"a.txt\" \"link.txt\"", Message(300)},  // same file under another name
      {"FileCopy \"a.txt\" \"\"", Message(301)},
      {"FileCopy \"\" \"b.txt\"", Message(301)},
      {"FileCopy \"missing.txt\" \"b.txt\"", Message(204)},
      {"FileCopy \"a.txt\" \"b.txt\"", ""},
      {"FileCopy \"a.txt\" \"[dir]sub\\\"", ""},
      {"FileCopy \"a.txt\" \"[dir]nofolder\\x\\\"", Message(207)},
      {"FileErase \"\"", Message(204)},
      {"FileErase \"missing.txt\"", Message(204)},
  };
  SetVariable("dir", WinDir());
  std::filesystem::create_directories(Path("sub"));
  for (auto& c : cases) {
    SeedError();
    Run(c.script);
    EXPECT_EQ(V("LastError"), c.error) << c.script;
  }
  // The refused copies onto a.txt itself must not have emptied it.
  EXPECT_EQ(Read("a.txt"), "AAA");  // never truncated
  EXPECT_EQ(Read("b.txt"), "AAA");
  EXPECT_EQ(Read("sub/a.txt"), "AAA");
  struct stat st;
  ASSERT_EQ(::stat(Path("b.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);

  // A read-only copy is made writable; a read-only file is erased.
  ::chmod(Path("a.txt").c_str(), 0444);
  Run("FileCopy \"a.txt\" \"c.txt\"\nFileErase \"a.txt\"");
  EXPECT_EQ(V("LastError"), "");
  EXPECT_FALSE(Exists("a.txt"));
  ASSERT_EQ(::stat(Path("c.txt").c_str(), &st), 0);
  EXPECT_TRUE(st.st_mode & S_IWUSR);

  // Queries.
  Write("five.bin", "12345");
  // FileExists and FolderExists never touch [LastError] and answer False for the other kind of
  // entry. FileSize clears the error on success, sets it on failure and leaves "" in the variable.
  struct Query {
    const char* script;
    const char* expect;
    Err error;
  } queries[] = {
      {"FileExists \"five.bin\" \"[r]\"", "True", Err::kUntouched},
      {"FileExists \"FIVE.BIN\" \"[r]\"", "True", Err::kUntouched},
      {"FileExists \"sub\" \"[r]\"", "False", Err::kUntouched},
      {"FileExists \"\" \"[r]\"", "False", Err::kUntouched},
      {"FolderExists \"sub\" \"[r]\"", "True", Err::kUntouched},
      {"FolderExists \"five.bin\" \"[r]\"", "False", Err::kUntouched},
      {"FolderExists \"\" \"[r]\"", "False", Err::kUntouched},
      {"FileSize \"five.bin\" \"[r]\"", "5", Err::kCleared},
      {"FileSize \"nothing.bin\" \"[r]\"", "", Err::kSet},
  };
  for (auto& q : queries) {
    SeedError();
    SetVariable("r", "old");
    Run(q.script);
    EXPECT_EQ(V("r"), q.expect) << q.script;
    ExpectError(q.error, q.script);
  }
}

TEST_F(FileCommands, Folders) {
  struct Case {
    const char* script;
    std::string error;
    const char* made;  // folder that must exist afterwards, or null
  } cases[] = {
      {"CreateFolder \"img\"", "", "img"},
      {"CreateFolder \"a\\b\\c\"", "", "a/b/c"},
      {"CreateFolder \"x\\*.txt\"", "", "x"},
      {"CreateFolder \"img\"", "", "img"},  // exists already
      {"CreateFolder \"\"", Message(205), nullptr},
      {"CreateFolder \"C:\\\"", "", nullptr},
      {"CreateFolder \"Q:\"", Message(205), nullptr},
      {"RemoveFolder \"img\"", "", nullptr},
      {"RemoveFolder \"a\\b\"", "\"a\\b\"||" + Message(316), "a/b/c"},
      {"RemoveFolder \"missing\"", "\"missing\"||" + Message(316), nullptr},
  };
  Write("blocker", "file");
  for (auto& c : cases) {
    SeedError();
    Run(c.script);
    EXPECT_EQ(V("LastError"), c.error) << c.script;
    if (c.made) {
      EXPECT_TRUE(std::filesystem::is_directory(Path(c.made))) << c.script;
    }
  }
  EXPECT_FALSE(Exists("img"));
  Run("CreateFolder \"blocker\"");
  EXPECT_EQ(V("LastError"), Message(205));
}

// Names come sorted without regard to case and are separated by CR. "*.*" and "*" list files only,
// extensionless ones included, while "*." lists only those. "|" joins patterns. The folders
// option, in any case, lists folders, and FOLDERS+FILES merges both into one order. "noext" strips
// extensions. A missing folder gives an empty list and no error.
TEST_F(FileCommands, FileListOnMixedCaseTree) {
  for (const char* f : {"B.txt", "a.TXT", "c.jpg", "noext", "Sub/inner.TXT", "Sub/deep/x.txt"})
    Write(f, "x");
  std::filesystem::create_directories(Path("Empty"));
  struct Case {
    const char* pattern;
    const char* options;
    const char* expect;  // "\n" stands for the CR between names
  } cases[] = {
      {"*.txt", "", "a.TXT\nB.txt"},
      {"*.*", "", "a.TXT\nB.txt\nc.jpg\nnoext"},
      {"*", "", "a.TXT\nB.txt\nc.jpg\nnoext"},
      {"*.", "", "noext"},
      {"?.txt", "", "a.TXT\nB.txt"},
      {"*.txt|*.JPG", "", "a.TXT\nB.txt\nc.jpg"},
      {"*.*", "folders", "Empty\nSub"},
      {"*.*", "FOLDERS+FILES", "a.TXT\nB.txt\nc.jpg\nEmpty\nnoext\nSub"},
      {"*.*", "noext", "a\nB\nc\nnoext"},
      {"sub\\*.txt", "", "inner.TXT"},
      {"SUB\\*.*", "FOLDERS", "deep"},
      {"missing\\*.*", "", ""},
      {"*.none", "", ""},
  };
  for (auto& c : cases) {
    SeedError();
    SetVariable("l", "old");
    Run(std::string("FileList \"") + c.pattern + "\" \"" + c.options + "\" \"[l]\"");
    std::string expect = c.expect;
    // The table writes "\n" for readability; the command separates names with CR.
    for (char& ch : expect)
      if (ch == '\n') ch = '\r';
    EXPECT_EQ(V("l"), expect) << c.pattern << " " << c.options;
    EXPECT_EQ(V("LastError"), "") << c.pattern;
  }
  // A folder that cannot be read reports and leaves the variable alone.
  if (::geteuid() != 0) {
    ::chmod(Path("Sub").c_str(), 0);
    SetVariable("l", "old");
    Run("FileList \"Sub\\*.*\" \"\" \"[l]\"");
    EXPECT_EQ(V("l"), "old");
    EXPECT_EQ(V("LastError"), Message(207));
    ::chmod(Path("Sub").c_str(), 0755);
  }
}

// "*.*" matches a name without a dot, and "*." matches only such names. "*" matches the empty
// name. Matching ignores case, and the last case needs its differing first bytes to compare equal.
TEST(WildcardTest, WindowsRules) {
  struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "noext", true},   {"*.*", "a.b.c", true},    {"*.txt", "A.TXT", true},
      {"*.txt", "a.txt.bak", false}, {"a?c", "abc", true},  {"a?c", "ac", false},
      {"*.", "noext", true},    {"*.", "a.b", false},      {"*a*", "xyz", false},
      {"*", "", true},          {"\xE9*", "\xC9t\xE9", true},
  };
  for (auto& c : cases) EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// The line-read cache: a loop over lines 1, 2, 3 ... reads the file once;
// a write by the player or a change on disk starts again.
TEST_F(FileCommands, LineReadCacheReadsOnce) {
  // The 3000-line file is read line by line in order. The disk counter must grow by exactly the
  // file's size, which shows that each read resumed where the last one stopped.
  std::string text;
  for (int i = 1; i <= 3000; ++i) text += "line " + std::to_string(i) + "\r\n";
  Write("big.txt", text);
  ClearLineReadCache();
  uint64_t before = LineReadBytesFromDisk();
  for (int i = 1; i <= 3000; ++i) {
    Run("FileRead \"big.txt\" \"" + std::to_string(i) + "\" \"[v]\"");
    ASSERT_EQ(V("v"), "line " + std::to_string(i));
  }
  EXPECT_EQ(LineReadBytesFromDisk() - before, text.size());

  // Skipping forward resumes too; going back starts again.
  Run("FileRead \"big.txt\" \"10\" \"[v]\"\nFileRead \"big.txt\" \"20\" \"[v]\"");
  EXPECT_EQ(V("v"), "line 20");
  Run("FileRead \"big.txt\" \"5\" \"[v]\"");
  EXPECT_EQ(V("v"), "line 5");

  // The player's own write is seen at once.
  Write("small.txt", "a\r\nb\r\nc");
  Run("FileRead \"small.txt\" \"1\" \"[v]\"\nFileWrite \"small.txt\" \"2\" \"B\"\n"
      "FileRead \"small.txt\" \"2\" \"[v]\"");
  EXPECT_EQ(V("v"), "B");
  // So is a change by someone else, even of the same size.
  Run("FileRead \"small.txt\" \"1\" \"[v]\"");
  Write("small.txt", "a\r\nX\r\nc");
  struct timespec t[2] = {{2000000000, 0}, {2000000000, 0}};
  ::utimensat(AT_FDCWD, Path("small.txt").c_str(), t, 0);
  Run("FileRead \"small.txt\" \"2\" \"[v]\"");
  EXPECT_EQ(V("v"), "X");
  // Another file with the same next line does not reuse the position.
  Write("other.txt", "o1\r\no2");
  Run("FileRead \"small.txt\" \"1\" \"[v]\"\nFileRead \"other.txt\" \"2\" \"[v]\"");
  EXPECT_EQ(V("v"), "o2");
}

// A child process holds the lock for `hold_ms`; returns its pid once it has
// the lock.
pid_t HoldLock(const std::string& path, int hold_ms) {
  // The pipe makes the parent wait until the child holds the lock, so timing starts only once the
  // lock is taken. The parent closes its write end first so that a child exiting early gives EOF
  // and -1 rather than a hang. The child uses _exit to skip the forked copy's exit handlers.
  int pipefd[2];
  if (::pipe(pipefd) != 0) return -1;
  pid_t pid = ::fork();
  if (pid == 0) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
    char ok = 'k';
    if (::write(pipefd[1], &ok, 1) != 1) ::_exit(1);
    ::usleep(static_cast<useconds_t>(hold_ms) * 1000);
    ::_exit(0);
  }
  char ok = 0;
  ::close(pipefd[1]);
  if (::read(pipefd[0], &ok, 1) != 1) pid = -1;
  ::close(pipefd[0]);
  return pid;
}

// The first holder releases after 700 ms, so the append succeeds after at least one retry pause.
// The second holds for 10 s, longer than every attempt, so the write fails with message 207 and
// the file keeps its earlier bytes.
TEST_F(FileCommands, WriteWaitsForAnotherWriter) {
  Write("shared.txt", "a");
  pid_t pid = HoldLock(Path("shared.txt"), 700);
  ASSERT_GT(pid, 0);
  auto start = std::chrono::steady_clock::now();
  SeedError();
  Run("FileWrite \"shared.txt\" \"APPEND\" \"b\"");
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(V("LastError"), "");
  EXPECT_EQ(Read("shared.txt"), "a\r\nb");
  EXPECT_GE(waited, std::chrono::milliseconds(kWriteRetryMs));
  // Reaps the first child before the second is forked.
  int status = 0;
  ::waitpid(pid, &status, 0);

  // A holder that outlasts every attempt: access denied, nothing written.
  pid = HoldLock(Path("shared.txt"), 10000);
  ASSERT_GT(pid, 0);
  start = std::chrono::steady_clock::now();
  Run("FileWrite \"shared.txt\" \"ALL\" \"lost\"");
  waited = std::chrono::steady_clock::now() - start;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  EXPECT_EQ(V("LastError"), Message(207));
  EXPECT_EQ(Read("shared.txt"), "a\r\nb");
  EXPECT_GE(waited, std::chrono::milliseconds((kWriteAttempts - 1) * kWriteRetryMs));
}

// A rewrite through a symlink must change the target, leave the link a link and keep mode 0640. A
// count of exactly two directory entries shows that no temporary file remains.
TEST_F(FileCommands, RewriteKeepsPermissionsAndLinks) {
  Write("target.txt", "1\r\n2");
  ::chmod(Path("target.txt").c_str(), 0640);
  ::symlink("target.txt", Path("alias.txt").c_str());
  Run("FileWrite \"alias.txt\" \"2\" \"two\"");
  EXPECT_EQ(V("LastError"), "");
  EXPECT_EQ(Read("target.txt"), "1\r\ntwo");
  struct stat st;
  ASSERT_EQ(::lstat(Path("alias.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(Path("target.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // No temporary file is left beside it.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(Dir())) (void)e, ++entries;
  EXPECT_EQ(entries, 2);
}

// The environment variable sends the device name, in any case, to a file, so no "lpt2" file is
// created. A path to a missing device sets [LastError]. DevicePath maps com3 to /dev/ttyS2 and
// LPT1 to /dev/lp0, and gives "" for LPT5.
TEST_F(FileCommands, DevicesGoToTheirLinuxFiles) {
  Write("printer", "");
  setenv("FOLIO_DEVICE_LPT2", Path("printer").c_str(), 1);
  SeedError();
  Run("FileWrite \"lpt2\" \"3\" \"hello\"\nFileInsLine \"LPT2\" \"1\"");
  EXPECT_EQ(V("LastError"), "");
  EXPECT_EQ(Read("printer"), "hello\r\n\r\n");
  EXPECT_FALSE(Exists("lpt2"));
  setenv("FOLIO_DEVICE_LPT2", Path("no/such/device").c_str(), 1);
  Run("FileWrite \"LPT2\" \"0\" \"x\"");
  EXPECT_NE(V("LastError"), "");
  unsetenv("FOLIO_DEVICE_LPT2");
  EXPECT_EQ(DevicePath("com3"), "/dev/ttyS2");
  EXPECT_EQ(DevicePath("LPT1"), "/dev/lp0");
  EXPECT_EQ(DevicePath("LPT5"), "");
}

TEST_F(FileCommands, EmbeddedFiles) {
  std::string pkg_path = Path("pub.pkg");
  {
    int fd = ::open(pkg_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    PackageWriter w(fd, 0);
    std::string err;
    ASSERT_TRUE(w.AddEntry("embedded:\\\\\\logo.txt", 0, "LOGO-BYTES", &err));
    ASSERT_TRUE(w.Finish(PackageSettings{}, &err));
    ::close(fd);
  }
  Package pkg;
  ASSERT_EQ(pkg.Open(pkg_path), 0);
  rt().SetPackage(&pkg);
  SetVariable("e", "embedded:\\\\\\");

  struct Case {
    const char* script;
    const char* var;
    const char* expect;
    Err error;
  } cases[] = {
      {"FileExists \"embedded:\\\\\\LOGO.txt\" \"[r]\"", "r", "True", Err::kUntouched},
      {"FileExists \"embedded:///logo.txt\" \"[r]\"", "r", "True", Err::kUntouched},
      {"FileExists \"embedded:\\\\\\none.txt\" \"[r]\"", "r", "False", Err::kUntouched},
      {"FileSize \"embedded:\\\\\\logo.txt\" \"[r]\"", "r", "10", Err::kCleared},
      {"FileSize \"embedded:\\\\\\none.txt\" \"[r]\"", "r", "", Err::kSet},
      {"FileToVar \"[e]logo.txt\" \"[r]\"", "r", "LOGO-BYTES", Err::kCleared},
      {"FileToVar \"[e]none.txt\" \"[r]\"", "r", "old", Err::kSet},
      {"ExtractFile \"embedded:\\\\\\logo.txt\" \"\"", "r", "old", Err::kCleared},
      {"ExtractFile \"embedded:\\\\\\logo.txt\" \"copy.txt\"", "r", "old", Err::kCleared},
      {"ExtractFile \"embedded:\\\\\\none.txt\" \"x.txt\"", "r", "old", Err::kSet},
      {"ExtractFile \"\" \"x.txt\"", "r", "old", Err::kSet},
  };
  for (auto& c : cases) {
    SeedError();
    SetVariable(c.var, "old");
    Run(c.script);
    EXPECT_EQ(V(c.var), c.expect) << c.script;
    ExpectError(c.error, c.script);
  }
  EXPECT_EQ(Read("logo.txt"), "LOGO-BYTES");
  EXPECT_EQ(Read("copy.txt"), "LOGO-BYTES");
  SeedError();
  Run("ExtractFile \"embedded:\\\\\\none.txt\" \"x.txt\"");
  EXPECT_EQ(V("LastError"), Message(303));

  // A debug run reads the designer's copies instead.
  Write("designer/logo.txt", "DESIGNER");
  std::string copy = compat::ToWindowsPath(Path("designer/logo.txt"));
  EmbeddedFileMap designer;
  designer.Add("logo.txt", copy);
  rt().SetDebugFiles(designer);
  rt().SetDebugMode(2);
  Run("FileExists \"embedded:\\\\\\logo.txt\" \"[a]\"\nFileSize \"embedded:\\\\\\logo.txt\" \"[b]\"\n"
      "FileToVar \"[e]logo.txt\" \"[c]\"\nFileExists \"embedded:\\\\\\none.txt\" \"[d]\"\n"
      "ExtractFile \"embedded:\\\\\\logo.txt\" \"debug.txt\"");
  rt().SetDebugMode(0);
  EXPECT_EQ(V("a"), "True");
  EXPECT_EQ(V("b"), "8");
  EXPECT_EQ(V("c"), "DESIGNER");
  EXPECT_EQ(V("d"), "False");
  EXPECT_EQ(Read("debug.txt"), "DESIGNER");
}

}  // namespace
}  // namespace folio::cmdtest
