// libssh's functions the program calls, forwarded to the library opened at the first one.

#include <libssh/callbacks.h>
#include <libssh/libssh.h>

#include "lazy/lazy_library.h"

namespace {
constexpr vintalo::LazyLibrary ssh("libssh.so.4");
}

VINTALO_FORWARD(ssh, ssh_session, ssh_new, (void), ())
VINTALO_FORWARD(ssh, void, ssh_free, (ssh_session session), (session))
VINTALO_FORWARD(ssh, int, ssh_options_set,
                (ssh_session session, enum ssh_options_e type, const void* value),
                (session, type, value))
VINTALO_FORWARD(ssh, int, ssh_set_callbacks, (ssh_session session, ssh_callbacks callbacks),
                (session, callbacks))
VINTALO_FORWARD(ssh, void, ssh_set_blocking, (ssh_session session, int blocking),
                (session, blocking))
VINTALO_FORWARD(ssh, int, ssh_blocking_flush, (ssh_session session, int timeout),
                (session, timeout))
VINTALO_FORWARD(ssh, int, ssh_connect, (ssh_session session), (session))
VINTALO_FORWARD(ssh, void, ssh_disconnect, (ssh_session session), (session))
VINTALO_FORWARD(ssh, int, ssh_get_poll_flags, (ssh_session session), (session))
VINTALO_FORWARD(ssh, const char*, ssh_get_error, (void* error), (error))

VINTALO_FORWARD(ssh, int, ssh_get_server_publickey, (ssh_session session, ssh_key* key),
                (session, key))
VINTALO_FORWARD(ssh, int, ssh_get_publickey_hash,
                (const ssh_key key, enum ssh_publickey_hash_type type, unsigned char** hash,
                 size_t* length),
                (key, type, hash, length))
VINTALO_FORWARD(ssh, char*, ssh_get_fingerprint_hash,
                (enum ssh_publickey_hash_type type, unsigned char* hash, size_t length),
                (type, hash, length))
VINTALO_FORWARD(ssh, void, ssh_clean_pubkey_hash, (unsigned char** hash), (hash))
VINTALO_FORWARD(ssh, void, ssh_string_free_char, (char* text), (text))
VINTALO_FORWARD(ssh, int, ssh_key_cmp,
                (const ssh_key first, const ssh_key second, enum ssh_keycmp_e what),
                (first, second, what))
VINTALO_FORWARD(ssh, void, ssh_key_free, (ssh_key key), (key))
VINTALO_FORWARD(ssh, enum ssh_keytypes_e, ssh_key_type, (const ssh_key key), (key))
VINTALO_FORWARD(ssh, enum ssh_keytypes_e, ssh_key_type_from_name, (const char* name), (name))
VINTALO_FORWARD(ssh, const char*, ssh_key_type_to_char, (enum ssh_keytypes_e type), (type))
VINTALO_FORWARD(ssh, int, ssh_pki_import_privkey_base64,
                (const char* key, const char* passphrase, ssh_auth_callback ask, void* askData,
                 ssh_key* result),
                (key, passphrase, ask, askData, result))
VINTALO_FORWARD(ssh, int, ssh_pki_import_pubkey_base64,
                (const char* key, enum ssh_keytypes_e type, ssh_key* result), (key, type, result))

VINTALO_FORWARD(ssh, int, ssh_userauth_list, (ssh_session session, const char* user),
                (session, user))
VINTALO_FORWARD(ssh, int, ssh_userauth_none, (ssh_session session, const char* user),
                (session, user))
VINTALO_FORWARD(ssh, int, ssh_userauth_agent, (ssh_session session, const char* user),
                (session, user))
VINTALO_FORWARD(ssh, int, ssh_userauth_password,
                (ssh_session session, const char* user, const char* password),
                (session, user, password))
VINTALO_FORWARD(ssh, int, ssh_userauth_publickey,
                (ssh_session session, const char* user, const ssh_key key), (session, user, key))
VINTALO_FORWARD(ssh, int, ssh_userauth_kbdint,
                (ssh_session session, const char* user, const char* methods),
                (session, user, methods))
VINTALO_FORWARD(ssh, int, ssh_userauth_kbdint_getnprompts, (ssh_session session), (session))
VINTALO_FORWARD(ssh, const char*, ssh_userauth_kbdint_getprompt,
                (ssh_session session, unsigned int index, char* echo), (session, index, echo))
VINTALO_FORWARD(ssh, int, ssh_userauth_kbdint_setanswer,
                (ssh_session session, unsigned int index, const char* answer),
                (session, index, answer))

VINTALO_FORWARD(ssh, ssh_channel, ssh_channel_new, (ssh_session session), (session))
VINTALO_FORWARD(ssh, void, ssh_channel_free, (ssh_channel channel), (channel))
VINTALO_FORWARD(ssh, int, ssh_channel_open_session, (ssh_channel channel), (channel))
VINTALO_FORWARD(ssh, int, ssh_channel_request_pty_size,
                (ssh_channel channel, const char* terminal, int columns, int rows),
                (channel, terminal, columns, rows))
VINTALO_FORWARD(ssh, int, ssh_channel_request_shell, (ssh_channel channel), (channel))
VINTALO_FORWARD(ssh, int, ssh_channel_poll, (ssh_channel channel, int standardError),
                (channel, standardError))
VINTALO_FORWARD(ssh, int, ssh_channel_read_nonblocking,
                (ssh_channel channel, void* into, uint32_t count, int standardError),
                (channel, into, count, standardError))
VINTALO_FORWARD(ssh, int, ssh_channel_write,
                (ssh_channel channel, const void* data, uint32_t length), (channel, data, length))
VINTALO_FORWARD(ssh, int, ssh_channel_is_eof, (ssh_channel channel), (channel))
VINTALO_FORWARD(ssh, int, ssh_channel_is_closed, (ssh_channel channel), (channel))
VINTALO_FORWARD(ssh, int, ssh_set_channel_callbacks,
                (ssh_channel channel, ssh_channel_callbacks callbacks), (channel, callbacks))
VINTALO_FORWARD(ssh, int, ssh_remove_channel_callbacks,
                (ssh_channel channel, ssh_channel_callbacks callbacks), (channel, callbacks))
