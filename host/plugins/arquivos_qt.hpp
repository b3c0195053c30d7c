// The file-open and image-picking plugin: Qt's file dialog over the host window, opened
// window-modal and awaited without a nested event loop.
#pragma once

#include "src/plataforma/arquivos.hpp"

#include <QPointer>
#include <QWidget>

class ArquivosQt final : public plataforma::Arquivos {
public:
  explicit ArquivosQt(QWidget* janela) : _janela(janela) {}

  QCoro::Task<std::optional<QString>> abrirArquivo(std::vector<plataforma::TiposArquivo> tipos) override;
  QCoro::Task<std::optional<QString>> escolherImagem(int larguraMaxima, int alturaMaxima) override;

  // The dialog's filter text: "Label (*.jpg *.png)" per group, ";;" between groups.
  static QString filtro(const std::vector<plataforma::TiposArquivo>& tipos);

private:
  QCoro::Task<std::optional<QString>> escolher(QString filtro);

  QPointer<QWidget> _janela;
};
