/*
 * Builds the footer from a fixed brand table and per-language texts, and runs its two actions as
 * coroutines. The constructor creates one touch area per table entry, and abrirMarca later finds
 * the address in the same table by that entry's key. Presses cannot await, so they start the
 * action and let go of its task. Either action may finish after the footer is gone, so what is
 * needed during or after the wait is copied beforehand.
 */
#include "zorq_marcas/rodape_marcas.hpp"

#include "zorq_marcas/abrir_link.hpp"
#include "zorq_marcas/fileira.hpp"

#include "ui/kit/componentes.hpp"
#include "ui/kit/controles.hpp"
#include "ui/kit/icones.hpp"
#include "ui/kit/tema.hpp"

#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

namespace {

// Starts a task that nobody waits for. Dropping a QCoro task does not cancel it, so the wrapper
// runs on. The inner task is passed as a parameter, not captured, because the coroutine frame
// keeps parameters but not the lambda's captures. Exceptions end here, as there is no caller left
// to receive them.
template <typename T>
void semEsperar(QCoro::Task<T> tarefa) {
  [[maybe_unused]] auto t = [](QCoro::Task<T> t) -> QCoro::Task<> {
    try {
      co_await std::move(t);
    } catch (...) {
    }
  }(std::move(tarefa));
}

// The brands shown, in order. Placeholder entries: the deployment replaces keys, names,
// addresses and logo heights here (and ships the logo files under assets/zorq_marcas/).
constexpr std::array<RodapeMarcas::Marca, 8> kMarcas{{
    {"zorq", "Zorq", "https://zorq.example", 22},
    {"vorane", "Vorane", "https://vorane.zorq.example", 20},
    {"zelvancia", "Zelvância", "https://zelvancia.zorq.example", 18},
    {"orbel", "Orbel", "https://orbel.zorq.example", 24},
    {"kelmora", "Kelmora", "https://kelmora.zorq.example", 20},
    {"tavrel", "Tavrel", "https://tavrel.zorq.example", 16},
    {"acervo", "Acervo", "https://acervo.zorq.example", 18},
    {"cenario_vivo", "Cenário Vivo", "https://cenario.zorq.example", 14},
}};

// The official invite on the maker's community service (deployment content as well).
constexpr char kConvite[] = "https://kelmora.zorq.example/convite/zorq-oficial";

// Built on first use and kept for the program's life, so textos can return a reference.
const RodapeMarcas::Textos& textosPt() {
  static const RodapeMarcas::Textos t{QStringLiteral("Nosso ecossistema"), QStringLiteral("{marca} — site oficial"),
                                      QStringLiteral("Entrar no servidor oficial do Kelmora"),
                                      QStringLiteral("Não foi possível abrir o link."), QStringLiteral("Sobre")};
  return t;
}
const RodapeMarcas::Textos& textosEn() {
  static const RodapeMarcas::Textos t{QStringLiteral("Our ecosystem"), QStringLiteral("{marca} — official site"),
                                      QStringLiteral("Join the official Kelmora server"), QStringLiteral("Could not open the link."),
                                      QStringLiteral("About")};
  return t;
}
const RodapeMarcas::Textos& textosJa() {
  static const RodapeMarcas::Textos t{QStringLiteral("私たちのエコシステム"), QStringLiteral("{marca} 公式サイト"),
                                      QStringLiteral("Kelmoraの公式サーバーに参加"), QStringLiteral("リンクを開けませんでした。"),
                                      QStringLiteral("このアプリについて")};
  return t;
}

// A brand's logo scaled to fit its box, centred.
class LogoMarca final : public QWidget {
public:
  LogoMarca(QImage imagem, int altura) : _imagem(std::move(imagem)) {
    setFixedSize(RodapeMarcas::larguraLogo, altura);
    // Presses pass through to the touch area around the logo.
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 200 x 50 image in a 58 x 22 box scales by 0.29 to 58 x 14.5 and is drawn 3.75 from the
    // top. Small images are enlarged too.
    const QSizeF s = QSizeF(_imagem.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF alvo(QPointF((width() - s.width()) / 2, (height() - s.height()) / 2), s);
    p.drawImage(alvo, _imagem);
  }

private:
  QImage _imagem;
};

}  // namespace

const RodapeMarcas::Textos& RodapeMarcas::textos(const QString& lingua) {
  // "PT_br" is cut to "PT" and then lower-cased to "pt"; an empty code ends in English.
  QString base = lingua;
  const qsizetype corte = base.indexOf(QRegularExpression(QStringLiteral("[-_]")));
  if (corte >= 0) base.truncate(corte);
  base = base.toLower();
  if (base == QLatin1String("pt")) return textosPt();
  if (base == QLatin1String("ja")) return textosJa();
  return textosEn();
}

std::span<const RodapeMarcas::Marca> RodapeMarcas::marcas() { return kMarcas; }

QString RodapeMarcas::conviteComunidade() { return QString::fromLatin1(kConvite); }

QString RodapeMarcas::caminhoLogo(const QString& chave, const QColor& superficie) {
  // A lightness of exactly 0.5 counts as light. For "orbel" on a dark surface the path is
  // assets/zorq_marcas/orbel-branco.webp.
  const bool escura = superficie.lightnessF() < 0.5;
  return QStringLiteral("assets/zorq_marcas/") + chave + (escura ? QStringLiteral("-branco") : QStringLiteral("-cor")) +
         QStringLiteral(".webp");
}

RodapeMarcas::RodapeMarcas(QString lingua, Convite aoConvidar, QWidget* pai)
    : QWidget(pai), _lingua(std::move(lingua)), _aoConvidar(std::move(aoConvidar)) {
  setObjectName(QStringLiteral("rodape-marcas"));
  const Textos& tx = textos(_lingua);
  // paintEvent fills the background from the same theme entry, so the logo variant suits what it
  // sits on.
  const QColor superficie = QColor::fromRgba(tema::cores::superficie);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(14, 12, 14, 12);
  v->setSpacing(10);
  auto* titulo = new TextoVorane(tx.titulo, tema::tituloEstilo(14));
  titulo->setObjectName(QStringLiteral("rodape-titulo"));
  titulo->setAccessibleName(tx.titulo);
  titulo->setAccessibleDescription(QStringLiteral("heading"));
  titulo->definirAlinhamento(Qt::AlignHCenter);
  v->addWidget(titulo);

  auto* fileiraW = new QWidget;
  auto* fileira = new FileiraQuebravel(fileiraW, 4, 4, true);
  // The press handlers hold this instead of a bare pointer, so one that runs after the footer is
  // destroyed does nothing.
  const QPointer<RodapeMarcas> vivo(this);
  for (const Marca& m : kMarcas) {
    const QString chave = QString::fromLatin1(m.chave);
    const QString nome = QString::fromUtf8(m.nome);
    QImage imagem(tema::arquivoAsset(caminhoLogo(chave, superficie)));
    // A picture below 5 px is the bundle's empty stand-in: the name shows instead.
    QWidget* conteudo = nullptr;
    // A missing or unreadable file gives a null image and takes the name branch as well.
    if (!imagem.isNull() && imagem.width() >= 5 && imagem.height() >= 5) {
      conteudo = new LogoMarca(std::move(imagem), m.alturaLogo);
    } else {
      auto* texto = new TextoVorane(nome, tema::corpoEstilo(11, {.cor = tema::cor(tema::cores::textoApagado), .peso = 700}));
      texto->setObjectName(QStringLiteral("rodape-nome"));
      texto->definirAlinhamento(Qt::AlignCenter);
      texto->definirMaxLinhas(2);
      texto->setAttribute(Qt::WA_TransparentForMouseEvents);
      conteudo = texto;
    }
    const QString rotulo = QString(tx.site).replace(QStringLiteral("{marca}"), nome);
    auto* toque = new ToqueVorane(conteudo, {.aoTocar = [vivo, chave] {
                                               if (vivo) semEsperar(vivo->abrirMarca(chave));
                                             },
                                             .rotulo = rotulo,
                                             .dica = rotulo});
    toque->setObjectName(QStringLiteral("rodape-marca-") + chave);
    toque->setToolTip(rotulo);
    toque->setFixedSize(larguraToque, alturaToque);
    fileira->addWidget(toque);
  }
  v->addWidget(fileiraW);

  auto* dentro = new QWidget;
  auto* h = new QHBoxLayout(dentro);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(8);
  auto* icone = icones::iconeDe(Gx::chat, tema::cor(tema::cores::acento), 20);
  icone->setAttribute(Qt::WA_TransparentForMouseEvents);
  h->addWidget(icone);
  auto* entrar = new TextoVorane(tx.entrar, tema::corpoEstilo(13.5, {.cor = tema::cor(tema::cores::acento), .peso = 700}));
  entrar->setAttribute(Qt::WA_TransparentForMouseEvents);
  h->addWidget(entrar);
  auto* convite = new ToqueVorane(dentro, {.aoTocar = [vivo] {
                                             if (vivo) semEsperar(vivo->convidar());
                                           },
                                           .rotulo = tx.entrar});
  convite->setObjectName(QStringLiteral("rodape-convite-kelmora"));
  // The alignment keeps the row at its own width; without it the layout could stretch it across
  // the footer.
  v->addWidget(convite, 0, Qt::AlignHCenter);
}

// The key is taken by value because the coroutine can outlive the press that started it. The error
// text is copied before the wait, since _lingua may be gone afterwards, and the toast appears only
// if the footer still exists. A refusal and an exception end the same way.
QCoro::Task<> RodapeMarcas::abrirMarca(QString chave) {
  const QPointer<RodapeMarcas> vivo(this);
  const QString erro = textos(_lingua).erro;
  QString endereco;
  for (const Marca& m : kMarcas)
    if (chave == QLatin1String(m.chave)) endereco = QString::fromLatin1(m.endereco);
  bool aberto = false;
  const QUrl url(endereco);
  try {
    aberto = co_await abrirLinkRodape(url);
  } catch (...) {
    aberto = false;
  }
  if (!aberto && vivo) componentes::toast(vivo, erro, true);
}

QCoro::Task<> RodapeMarcas::convidar() {
  if (!_aoConvidar) co_return;
  // The copy keeps the callback and its captures alive in this frame while its task runs, even if
  // the footer is destroyed meanwhile.
  const Convite f = _aoConvidar;
  co_await f(conviteComunidade());
}

void RodapeMarcas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(tema::cor(tema::cores::borda), 1));
  p.setBrush(tema::cor(tema::cores::superficie));
  // Half a pixel inwards centres the 1 px border on pixels, so its straight edges are neither
  // clipped nor smeared over two rows.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}
