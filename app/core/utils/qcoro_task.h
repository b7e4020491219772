#pragma once

// The task type, for headers that moc reads: moc cannot parse the C++20 library headers QCoro
// pulls in, so it is kept from seeing them here, once.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
