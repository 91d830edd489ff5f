/*
 * Exercises the package format end to end. PackageWriter appends entries and a settings directory
 * after existing player bytes, Package::Open or OpenMemory parses them back, and ReadEntry and
 * OpenEntryStream return the entry data. Hand-built directories made with Bytes and Assemble fix
 * which settings fields are present for each debug mode and publication kind, and they check that
 * EncodeDirectory reproduces the same bytes. Malformed files must yield code 100 and leave the
 * package closed with no entries, while damaged entry data may fail only the individual read.
 */
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "package/package.h"
#include "package_fixture.h"

namespace folio {
namespace {

using test::Assemble;
using test::Bytes;
using test::TempDir;

// Reads until Read returns 0 and appends only the n bytes each call delivered. A damaged stream
// throws StreamError instead of ending early, and DamagedEntryData depends on that.
std::string ReadAllStream(ByteStream& s, size_t chunk) {
  std::string out;
  std::string buf(chunk, '\0');
  while (size_t n = s.Read(buf.data(), chunk)) out.append(buf, 0, n);
  return out;
}

TEST(PackageFormat, WriterReaderRoundTrip) {
  TempDir dir;
  const std::string path = dir / "pub.exe";
  const std::string player = "MZ fake player bytes";
  test::WriteFile(path, player);

  // Long runs compress well, but the high bytes of a 32-bit linear congruential sequence do not
  // shrink. The writer's automatic choice is therefore expected to store the noise raw and
  // compress the run.
  std::string repetitive(50000, 'a');
  std::string noise;
  uint32_t x = 12345;
  for (int i = 0; i < 4000; ++i) {
    x = x * 1103515245 + 12345;
    noise += static_cast<char>(x >> 24);
  }

  PackageSettings s;
  // A negative key checks that the sign survives the 4-byte encoding.
  s.key = -77;
  s.stored_debug_mode = 3;
  s.start_page = 4;
  s.debugger_folder = "C:\\dbg";
  s.function_folder = "C:\\fn";
  s.tool_picture_folder = "C:\\tools";
  s.icon_file = "C:\\icon.ico";
  s.publication_kind = 0;
  s.single_instance = true;
  s.display_change = true;
  s.display_width = 1024;
  s.display_height = 768;
  s.display_bits = 32;
  s.splash = "embedded:\\\\\\splash.png";

  {
    // Without O_CREAT or O_TRUNC the file keeps the player bytes written above. The writer is
    // given player.size() as its starting offset, so the player is preserved, as the check after
    // the block confirms.
    int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    PackageWriter w(fd, player.size());
    std::string err;
    ASSERT_TRUE(w.AddEntry("RUNTIME.PUB", 0, "TITLE=x\r\n", &err));
    ASSERT_TRUE(w.AddEntry("embedded:\\\\\\big.txt", 0, repetitive, &err));
    ASSERT_TRUE(w.AddEntry("embedded:\\\\\\noise.bin", 0, noise, &err));
    // A kind 3 entry carries width, height and alpha, which the writer records in the extra
    // picture fields.
    ASSERT_TRUE(w.AddEntry("embedded:\\\\\\pic.png", 3, "PNGDATA", &err,
                           PackageWriter::Compression::kAuto, 640, 480, 1));
    // A zero-length entry must still read back with code 0 and an empty string.
    ASSERT_TRUE(w.AddEntry("embedded:\\\\\\empty.txt", 0, "", &err));
    ASSERT_TRUE(w.Finish(s, &err)) << err;
    ::close(fd);
  }
  EXPECT_EQ(test::ReadFile(path).substr(0, player.size()), player);

  Package p;
  ASSERT_EQ(p.Open(path), 0);
  const PackageSettings& r = p.Settings();
  EXPECT_EQ(r.key, -77);
  EXPECT_EQ(r.stored_debug_mode, 3);
  // The stored mode and DebugMode() are different values here (3 stored, 2 reported), so both are
  // checked.
  EXPECT_EQ(r.DebugMode(), 2);
  EXPECT_EQ(r.start_page, 4);
  EXPECT_EQ(r.debugger_folder, "C:\\dbg");
  EXPECT_EQ(r.function_folder, "C:\\fn");
  EXPECT_EQ(r.tool_picture_folder, "C:\\tools");
  EXPECT_EQ(r.icon_file, "C:\\icon.ico");
  EXPECT_EQ(r.publication_kind, 0);
  EXPECT_TRUE(r.single_instance);
  EXPECT_TRUE(r.display_change);
  EXPECT_EQ(r.display_width, 1024);
  EXPECT_EQ(r.display_height, 768);
  EXPECT_EQ(r.display_bits, 32);
  EXPECT_EQ(r.splash, "embedded:\\\\\\splash.png");

  const auto& e = p.Entries();
  // Entries() lists records in the reverse of AddEntry order: index 0 is the last entry added and
  // index 4 is the first.
  ASSERT_EQ(e.size(), 5u);
  // Newest first.
  EXPECT_EQ(e[0].name, "embedded:\\\\\\empty.txt");
  EXPECT_EQ(e[4].name, "RUNTIME.PUB");
  EXPECT_TRUE(e[3].Compressed());   // big.txt compresses well
  EXPECT_FALSE(e[2].Compressed());  // noise does not
  EXPECT_EQ(e[1].kind, 3);
  EXPECT_EQ(e[1].width, 640);
  EXPECT_EQ(e[1].height, 480);
  EXPECT_EQ(e[1].alpha, 1);

  EXPECT_EQ(p.ReadEntry("embedded:\\\\\\big.txt").data, repetitive);
  EXPECT_EQ(p.ReadEntry("embedded:\\\\\\noise.bin").data, noise);
  ReadResult empty = p.ReadEntry("embedded:\\\\\\empty.txt");
  EXPECT_EQ(empty.code, 0);
  EXPECT_EQ(empty.data, "");
  // The script is only visible through the loader scope. PackageServices shows that the default
  // publication scope refuses it.
  EXPECT_EQ(p.ReadEntry("RUNTIME.PUB", Package::Lookup::kLoader).data, "TITLE=x\r\n");

  // Streams in odd chunk sizes give the same bytes, stored and compressed.
  for (const char* name : {"embedded:\\\\\\big.txt", "embedded:\\\\\\noise.bin"}) {
    StreamResult st = p.OpenEntryStream(name);
    ASSERT_EQ(st.code, 0);
    // 777 divides neither 50000 nor 4000, so each stream ends with a partial read. Afterwards
    // Position() must equal the declared length.
    EXPECT_EQ(ReadAllStream(*st.stream, 777), p.ReadEntry(name).data) << name;
    EXPECT_EQ(st.stream->Position(), st.length);
  }
}

// Directory fields present or absent by debug mode and publication kind.
TEST(PackageFormat, HandMadeDirectories) {
  // dir is the raw directory before deflation. switching and file_name feed the open options and
  // the name the package is opened under.
  struct Case {
    const char* what;
    std::string dir;
    bool switching;
    const char* file_name;
    PackageSettings want;
  };
  // Starts from default settings and applies the lambda, so each expectation lists only the fields
  // that differ from the defaults.
  auto settings = [](auto f) {
    PackageSettings s;
    f(s);
    return s;
  };
  // The reader follows this field order: key (i32) and debug mode (u8); start page (i32) only in
  // mode 3; four strings (debugger, function, tool picture folders, icon) only when the mode is
  // nonzero; then publication kind, single instance and, for kind 0 only, a display change byte;
  // then splash, preview for kind 1, and the records.
  Case cases[] = {
      {"debug mode 3 with start page",
       Bytes{}.i32(9).u8(3).i32(12).str("dbg").str("fn").str("tp").str("ic").u8(0).u8(0).u8(0)
           .str("sp.png").record("a.txt", 0, 0, 0, 0).s,
       false, "x.exe",
       settings([](PackageSettings& s) {
         s.key = 9;
         s.stored_debug_mode = 3;
         s.start_page = 12;
         s.debugger_folder = "dbg";
         s.function_folder = "fn";
         s.tool_picture_folder = "tp";
         s.icon_file = "ic";
         s.splash = "sp.png";
       })},
      {"debug mode 1: folders but no start page",
       Bytes{}.i32(1).u8(1).str("d").str("f").str("t").str("").u8(0).u8(1).u8(0).str("")
           .record("a.txt", 0, 0, 0, 0).s,
       false, "x.exe",
       settings([](PackageSettings& s) {
         // Mode 1 has the four folder strings but no start page. The u8(1) after the kind byte
         // sets single_instance.
         s.key = 1;
         s.stored_debug_mode = 1;
         s.debugger_folder = "d";
         s.function_folder = "f";
         s.tool_picture_folder = "t";
         s.single_instance = true;
       })},
      {"screen saver with preview",
       Bytes{}.i32(2).u8(0).u8(1).u8(0).str("").str("prev.jpg").record("a.txt", 0, 0, 0, 0).s,
       false, "x.scr",
       settings([](PackageSettings& s) {
         // Kind 1 has no display change byte, and a preview string follows the splash string.
         s.key = 2;
         s.publication_kind = 1;
         s.preview = "prev.jpg";
       })},
      {"tray application: no display fields",
       Bytes{}.i32(3).u8(0).u8(2).u8(1).str("s").record("a.txt", 0, 0, 0, 0).s, false, "x.exe",
       settings([](PackageSettings& s) {
         // Kind 2 also skips the display change byte and goes straight from single instance to
         // splash.
         s.key = 3;
         s.publication_kind = 2;
         s.single_instance = true;
         s.splash = "s";
       })},
      {"display change",
       Bytes{}.i32(4).u8(0).u8(0).u8(0).u8(1).i32(800).i32(600).u8(16).str("")
           .record("a.txt", 0, 0, 0, 0).s,
       false, "x.exe",
       settings([](PackageSettings& s) {
         // When display change is 1, width and height (i32 each) and bits (u8) follow it, before
         // the splash string.
         s.key = 4;
         s.display_change = true;
         s.display_width = 800;
         s.display_height = 600;
         s.display_bits = 16;
       })},
      {"short directory while switching to a .pkg",
       Bytes{}.i32(5).u8(0).record("a.txt", 0, 0, 0, 0).s, true, "next.PKG",
       settings([](PackageSettings& s) {
         // Switching to a name ending in .pkg, in either case, reads only key and debug mode
         // before the records. The result reports kind 3 and short_directory.
         s.key = 5;
         s.publication_kind = 3;
         s.short_directory = true;
       })},
      {"short directory after the debug fields",
       Bytes{}.i32(6).u8(2).str("d").str("").str("").str("").record("a.txt", 0, 0, 0, 0).s, true,
       "next.pkg",
       settings([](PackageSettings& s) {
         // In the short form, the debug strings are still read when the mode is nonzero.
         s.key = 6;
         s.stored_debug_mode = 2;
         s.debugger_folder = "d";
         s.publication_kind = 3;
         s.short_directory = true;
       })},
      {"switching to a file not named .pkg reads the full directory",
       Bytes{}.i32(7).u8(0).u8(0).u8(0).u8(0).str("").record("a.txt", 0, 0, 0, 0).s, true,
       "next.exe", settings([](PackageSettings& s) { s.key = 7; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Package p;
    Package::OpenOptions o;
    o.switching = c.switching;
    // An empty body makes V equal to 0, so the directory block starts right after the 213-byte
    // gap.
    ASSERT_EQ(p.OpenMemory(Assemble("", c.dir), c.file_name, o), 0);
    const PackageSettings& r = p.Settings();
    EXPECT_EQ(r.key, c.want.key);
    EXPECT_EQ(r.stored_debug_mode, c.want.stored_debug_mode);
    EXPECT_EQ(r.start_page, c.want.start_page);
    EXPECT_EQ(r.debugger_folder, c.want.debugger_folder);
    EXPECT_EQ(r.function_folder, c.want.function_folder);
    EXPECT_EQ(r.tool_picture_folder, c.want.tool_picture_folder);
    EXPECT_EQ(r.icon_file, c.want.icon_file);
    EXPECT_EQ(r.publication_kind, c.want.publication_kind);
    EXPECT_EQ(r.single_instance, c.want.single_instance);
    EXPECT_EQ(r.display_change, c.want.display_change);
    EXPECT_EQ(r.display_width, c.want.display_width);
    EXPECT_EQ(r.display_height, c.want.display_height);
    EXPECT_EQ(r.display_bits, c.want.display_bits);
    EXPECT_EQ(r.splash, c.want.splash);
    EXPECT_EQ(r.preview, c.want.preview);
    EXPECT_EQ(r.short_directory, c.want.short_directory);
    ASSERT_EQ(p.Entries().size(), 1u);
    EXPECT_EQ(p.Entries()[0].name, "a.txt");

    // The writer produces the same directory bytes from these settings.
    EXPECT_EQ(EncodeDirectory(r, {p.Entries()[0]}), c.dir);
  }
}

// Two records name the same entry with different letter case. They point at bytes 0 to 2 ("OLD")
// and 3 to 5 ("NEW") of the body. The later record wins, and lookup ignores case.
TEST(PackageFormat, DuplicateNamesNewestWins) {
  std::string body = "OLDNEW";
  std::string dir = Bytes{}
                        .i32(0).u8(0).u8(0).u8(0).u8(0).str("")
                        .record("embedded:\\\\\\a.txt", 0, 0, 0, 3)
                        .record("EMBEDDED:\\\\\\A.TXT", 0, 0, 3, 3)
                        .s;
  Package p;
  ASSERT_EQ(p.OpenMemory(Assemble(body, dir)), 0);
  EXPECT_EQ(p.ReadEntry("embedded:\\\\\\a.txt").data, "NEW");
}

// Every case breaks exactly one part of the good package. Each must return 100 and leave the
// package closed and empty.
TEST(PackageFormat, BadInputIsNotAPackage) {
  const std::string ok_dir = Bytes{}.i32(0).u8(0).u8(0).u8(0).u8(0).str("").s;
  std::string good = Assemble("DATA", ok_dir + Bytes{}.record("a", 0, 0, 0, 4).s);
  {
    Package p;
    ASSERT_EQ(p.OpenMemory(good), 0);  // the baseline the cases below break
  }
  // Replaces the trailing 4-byte V with the given value.
  auto with_v = [&](int64_t v) {
    std::string s = good;
    s.resize(s.size() - 4);
    return s + Bytes{}.i32(v).s;
  };
  std::string bad_zlib = good;
  // Byte 221 is 4 body bytes plus 213 gap bytes plus 4 length bytes, which is the first byte of
  // the zlib data.
  bad_zlib[4 + 213 + 4] = '\xff';  // not a zlib header
  std::string truncated_stream = good;
  // Removes 4 bytes starting 3 bytes into the zlib stream.
  truncated_stream.erase(4 + 213 + 4 + 3, 4);
  // The record has its name, kind and unpacked size, but the offset and stored size are missing.
  std::string past_end_record = Assemble("DATA", ok_dir + Bytes{}.str("abc").u8(0).i32(0).s);

  struct Case {
    const char* what;
    std::string bytes;
  };
  Case cases[] = {
      {"empty file", ""},
      {"shorter than V", "abc"},
      {"only V", Bytes{}.i32(0).s},
      {"negative V", with_v(-1)},
      {"V past the end", with_v(1 << 20)},
      {"directory block too close to the end",
       with_v(static_cast<int64_t>(good.size()) - 213 - 5)},
      {"bad zlib data", bad_zlib},
      {"zlib stream cut short", truncated_stream},
      {"directory length beyond the stream", Assemble("DATA", ok_dir, 5000)},
      {"absurd directory length", Assemble("DATA", ok_dir, 0x7fffffff)},
      {"zero directory length", Assemble("DATA", ok_dir, 0)},
      {"negative directory length", Assemble("DATA", ok_dir, -5)},
      {"directory ends inside the fixed fields", Assemble("", Bytes{}.i32(0).u8(3).i32(1).s)},
      {"record runs past the directory", past_end_record},
      {"string runs past the directory", Assemble("", Bytes{}.i32(0).u8(1).str("abc").s.substr(0, 7))},
      {"entry data past the end of the file",
       Assemble("DATA", ok_dir + Bytes{}.record("a", 0, 0, 2, 100000).s)},
      {"entry offset past the end of the file",
       Assemble("DATA", ok_dir + Bytes{}.record("a", 0, 0, 0x7ffffff0, 16).s)},
      {"negative entry offset", Assemble("DATA", ok_dir + Bytes{}.record("a", 0, 0, -4, 4).s)},
      {"negative stored size", Assemble("DATA", ok_dir + Bytes{}.record("a", 0, 0, 0, -1).s)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Package p;
    EXPECT_EQ(p.OpenMemory(c.bytes), 100);
    EXPECT_FALSE(p.IsOpen());
    EXPECT_TRUE(p.Entries().empty());
  }

  TempDir dir;
  Package p;
  // A missing path and a folder fail in the same way as bad bytes.
  EXPECT_EQ(p.Open(dir / "missing.pkg"), 100);
  EXPECT_EQ(p.Open(dir.path()), 100);  // a folder
}

// Entry data that is shorter or worse than its record says fails the read,
// never the process.
TEST(PackageFormat, DamagedEntryData) {
  // The body is the deflated 1000 'z' bytes followed by 8 non-zlib bytes. "short" claims 5000
  // bytes from a 1000-byte stream, "bad" points at the 8 extra bytes, and "cut" keeps only half
  // the stream.
  std::string good_z = test::Deflate(std::string(1000, 'z'));
  std::string body = good_z + "garbage!";
  std::string dir = Bytes{}
                        .i32(0).u8(0).u8(0).u8(0).u8(0).str("")
                        // claims more than the stream yields
                        .record("short", 0, 5000, 0, static_cast<int32_t>(good_z.size()))
                        // not zlib at all
                        .record("bad", 0, 10, static_cast<int32_t>(good_z.size()), 8)
                        // stream cut in the middle
                        .record("cut", 0, 1000, 0, static_cast<int32_t>(good_z.size() / 2))
                        .s;
  Package p;
  ASSERT_EQ(p.OpenMemory(Assemble(body, dir)), 0);
  for (const char* name : {"short", "bad", "cut"}) {
    SCOPED_TRACE(name);
    ReadResult r = p.ReadEntry(name);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.data.empty());
    StreamResult st = p.OpenEntryStream(name);
    // Opening the stream succeeds because the damage only shows while reading. The read then
    // throws StreamError rather than returning short data.
    ASSERT_EQ(st.code, 0);
    EXPECT_THROW(ReadAllStream(*st.stream, 100), StreamError);
  }
}

}  // namespace
}  // namespace folio
