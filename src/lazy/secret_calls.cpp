// The Secret Service client's functions the program calls: libsecret's, and GIO's and
// GObject's beneath it (D-Bus calls, cancellation, references), forwarded to the libraries
// opened at the first one. GLib itself stays linked: Qt Core loads it anyway.

#include <gio/gio.h>
#include <libsecret/secret.h>

#include "lazy/lazy_library.h"

// GObject's header makes this name a macro that keeps the argument's type.
#undef g_object_ref

namespace {
constexpr vintalo::LazyLibrary secret("libsecret-1.so.0");
constexpr vintalo::LazyLibrary gio("libgio-2.0.so.0");
constexpr vintalo::LazyLibrary gobject("libgobject-2.0.so.0");
}  // namespace

VINTALO_FORWARD(secret, GType, secret_service_get_type, (void), ())
VINTALO_FORWARD(secret, void, secret_service_open,
                (GType type, const gchar* busName, SecretServiceFlags flags,
                 GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data),
                (type, busName, flags, cancellable, callback, data))
VINTALO_FORWARD(secret, SecretService*, secret_service_open_finish,
                (GAsyncResult * result, GError** error), (result, error))
VINTALO_FORWARD(secret, void, secret_service_search,
                (SecretService * service, const SecretSchema* schema, GHashTable* attributes,
                 SecretSearchFlags flags, GCancellable* cancellable, GAsyncReadyCallback callback,
                 gpointer data),
                (service, schema, attributes, flags, cancellable, callback, data))
VINTALO_FORWARD(secret, GList*, secret_service_search_finish,
                (SecretService * service, GAsyncResult* result, GError** error),
                (service, result, error))
VINTALO_FORWARD(secret, void, secret_collection_for_alias,
                (SecretService * service, const gchar* alias, SecretCollectionFlags flags,
                 GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data),
                (service, alias, flags, cancellable, callback, data))
VINTALO_FORWARD(secret, SecretCollection*, secret_collection_for_alias_finish,
                (GAsyncResult * result, GError** error), (result, error))
VINTALO_FORWARD(secret, gboolean, secret_collection_get_locked, (SecretCollection * collection),
                (collection))
VINTALO_FORWARD(secret, void, secret_item_create,
                (SecretCollection * collection, const SecretSchema* schema, GHashTable* attributes,
                 const gchar* label, SecretValue* value, SecretItemCreateFlags flags,
                 GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data),
                (collection, schema, attributes, label, value, flags, cancellable, callback, data))
VINTALO_FORWARD(secret, SecretItem*, secret_item_create_finish,
                (GAsyncResult * result, GError** error), (result, error))
VINTALO_FORWARD(secret, gboolean, secret_item_get_locked, (SecretItem * item), (item))
VINTALO_FORWARD(secret, SecretValue*, secret_item_get_secret, (SecretItem * item), (item))
VINTALO_FORWARD(secret, SecretValue*, secret_value_new,
                (const gchar* text, gssize length, const gchar* contentType),
                (text, length, contentType))
VINTALO_FORWARD(secret, const gchar*, secret_value_get, (SecretValue * value, gsize* length),
                (value, length))
VINTALO_FORWARD(secret, void, secret_value_unref, (gpointer value), (value))

VINTALO_FORWARD(gio, GType, g_async_result_get_type, (void), ())
VINTALO_FORWARD(gio, GQuark, g_io_error_quark, (void), ())
VINTALO_FORWARD(gio, GCancellable*, g_cancellable_new, (void), ())
VINTALO_FORWARD(gio, void, g_cancellable_cancel, (GCancellable * cancellable), (cancellable))
VINTALO_FORWARD(gio, void, g_bus_get,
                (GBusType type, GCancellable* cancellable, GAsyncReadyCallback callback,
                 gpointer data),
                (type, cancellable, callback, data))
VINTALO_FORWARD(gio, GDBusConnection*, g_bus_get_finish, (GAsyncResult * result, GError** error),
                (result, error))
VINTALO_FORWARD(gio, void, g_dbus_connection_set_exit_on_close,
                (GDBusConnection * connection, gboolean exitOnClose), (connection, exitOnClose))
VINTALO_FORWARD(gio, void, g_dbus_connection_call,
                (GDBusConnection * connection, const gchar* busName, const gchar* objectPath,
                 const gchar* interfaceName, const gchar* methodName, GVariant* parameters,
                 const GVariantType* replyType, GDBusCallFlags flags, gint timeoutMs,
                 GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data),
                (connection, busName, objectPath, interfaceName, methodName, parameters, replyType,
                 flags, timeoutMs, cancellable, callback, data))
VINTALO_FORWARD(gio, GVariant*, g_dbus_connection_call_finish,
                (GDBusConnection * connection, GAsyncResult* result, GError** error),
                (connection, result, error))

VINTALO_FORWARD(gobject, gpointer, g_object_ref, (gpointer object), (object))
VINTALO_FORWARD(gobject, void, g_object_unref, (gpointer object), (object))
VINTALO_FORWARD(gobject, GTypeInstance*, g_type_check_instance_cast,
                (GTypeInstance * instance, GType type), (instance, type))
