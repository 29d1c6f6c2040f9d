#include "secrets/file_secret_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/hang_guard.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

mode_t modeOf(const std::string& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

class FileSecretStoreTest : public ::testing::Test {
  protected:
    std::string write(const std::string& text, mode_t mode = 0600) {
        const std::string path = dir.write("secrets", text);
        ::chmod(path.c_str(), mode);
        return path;
    }
    std::optional<std::string> lookup(const std::string& name) {
        return store.lookup(name, [] {});
    }

    test::TempDir dir;
    FileSecretStore store{dir.file("secrets")};
};

TEST_F(FileSecretStoreTest, ReadsNameValueLinesTheLastOfANameCounting) {
    write(
        "# comentario=nao\n\nrouter=S3nh@ = com=iguais \nrouter2=x\r\nrouter=depois\nsem igual\n"
        "vazio=\n");
    EXPECT_EQ(lookup("router"), "depois");
    EXPECT_EQ(lookup("router2"), "x");
    EXPECT_EQ(lookup("vazio"), "");
    EXPECT_EQ(lookup("# comentario"), std::nullopt);
    EXPECT_EQ(lookup("outro"), std::nullopt);
    write("a=S3nh@ = com=iguais ");
    EXPECT_EQ(lookup("a"), "S3nh@ = com=iguais ");
}

TEST_F(FileSecretStoreTest, NoFileIsNoSecret) {
    EXPECT_EQ(lookup("router"), std::nullopt);
    EXPECT_EQ(store.holds("router", {}), false);
}

// What --check asks: the names of the lines, under the same rules as a lookup.
TEST_F(FileSecretStoreTest, HoldsTheNamesOfItsLinesAndRefusesAnOpenFile) {
    write("# comentario=nao\nrouter=S3nh@\nvazio=\nsem igual\n");
    for (const auto& [name, held] :
         {std::pair{"router", true}, std::pair{"vazio", true}, std::pair{"# comentario", false},
          std::pair{"sem igual", false}, std::pair{"outro", false}}) {
        EXPECT_EQ(store.holds(name, {}), held) << name;
    }
    write("router=S3nh@\n", 0644);
    EXPECT_THROW(store.holds("router", {}), SecretStoreError);
}

TEST_F(FileSecretStoreTest, RefusesAFileOthersMayReadOrWriteALinkAndAFolder) {
    for (const mode_t mode : {0644, 0640, 0604, 0620, 0602}) {
        write("router=x\n", mode);
        try {
            lookup("router");
            ADD_FAILURE() << "mode " << std::oct << mode;
        } catch (const SecretStoreError& e) {
            EXPECT_NE(std::string(e.what()).find("chmod 600"), std::string::npos) << e.what();
            EXPECT_EQ(std::string(e.what()).find("router=x"), std::string::npos);
        }
    }
    write("router=x\n", 0400);
    EXPECT_EQ(lookup("router"), "x");

    const std::string target = dir.write("elsewhere", "router=y\n");
    ::chmod(target.c_str(), 0600);
    ::unlink(dir.file("secrets").c_str());
    ASSERT_EQ(::symlink(target.c_str(), dir.file("secrets").c_str()), 0);
    EXPECT_THROW(lookup("router"), SecretStoreError);

    ::unlink(dir.file("secrets").c_str());
    ::mkdir(dir.file("secrets").c_str(), 0700);
    EXPECT_THROW(lookup("router"), SecretStoreError);
}

TEST_F(FileSecretStoreTest, AFifoIsRefusedAtOnceByLookupAndStore) {
    const test::HangGuard guard;
    ASSERT_TRUE(test::makeFifo(dir.file("secrets")));
    for (const auto& [name, action] :
         std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"lookup", [&] { lookup("router"); }},
             {"store", [&] { store.store("router", "x"); }}}) {
        SCOPED_TRACE(name);
        try {
            action();
            ADD_FAILURE() << "the FIFO was taken for a secrets file";
        } catch (const SecretStoreError& e) {
            EXPECT_EQ(std::string(e.what()), dir.file("secrets") + " is not a regular file");
        }
    }
}

TEST_F(FileSecretStoreTest, RefusesAFileTooLargeAndAValueTooLong) {
    write(std::string(FileSecretStore::kMaxFileBytes + 1, '#'));
    EXPECT_THROW(lookup("router"), SecretStoreError);
    write("router=" + std::string(kMaxSecretBytes + 1, 'x') + "\n");
    EXPECT_THROW(lookup("router"), SecretStoreError);
}

TEST_F(FileSecretStoreTest, StoreMakesAClosedFileInAClosedFolderAndKeepsTheOtherLines) {
    FileSecretStore nested(dir.file("config/vintalo/secrets"));
    nested.store("router", "primeiro");
    EXPECT_EQ(modeOf(dir.file("config/vintalo")), 0700u);
    EXPECT_EQ(modeOf(dir.file("config/vintalo/secrets")), 0600u);
    EXPECT_EQ(nested.lookup("router", {}), "primeiro");

    write("# as senhas do router\nrouter=velha\nwifi=abc\nrouter=outra\n");
    store.store("router", "n0va = s");
    store.store("novo", "1");
    EXPECT_EQ(readAll(dir.file("secrets")),
              "# as senhas do router\nrouter=n0va = s\nwifi=abc\nnovo=1\n");
    EXPECT_EQ(modeOf(dir.file("secrets")), 0600u);
}

// Programs that store at once (each reads the file and replaces it whole) keep each
// other's lines: without the folder's lock, the last replacement dropped the others'.
TEST_F(FileSecretStoreTest, StoresMadeAtOnceByManyWritersKeepEveryLine) {
    constexpr int kWriters = 6;
    constexpr int kEach = 15;
    std::vector<std::thread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([this, writer] {
            FileSecretStore own(dir.file("secrets"));
            for (int i = 0; i < kEach; ++i) {
                own.store("w" + std::to_string(writer) + "-" + std::to_string(i), "v");
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int i = 0; i < kEach; ++i) {
            EXPECT_EQ(lookup("w" + std::to_string(writer) + "-" + std::to_string(i)), "v")
                << writer << " " << i;
        }
    }
}

TEST_F(FileSecretStoreTest, StoreRefusesABadNameAValueOfSeveralLinesAndAnOpenFile) {
    EXPECT_THROW(store.store("a b", "x"), SecretStoreError);
    EXPECT_THROW(store.store("", "x"), SecretStoreError);
    EXPECT_THROW(store.store("a=b", "x"), SecretStoreError);
    EXPECT_THROW(store.store("router", "linha\noutra"), SecretStoreError);
    EXPECT_THROW(store.store("router", std::string("a\0b", 3)), SecretStoreError);
    EXPECT_THROW(store.store("router", std::string(kMaxSecretBytes + 1, 'x')), SecretStoreError);
    write("wifi=abc\n", 0644);
    EXPECT_THROW(store.store("router", "x"), SecretStoreError);
    EXPECT_EQ(readAll(dir.file("secrets")), "wifi=abc\n");
}

TEST(SecretName, LettersDigitsAndAFewMarks) {
    EXPECT_TRUE(isSecretName("router_senha-2.wan"));
    EXPECT_FALSE(isSecretName(""));
    EXPECT_FALSE(isSecretName("a:b"));
    EXPECT_FALSE(isSecretName("a b"));
    EXPECT_FALSE(isSecretName(std::string(129, 'a')));
    EXPECT_TRUE(isSecretName(std::string(128, 'a')));
}

}  // namespace
}  // namespace vintalo
