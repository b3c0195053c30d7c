// The URL launcher plugin over QDesktopServices: https pages go to the system's browser
// (anything else is refused); existing local files and folders open with the system's
// program for them.
#pragma once

#include "src/plataforma/url.hpp"

class LancadorUrlQt final : public plataforma::LancadorUrl {
public:
  QCoro::Task<bool> abrirNoNavegador(QUrl url) override;
  QCoro::Task<bool> abrirLocal(QString caminho) override;
};
