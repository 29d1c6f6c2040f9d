#pragma once

// Apache's httpd with mod_auth_digest, started by a test on a loopback address of its own
// with a configuration written at start: every page asks for Digest authentication (MD5,
// qop auth, Apache's own nonces), /index.html says "hello" and /cgi-bin/echo answers
// "METHOD USER BODY". It needs root (httpd drops to www-data); tests skip without it.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/ssh_test_servers.h"
#include "support/temp_dir.h"

namespace vintalo::test {

inline constexpr const char* kApacheProgram = "/usr/sbin/apache2";
inline constexpr const char* kApacheModules = "/usr/lib/apache2/modules/";

// Why Apache cannot run here, or empty when it can.
inline std::string apacheUnavailable() {
    if (::geteuid() != 0) {
        return "the Apache tests need root (httpd starts as root and drops to www-data)";
    }
    return "";
}

class ApacheTestServer {
  public:
    static constexpr const char* kRealm = "vintalo@example.org";

    ApacheTestServer(const std::string& address, const std::string& user,
                     const std::string& password)
        : address_(address), port_(freePort(address)) {
        if (::access(kApacheProgram, X_OK) != 0) {
            throw std::runtime_error(std::string("missing ") + kApacheProgram +
                                     ": run scripts/setup");
        }
        // httpd's children run as www-data and read the files below.
        ::chmod(dir_.path().c_str(), 0755);
        ::mkdir(dir_.file("www").c_str(), 0755);
        ::mkdir(dir_.file("cgi").c_str(), 0755);
        dir_.write("www/index.html", "hello\n");
        const std::string echo =
            dir_.write("cgi/echo",
                       "#!/bin/sh\nprintf 'Content-Type: text/plain\\r\\n\\r\\n'\n"
                       "printf '%s %s ' \"$REQUEST_METHOD\" \"$REMOTE_USER\"\n"
                       "head -c \"${CONTENT_LENGTH:-0}\"\n");
        ::chmod(echo.c_str(), 0755);
        // The password file's line: user, realm and MD5 of "user:realm:password", made by
        // md5sum so that nothing of the client's own code takes part.
        const std::string ha1 =
            runCommand("printf %s " + shellQuoted(user + ":" + kRealm + ":" + password) +
                       " | md5sum | cut -d' ' -f1");
        dir_.write("digest.passwd", user + ":" + kRealm + ":" + ha1.substr(0, 32) + "\n");
        ::chmod(dir_.file("digest.passwd").c_str(), 0644);

        std::string modules;
        for (const char* module : {"mpm_prefork", "authn_core", "authn_file", "authz_core",
                                   "authz_user", "auth_digest", "alias", "cgi"}) {
            modules += "LoadModule " + std::string(module) + "_module " + kApacheModules + "mod_" +
                       module + ".so\n";
        }
        const std::string config = dir_.write(
            "httpd.conf", "ServerRoot " + dir_.path() + "\nListen " + address + ":" +
                              std::to_string(port_) + "\nServerName " + address + "\nPidFile " +
                              dir_.file("httpd.pid") + "\nErrorLog " + dir_.file("error.log") +
                              "\nLogLevel info auth_digest:debug\nUser www-data\nGroup www-data\n"
                              "Mutex file:" +
                              dir_.path() + " default\n" + modules + "DocumentRoot " +
                              dir_.file("www") + "\nScriptAlias /cgi-bin/ " + dir_.file("cgi/") +
                              "\n<Location />\n  AuthType Digest\n  AuthName \"" + kRealm +
                              "\"\n  AuthDigestProvider file\n  AuthUserFile " +
                              dir_.file("digest.passwd") + "\n  Require valid-user\n</Location>\n");
        process_ = std::make_unique<ChildProcess>(
            std::string("exec ") + kApacheProgram + " -f " + shellQuoted(config) + " -DFOREGROUND",
            dir_.file("out.log"));
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerStartMs);
        while (!acceptsConnections(address_, port_)) {
            if (std::chrono::steady_clock::now() >= deadline || !process_->running()) {
                throw std::runtime_error("Apache did not start:\n" +
                                         readFile(dir_.file("out.log")) +
                                         readFile(dir_.file("error.log")));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::string url(const std::string& path) const {
        return "http://" + address_ + ":" + std::to_string(port_) + path;
    }
    std::string errorLog() const { return readFile(dir_.file("error.log")); }

  private:
    TempDir dir_;
    std::string address_;
    std::uint16_t port_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace vintalo::test
