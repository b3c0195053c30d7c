// The lobby's chat button: a 44 × 44 tap target with the chat glyph and the unread badge. It owns
// the game's chat source, refreshes the unread counters every 20 s while it is shown, nothing
// else is running, the panel is closed, the app is in the foreground and its route is on top,
// and opens the chat panel with everything the panel needs.
//
//   auto* chat = new EntradaChatSocial(jogo);          // the lobby's social column places it
//
// A guest (or a minor without a guardian's permission) gets a banner and no request. When the
// panel closes, the read marks go to the server.
#pragma once

#include "src/chat_social/fonte_chat_vorane.hpp"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <vector>

class Jogo;
class Rota;
class Selo;
class ToqueVorane;

class EntradaChatSocial final : public QWidget {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds intervalo{20000};

  explicit EntradaChatSocial(Jogo& jogo, QWidget* pai = nullptr);
  ~EntradaChatSocial() override;

  Jogo& jogo;
  // ---- State (read by tests) ----
  std::shared_ptr<FonteChatVorane> fonte;  // made on first use; shared with an open panel
  QTimer relogio;
  bool atualizando = false;
  bool abrindo = false;
  bool ativo = true;

  FonteChatVorane& _fonte();
  // One guarded refresh of the unread counters.
  QCoro::Task<> _atualizar();
  // The tap: opens the panel.
  QCoro::Task<> abrir();
  // The channel list as tabs: "nome" when text, else the app's text of "chat_<id>".
  std::vector<CanalRef> _abas();

  ToqueVorane* toque() const { return _toque; }
  Selo* selo() const { return _selo; }
  Rota* rotaPainel() const { return _rotaPainel.data(); }
  // Redraws the badge from the counters.
  void _reconstruir();

  QSize sizeHint() const override { return {44, 44}; }

protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

private:
  void _iniciar();
  bool _podeAtualizar() const;

  bool _iniciado = false;
  ToqueVorane* _toque = nullptr;
  Selo* _selo = nullptr;
  QPointer<Rota> _rotaPainel;
};
