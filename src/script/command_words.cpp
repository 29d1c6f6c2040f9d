/*
 * Splits a command line into words with Qt's QProcess::splitCommand, converting through the local
 * 8-bit encoding in both directions.
 */
#include "script/command_words.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace vintalo {

std::vector<std::string> commandWords(const std::string& commandLine) {
    std::vector<std::string> words;
    for (const QString& word : QProcess::splitCommand(QString::fromLocal8Bit(commandLine))) {
        words.push_back(word.toLocal8Bit().toStdString());
    }
    return words;
}

}  // namespace vintalo
