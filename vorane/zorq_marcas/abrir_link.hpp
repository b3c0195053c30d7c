// The footer's plain link opener: hands an address to the URL launcher (external browser).
#pragma once

#include <QUrl>

#include <qcoro/qcorotask.h>

// The launcher's answer: false when there is no launcher, it refused the address or failed.
QCoro::Task<bool> abrirLinkRodape(QUrl uri);
