/*
 * Works out from a level, a list of milestones and a stored record whether an invitation is due,
 * and builds the sheet that makes it. The check changes nothing: registrarMostrado has to be
 * called for a reminder that was shown, or deveMostrar keeps answering as before. Both use the
 * same key and the JSON fields "marco" and "em", so a change of name or format belongs in both.
 * The sheet does not touch the store and only returns the player's choice.
 */
#include "src/conta_jogo/lembrete_vincular.hpp"

#include "src/conta_jogo/elementos_conta.hpp"
#include "src/conta_jogo/textos_conta.hpp"
#include "src/servicos/preferencias.hpp"
#include "ui/kit/fluxo.hpp"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

// The store is kept by reference and must outlive this object. The clock may be an empty function.
LembreteVincular::LembreteVincular(QString prefixo_, std::vector<int> marcos_, std::chrono::seconds intervalo_,
                                   std::function<qint64()> agoraMs, Preferencias& preferencias)
    : prefixo(std::move(prefixo_)), marcos(std::move(marcos_)), intervalo(intervalo_), _agoraMs(std::move(agoraMs)),
      _preferencias(preferencias) {}

// Without a clock function the system time is used. Both branches give local time, which is the
// form the record is written in.
QDateTime LembreteVincular::agora() const {
  return _agoraMs ? QDateTime::fromMSecsSinceEpoch(_agoraMs()).toLocalTime() : QDateTime::currentDateTime();
}

// Scans the whole list, so the milestones need no order: with 10, 30 and 20, level 25 gives 20 and
// level 5 gives none.
std::optional<int> LembreteVincular::marcoDe(int nivel) const {
  std::optional<int> r;
  for (int m : marcos)
    if (nivel >= m && (!r || m > *r)) r = m;
  return r;
}

QCoro::Task<bool> LembreteVincular::deveMostrar(int nivel) {
  if (mostrado) co_return false;
  const std::optional<int> marco = marcoDe(nivel);
  if (!marco) co_return false;
  Json registro = Json::object();
  try {
    if (const std::optional<QString> t = _preferencias.texto(chave())) {
      // Parsing with exceptions off turns broken JSON into a discarded value, which is not an
      // object, so the record stays empty as if nothing were stored.
      Json j = Json::parse(t->toStdString(), nullptr, false);
      if (j.is_object()) registro = std::move(j);
    }
  } catch (...) {
    // An unreadable store counts as an empty record.
  }
  // A stored milestone that is not a finite number in range counts as 0.
  int guardado = 0;
  if (const auto m = registro.find("marco"); m != registro.end() && m->is_number()) {
    const double d = m->get<double>();
    // The range is checked before the cast because converting a double that does not fit an int is
    // undefined. A stored 20.9 becomes 20 and 1e300 leaves 0.
    if (std::isfinite(d) && std::fabs(d) < static_cast<double>(std::numeric_limits<int>::max()))
      guardado = static_cast<int>(std::trunc(d));
  }
  // Time alone never brings the reminder back: with 20 stored and milestones 20 and 30, level 25
  // stops here, and only level 30 goes on to the interval check.
  if (guardado >= *marco) co_return false;
  if (const auto e = registro.find("em"); e != registro.end() && e->is_string()) {
    const QDateTime em = QDateTime::fromString(QString::fromStdString(e->get<std::string>()), Qt::ISODateWithMs);
    // With an interval of 3 days (259200000 ms), a reminder 2 days old (172800000 ms) still
    // blocks, and one exactly 3 days old does not. An unreadable date does not block.
    if (em.isValid() && em.msecsTo(agora()) < std::chrono::duration_cast<std::chrono::milliseconds>(intervalo).count())
      co_return false;
  }
  co_return true;
}

QCoro::Task<> LembreteVincular::registrarMostrado(int nivel) {
  // Set before the write, so the result of the write cannot affect this run.
  mostrado = true;
  // The old record is replaced, not merged. Below the first milestone it stores 0, the value
  // deveMostrar also assumes for a missing one, yet "em" still restarts the interval.
  const Json j = {{"marco", marcoDe(nivel).value_or(0)},
                  {"em", agora().toString(Qt::ISODateWithMs).toStdString()}};
  try {
    _preferencias.gravar(chave(), QString::fromStdString(j.dump()));
  } catch (...) {
    // A failed write is dropped: the run still counts the reminder as shown.
  }
  co_return;
}

namespace lembrete_vincular {

FolhaLembrete::FolhaLembrete(const ContaJogoEscopo::Ambiente& ambiente, const ResumoConta& resumo, std::vector<QString> provedores,
                             std::function<void(std::optional<QString>)> fechar, QWidget* pai)
    : MolduraFolha(ambiente, pai) {
  setObjectName(QStringLiteral("conta-folha-lembrete"));
  const TemaConta& t = ambiente.tema;
  QVBoxLayout* c = coluna();

  auto* cabeca = new QHBoxLayout;
  cabeca->setSpacing(12);
  cabeca->addWidget(new AvatarConta(resumo.fotoUrl, resumo.inicial.value_or(resumo.nome), resumo.cor), 0, Qt::AlignTop);
  auto* titulos = new QVBoxLayout;
  titulos->setSpacing(2);
  titulos->addWidget(new TextoVorane(tx(QStringLiteral("lembrete_titulo")), t.estilo(17, std::nullopt, 800)));
  QString quem = resumo.nome;
  if (resumo.nivel)
    quem += QStringLiteral(" · ") + tx(QStringLiteral("nivel"), {{QStringLiteral("nivel"), QString::number(*resumo.nivel)}});
  auto* linhaQuem = new TextoVorane(quem, t.estilo(12.5, t.suave, 600));
  linhaQuem->setObjectName(QStringLiteral("lembrete-quem"));
  // Keeps a long name from making the header taller.
  linhaQuem->definirMaxLinhas(1);
  titulos->addWidget(linhaQuem);
  cabeca->addLayout(titulos, 1);
  c->addLayout(cabeca);

  c->addWidget(new TextoVorane(tx(QStringLiteral("lembrete_txt")), t.estilo(13.5, t.texto, 500)));

  // The buttons in rows that wrap to the width, 8 apart.
  auto* botoes = new FluxoLinhas({.espaco = 8, .largura = 320});
  provedores.push_back(QStringLiteral("email"));
  for (const QString& id : provedores) {
    const QString rotulo = id == QLatin1String("email")
                               ? tx(QStringLiteral("email"))
                               : tx(QStringLiteral("salvar_com"), {{QStringLiteral("p"), nomeProvedor(id)}});
    botoes->adicionar(new BotaoProvedor({.metodo = id, .rotulo = rotulo, .aoTocar = [fechar, id] {
                                           if (fechar) fechar(id);
                                         }}));
  }
  c->addWidget(botoes);
  c->addWidget(new BotaoConta({.rotulo = tx(QStringLiteral("agora_nao")),
                               .aoTocar =
                                   [fechar] {
                                     // Closes with an answer that is itself none, unlike a
                                     // dismissal, which gives no answer at all.
                                     if (fechar) fechar(std::nullopt);
                                   },
                               .tipo = TipoBotaoConta::texto,
                               .chave = QStringLiteral("lembrete-agora-nao")}),
               0, Qt::AlignHCenter);
}

QCoro::Task<std::optional<QString>> mostrarLembreteVincular(QWidget* contexto, ResumoConta resumo, std::vector<QString> provedores) {
  using Resposta = std::optional<QString>;
  std::function<QWidget*(const ContaJogoEscopo::Ambiente&, std::function<void(Resposta)>)> construir =
      [resumo, provedores](const ContaJogoEscopo::Ambiente& a, std::function<void(Resposta)> fechar) -> QWidget* {
    return new FolhaLembrete(a, resumo, provedores, std::move(fechar));
  };
  const QString nome = QStringLiteral("conta:lembrete");
  std::optional<Resposta> r = co_await folhas_conta::abrirFolha<Resposta>(contexto, nome, 560, construir);
  // There are two levels of optional here: the outer is empty on dismissal, the inner on
  // "agora_nao". Both become none, so the caller sees one kind of refusal.
  Resposta escolha = r ? *r : std::nullopt;
  co_return escolha;
}

}  // namespace lembrete_vincular
