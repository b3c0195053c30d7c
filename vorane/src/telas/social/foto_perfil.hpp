// The profile photo control of the own profile header: the upload terms and the change link, the
// upload progress and the server's check, the remove link and the restricted-photo notice.
//
//   layout->addWidget(new FotoPerfil(jogo, [this] { rebuild(); }));
//
// Upload: the platform's image picker (at most 1024 × 1024 asked), a file of more than 4 MiB is
// refused before any request, then POST /perfil/foto streamed in 64 KiB chunks with the progress
// after each, and the app state reloaded. A refusal (422) shows the server's reason in the
// reader's language (else Portuguese). Removal: DELETE /perfil/foto. Guests are sent to link
// their account first (settings, account section).
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class Jogo;
class LinkVorane;
class QVBoxLayout;
class TextoVorane;

class FotoPerfil final : public QWidget {
  Q_OBJECT
public:
  static constexpr qint64 tamanhoMaximo = 4 * 1024 * 1024;
  static constexpr int ladoMaximo = 1024;

  FotoPerfil(Jogo& jogo, std::function<void()> mudou, QWidget* pai = nullptr);
  Jogo& jogo;

  // The upload flow (the change link) and the removal flow (the remove link).
  QCoro::Task<> _foto();
  QCoro::Task<> _remover();

  bool ocupado() const { return _ocupado; }
  double progresso() const { return _progresso; }
  // The progress line ("" when not busy).
  QString linhaProgresso() const;
  LinkVorane* trocar() const { return _trocar; }
  LinkVorane* remover() const { return _removerLink; }
  TextoVorane* aviso() const { return _aviso; }
  // Builds the column again from the app state (the profile screen calls it when the state changes).
  void atualizar();

signals:
  // Each progress report of an upload (bytes written ÷ total).
  void progressoMudou(double progresso);

private:
  void _montar();
  void _definirOcupado(bool ocupado);
  void _definirProgresso(double p);

  std::function<void()> _mudou;
  bool _ocupado = false;
  double _progresso = 0;
  QVBoxLayout* _layout;
  QPointer<LinkVorane> _trocar;
  QPointer<LinkVorane> _removerLink;
  QPointer<TextoVorane> _progressoTexto;
  QPointer<TextoVorane> _aviso;
};
