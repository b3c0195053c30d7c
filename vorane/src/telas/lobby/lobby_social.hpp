// The desktop lobby's social column: profile header, mail / missions / chat, the next level's
// reward, the party entry, pending party invitations, the friends entry with the friends ordered
// by presence and, while queued, the queue status panel. Rebuilt on every lobby redraw.
#pragma once

#include "base.hpp"
#include "src/telas/lobby/lobby_camada.hpp"

#include <QColor>
#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <vector>

class Jogo;
class LobbyState;
class ComandoHome;
class TextoVorane;
class QVBoxLayout;
class QPainterPath;
class ToqueVorane;

// The card's background: a rectangle with two opposite corners cut by 8, a translucent navy
// fill, the accent over its left 35 %, a faint gold outline and an accent bar at the left.
class CartaoPintor final : public QWidget {
  Q_OBJECT
public:
  explicit CartaoPintor(QColor cor, QWidget* pai = nullptr);
  void definirCor(QColor cor);
  QColor cor() const { return _cor; }
  static QPainterPath contorno(const QSizeF& tamanho);
  int pinturas() const { return _pinturas; }

protected:
  void paintEvent(QPaintEvent*) override;

private:
  QColor _cor;
  int _pinturas = 0;
};

// The next level's reward: lumens and, every tenth level, prismas; absent with neither.
class RecompensaNivel final : public QWidget {
  Q_OBJECT
public:
  struct Valores {
    int nivel = 0;  // the next level
    int lumens = 0;
    int prismas = 0;
  };
  // The values for the app state now; none when the card is absent.
  static std::optional<Valores> valores(const Jogo& jogo);

  RecompensaNivel(Jogo& jogo, Valores valores, QWidget* pai = nullptr);
  Jogo& jogo;
  const Valores v;
  QString rotuloAcessivel() const;
  void tocar();
  CartaoPintor* pintor() const { return _fundo; }

protected:
  void resizeEvent(QResizeEvent*) override;

private:
  ToqueVorane* _toque = nullptr;
  CartaoPintor* _fundo = nullptr;
};

class SocialPc final : public QWidget {
  Q_OBJECT
public:
  explicit SocialPc(LobbyState& lobby, QWidget* pai = nullptr);
  LobbyState& lobby;

  // The queue status panel (null while not queued).
  QWidget* painelProcurando() const { return _painel; }
  // The friends in the order shown: ascending presence rank, equal ranks in the server's order.
  static std::vector<Json> ordenar(std::vector<Json> amigos);
  // The message shown instead of the friend rows (key), empty when rows are shown.
  QString chaveVazia() const { return _chaveVazia; }
  // Parts, for tests.
  ComandoHome* correio() const { return _correio; }
  ComandoHome* missoes() const { return _missoes; }
  RecompensaNivel* recompensa() const { return _recompensa; }
  const std::vector<ComandoHome*>& convites() const { return _convites; }
  const std::vector<QWidget*>& linhasAmigos() const { return _linhas; }

  // Builds the column again from the lobby state.
  void atualizar();

protected:
  void paintEvent(QPaintEvent*) override;

private:
  void construir();
  void atualizarAmigos();
  void construirConvites();

  QVBoxLayout* _layout;
  QWidget* _conteudo = nullptr;
  QWidget* _painel = nullptr;
  QVBoxLayout* _listaConvites = nullptr;
  ComandoHome* _correio = nullptr;
  ComandoHome* _missoes = nullptr;
  RecompensaNivel* _recompensa = nullptr;
  std::vector<ComandoHome*> _convites;
  std::vector<QWidget*> _linhas;
  QString _chaveVazia;
  QString _assinatura;
  TextoVorane* _vazio = nullptr;
  QVBoxLayout* _listaAmigos = nullptr;
  std::map<QString, std::pair<Json, QWidget*>> _cacheLinhas;  // id -> (friend map, row)
  lobby_detalhe::CamadaGuardada _fundo;
};
