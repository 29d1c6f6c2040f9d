#include "script/script_summary.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vintalo {
namespace {

TEST(ScriptSummaryTest, NamesWhatTheScriptReachesWithoutItsSecrets) {
    const struct {
        const char* script;
        const char* targets;
    } cases[] = {
        {"Religar\nconectar 192.168.1.1\nesperar Login:\nenviar admin\n", "telnet 192.168.1.1"},
        {"CONECTAR router:2323\nconectar router:2323\n", "telnet router:2323"},
        {"conectar ssh://admin@192.168.1.1\nsshpass segredo\n", "ssh admin@192.168.1.1"},
        {"conectar ssh://admin@[fe80::1]:2222\n", "ssh admin@[fe80::1]:2222"},
        {"httpuser admin\nhttppass segredo\nhttpget http://admin:segredo@192.168.1.1/x?pw=1\n"
         "httppost reboot.cgi\n",
         "http 192.168.1.1"},
        {"httpget https://router.lan:8443/\nconectar 10.0.0.1\nexec logger x\n",
         "https router.lan:8443, telnet 10.0.0.1, \u2026"},
        {"exec /usr/bin/logger -p user.info reposta\n", "exec logger"},
        {"exec PASS=segredo tool\n", "exec"},
        {"executar v /usr/bin/openssl enc -pass pass:segredo\nexecutar w\n", "executar openssl"},
        {"executar v PASS=segredo tool\n", "executar"},
        {"conectar ssh://admin:segredo@host\n", "ssh ?"},
        {"conectar [::1\n", "telnet ?"},
        {"conectar serial:///dev/ttyUSB2?baud=9600\nenviar AT+CFUN=1,1\n", "serial /dev/ttyUSB2"},
        {"conectar SERIAL://ttyUSB2\n", "serial ?"},
        {"pausa 5\n um comentário\n", ""},
        {"", ""},
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const std::optional<std::string> targets = scriptTargets(dir.write("s.txt", c.script));
        ASSERT_TRUE(targets);
        EXPECT_EQ(*targets, c.targets);
        EXPECT_EQ(targets->find("segredo"), std::string::npos);
    }
    EXPECT_FALSE(scriptTargets(dir.file("missing.txt")));
}

}  // namespace
}  // namespace vintalo
