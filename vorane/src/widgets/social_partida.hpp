// What a player can do about the other players of a finished match: give an honour, report a
// player, and look at the detail of a past match. Each operation opens a kit panel over the
// caller's navigator and talks to the game API; toasts and error toasts are skipped once the
// calling screen is gone, but results are still returned.
//
//   const std::optional<int> slot = co_await social_partida::abrirHonra(this, jogo, id, humanos);
//   co_await social_partida::denunciarJogador(this, jogo, nome, id, std::nullopt, slot);  // from a match
//   co_await social_partida::denunciarJogador(this, jogo, nome, std::nullopt, jogadorId);  // public sheet
//   co_await social_partida::abrirDetalhePartida(this, jogo, id);
#pragma once

#include "base.hpp"
#include "ui/kit/glifos.hpp"
#include "ui/kit/tema.hpp"

#include <QColor>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <optional>
#include <vector>

class Jogo;
class Textos;
class TextoVorane;

namespace social_partida {

struct TipoHonra {
  const char* tipo;
  Gx glifo;
  QRgb cor;
  const char* chave;  // label key
};
// The honour kinds in the order the dialog shows them.
inline constexpr std::array<TipoHonra, 3> tiposHonra{{
    {"craque", Gx::estrela, tema::cores::ouro, "honra_craque"},
    {"parceiro", Gx::escudo, tema::cores::acento, "honra_parceiro"},
    {"gentil", Gx::coracao, tema::cores::rosa, "honra_gentil"},
}};

struct MotivoDenuncia {
  const char* motivo;
  const char* chave;   // label key
  bool soPartida;      // offered only when the report concerns a match
};
// The report reasons in the order the dialog shows them.
inline constexpr std::array<MotivoDenuncia, 8> motivosDenuncia{{
    {"abandono", "den_abandono", true},
    {"afk", "den_afk", true},
    {"antijogo", "den_antijogo", false},
    {"ofensa_chat", "den_ofensa_chat", true},
    {"nome", "den_nome", false},
    {"foto", "den_foto", false},
    {"trapaca", "den_trapaca", false},
    {"outro", "den_outro", false},
}};

// The honour dialog over the players given (maps with "slot", "nome", "heroi", "time"). With
// `jaDei` it only marks the player already honoured and sends nothing. Returns the honoured slot,
// or none when nothing was sent or the request failed with an `ApiErro` (shown as an error
// toast); any other failure propagates.
QCoro::Task<std::optional<int>> abrirHonra(QWidget* contexto, Jogo& jogo, QString partidaId, std::vector<Json> jogadores,
                                          std::optional<int> jaDei = std::nullopt);

// The report dialog for the player `nome`: eight reasons for a match, five without one. The body
// holds, in this order, "id" (when given), "partida" (when given), "slot" (when given), "motivo".
QCoro::Task<> denunciarJogador(QWidget* contexto, Jogo& jogo, QString nome, std::optional<QString> partidaId,
                               std::optional<QString> id = std::nullopt, std::optional<int> slot = std::nullopt);

// The detail panel of a past match ("/partidas/<id>/detalhe"); completes when it closes.
QCoro::Task<> abrirDetalhePartida(QWidget* contexto, Jogo& jogo, QString partidaId);

// One player's row of the detail panel: hero, name with the AI tag and MVP mark, K/D/A and gold,
// six item slots, damage, the honours mark and, when reporting is offered and the row is another
// human's, the report flag.
class LinhaPlacar : public QWidget {
  Q_OBJECT
public:
  LinhaPlacar(Json jogador, const Textos& tx, Jogo& jogo, QString partidaId, bool denunciar, QWidget* pai = nullptr);

  const Json& jogador() const { return _jogador; }
  bool propria() const { return _propria; }
  // The item slots, left to right: an icon for a known item, else an empty square.
  const std::vector<QWidget*>& slotsItens() const { return _slots; }
  QWidget* bandeira() const { return _bandeira; }
  QWidget* marcaHonras() const { return _honras; }
  // The texts as shown: the name line and the K/D/A · gold line.
  QString textoNome() const;
  QString textoLinha() const;

protected:
  void paintEvent(QPaintEvent*) override;

private:
  Json _jogador;
  Jogo& _jogo;
  QString _partidaId;
  bool _propria = false;
  std::vector<QWidget*> _slots;
  QWidget* _bandeira = nullptr;
  QWidget* _honras = nullptr;
  TextoVorane* _nome = nullptr;
  TextoVorane* _linha = nullptr;
};

}  // namespace social_partida
