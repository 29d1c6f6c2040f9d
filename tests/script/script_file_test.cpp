#include "script/script_file.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support/hang_guard.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

std::vector<std::string> readAll(const std::string& path) {
    ScriptFile file(path);
    std::vector<std::string> lines;
    while (!file.atEnd()) {
        lines.push_back(file.readLine());
    }
    return lines;
}

struct FileCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(ScriptFile, SplitsLinesByTheLineRules) {
    const std::string nul("a\0b", 3);
    const FileCase cases[] = {
        {"empty", "", {}},
        {"lf", "a\nb\n", {"a", "b"}},
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"last line without end", "a\nb", {"a", "b"}},
        {"empty lines count", "\n\nx\n", {"", "", "x"}},
        {"bare cr is dropped", "a\rb\rc", {"abc"}},
        {"cr before cr lf", "a\r\r\nb", {"a", "b"}},
        {"lone cr", "\r", {""}},
        {"0x1a ends the file",
         "a\nb\x1A"
         "c\nd\n",
         {"a", "b"}},
        {"0x1a at a line start",
         "a\n\x1A"
         "b\n",
         {"a"}},
        {"0x1a first",
         "\x1A"
         "a\n",
         {}},
        {"bytes untouched", nul + "\xFF\xE9\t \n", {nul + "\xFF\xE9\t "}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readAll(dir.write("s.txt", c.bytes)), c.lines);
    }
}

TEST(ScriptFile, LongLinesWithinTheBoundAreReadWhole) {
    test::TempDir dir;
    const std::string longLine(300000, 'x');
    const auto lines = readAll(dir.write("s.txt", longLine + "\r\n" + longLine));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], longLine);
    EXPECT_EQ(lines[1], longLine);
}

// Lines longer than the read buffer are measured and read a second time: the line rules
// hold across buffer edges and the reading goes on right after such a line.
TEST(ScriptFile, LongLinesKeepTheLineRulesAcrossBufferEdges) {
    constexpr std::size_t kChunk = 64 * 1024;
    const std::string a(kChunk - 1, 'a');
    const std::string b(3 * kChunk + 7, 'b');
    const std::string z(kChunk, 'z');
    const FileCase cases[] = {
        {"cr on the edge", a + "\r\n" + b + "\r\nx\n", {a, b, "x"}},
        {"bare crs inside", b + "\r" + z + "\r\r\n" + z, {b + z, z}},
        {"lf on the edge", z + "\n" + z + "\n", {z, z}},
        {"0x1a after a long line", b + "\x1A" + "never\n", {b}},
        {"long line then short ones", "s\n" + b + "\nt\nu", {"s", b, "t", "u"}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readAll(dir.write("s.txt", c.bytes)), c.lines);
    }
}

TEST(ScriptFile, ALongLineIsHeldInRoomOfItsOwnSize) {
    test::TempDir dir;
    const std::string huge(kMaxScriptLineBytes, 'h');
    ScriptFile file(dir.write("s.txt", huge + "\r\nnext\n"));
    const std::string line = file.readLine();
    EXPECT_EQ(line, huge);
    // Grown by doubling it would have room for up to twice as much.
    EXPECT_LE(line.capacity(), line.size() + 64);
    EXPECT_EQ(file.readLine(), "next");
}

// Each line as read, or "! " and what follows the file's name in the error of a line
// refused; reading goes on after a refused line.
std::vector<std::string> readBounded(const std::string& path, std::size_t bound) {
    ScriptFile file(path, bound);
    std::vector<std::string> lines;
    while (!file.atEnd()) {
        try {
            lines.push_back(file.readLine());
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind("Cannot read file \"" + path + "\". ", 0), 0u) << what;
            lines.push_back("! " + what.substr(what.rfind("\". ") + 3));
        }
    }
    return lines;
}

TEST(ScriptFile, ACommandLineOverTheBoundIsRefusedAndACommentReadThrough) {
    constexpr std::size_t kBound = 16;
    const std::string atBound = "exec 0123456789a";
    const std::string longComment = "# " + std::string(5000, 'c');
    const FileCase cases[] = {
        {"at the bound", atBound + "\n", {atBound}},
        {"crs are not counted", atBound + "\r\r\n", {atBound}},
        {"a command over it",
         "a\n" + atBound + "b\nnext\n",
         {"a", "! Line 2 is longer than 16 bytes", "next"}},
        {"in any case", "CONECTAR 0123456789ab\n", {"! Line 1 is longer than 16 bytes"}},
        {"without a line end", atBound + "bc", {"! Line 1 is longer than 16 bytes"}},
        {"ended by 0x1a", atBound + "bc\x1A" + "never\n", {"! Line 1 is longer than 16 bytes"}},
        {"a comment over it", "# a comment longer than 16\nx", {"# a comment longer than 16", "x"}},
        {"a leading blank makes a comment", " " + atBound + "\n", {" " + atBound}},
        {"a long comment gives its head",
         longComment + "\n" + atBound,
         {longComment.substr(0, kLongCommentHeadBytes), atBound}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readBounded(dir.write("s.txt", c.bytes), kBound), c.lines);
    }
}

// Lines longer than the read buffer are measured before they are held: one over the bound
// is never held whole, one within it is read whole across buffer edges.
TEST(ScriptFile, TheBoundHoldsForLinesLongerThanTheBuffer) {
    constexpr std::size_t kBound = 200 * 1024;
    const std::string within = "postvar a=" + std::string(kBound - 10, 'v');
    const std::string over = within + "w";
    const std::string comment = "#" + std::string(kBound, 'c');
    const FileCase cases[] = {
        {"within, then over",
         within + "\r\n" + over + "\r\nnext",
         {within, "! Line 2 is longer than 200 KiB", "next"}},
        {"a comment over it",
         comment + "\n" + within,
         {comment.substr(0, kLongCommentHeadBytes), within}},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readBounded(dir.write("s.txt", c.bytes), kBound), c.lines);
    }
}

TEST(ScriptFile, TheBoundIsOneMebibyte) {
    const std::string atBound = "exec " + std::string(kMaxScriptLineBytes - 5, 'x');
    test::TempDir dir;
    const std::string path =
        dir.write("s.txt", atBound + "\n" + atBound + "y\n#" + atBound + "\nlast\n");
    EXPECT_EQ(
        readBounded(path, kMaxScriptLineBytes),
        (std::vector<std::string>{atBound, "! Line 2 is longer than 1 MiB",
                                  "#" + atBound.substr(0, kLongCommentHeadBytes - 1), "last"}));

    // Skipping lines refuses the same line, and tells its number.
    ScriptFile file(path);
    file.skipLine();
    EXPECT_EQ(file.lineNumber(), 1u);
    EXPECT_THROW(file.skipLine(), std::runtime_error);
    EXPECT_EQ(file.lineNumber(), 2u);
    file.skipLine();
    EXPECT_EQ(file.readLine(), "last");
    EXPECT_TRUE(file.atEnd());
}

TEST(ScriptFile, OpenAndReadFailuresThrowWithTheirCause) {
    test::TempDir dir;
    EXPECT_THROW(ScriptFile(dir.file("missing.txt")), std::runtime_error);
    // A directory opens on Linux but cannot be read.
    EXPECT_THROW(readAll(dir.path()), std::runtime_error);
}

TEST(ScriptFile, WhatIsNoRegularFileIsRefusedAtOnce) {
    const test::HangGuard guard;
    test::TempDir dir;
    ASSERT_TRUE(test::makeFifo(dir.file("fifo.txt")));
    for (const std::string& path : {dir.file("fifo.txt"), dir.path()}) {
        try {
            ScriptFile file(path);
            ADD_FAILURE() << path << " opened";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot open file \"" + path + "\". It is not a regular file.");
        }
    }
}

}  // namespace
}  // namespace vintalo
