#include "gui/end_request.h"

#include <QCoreApplication>

namespace vintalo {

void EndRequest::request() {
    requested_ = true;
    QCoreApplication::quit();
}

}  // namespace vintalo
