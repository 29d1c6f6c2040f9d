#include "script/script_variables.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "http/form_encoding.h"
#include "secrets/file_secret_store.h"
#include "secrets/masked_values.h"
#include "support/recording_run_log.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

class ScriptVariablesTest : public ::testing::Test {
  protected:
    ScriptVariablesTest() { forgetMaskedValues(); }
    ~ScriptVariablesTest() override {
        forgetMaskedValues();
        ::unsetenv("VINTALO_TEST_USER");
        ::unsetenv("VINTALO_TEST_PASSWORD");
    }

    test::TempDir dir;
    test::RecordingRunLog log;
    ScriptVariables variables;
};

TEST_F(ScriptVariablesTest, CapturesAreKeptAndSecretNamedOnesMasked) {
    EXPECT_EQ(variables.value("session"), std::nullopt);
    variables.capture("resultado", "WAN ok");
    variables.capture("csrf_token", "t0k&n=/");
    EXPECT_EQ(variables.value("resultado"), "WAN ok");
    EXPECT_EQ(variables.value("csrf_token"), "t0k&n=/");
    EXPECT_TRUE(variables.captured("csrf_token"));
    variables.capture("resultado", "again");
    EXPECT_EQ(variables.value("resultado"), "again");
    // Every form a request carries the value in.
    EXPECT_EQ(maskKnownValues("WAN ok t0k&n=/ t0k%26n%3D%2F t0k%26n%3D%2F"),
              "WAN ok **** **** ****");
    EXPECT_NE(log.all().find("${session} names no value captured so far"), std::string::npos);
}

// Wherever a reference puts a masked value, in whatever form, the value is masked whole:
// no part of it is left to a mask that reads the text around it.
TEST_F(ScriptVariablesTest, AMaskedValueIsMaskedWholeInEveryFormAReferenceGivesIt) {
    variables.capture("senha", "Odd p@ss/w&rd=\"x\"");
    const ValueLookup lookup = variables.lookup();
    const struct {
        ArgumentSubstitution context;
        std::string written;
        std::string masked;
    } cases[] = {
        {ArgumentSubstitution::Url, "http://10.0.0.1:8080/${senha}/", "http://10.0.0.1:8080/****/"},
        {ArgumentSubstitution::Url, "${senha}", "****"},
        {ArgumentSubstitution::Url, "http://u:${senha}@h/", "http://u:****@h/"},
        {ArgumentSubstitution::Url, "http://h/?a=${senha}", "http://h/?a=****"},
        {ArgumentSubstitution::Plain, "a ${senha}", "a ****"},
        {ArgumentSubstitution::Command, "/x/${senha} \"${senha}\"", "/x/\"****\" \"****\""},
        {ArgumentSubstitution::Pattern, "n a${senha}", "n a****"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(maskKnownValues(substitute(c.written, c.context, lookup)), c.masked) << c.written;
    }
    EXPECT_EQ(maskKnownValues(substituteJson(R"({"a": "${senha}"})", lookup)), R"({"a": "****"})");
    const auto field = substituteFormField("a=${senha}", lookup);
    EXPECT_EQ(maskKnownValues("a=" + encodeFormValue(field.second)), "a=****");
}

TEST_F(ScriptVariablesTest, AValueLongerThan64KiBIsRefused) {
    variables.capture("big", std::string(ScriptVariables::kMaxValueBytes, 'x'));
    EXPECT_THROW(variables.capture("big", std::string(ScriptVariables::kMaxValueBytes + 1, 'x')),
                 VariableError);
    ::setenv("VINTALO_TEST_USER", std::string(ScriptVariables::kMaxValueBytes + 1, 'x').c_str(), 1);
    EXPECT_THROW(variables.value("env:VINTALO_TEST_USER"), VariableError);
}

TEST_F(ScriptVariablesTest, EnvironmentValuesAndTheirMasksByName) {
    ::setenv("VINTALO_TEST_USER", "admin-env", 1);
    ::setenv("VINTALO_TEST_PASSWORD", "S3nh@-env", 1);
    EXPECT_EQ(variables.value("env:VINTALO_TEST_USER"), "admin-env");
    EXPECT_EQ(variables.value("env:VINTALO_TEST_PASSWORD"), "S3nh@-env");
    EXPECT_THROW(variables.value("env:VINTALO_TEST_NONE"), VariableError);
    EXPECT_EQ(maskKnownValues("admin-env S3nh@-env"), "admin-env ****");
}

TEST_F(ScriptVariablesTest, SecretsComeFromTheStoreOnceARunAndAreMasked) {
    struct CountingStore final : SecretStore {
        explicit CountingStore(std::string path) : file(std::move(path)) {}
        std::string description() const override { return file.description(); }
        std::optional<std::string> lookup(const std::string& name,
                                          const std::function<void()>& waiting) override {
            ++lookups;
            return file.lookup(name, waiting);
        }
        void store(const std::string& name, const std::string& value) override {
            file.store(name, value);
        }
        FileSecretStore file;
        int lookups = 0;
    } store(dir.file("secrets"));
    store.store("router", "S3nh@ \"do\" router");

    EXPECT_THROW(variables.value("secret:router"), VariableError);  // no store yet
    variables.setSecretStore(&store, {});
    EXPECT_EQ(variables.value("secret:router"), "S3nh@ \"do\" router");
    EXPECT_EQ(variables.value("secret:router"), "S3nh@ \"do\" router");
    EXPECT_THROW(variables.value("secret:outro"), VariableError);
    EXPECT_THROW(variables.value("secret:no good"), VariableError);
    EXPECT_EQ(store.lookups, 2);
    EXPECT_EQ(maskKnownValues("pw=S3nh%40+%22do%22+router"), "pw=****");
    EXPECT_EQ(maskKnownValues(R"({"p":"S3nh@ \"do\" router"})"), R"({"p":"****"})");
    EXPECT_EQ(log.all().find("S3nh@"), std::string::npos);

    // A store that fails stops the run, naming the reference, never a value.
    ::chmod(dir.file("secrets").c_str(), 0644);
    ScriptVariables next;
    next.setSecretStore(&store, {});
    try {
        next.value("secret:router");
        ADD_FAILURE() << "an open file was read";
    } catch (const VariableError& e) {
        EXPECT_NE(std::string(e.what()).find("${secret:router}: "), std::string::npos);
    }
}

// A "${env:…}" or "${secret:…}" that names nothing was sent as its text (the literal
// "${secret:router_senha}" posted as the password): it stops the run instead, saying where
// the value was looked for.
TEST_F(ScriptVariablesTest, AnEnvironmentVariableOrSecretThatNamesNothingStopsTheRun) {
    FileSecretStore store(dir.file("config/vintalo/secrets"));
    store.store("router", "S3nh@");
    ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
    const std::string envFile = dir.file("config/vintalo/vintalo.env");
    const struct {
        const char* reference;
        const char* envFileText;  // none: no such file
        bool withStore;
        std::string says;
    } cases[] = {
        {"secret:router_senha", nullptr, true,
         "${secret:router_senha} names nothing: no secret router_senha in " +
             dir.file("config/vintalo/secrets") +
             " (store it with: vintalo_router --secret router_senha)"},
        {"secret:router", nullptr, false,
         "${secret:router} names nothing: there is no secret store to look in"},
        {"secret:a:b", nullptr, true,
         "${secret:a:b} names nothing: \"a:b\" is no secret name (1 to 128 letters, digits, "
         "_, - and .)"},
        {"env:VINTALO_TEST_USER", nullptr, true,
         "${env:VINTALO_TEST_USER} names nothing: VINTALO_TEST_USER is not set in the program's "
         "environment, nor in " +
             envFile + " (which the package's vintalo.service reads"},
        {"env:VINTALO_TEST_USER", "# VINTALO_TEST_USER=no\nVINTALO_TEST_USERX=no\n", true,
         "is not set in the program's environment, nor in " + envFile},
        {"env:VINTALO_TEST_USER", "VINTALO_SCHEDULE=03:00\n  VINTALO_TEST_USER = admin\n", true,
         "${env:VINTALO_TEST_USER} names nothing: VINTALO_TEST_USER is not set in the program's "
         "environment; " +
             envFile + " sets it, but only a systemd unit that names it in EnvironmentFile="},
        {"env:", nullptr, true, "${env:} names nothing: it names no environment variable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        std::filesystem::remove(envFile);
        if (c.envFileText != nullptr) {
            dir.write("config/vintalo/vintalo.env", c.envFileText);
        }
        ScriptVariables run;
        if (c.withStore) {
            run.setSecretStore(&store, {});
        }
        try {
            run.value(c.reference);
            ADD_FAILURE() << "a value was found";
        } catch (const VariableError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    // A capture still to come stays as written, as it always has.
    ScriptVariables run;
    EXPECT_EQ(run.value("ainda_nao"), std::nullopt);
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST(CaptureName, ALetterOrUnderscoreThenLettersDigitsAndUnderscores) {
    for (const char* name : {"a", "_x", "csrf_token", "T0k3n",
                             "x123456789012345678901234567890123456789012345678901234567890123"}) {
        EXPECT_TRUE(isCaptureName(name)) << name;
    }
    for (const char* name : {"", "1a", "a-b", "env:x", "a b", "é",
                             "x1234567890123456789012345678901234567890123456789012345678901234"}) {
        EXPECT_FALSE(isCaptureName(name)) << name;
    }
}

}  // namespace
}  // namespace vintalo
