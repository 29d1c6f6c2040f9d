#include "secrets/secret_service_store.h"

#include <libsecret/secret.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <utility>

namespace vintalo {

namespace {

constexpr const char* kAttribute = "vintalo-secret";
constexpr const char* kSecretsBusName = "org.freedesktop.secrets";
// How long a call cancelled at its deadline may take to end before it is left behind.
constexpr int kCancelGraceMs = 250;
// The longest block between two runs of the waiting callback.
constexpr guint kTickMs = 20;

const SecretSchema* vintaloSchema() {
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "org.vintalo.Secret";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0].name = kAttribute;
        made.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
        return made;
    }();
    return &schema;
}

template <typename T>
struct GObjectUnref {
    void operator()(T* object) const {
        if (object != nullptr) {
            g_object_unref(object);
        }
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

struct GErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};

// What one asynchronous call hands back; the callback fills it in.
struct CallResult {
    GAsyncResult* result = nullptr;
    static void ready(GObject*, GAsyncResult* result, gpointer self) {
        static_cast<CallResult*>(self)->result = G_ASYNC_RESULT(g_object_ref(result));
    }
};

// Asynchronous calls on a main context of their own, waited for with a deadline. The
// context is the thread's default while a call runs (libsecret starts its further calls
// from within its callbacks there), and not while `whileWaiting` runs, which may pump the
// program's own event loop.
class BoundedCalls {
  public:
    BoundedCalls(int answerMs, std::function<void()> whileWaiting)
        : context_(g_main_context_new()),
          cancellable_(g_cancellable_new()),
          deadline_(std::chrono::steady_clock::now() + std::chrono::milliseconds(answerMs)),
          answerMs_(answerMs),
          whileWaiting_(std::move(whileWaiting)) {
        g_main_context_push_thread_default(context_);
    }
    ~BoundedCalls() {
        g_main_context_pop_thread_default(context_);
        g_object_unref(cancellable_);
        g_main_context_unref(context_);
    }
    BoundedCalls(const BoundedCalls&) = delete;
    BoundedCalls& operator=(const BoundedCalls&) = delete;

    GCancellable* cancellable() const { return cancellable_; }

    // Starts a call with `start(callback, data)` and gives back its result (a reference
    // the caller releases). Throws SecretStoreError when the deadline passes first.
    template <typename Start>
    GObjectPtr<GAsyncResult> await(Start start) {
        // On the heap: a call that outlives its wait is left this to write to, never the
        // stack. Its callback can only run while this context is iterated, which no one
        // does after this object.
        auto* call = new CallResult;
        start(&CallResult::ready, call);
        bool answered = false;
        try {
            answered = waitFor(*call, deadline_);
        } catch (...) {
            // The wait was cut short (the program is ending): `call` is left to the call.
            g_cancellable_cancel(cancellable_);
            throw;
        }
        if (!answered) {
            g_cancellable_cancel(cancellable_);
            if (!waitFor(*call, std::chrono::steady_clock::now() +
                                    std::chrono::milliseconds(kCancelGraceMs))) {
                throw timeOut();  // `call` is left to the abandoned call
            }
            g_object_unref(call->result);
            delete call;
            throw timeOut();
        }
        GObjectPtr<GAsyncResult> result(call->result);
        delete call;
        return result;
    }

  private:
    SecretStoreError timeOut() const {
        return SecretStoreError("the Secret Service did not answer within " +
                                (answerMs_ % 1000 == 0 ? std::to_string(answerMs_ / 1000) + " s"
                                                       : std::to_string(answerMs_) + " ms"));
    }

    bool waitFor(const CallResult& call, std::chrono::steady_clock::time_point deadline) {
        for (;;) {
            while (call.result == nullptr && g_main_context_iteration(context_, FALSE)) {
            }
            if (call.result != nullptr) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            if (whileWaiting_) {
                g_main_context_pop_thread_default(context_);
                // Back as the default even when the callback throws.
                struct Default {
                    GMainContext* context;
                    ~Default() { g_main_context_push_thread_default(context); }
                } again{context_};
                whileWaiting_();
            }
            // Blocks until an answer comes or the tick passes.
            GSource* tick = g_timeout_source_new(kTickMs);
            g_source_set_callback(
                tick, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
            g_source_attach(tick, context_);
            g_main_context_iteration(context_, TRUE);
            g_source_destroy(tick);
            g_source_unref(tick);
        }
    }

    GMainContext* context_;
    GCancellable* cancellable_;
    std::chrono::steady_clock::time_point deadline_;
    int answerMs_;
    std::function<void()> whileWaiting_;
};

// Throws the error of a finished call, when it failed.
void throwIfFailed(GError* error, const char* what) {
    if (error == nullptr) {
        return;
    }
    const std::unique_ptr<GError, GErrorFree> owned(error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        throw SecretStoreError(std::string("the Secret Service: ") + what + " cancelled");
    }
    throw SecretStoreError(std::string("the Secret Service: ") + what + ": " + error->message);
}

GObjectPtr<SecretService> openService(BoundedCalls& calls) {
    // Without a bus GLib would try to launch one (dbus-launch under X11): never.
    if (!sessionBusPresent()) {
        throw SecretStoreError("the Secret Service: no session bus is there");
    }
    const GObjectPtr<GAsyncResult> opened = calls.await([&](auto callback, gpointer data) {
        secret_service_open(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION,
                            calls.cancellable(), callback, data);
    });
    GError* error = nullptr;
    GObjectPtr<SecretService> service(secret_service_open_finish(opened.get(), &error));
    throwIfFailed(error, "cannot open a session");
    return service;
}

// The schema's one string attribute, as libsecret's attribute tables hold it (built here
// rather than by its variadic builder, which the library's first-call loading cannot pass on).
GHashTable* attributesFor(const std::string& name) {
    GHashTable* attributes = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    g_hash_table_insert(attributes, g_strdup(kAttribute), g_strdup(name.c_str()));
    return attributes;
}

struct HashTableUnref {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};

struct ItemListFree {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};

}  // namespace

bool sessionBusPresent() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && *address != '\0') {
        return true;
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat status {};
    return runtime != nullptr && *runtime == '/' &&
           ::stat((std::string(runtime) + "/bus").c_str(), &status) == 0 &&
           S_ISSOCK(status.st_mode);
}

bool secretServiceRuns(const std::function<void()>& whileWaiting, int answerMs) {
    if (!sessionBusPresent()) {
        return false;
    }
    try {
        BoundedCalls calls(answerMs, whileWaiting);
        const GObjectPtr<GAsyncResult> got = calls.await([&](auto callback, gpointer data) {
            g_bus_get(G_BUS_TYPE_SESSION, calls.cancellable(), callback, data);
        });
        GError* error = nullptr;
        GObjectPtr<GDBusConnection> bus(g_bus_get_finish(got.get(), &error));
        if (error != nullptr) {
            g_error_free(error);
            return false;
        }
        // The shared connection would otherwise end the program when the bus goes away.
        g_dbus_connection_set_exit_on_close(bus.get(), FALSE);
        const GObjectPtr<GAsyncResult> asked = calls.await([&](auto callback, gpointer data) {
            g_dbus_connection_call(
                bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "NameHasOwner", g_variant_new("(s)", kSecretsBusName), G_VARIANT_TYPE("(b)"),
                G_DBUS_CALL_FLAGS_NO_AUTO_START, answerMs, calls.cancellable(), callback, data);
        });
        GVariant* answer = g_dbus_connection_call_finish(bus.get(), asked.get(), &error);
        if (error != nullptr) {
            g_error_free(error);
            return false;
        }
        gboolean owned = FALSE;
        g_variant_get(answer, "(b)", &owned);
        g_variant_unref(answer);
        return owned != FALSE;
    } catch (const SecretStoreError&) {
        return false;
    }
}

std::optional<std::string> SecretServiceStore::lookup(const std::string& name,
                                                      const std::function<void()>& whileWaiting) {
    BoundedCalls calls(answerMs_, whileWaiting);
    const GObjectPtr<SecretService> service = openService(calls);
    const std::unique_ptr<GHashTable, HashTableUnref> attributes(attributesFor(name));
    // Without SECRET_SEARCH_UNLOCK: a locked item is found, but never unlocked (no prompt).
    const GObjectPtr<GAsyncResult> searched = calls.await([&](auto callback, gpointer data) {
        secret_service_search(service.get(), vintaloSchema(), attributes.get(),
                              SECRET_SEARCH_LOAD_SECRETS, calls.cancellable(), callback, data);
    });
    GError* error = nullptr;
    const std::unique_ptr<GList, ItemListFree> items(
        secret_service_search_finish(service.get(), searched.get(), &error));
    throwIfFailed(error, "cannot search");
    if (items == nullptr) {
        return std::nullopt;
    }
    auto* item = static_cast<SecretItem*>(items->data);
    SecretValue* value = secret_item_get_locked(item) ? nullptr : secret_item_get_secret(item);
    if (value == nullptr) {
        throw SecretStoreError("the Secret Service holds " + name +
                               " in a locked keyring: unlock it (log in to the desktop)");
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::string text(bytes, length);
    secret_value_unref(value);
    if (text.size() > kMaxSecretBytes) {
        throw SecretStoreError("the secret " + name + " is longer than 64 KiB");
    }
    return text;
}

std::optional<bool> SecretServiceStore::holds(const std::string& name,
                                              const std::function<void()>& whileWaiting) {
    BoundedCalls calls(answerMs_, whileWaiting);
    const GObjectPtr<SecretService> service = openService(calls);
    const std::unique_ptr<GHashTable, HashTableUnref> attributes(attributesFor(name));
    // Neither SECRET_SEARCH_LOAD_SECRETS nor SECRET_SEARCH_UNLOCK: the items' paths alone.
    const GObjectPtr<GAsyncResult> searched = calls.await([&](auto callback, gpointer data) {
        secret_service_search(service.get(), vintaloSchema(), attributes.get(), SECRET_SEARCH_NONE,
                              calls.cancellable(), callback, data);
    });
    GError* error = nullptr;
    const std::unique_ptr<GList, ItemListFree> items(
        secret_service_search_finish(service.get(), searched.get(), &error));
    throwIfFailed(error, "cannot search");
    return items != nullptr;
}

void SecretServiceStore::store(const std::string& name, const std::string& value) {
    if (!isSecretName(name)) {
        throw SecretStoreError("\"" + name +
                               "\" is no secret name: 1 to 128 letters, digits, _, - and .");
    }
    if (value.size() > kMaxSecretBytes) {
        throw SecretStoreError("a secret may have at most 64 KiB");
    }
    BoundedCalls calls(answerMs_, {});
    const GObjectPtr<SecretService> service = openService(calls);
    const GObjectPtr<GAsyncResult> found = calls.await([&](auto callback, gpointer data) {
        secret_collection_for_alias(service.get(), SECRET_COLLECTION_DEFAULT,
                                    SECRET_COLLECTION_NONE, calls.cancellable(), callback, data);
    });
    GError* error = nullptr;
    const GObjectPtr<SecretCollection> collection(
        secret_collection_for_alias_finish(found.get(), &error));
    throwIfFailed(error, "cannot find the default keyring");
    if (collection == nullptr) {
        throw SecretStoreError("the Secret Service has no default keyring to store into");
    }
    // Unlocking would ask the user in a window; the program never does.
    if (secret_collection_get_locked(collection.get())) {
        throw SecretStoreError("the default keyring of the Secret Service is locked: unlock it");
    }
    const std::unique_ptr<GHashTable, HashTableUnref> attributes(attributesFor(name));
    SecretValue* secret =
        secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain");
    const std::string label = "Vintalo: " + name;
    const GObjectPtr<GAsyncResult> created = [&] {
        struct ValueUnref {
            SecretValue* value;
            ~ValueUnref() { secret_value_unref(value); }
        } release{secret};
        return calls.await([&](auto callback, gpointer data) {
            secret_item_create(collection.get(), vintaloSchema(), attributes.get(), label.c_str(),
                               secret, SECRET_ITEM_CREATE_REPLACE, calls.cancellable(), callback,
                               data);
        });
    }();
    const GObjectPtr<SecretItem> item(secret_item_create_finish(created.get(), &error));
    throwIfFailed(error, "cannot store the secret");
}

}  // namespace vintalo
