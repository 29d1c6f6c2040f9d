#include "http/certificate_facts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "http/http_error.h"
#include "support/test_certificate.h"

namespace vintalo {
namespace {

using ::testing::MatchesRegex;

TEST(CertificateFacts, PinNamesAndValidityOfACertificate) {
    const test::TestCertificate authority("Test Authority", nullptr, true);
    const test::TestCertificate certificate("router.lan", &authority);
    const CertificateFacts facts = certificateFacts(certificate.pem());
    EXPECT_EQ(facts.pin, certificate.pin());
    EXPECT_EQ(facts.subject, "CN = router.lan");
    EXPECT_EQ(facts.issuer, "CN = Test Authority");
    EXPECT_THAT(facts.validFrom, MatchesRegex("20[0-9-]{8} [0-9:]{8} UTC"));
    EXPECT_THAT(facts.validUntil, MatchesRegex("20[0-9-]{8} [0-9:]{8} UTC"));
    EXPECT_LT(facts.validFrom, facts.validUntil);
}

TEST(CertificateFacts, NamesFromThePeerAreOneLineOfPrintableAscii) {
    // Made by whoever runs the server, and shown in messages and logs.
    const struct {
        std::string commonName;
        std::string subject;
    } cases[] = {
        {"a\r\nCN = forged", "CN = a\\0D\\0ACN = forged"},
        {"caf\xE9\x1B[2J", "CN = caf\\C3\\A9\\1B[2J"},  // taken as Latin-1, shown as UTF-8
    };
    for (const auto& c : cases) {
        const std::string subject =
            certificateFacts(test::TestCertificate(c.commonName).pem()).subject;
        EXPECT_EQ(subject, c.subject);
        for (const char byte : subject) {
            EXPECT_TRUE(byte >= ' ' && byte <= '~') << subject;
        }
    }
}

TEST(CertificateFacts, WhatIsNoCertificateThrows) {
    for (const std::string text :
         {"", "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n"}) {
        EXPECT_THROW(certificateFacts(text), HttpError) << text;
    }
}

}  // namespace
}  // namespace vintalo
