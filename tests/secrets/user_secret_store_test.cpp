#include "secrets/user_secret_store.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>

#include <cstdlib>

#include "support/temp_dir.h"

namespace vintalo {
namespace {

// The environment of a machine with no session bus: nothing may talk to D-Bus.
class NoSessionBus {
  public:
    explicit NoSessionBus(const std::string& runtime) {
        save("DBUS_SESSION_BUS_ADDRESS", address_);
        save("XDG_RUNTIME_DIR", runtime_);
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    ~NoSessionBus() {
        restore("DBUS_SESSION_BUS_ADDRESS", address_);
        restore("XDG_RUNTIME_DIR", runtime_);
    }

  private:
    static void save(const char* name, std::optional<std::string>& into) {
        if (const char* value = std::getenv(name)) {
            into = value;
        }
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    std::optional<std::string> address_;
    std::optional<std::string> runtime_;
};

TEST(UserSecretStore, WithoutASessionBusTheFileIsTheStore) {
    test::TempDir dir;
    const NoSessionBus noBus(dir.path());
    EXPECT_FALSE(sessionBusPresent());
    EXPECT_FALSE(secretServiceRuns({}, 1000));

    UserSecretStore store(dir.file("vintalo/secrets"), 1000);
    store.store("router", "S3nh@");
    EXPECT_EQ(store.description(), dir.file("vintalo/secrets"));
    EXPECT_EQ(store.lookup("router", {}), "S3nh@");
    EXPECT_EQ(store.lookup("other", {}), std::nullopt);
    EXPECT_EQ(store.description(), dir.file("vintalo/secrets"));
    EXPECT_EQ(store.holds("router", {}), true);
    EXPECT_EQ(store.holds("other", {}), false);

    // Never a bus of its own: the Secret Service store refuses rather than launch one.
    SecretServiceStore service(1000);
    EXPECT_THROW(service.lookup("router", {}), SecretStoreError);
}

TEST(UserSecretStore, ABusSocketInTheRuntimeFolderCountsAsASessionBusThatMayNotAnswer) {
#if defined(__SANITIZE_THREAD__) || defined(VINTALO_THREAD_SANITIZER)
    // GDBus talks on threads of GLib's own, whose locks ThreadSanitizer cannot see.
    GTEST_SKIP() << "GLib is not built for ThreadSanitizer";
#endif
    test::TempDir dir;
    const NoSessionBus noBus(dir.path());
    dir.write("bus", "");  // a file is no bus
    EXPECT_FALSE(sessionBusPresent());
    ::unlink(dir.file("bus").c_str());

    // A socket that no one listens on: there is a bus to ask, which refuses at once.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = dir.file("bus");
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_TRUE(sessionBusPresent());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(secretServiceRuns({}, 1000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));

    UserSecretStore store(dir.file("secrets"), 1000);
    store.store("router", "x");
    EXPECT_EQ(store.lookup("router", {}), "x");
    ::close(fd);
}

}  // namespace
}  // namespace vintalo
