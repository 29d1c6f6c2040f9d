// The expressions of "calcular": the functions against published test vectors, what is
// wrong with an expression and where, the bounds of its size and time, and which results
// come from a secret.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "script/calculation_evaluator.h"
#include "script/calculation_reader.h"

namespace vintalo {
namespace {

// Values as a run would give them; "${pw}" is a secret, "${mega}" has 1 MiB.
std::optional<CalculatedValue> lookup(const std::string& name) {
    static const std::map<std::string, CalculatedValue> values{
        {"ch", {"1234567z", false}},
        {"pw",
         {"\xC3\xA4"
          "bc",
          true}},
        {"salt", {"8f7d91ab", false}},
        {"n", {"100", false}},
        {"big", {"10000001", false}},
        {"one", {"1", false}},
        {"most", {"10000000", false}},
    };
    if (name == "mega") {
        return CalculatedValue{std::string(1u << 20, 'm'), false};
    }
    const auto found = values.find(name);
    if (found == values.end()) {
        return std::nullopt;
    }
    return found->second;
}

CalculatedValue calculate(const std::string& expression) {
    return evaluateCalculation(readCalculation(expression), lookup);
}

TEST(Calculation, FunctionsGiveThePublishedTestVectors) {
    struct Case {
        const char* expression;
        const char* value;
    };
    const Case cases[] = {
        // RFC 1321, appendix A.5.
        {R"(hex(md5("")))", "d41d8cd98f00b204e9800998ecf8427e"},
        {R"(hex(md5("a")))", "0cc175b9c0f1b6a831c399e269772661"},
        {R"(hex(md5("abc")))", "900150983cd24fb0d6963f7d28e17f72"},
        {R"(hex(md5("message digest")))", "f96b697d7cb7938d525a2f31aaf161d0"},
        {R"(hex(md5("abcdefghijklmnopqrstuvwxyz")))", "c3fcd3d76192e4007dfb496cca67e13b"},
        {R"(hex(md5("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")))",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {R"(hex(md5("1234567890" + "1234567890" + "1234567890" + "1234567890" + )"
         R"("1234567890" + "1234567890" + "1234567890" + "1234567890")))",
         "57edf4a22be3c955ac49da2e2107b67a"},
        // FIPS 180 examples.
        {R"(hex(sha1("abc")))", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {R"(hex(sha256("abc")))",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {R"(hex(sha256("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")))",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {R"(hex(sha512("abc")))",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
        // RFC 4231, test cases 1 and 2.
        {R"(hex(hmac_sha256(unhex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"), "Hi There")))",
         "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {R"(hex(hmac_sha256("Jefe", "what do ya want for nothing?")))",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // RFC 7914, section 11: the first 32 bytes of its 64.
        {R"(hex(pbkdf2_sha256("passwd", "salt", 1)))",
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"},
        {R"(hex(pbkdf2_sha256("Password", "NaCl", 80000)))",
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"},
        // RFC 4648, section 10.
        {R"(base64("") + "," + base64("f") + "," + base64("fo") + "," + base64("foo"))",
         ",Zg==,Zm8=,Zm9v"},
        {R"(base64("foob") + "," + base64("fooba") + "," + base64("foobar"))",
         "Zm9vYg==,Zm9vYmE=,Zm9vYmFy"},
        {R"(unbase64("Zm9vYmE=") + unbase64("Zg") + unbase64("") + unbase64("Zm9vYmFy"))",
         "foobaffoobar"},
        // Case of ASCII letters only; hexadecimal digits read in either case.
        {"upper(\"aBc-\xC3\xA4\") + lower(\"XyZ\")", "ABC-\xC3\xA4xyz"},
        {R"(hex(unhex("DEADbeef00")))", "deadbeef00"},
        // UTF-16LE, a character past U+FFFF as two surrogates.
        {"hex(utf16le(\"\xC3\xA4"
         "b\xE2\x82\xAC\xF0\x9F\x98\x80\"))",
         "e4006200ac203dd800de"},
        // Joins, numbers, escapes, references in and out of quotes, any letter case.
        {R"("a\"b\\" + 12 + "-${ch}-" + ${ch} + "${" + "$x")", "a\"b\\12-1234567z-1234567z${$x"},
        {R"(  HEX( MD5 ( "abc" ) )  )", "900150983cd24fb0d6963f7d28e17f72"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const CalculatedValue value = calculate(c.expression);
        EXPECT_EQ(value.bytes, c.value);
        EXPECT_FALSE(value.secret);
    }
}

TEST(Calculation, TheChallengeResponseLoginsOfTheRouters) {
    // The MD5 login: the answer is the challenge, "-" and the MD5 of the UTF-16LE text
    // "challenge-password" (hashlib: md5("1234567z-äbc".encode("utf-16-le"))).
    const CalculatedValue md5 =
        calculate(R"(${ch} + "-" + hex(md5(utf16le(${ch} + "-" + ${pw}))))");
    EXPECT_EQ(md5.bytes, "1234567z-9e224a41eeefa284df7bb0f26c2913e2");
    EXPECT_TRUE(md5.secret);
    // The PBKDF2 login: two rounds, the second keyed by the first's bytes (hashlib:
    // pbkdf2_hmac("sha256", pbkdf2_hmac("sha256", b"1example!", 8f7d91ab, 100), a1b2c3d4, 20)).
    const CalculatedValue pbkdf2 = calculate(
        R"("a1b2c3d4$" + hex(pbkdf2_sha256(pbkdf2_sha256("1example!", unhex(${salt}), ${n}),)"
        R"( unhex("a1b2c3d4"), 20)))");
    EXPECT_EQ(pbkdf2.bytes,
              "a1b2c3d4$172959e5248e2750dfaae53b5a12a751a1af806389cec52c82ce7ee434386083");
    EXPECT_FALSE(pbkdf2.secret);
}

TEST(Calculation, AResultIsSecretWhenASecretWentIntoItAnywhere) {
    EXPECT_TRUE(calculate("${pw}").secret);
    EXPECT_TRUE(calculate(R"("x" + ${pw})").secret);
    EXPECT_TRUE(calculate(R"("${pw}")").secret);
    EXPECT_TRUE(calculate(R"(hex(hmac_sha256("k", lower(${pw}))))").secret);
    EXPECT_TRUE(calculate(R"(pbkdf2_sha256("p", "s", 1) + pbkdf2_sha256(${pw}, "s", 1))").secret);
    EXPECT_FALSE(calculate(R"("pw" + ${ch} + hex(md5("${" + "pw}")))").secret);
}

TEST(Calculation, ReadingTellsWhatIsWrongAndWhere) {
    struct Case {
        std::string expression;
        std::string problem;
        std::size_t position;
    };
    std::string deep = "\"x\"";
    for (int i = 0; i < 33; ++i) {
        deep = "hex(" + deep + ")";
    }
    const Case cases[] = {
        {"", "no expression", 0},
        {"   ", "no expression", 0},
        {R"(md5("abc))", "quoted text not closed", 5},
        {R"(hex("a\nb"))", "unknown escape in quoted text: only \\\" and \\\\", 7},
        {R"(hex("a\))", "unknown escape in quoted text: only \\\" and \\\\", 7},
        {R"(md4("x"))", "unknown function \"md4\"", 1},
        {R"(abc + "x")", "\"abc\" is no value: write text in double quotes", 1},
        {R"(md5 "x")", "md5 without \"(\" after it", 1},
        {R"(hex(md5("a", "b")))", "md5 takes 1 argument, not 2", 5},
        {R"(hmac_sha256("k"))", "hmac_sha256 takes 2 arguments, not 1", 1},
        {R"(x + md5())", "\"x\" is no value: write text in double quotes", 1},
        {R"("a" + md5())", "md5 takes 1 argument, not 0", 7},
        {R"(md5("a" "b"))", "found \"\"\" where \"+\", \",\" or \")\" should be", 9},
        {R"x(md5("a")")x", "found \"\"\" where \"+\" or the end of the expression should be", 9},
        {R"(md5("a")))", "found \")\" where \"+\" or the end of the expression should be", 9},
        {R"(md5("a")", "found the end of the expression where \"+\", \",\" or \")\" should be", 8},
        {R"("a" +)", "the expression ends where a value should be", 6},
        {R"("a" + + "b")",
         "found \"+\" where a value should be: quoted text, a number, "
         "${NAME} or a function call",
         7},
        {R"(md5(,"a"))",
         "found \",\" where a value should be: quoted text, a number, "
         "${NAME} or a function call",
         5},
        {"${ x}", "\"$\" without a reference: ${ then a NAME of letters, digits, _-.: and }", 1},
        {deep, "functions nested more than 32 deep", 1 + 4 * 32},
        {"\"" + std::string(64 << 10, 'a') + "\"", "the expression is longer than 64 KiB", 0},
        {R"(pbkdf2_sha256("p", "s", 10000001))",
         "pbkdf2_sha256: more than 10000000 iterations in all, the bound of a calculation's time",
         25},
        {R"(pbkdf2_sha256("p", "s", 99999999999999999999))",
         "pbkdf2_sha256: more than 10000000 iterations in all, the bound of a calculation's time",
         25},
        {R"(pbkdf2_sha256("p", "s", 6000000) + pbkdf2_sha256("p", "s", "4000001"))",
         "pbkdf2_sha256: more than 10000000 iterations in all, the bound of a calculation's time",
         60},
        {R"(pbkdf2_sha256("p", "s", 0))",
         "pbkdf2_sha256: the iterations are no whole number from 1 to 10000000", 25},
        {R"(pbkdf2_sha256("p", "s", "1e3"))",
         "pbkdf2_sha256: the iterations are no whole number from 1 to 10000000", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression.substr(0, 80));
        try {
            readCalculation(c.expression);
            ADD_FAILURE() << "read without an error";
        } catch (const CalculationError& e) {
            EXPECT_EQ(e.problem(), c.problem);
            EXPECT_EQ(e.position(), c.position);
            EXPECT_EQ(std::string(e.what()), c.position == 0 ? c.problem
                                                             : c.problem + " at character " +
                                                                   std::to_string(c.position) +
                                                                   " of the expression");
        }
    }
}

TEST(Calculation, ComputingTellsWhatIsWrongAndWhereWithoutAValue) {
    std::string tooLong = "\"ab\"";
    for (int i = 0; i < 20; ++i) {
        tooLong = "hex(" + tooLong + ")";
    }
    std::string mega = "\"ab\"";
    for (int i = 0; i < 19; ++i) {
        mega = "hex(" + mega + ")";
    }
    // Each term reads 1 MiB.
    std::string tooMuch = "md5(${mega})";
    for (int i = 0; i < 64; ++i) {
        tooMuch += " + md5(${mega})";
    }
    struct Case {
        std::string expression;
        std::string problem;
        std::size_t position;
    };
    const Case cases[] = {
        {R"("x" + ${nada})", "${nada} names no value", 7},
        {R"(md5("${nada}"))", "${nada} names no value", 6},
        {R"(hex(unhex(${ch})))", "unhex: a byte that is no hexadecimal digit (0-9, a-f, A-F)", 5},
        {R"(unhex("abc"))", "unhex: an odd number of hexadecimal digits", 1},
        {R"(unhex(${pw}))", "unhex: a byte that is no hexadecimal digit (0-9, a-f, A-F)", 1},
        {R"(unbase64("Zm9v!A=="))",
         "unbase64: no base64 text (A-Z, a-z, 0-9, + and /, then = to fill)", 1},
        {R"(unbase64("Zm9vY"))",
         "unbase64: no base64 text (A-Z, a-z, 0-9, + and /, then = to fill)", 1},
        {R"(unbase64("Zm=9"))", "unbase64: no base64 text (A-Z, a-z, 0-9, + and /, then = to fill)",
         1},
        {R"(utf16le(unhex("ff")))", "utf16le: the value is no UTF-8 text", 1},
        {R"(utf16le(unhex("eda080")))", "utf16le: the value is no UTF-8 text", 1},
        {R"(utf16le(unhex("c0af")))", "utf16le: the value is no UTF-8 text", 1},
        {R"(pbkdf2_sha256("p", "s", ${ch}))",
         "pbkdf2_sha256: the iterations are no whole number from 1 to 10000000", 1},
        // Checked before any iteration runs: the bound is that of the time.
        {R"(pbkdf2_sha256("p", "s", ${big}))",
         "pbkdf2_sha256: more than 10000000 iterations in all, the bound of a calculation's time",
         1},
        {R"("x" + pbkdf2_sha256("p", "s", ${one}) + pbkdf2_sha256("p", "s", ${most}))",
         "pbkdf2_sha256: more than 10000000 iterations in all, the bound of a calculation's time",
         41},
        {tooLong, "a value longer than 1 MiB", 1},
        {"\"x\" + " + mega + " + \"y\"", "a value longer than 1 MiB", 1},
        {tooMuch, "more than 64 MiB of values computed in all, the bound of a calculation's time",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression.substr(0, 80));
        const CalculationNode tree = readCalculation(c.expression);
        try {
            evaluateCalculation(tree, lookup);
            ADD_FAILURE() << "computed without an error";
        } catch (const CalculationError& e) {
            EXPECT_EQ(e.problem(), c.problem);
            if (c.position != 0) {
                EXPECT_EQ(e.position(), c.position);
            }
            EXPECT_EQ(std::string(e.what()).find("bc"), std::string::npos) << "a value shows";
        }
    }
}

TEST(Calculation, TheBoundsThemselvesAreAllowed) {
    std::string deep = "\"x\"";
    for (int i = 0; i < 32; ++i) {
        deep = "lower(" + deep + ")";
    }
    EXPECT_EQ(calculate(deep).bytes, "x");
    EXPECT_EQ(readCalculation("\"" + std::string((64 << 10) - 2, 'a') + "\"").text.size(),
              (64u << 10) - 2);
    std::string mega = "\"ab\"";
    for (int i = 0; i < 19; ++i) {
        mega = "hex(" + mega + ")";
    }
    EXPECT_EQ(calculate(mega).bytes.size(), 1u << 20);
    EXPECT_NO_THROW(readCalculation(R"(pbkdf2_sha256("p", "s", 000010000000))"));
}

}  // namespace
}  // namespace vintalo
