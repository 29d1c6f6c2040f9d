// The engine's texts (English, as the log has them) reach the desktop in its language:
// every known text has both translations with the same parts, and what a run really shows
// in its boxes, error reports and notices reads in one language, Portuguese or English.
#include "gui/engine_wording.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <QRegularExpression>
#include <QTranslator>
#include <set>
#include <string>
#include <vector>

#include "gui/translation.h"
#include "process/script_location.h"
#include "script/local_commands.h"
#include "script/script_engine.h"
#include "script/script_file.h"
#include "ssh/ssh_error.h"
#include "support/fakes.h"
#include "support/loopback_peer.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

// Words that give the other language away; none is a word of the language it is kept out of.
const std::set<QString> kEnglishWords = {
    "the",   "of",      "and",    "with", "while",  "waiting", "cannot",     "could",
    "not",   "found",   "failed", "line", "file",   "is",      "was",        "by",
    "to",    "at",      "after",  "from", "in",     "refused", "connection", "nothing",
    "start", "connect", "server", "also", "looked", "there",   "aborted",    "port"};
const std::set<QString> kPortugueseWords = {
    "não",      "linha", "ligação", "falhou",   "sem",    "foi",       "ficheiro", "abortado",
    "esperava", "nada",  "com",     "uma",      "um",     "é",         "que",      "de",
    "em",       "para",  "por",     "possível", "também", "procurado", "recusada", "ao"};

// The words of `text` (letters only, lower case) that `words` holds, separated by blanks.
std::string wordsOf(const QString& text, const std::set<QString>& words) {
    QStringList found;
    for (const QString& word : text.toLower().split(
             QRegularExpression(QStringLiteral("[^\\p{L}]+")), Qt::SkipEmptyParts)) {
        if (words.count(word) != 0) {
            found << word;
        }
    }
    return found.join(QLatin1Char(' ')).toStdString();
}

// The parts a text names: "%1", "%2", ...
std::multiset<QString> partsOf(const QString& text) {
    std::multiset<QString> parts;
    QRegularExpressionMatchIterator each =
        QRegularExpression(QStringLiteral("%[1-9]")).globalMatch(text);
    while (each.hasNext()) {
        parts.insert(each.next().captured());
    }
    return parts;
}

QTranslator& loaded(QTranslator& translator, const char* file) {
    EXPECT_TRUE(translator.load(QString::fromLatin1(file))) << file;
    return translator;
}

TEST(EngineWordingTest, EveryKnownTextHasItsPortugueseAndItsEnglishWithTheSameParts) {
    QTranslator pt;
    QTranslator en;
    loaded(pt, ":/i18n/vintalo_pt.qm");
    loaded(en, ":/i18n/vintalo_en.qm");
    std::set<std::string> seen;
    for (const char* source : engineTexts()) {
        SCOPED_TRACE(source);
        EXPECT_TRUE(seen.insert(source).second) << "known twice";
        const QString english = QString::fromUtf8(source);
        // Two parts side by side could not be told apart in a text.
        EXPECT_FALSE(english.contains(QRegularExpression(QStringLiteral("%[1-9]%[1-9]"))));
        const QString portuguese = pt.translate(kEngineTextContext, source);
        ASSERT_FALSE(portuguese.isEmpty()) << "no Portuguese";
        EXPECT_EQ(partsOf(portuguese), partsOf(english));
        EXPECT_EQ(wordsOf(portuguese, kEnglishWords), "") << portuguese.toStdString();
        const QString translated = en.translate(kEngineTextContext, source);
        EXPECT_TRUE(translated.isEmpty() || translated == english) << translated.toStdString();
        EXPECT_EQ(wordsOf(english, kPortugueseWords), "");
    }
}

// The windows' language for the length of a test, then Portuguese again.
struct English {
    English() { installTranslation(QLocale(QLocale::English)); }
    ~English() { installTranslation(QLocale(QLocale::Portuguese, QLocale::Portugal)); }
};

class RunTexts : public ::testing::Test {
  protected:
    // Runs `script` as the desktop does and keeps every text it shows: boxes, error
    // reports and the text of its failure (the notice's body).
    void run(const std::string& script, int telnetPort) {
        dir.write("vintalo_router.txt", script);
        ScriptEngine engine(dir.file("vintalo_router.txt"),
                            {clock, pump, notifier, starter, telnetPort});
        try {
            engine.run("tray menu");
        } catch (const std::exception& e) {
            texts.push_back(e.what());
        }
        if (!engine.lastResult().errorText.empty()) {
            texts.push_back(engine.lastResult().errorText);
        }
    }

    // Each text in Portuguese holds no English word and, in English, no Portuguese word;
    // the paths of the test are left out, as their letters are anyone's.
    void expectOneLanguageEach() {
        ASSERT_FALSE(texts.empty());
        const auto shown = [this](const std::string& text) {
            return desktopWording(text).remove(QString::fromStdString(dir.path()));
        };
        for (const std::string& text : texts) {
            SCOPED_TRACE(text);
            const QString portuguese = shown(text);
            EXPECT_EQ(wordsOf(portuguese, kEnglishWords), "") << portuguese.toStdString();
            const English english;
            const QString inEnglish = shown(text);
            EXPECT_EQ(inEnglish,
                      QString::fromStdString(text).remove(QString::fromStdString(dir.path())));
            EXPECT_EQ(wordsOf(inEnglish, kPortugueseWords), "");
        }
    }

    test::TempDir dir;
    test::VirtualClock clock;
    test::FakePump pump;
    test::RecordingNotifier notifier;
    DetachedProcessStarter starter;
    std::vector<std::string> texts;
};

TEST_F(RunTexts, BoxesErrorsAndNoticesOfARunReadInTheDesktopsLanguage) {
    const test::LoopbackPeer closed(false);
    const test::LoopbackPeer silent;
    run("esperar Login:\n", closed.port());
    run("conectar 127.0.0.1\n", closed.port());
    run("conectar 127.0.0.1\nesperar Login:\n", silent.port());
    run("exec " + dir.file("no-such-program") + "\n", closed.port());
    run("httpget http://127.0.0.1:" + std::to_string(closed.port()) + "/\n", closed.port());
    run("capturar token (.*)\n", closed.port());
    run("capturar 9x (.*)\n", closed.port());
    run("calcular x md5(\"a\"\n", closed.port());
    run("httpheader Host: x\n", closed.port());
    texts.insert(texts.end(), notifier.scriptMessages.begin(), notifier.scriptMessages.end());
    texts.insert(texts.end(), notifier.errorReports.begin(), notifier.errorReports.end());

    // A script that is not there, with where else it is looked for.
    ScriptEngine missing(dir.file("nowhere.txt"), {clock, pump, notifier, starter, 23});
    notifier.scriptMessages.clear();
    for (const bool given : {false, true}) {
        missing.runner().setMissingScriptMessage(
            missingScriptMessage(dir.file("nowhere.txt"), given, dir.path()));
        missing.run("tray menu");
    }
    texts.insert(texts.end(), notifier.scriptMessages.begin(), notifier.scriptMessages.end());
    // A script in place that is no file, and an SSH host key that nothing vouches for.
    try {
        ScriptFile file(dir.path());
    } catch (const std::exception& e) {
        texts.push_back(e.what());
    }
    texts.push_back(SshHostKeyError(SshHostKeyError::Reason::Unknown, "192.0.2.1", 22, "SHA256:abc",
                                    "ssh-ed25519", dir.file("known_hosts"))
                        .what());
    expectOneLanguageEach();
}

TEST(EngineWordingTest, QuotedPartsStayAsTheyAreAndUnknownTextsAsWritten) {
    // The awaited text is the user's own, even where it reads like a known text.
    EXPECT_EQ(desktopWording("Timeout in the command \"esperar\" (line: 7), script aborted."),
              "Timeout no comando \"esperar\" (linha: 7), script abortado.");
    EXPECT_EQ(desktopWording("no open connection while waiting for \"Connection refused\" "
                             "(line: 2), script aborted."),
              "sem ligação aberta enquanto esperava \"Connection refused\" (linha: 2), script "
              "abortado.");
    EXPECT_EQ(desktopWording("connection to 10.0.0.1:23 failed: Cannot connect to 10.0.0.1 port "
                             "23: Connection refused"),
              "a ligação a 10.0.0.1:23 falhou: Não é possível ligar a 10.0.0.1 porta 23: Ligação "
              "recusada");
    // A text that only a part of a known text can be is no whole text.
    EXPECT_EQ(desktopWording("The SSH server 10.0.0.1 port 2222 showed no host key."),
              "O servidor SSH 10.0.0.1 porta 2222 não mostrou nenhuma chave de anfitrião.");
    EXPECT_EQ(desktopWording("from a port to a port"), "from a port to a port");
    // A part holding "%1" is not filled in again.
    EXPECT_EQ(desktopWording("GET failed: HTTP 404 %1"), "GET falhou: HTTP 404 %1");
    EXPECT_EQ(desktopWording("a device's own words"), "a device's own words");
    EXPECT_EQ(desktopWording(""), "");
}

}  // namespace
}  // namespace vintalo
