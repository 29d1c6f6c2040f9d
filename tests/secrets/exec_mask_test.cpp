#include "secrets/exec_mask.h"

#include <gtest/gtest.h>

namespace vintalo {
namespace {

TEST(ExecMaskTest, MasksSecretsInTheCommandLineOfExec) {
    const std::pair<const char*, const char*> cases[] = {
        {"logger Vintalo: ligacao reposta", "logger Vintalo: ligacao reposta"},
        {"tool --password=segredo --verbose", "tool --password=**** --verbose"},
        {"tool --password segredo --verbose", "tool --password **** --verbose"},
        {"tool --token=\"a b c\" x", "tool --token=**** x"},
        {"tool --api-key abc", "tool --api-key ****"},
        {"sshpass -p segredo ssh admin@10.0.0.1 reboot",
         "sshpass -p **** ssh admin@10.0.0.1 reboot"},
        {"sshpass -pXy12 ssh h", "sshpass -p**** ssh h"},
        {"mysql -u root -p segredo", "mysql -u root -p ****"},
        {"curl -u admin:segredo http://10.0.0.1/", "curl -u admin:**** http://10.0.0.1/"},
        {"curl --user admin:segredo x", "curl --user admin:**** x"},
        {"curl --user=admin:segredo x", "curl --user=admin:**** x"},
        {"curl -uadmin:segredo x", "curl -uadmin:**** x"},
        {"curl -u \"admin:um segredo\" x", "curl -u admin:**** x"},
        {"curl http://admin:segredo@10.0.0.1/", "curl http://admin:****@10.0.0.1/"},
        {"curl \"http://10.0.0.1/?pwd=segredo\"", "curl http://10.0.0.1/?pwd=****"},
        {"set-password --user admin:x", "set-password --user admin:****"},
        {"tool password --force", "tool password --force"},
        {"env WPA_PSK=segredo wpa_cli", "env WPA_PSK=**** wpa_cli"},
        {"nmcli dev wifi connect Casa password segredo",
         "nmcli dev wifi connect Casa password ****"},
        {"openssl enc -pass pass:segredo", "openssl enc -p**** ****"},
        {"tool -p", "tool -p"},
        // A quoted command line: the rest of the word after an assignment goes too.
        {"sh -c \"tool --password=segredo && logger ok\"", "sh -c tool --password=****"},
        {"sh -c \"tool -p segredo && logger ok\"", "sh -c tool -p **** && logger ok"},
        {"tool \"a=b --token=segredo\"", "tool a=b --token=****"},
        {"tool -u --password=segredo", "tool -u --password=****"},
        {"tool -u \"a --password=segredo b:c\"", "tool -u ****"},
        {"touch \"/tmp/a b\"", "touch \"/tmp/a b\""},
    };
    for (const auto& [line, masked] : cases) {
        EXPECT_EQ(maskExecSecrets(line), masked) << line;
    }
}

}  // namespace
}  // namespace vintalo
