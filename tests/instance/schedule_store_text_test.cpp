/*
 * Checks the hand-written INI reading and writing (iniValue, iniByteArray, iniTextWithGroup)
 * against QSettings in both directions. One direction has QSettings write, the raw file is read
 * back and iniValue must parse it. The other has iniTextWithGroup build a file that QSettings must
 * then read. Both use a set of texts that QSettings escapes, quotes or treats specially.
 * ScheduleStore is also checked against a FIFO in its file's place and against a file QSettings
 * wrote.
 */
#include "instance/schedule_store_text.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <fstream>
#include <sstream>
#include <string>

#include "instance/instance_socket.h"
#include "instance/schedule_store.h"
#include "support/hang_guard.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The size is passed explicitly so that embedded NUL bytes, as in "n\0" "7z", are kept rather than
// cut off at the first NUL.
QByteArray bytes(const std::string& text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Texts that QSettings escapes, quotes or would take for something else.
std::vector<std::string> oddTexts() {
    // Holds every byte value from 0 to 255 once, so that every escape the format uses appears in a
    // single value.
    std::string everyByte;
    for (int c = 0; c < 256; ++c) {
        everyByte.push_back(static_cast<char>(c));
    }
    // Adjacent literals are split where a hex escape would otherwise swallow the following
    // characters: "x\x01" "1y" keeps \x01 apart from "1y". The std::string of length 4 keeps its
    // inner NUL.
    return {"07:45",
            "",
            "07:45;\xff\"=[x]\n\\ ;19:30",
            " lead",
            "trail ",
            "a,b",
            "x\x01"
            "1y",
            std::string("n\0"
                        "7z",
                        4),
            "\xc3\xa9t\xc3\xa9",
            "#c",
            ";d",
            "@x",
            "[General]",
            "tab\there\r\n",
            "\x7f"
            "abc",
            everyByte,
            "/home/u/my \"scripts\"/vintalo_router.txt"};
}

TEST(ScheduleStoreTextTest, ReadsWhatQSettingsWrote) {
    test::TempDir dir;
    const std::vector<std::string> texts = oddTexts();
    {
        // The QSettings lives in its own scope so that its destructor writes the file before the
        // file is read below.
        QSettings settings(QString::fromStdString(dir.file("vintalo.conf")), QSettings::IniFormat);
        // Each text sits in its own group beside a script key, so reading one key must never pick
        // up its neighbour's value.
        for (std::size_t i = 0; i < texts.size(); ++i) {
            settings.beginGroup(QStringLiteral("instance-%1").arg(i));
            settings.setValue(QStringLiteral("script"), bytes("/s/" + std::to_string(i)));
            settings.setValue(QStringLiteral("schedule"), bytes(texts[i]));
            settings.endGroup();
        }
    }
    const std::string file = readFile(dir.file("vintalo.conf"));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string group = "instance-" + std::to_string(i);
        // iniValue must give back exactly the bytes QSettings encoded, including the empty text
        // and the one holding every byte.
        EXPECT_EQ(iniValue(file, group, "schedule"), texts[i]);
        EXPECT_EQ(iniValue(file, group, "script"), "/s/" + std::to_string(i));
        // What QSettings writes is what is written here.
        EXPECT_NE(file.find("schedule=" + iniByteArray(texts[i]) + "\n"), std::string::npos);
    }
    // A missing group or a missing key gives nullopt rather than an empty string, which keeps it
    // distinct from the empty text stored above.
    EXPECT_EQ(iniValue(file, "instance-99", "schedule"), std::nullopt);
    EXPECT_EQ(iniValue(file, "instance-1", "other"), std::nullopt);
}

TEST(ScheduleStoreTextTest, QSettingsReadsWhatIsWrittenAndTheOtherLinesStay) {
    test::TempDir dir;
    const std::vector<std::string> texts = oddTexts();
    // The leading comment and the foreign group must survive both rounds of rewriting untouched.
    std::string file = "; a comment\n[other]\nkey=value\n";
    // The first round adds every group with placeholder values. The second round must replace them
    // in place, so no "old" may remain afterwards.
    for (std::size_t i = 0; i < texts.size(); ++i) {
        file = iniTextWithGroup(file, "instance-" + std::to_string(i),
                                {{"schedule", "old"}, {"script", "/s"}});
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        file = iniTextWithGroup(file, "instance-" + std::to_string(i),
                                {{"schedule", texts[i]}, {"script", "/s"}});
    }
    // rfind with position 0 tests for a prefix: the original lines come first and are followed,
    // after one blank line, by the first added group.
    EXPECT_EQ(file.rfind("; a comment\n[other]\nkey=value\n\n[instance-0]\n", 0), 0u) << file;
    EXPECT_EQ(file.find("old"), std::string::npos);
    // The temporary stream is flushed and closed at the end of the statement, before QSettings
    // opens the file.
    std::ofstream(dir.file("vintalo.conf"), std::ios::binary) << file;
    QSettings settings(QString::fromStdString(dir.file("vintalo.conf")), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("other/key")).toString(), QStringLiteral("value"));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        settings.beginGroup(QStringLiteral("instance-%1").arg(i));
        // The comparison is made as byte arrays, so NUL and non-UTF-8 bytes have to round-trip
        // exactly.
        EXPECT_EQ(settings.value(QStringLiteral("schedule")).toByteArray(), bytes(texts[i]));
        settings.endGroup();
    }
}

TEST(ScheduleStoreTextTest, AValueQSettingsWouldNotReadAsOneTextIsNone) {
    const struct {
        const char* line;
        std::optional<std::string> value;
    } rows[] = {
        {"schedule=07:45", "07:45"},
        {"schedule = @ByteArray(07:45) ", "07:45"},
        {"schedule=\"07:45;19:30\"", "07:45;19:30"},
        {"schedule=@@x", "@x"},
        {"schedule=07:45,19:30", std::nullopt},
        {"schedule=07:45 ; a comment", std::nullopt},
        {"schedule=\"07:45", std::nullopt},
        {"schedule=@Variant(\\0\\0\\0\\x7f)", std::nullopt},
        {"schedule=@ByteArray(\\x100)", std::nullopt},
        {"schedule=@ByteArray(\\q)", std::nullopt},
    };
    // Each line is placed alone in group g. Spaces around the equals sign and after the value are
    // dropped, quotes and @ByteArray are unwrapped and @@ becomes @. A comma list, a trailing
    // comment, an unclosed quote, a @Variant, an escape past one byte and an unknown escape each
    // give nullopt.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(iniValue(std::string("[g]\n") + row.line + "\n", "g", "schedule"), row.value);
    }
}

TEST(ScheduleStoreTest, AFifoInThePlaceOfTheFileIsNeverWaitedOn) {
    const test::HangGuard guard;
    test::TempDir dir;
    // A FIFO at the configuration path would block an ordinary open until a peer arrives. load
    // must give nullopt and save must give false instead of waiting.
    ASSERT_TRUE(test::makeFifo(dir.file("vintalo.conf")));
    ScheduleStore store(dir.file("vintalo.conf"));
    EXPECT_EQ(store.load("/a/vintalo_router.txt"), std::nullopt);
    EXPECT_FALSE(store.save("/a/vintalo_router.txt", "07:45"));
}

TEST(ScheduleStoreTest, AFileThatQSettingsWroteIsReadAndKept) {
    test::TempDir dir;
    {
        QSettings settings(QString::fromStdString(dir.file("vintalo.conf")), QSettings::IniFormat);
        // The group is named by instanceName of the script path, which is how the store finds a
        // script's entry.
        settings.beginGroup(QString::fromStdString(instanceName("/a/r.txt")));
        settings.setValue(QStringLiteral("script"), QByteArray("/a/r.txt"));
        settings.setValue(QStringLiteral("schedule"), QByteArray("07:45;19:30"));
        settings.endGroup();
    }
    ScheduleStore store(dir.file("vintalo.conf"));
    EXPECT_EQ(store.load("/a/r.txt"), "07:45;19:30");
    // Saving another script rewrites the file, and the first script's entry must still read the
    // same afterwards.
    EXPECT_TRUE(store.save("/b/r.txt", "08:00"));
    EXPECT_EQ(store.load("/a/r.txt"), "07:45;19:30");
    EXPECT_EQ(store.load("/b/r.txt"), "08:00");
}

}  // namespace
}  // namespace vintalo
