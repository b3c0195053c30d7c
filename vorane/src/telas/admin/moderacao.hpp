// The console's moderation tab, under two ids: "conduta" (the automatic conduct cases, the AFK
// and abandonment history) and "fotos" (the automatic photo review). It lists what the server
// returns for the filters, with its statistics, and lets staff with "conduta_reverter" or
// "fotos_reverter" reverse a decision, reverse an event, retract a social-chat message, or
// restore or remove a photo. Every action asks the reason (`motivoAdminFoto`) and reloads.
//
//   GET /admin/conduta/casos?jogador=&tipo=&desde=&ate=     (conduct)
//   GET /admin/fotos?jogador=&tipo=&desde=&ate=              (photos: the last three empty)
//   POST /admin/conduta/casos/<id>/reverter {motivo, ref}
//   POST /admin/fotos/reverter {motivo, nova, ref}
//   POST /admin/conduta/eventos/<id>/reverter {motivo}
//   POST /admin/chat-social/<id>/retirar {motivo}            (dropped if the session changed)
#pragma once

#include "base.hpp"
#include "src/telas/admin/admin_comum.hpp"
#include "ui/kit/componentes.hpp"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CampoVorane;
class CarregaApi;
class Jogo;

namespace moderacao {

// One action button of a record: its text key, style, and what it does.
struct Acao {
  enum class Tipo { reverter, retirarFala };
  QString chave;
  EstiloBotao estilo;
  Tipo tipo;
  std::optional<QString> nova;  // photo decisions: "aprovada" or "recusada"
  std::int64_t fala = 0;        // the social-chat message to retract
};

// The buttons a case (conduct) or photo record offers for `pode`, in order.
std::vector<Acao> acoesRegistro(const Json& registro, bool fotos, const Json& pode);
// Whether an event line offers its reverse button: "conduta_reverter", not yet "revertida" and
// a "delta" below 0.
bool eventoReversivel(const Json& evento, const Json& pode);
// "<name> · <state label>": the name else "player_id"; the state's "moderacao_estado_" text
// when the table has it, else the raw code.
QString tituloRegistro(const Json& registro, const Textos& tx);
// "motivo" in the language, else its "pt" text, else nothing.
QString motivoRegistro(const Json& registro, const Textos& tx);
// The penalty line of a case: the "conduta_pena_" text of "pena" ("null" when absent), and
// " · " with "ate" when present.
QString linhaPena(const Json& caso, const Textos& tx);
// "Pena atual: <label>": "ban" when "banido" is true, else "suspensao" with "suspenso_ate",
// else "silenciar" with "silenciado_ate", else "null".
QString penaAtual(const Json& situacao, const Textos& tx);
// One text per statistics row: the labels of the two values joined by " · " (an empty one
// left out), ": " and the count.
std::vector<QString> linhasEstatistica(const Json& estatistica, const Textos& tx);
// "<name> · <tipo> · <delta> · <pena> · <ate> · <created_at>".
QString linhaEvento(const Json& evento);

}  // namespace moderacao

class AdminModeracao205 final : public QWidget {
  Q_OBJECT
public:
  AdminModeracao205(Jogo& jogo, QString aba, Json pode, QWidget* pai = nullptr);
  ~AdminModeracao205() override;

  Jogo& jogo;
  const QString aba;
  const Json pode;

  bool modoFotos() const { return aba == QLatin1String("fotos"); }
  // "/admin/fotos" in photo mode, else "/admin/conduta/casos".
  QString _rota() const;
  // The GET path with the four filter parameters.
  QString caminhoConsulta() const;

  // For tests and pictures.
  CarregaApi* carregador() const { return _carregador; }
  CampoVorane* campoJogador() const { return _jogador; }
  CampoVorane* campoTipo() const { return _tipo; }
  CampoVorane* campoDesde() const { return _desde; }
  CampoVorane* campoAte() const { return _ate; }
  bool ocupado() const { return _ocupado; }

  // Reverses a case or a photo decision (`nova` only for photos).
  QCoro::Task<> _reverter(Json registro, std::optional<QString> nova);
  QCoro::Task<> _reverterEvento(Json evento);
  QCoro::Task<> _retirarFala(std::int64_t id);
  // Reloads with the current filters.
  void buscar();

private:
  QWidget* _construir(const Json& documento);
  QWidget* _painelRegistro(const Json& registro, const Textos& tx);
  QWidget* _linhaEvento(const Json& evento, const Textos& tx);
  // Posts one write after its reason and reloads; errors are shown and nothing is reloaded.
  QCoro::Task<> _escrever(QString caminho, Json corpo);

  CarregaApi* _carregador = nullptr;
  CampoVorane* _jogador = nullptr;
  CampoVorane* _tipo = nullptr;
  CampoVorane* _desde = nullptr;
  CampoVorane* _ate = nullptr;
  bool _ocupado = false;
};
