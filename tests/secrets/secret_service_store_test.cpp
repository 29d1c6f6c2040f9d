#include "secrets/secret_service_store.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

#include "secrets/user_secret_store.h"
#include "support/temp_dir.h"

// These tests need a session bus of their own: tests/secrets/secret_service_session.sh runs
// them under dbus-run-session, with gnome-keyring for SecretServiceStore and with no
// service at all for SilentSecretService, and sets the variable that lets them run. They
// never touch the keyring of the desktop the tests run on.

namespace vintalo {
namespace {

bool allowedBy(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && std::string(value) == "1";
}

TEST(SecretServiceStore, StoresAndLooksUpWithoutAPrompt) {
    if (!allowedBy("VINTALO_TEST_SECRET_SERVICE")) {
        GTEST_SKIP() << "needs a test session with gnome-keyring (secret_service_session.sh)";
    }
    ASSERT_TRUE(secretServiceRuns({}, 5000));
    SecretServiceStore store(5000);
    store.store("router_senha", "S3nh@ \"com\" \\barras");
    store.store("router_senha", "S3nh@ \"nova\"");  // replaces
    int waits = 0;
    EXPECT_EQ(store.lookup("router_senha", [&] { ++waits; }), "S3nh@ \"nova\"");
    EXPECT_EQ(store.lookup("outra", {}), std::nullopt);

    // The user's store asks the service first, then the file for what the service lacks.
    test::TempDir dir;
    FileSecretStore file(dir.file("secrets"));
    file.store("so_no_ficheiro", "f");
    file.store("router_senha", "do ficheiro");
    UserSecretStore user(dir.file("secrets"), 5000);
    EXPECT_EQ(user.lookup("router_senha", {}), "S3nh@ \"nova\"");
    EXPECT_EQ(user.description(), "the Secret Service");
    EXPECT_EQ(user.lookup("so_no_ficheiro", {}), "f");
    user.store("pelo_utilizador", "u");
    EXPECT_EQ(user.description(), "the Secret Service");
    EXPECT_EQ(store.lookup("pelo_utilizador", {}), "u");
    EXPECT_EQ(file.lookup("pelo_utilizador", {}), std::nullopt);

    // Whether a name is held, as --check asks it: the service, then the file; a miss in
    // both names both.
    EXPECT_EQ(store.holds("router_senha", {}), true);
    EXPECT_EQ(store.holds("outra", {}), false);
    EXPECT_EQ(user.holds("so_no_ficheiro", {}), true);
    EXPECT_EQ(user.holds("outra", {}), false);
    EXPECT_EQ(user.description(), "the Secret Service or " + dir.file("secrets"));
    EXPECT_EQ(user.lookup("outra", {}), std::nullopt);
    EXPECT_EQ(user.description(), "the Secret Service or " + dir.file("secrets"));
}

// Last of the suite: the keyring stays locked, and unlocking it would need a prompt.
TEST(SecretServiceStore, ALockedKeyringIsAnErrorNeverAPrompt) {
    if (!allowedBy("VINTALO_TEST_SECRET_SERVICE")) {
        GTEST_SKIP() << "needs a test session with gnome-keyring (secret_service_session.sh)";
    }
    SecretServiceStore store(5000);
    store.store("fechada", "x");
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    ASSERT_NE(bus, nullptr);
    GVariant* locked = g_dbus_connection_call_sync(
        bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
        "org.freedesktop.Secret.Service", "Lock",
        g_variant_new_parsed("([objectpath '/org/freedesktop/secrets/aliases/default'],)"), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    ASSERT_NE(locked, nullptr) << error->message;
    g_variant_unref(locked);
    g_object_unref(bus);

    const auto start = std::chrono::steady_clock::now();
    // That a name is held is told without unlocking: the secret is never loaded.
    EXPECT_EQ(store.holds("fechada", {}), true);
    EXPECT_EQ(store.holds("nenhuma", {}), false);
    try {
        store.lookup("fechada", {});
        ADD_FAILURE() << "a locked item was read";
    } catch (const SecretStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("locked"), std::string::npos) << e.what();
    }
    try {
        store.store("outra", "y");
        ADD_FAILURE() << "stored into a locked keyring";
    } catch (const SecretStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("locked"), std::string::npos) << e.what();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));

    // The user's store finds the name in the file instead, and else says why.
    test::TempDir dir;
    FileSecretStore(dir.file("secrets")).store("fechada", "do ficheiro");
    UserSecretStore user(dir.file("secrets"), 5000);
    EXPECT_EQ(user.lookup("fechada", {}), "do ficheiro");
    EXPECT_THROW(UserSecretStore(dir.file("none"), 5000).lookup("fechada", {}), SecretStoreError);
}

// Owns the Secret Service's name on a connection of its own and drops every call to it,
// so that no answer ever comes.
class SilentSecretService {
  public:
    SilentSecretService() {
        GError* error = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        connection_ = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        g_free(address);
        GVariant* owned = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "RequestName", g_variant_new("(su)", "org.freedesktop.secrets", 4u), nullptr,
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
        g_variant_unref(owned);
        g_dbus_connection_add_filter(connection_, &SilentSecretService::drop, nullptr, nullptr);
    }
    ~SilentSecretService() {
        g_dbus_connection_close_sync(connection_, nullptr, nullptr);
        g_object_unref(connection_);
    }

  private:
    static GDBusMessage* drop(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                              gpointer) {
        if (incoming &&
            g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
            g_object_unref(message);
            return nullptr;
        }
        return message;
    }

    GDBusConnection* connection_ = nullptr;
};

TEST(SilentSecretService, EveryCallGivesUpInTimeAndTheWaitStaysAlive) {
    if (!allowedBy("VINTALO_TEST_SILENT_SECRET_SERVICE")) {
        GTEST_SKIP() << "needs a test session without a keyring (secret_service_session.sh)";
    }
    // A GLib warning would mean a context left pushed or popped once too often.
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
    const SilentSecretService silent;
    ASSERT_TRUE(secretServiceRuns({}, 2000));
    SecretServiceStore store(500);
    int waits = 0;
    const auto start = std::chrono::steady_clock::now();
    try {
        store.lookup("router", [&] { ++waits; });
        ADD_FAILURE() << "a silent service answered";
    } catch (const SecretStoreError& e) {
        EXPECT_NE(std::string(e.what()).find("did not answer"), std::string::npos) << e.what();
    }
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(500));
    EXPECT_LT(took, std::chrono::milliseconds(2000));
    // About every 20 ms: the window would have stayed alive.
    EXPECT_GE(waits, 10);
    EXPECT_THROW(store.store("router", "x"), SecretStoreError);

    // A wait that the program cuts short (a signal, the end) leaves everything usable.
    struct Ending {};
    int pumps = 0;
    EXPECT_THROW(store.lookup("router",
                              [&] {
                                  if (++pumps == 3) {
                                      throw Ending{};
                                  }
                              }),
                 Ending);
    EXPECT_TRUE(secretServiceRuns({}, 2000));

    // The user's store falls back to the file, and the run goes on; of a name the file
    // lacks it cannot tell.
    test::TempDir dir;
    FileSecretStore(dir.file("secrets")).store("router", "do ficheiro");
    EXPECT_EQ(UserSecretStore(dir.file("secrets"), 500).lookup("router", {}), "do ficheiro");
    EXPECT_EQ(UserSecretStore(dir.file("secrets"), 500).holds("router", {}), true);
    EXPECT_EQ(UserSecretStore(dir.file("secrets"), 500).holds("outro", {}), std::nullopt);
}

}  // namespace
}  // namespace vintalo
