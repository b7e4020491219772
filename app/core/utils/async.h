#pragma once

#include <QCoro/QCoroTask>

namespace zorbel {

// Starts a task without waiting for it. An exception that escapes it is reported on the
// console with `what`, never dropped silently.
void startDetached(QCoro::Task<> task, const char* what);

}  // namespace zorbel
