#include <QApplication>
#include <iostream>
#include <string>
#include <vector>

#include "common/clock.h"
#include "gui/application.h"
#include "gui/message_boxes.h"
#include "http/server_key.h"
#include "script/local_commands.h"
#include "script/qt_message_pump.h"

int main(int argc, char** argv) {
    // Needs neither a display nor a script.
    if (argc > 1 && std::string(argv[1]) == "--pin") {
        if (argc != 3) {
            std::cerr << "usage: vintalo_router --pin https://HOST[:PORT]/\n";
            return 64;
        }
        return vintalo::printServerKey(argv[2], std::cout, std::cerr);
    }

    // Taken before Qt reads the command line, which would eat options such as "-style".
    std::vector<std::string> args;
    if (argc > 1) {
        args.emplace_back(argv[1]);
    }

    QApplication app(argc, argv);

    vintalo::SystemClock clock;
    vintalo::QtMessagePump pump;
    vintalo::MessageBoxes messageBoxes;
    vintalo::DetachedProcessStarter processStarter;
    vintalo::Application vintalo(
        {clock, pump, messageBoxes, processStarter, [] { QApplication::beep(); },
         QCoreApplication::applicationDirPath().toLocal8Bit().toStdString(), 23,
         vintalo::systemTimeFormat()});
    vintalo.startUp(args);
    return vintalo.exec();
}
