// The fair-play review tab: the occurrences the server raised, filtered by pending, justified or
// all, one card each, with the staff decisions (cheating or bug) and the unlock of a locked
// account.
#pragma once

#include "src/telas/admin/admin_comum.hpp"

#include <QMultiHash>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <array>
#include <cstddef>

class BotaoVorane;
class CarregaApi;
class Jogo;

namespace admin {

// The buttons a card offers, in order, as their text keys: "adm_jl_bug" (pending and
// "pode_desfazer" true), "adm_jl_trapaca" (pending), "adm_jl_destravar" ("situacao" not "ok" and
// a player id); none without `podeDecidir`. Decisions need a usable occurrence id, the unlock a
// usable player id (a non-empty text), since they become request-path segments.
QStringList botoesOcorrencia(bool podeDecidir, const Json& ocorrencia);
// The card's border: grey blue when decided, gold while "situacao" is "ok" (or missing), red otherwise.
QRgb bordaOcorrencia(const Json& ocorrencia);
// The lines of one card, top to bottom, before the buttons.
QStringList linhasOcorrencia(const Textos& tx, const Json& ocorrencia);
// The corrected fields a card lists, at most this many (the rest is dropped and logged).
inline constexpr std::size_t kMaxCamposOcorrencia = 64;

class JogoLimpo final : public QWidget {
  Q_OBJECT

public:
  JogoLimpo(Jogo& jogo, bool podeDecidir, Textos tx, QWidget* pai = nullptr);

  static constexpr std::array<const char*, 3> filtros{"pendentes", "justificadas", "todas"};
  const QString& filtro() const { return _filtro; }
  void escolherFiltro(const QString& filtro);
  CarregaApi* carregador() const { return _carregador; }

private:
  QWidget* construirLista(QWidget* contexto, const Json& doc);
  QWidget* cartao(const Textos& tx, const Json& ocorrencia);
  // Asks the reason, posts the body with "nota" to the path, reloads after success.
  QCoro::Task<> agir(QString chave, QString caminho, Json corpo);
  void montar();

  Jogo& _jogo;
  bool _podeDecidir;
  Textos _tx;
  QString _filtro = QStringLiteral("pendentes");
  QWidget* _abas = nullptr;
  CarregaApi* _carregador = nullptr;
  QSet<QString> _ocupados;  // cards with an action in flight, by occurrence id
  QMultiHash<QString, QPointer<BotaoVorane>> _botoes;  // the buttons of the cards on screen, by occurrence id
};

}  // namespace admin
