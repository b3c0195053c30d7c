/*
 * Offers the player a button that opens the game's store page, and reports the tap to the server
 * afterwards. `BotaoAvaliarJogo` takes its words from `TextosAvaliacaoLoja` and starts
 * `abrirFichaParaAvaliar`, which hands copies of its fields to `abrirEReportar`. Failures on that
 * path are swallowed, so neither a store page that does not open nor a lost report reaches the
 * player.
 */
#include "src/servicos/avaliacao_loja.hpp"

#include <QRegularExpression>
#include <QVBoxLayout>

#include <array>

namespace {

// (Built outside the coroutines: g++ 12 mishandles list-initialised JSON temporaries in them.)
Json corpoToque(CanalLoja canal, const std::optional<QString>& appVersao) {
  Json corpo = Json::object();
  corpo["plataforma"] = canal == CanalLoja::appStore ? "ios" : "android";
  // The key is left out when no version is known; the constructor has already turned an empty text
  // into none.
  if (appVersao) corpo["appVersao"] = appVersao->toStdString();
  return corpo;
}

// Runs after the prompt's own fields were copied: the prompt may be gone when the store page
// closes.
QCoro::Task<> abrirEReportar(CanalLoja canal, ApiAvaliacaoLoja api, std::optional<QString> appVersao) {
  // The hook is copied before the wait, so replacing the static one while the store page opens
  // does not affect this call.
  const AvaliacaoLoja::AbrirNaLoja abrir = AvaliacaoLoja::abrirNaLoja;
  if (!abrir) co_return;
  bool aberta = true;
  try {
    co_await abrir(canal);
  } catch (...) {
    aberta = false;
  }
  // The tap is reported after the hook has returned without throwing; if opening failed, or there
  // is no `api`, nothing is sent.
  if (!aberta || !api) co_return;
  const Json corpo = corpoToque(canal, appVersao);
  try {
    const QString caminho = QStringLiteral("/avaliacao-loja/tocou-avaliar");
    // An error here is dropped because the store page has already been opened and the report
    // changes nothing for the player.
    co_await api(caminho, corpo);
  } catch (...) {
  }
}

// The texts by key: pt, en, ja, es.
struct LinhaTexto {
  std::string_view chave;
  std::array<std::string_view, 4> textos;
};

// These positions must match the order of the texts in each row of the table; swapping two would
// show the wrong language without any error.
constexpr int colunaPt = 0;
constexpr int colunaEn = 1;
constexpr int colunaJa = 2;
constexpr int colunaEs = 3;

constexpr std::array<LinhaTexto, 7> tabelaAvaliacao{{
    {"botao", {"Avaliar o jogo", "Rate the game", "ゲームを評価する", "Valorar el juego"}},
    {"sub_play",
     {"Abre a página do jogo na Google Play", "Opens the game page on Google Play",
      "Google Play のゲームページを開きます", "Abre la página del juego en Google Play"}},
    {"sub_ios",
     {"Abre a página do jogo na App Store", "Opens the game page on the App Store",
      "App Store のゲームページを開きます", "Abre la página del juego en la App Store"}},
    {"painel", {"Avaliação na loja", "Store rating", "ストア評価", "Valoración en la tienda"}},
    {"pedido", {"Vezes pedido", "Times requested", "リクエスト回数", "Veces solicitado"}},
    {"tocou", {"Tocaram em avaliar", "Tapped rate", "評価ボタンのタップ", "Tocaron valorar"}},
    {"aviso",
     {"A loja não informa se a janela apareceu nem se a pessoa avaliou.",
      "The store does not tell if the prompt appeared or if the person rated.",
      "ストアは表示の有無や評価したかどうかを通知しません。",
      "La tienda no informa si apareció la ventana ni si la persona valoró."}},
}};

QString deUtf8(std::string_view s) {
  // The size is passed explicitly because a string_view need not end in a null character.
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

// AvaliacaoLoja

AvaliacaoLoja::AvaliacaoLoja(CanalLoja canal_, ApiAvaliacaoLoja api_, std::optional<QString> appVersao_)
    : canal(canal_), api(std::move(api_)), appVersao(appVersao_ && !appVersao_->isEmpty() ? appVersao_ : std::nullopt) {}

QCoro::Task<> AvaliacaoLoja::iniciar() {
  // Only the store editions ask for ratings.
  if (!canalDeLoja(canal)) co_return;
  // Stays false on the site channel, which makes `encerrar` do nothing there.
  _iniciada = true;
}

QCoro::Task<> AvaliacaoLoja::encerrar() {
  if (!_iniciada) co_return;
  _iniciada = false;
}

QCoro::Task<> AvaliacaoLoja::momentoBom(QString) {
  if (!canalDeLoja(canal)) co_return;
}

std::optional<QString> AvaliacaoLoja::plataforma() const {
  switch (canal) {
    case CanalLoja::googlePlay: return QStringLiteral("android");
    case CanalLoja::appStore: return QStringLiteral("ios");
    case CanalLoja::site: break;
  }
  return std::nullopt;
}

void AvaliacaoLoja::saiuDaPartida() {
  // Stops at 0, so an extra exit does not push the count below zero and swallow the next match.
  if (partidasAbertas > 0) --partidasAbertas;
}

QCoro::Task<> AvaliacaoLoja::abrirFichaParaAvaliar() {
  if (!temBotao()) co_return;
  co_await abrirEReportar(canal, api, appVersao);
}

// TextosAvaliacaoLoja

TextosAvaliacaoLoja TextosAvaliacaoLoja::de(const QString& tag) {
  // Keeps the part before the first "-" or "_", in lower case: "pt-BR" gives "pt" and "ja_JP"
  // gives "ja". Any other language, such as "fr", or an empty tag gets English.
  const QString primeira = tag.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0).toLower();
  if (primeira == QLatin1String("pt")) return TextosAvaliacaoLoja(colunaPt);
  if (primeira == QLatin1String("ja")) return TextosAvaliacaoLoja(colunaJa);
  if (primeira == QLatin1String("es")) return TextosAvaliacaoLoja(colunaEs);
  return TextosAvaliacaoLoja(colunaEn);
}

QString TextosAvaliacaoLoja::operator[](std::string_view chave) const {
  for (const LinhaTexto& linha : tabelaAvaliacao) {
    if (linha.chave != chave) continue;
    const std::string_view texto = linha.textos[static_cast<size_t>(_coluna)];
    // A text left empty in one language falls back to English instead of showing a blank label.
    return deUtf8(texto.empty() ? linha.textos[colunaEn] : texto);
  }
  // An unknown key is shown as it is, so a mistyped key is visible on screen.
  return deUtf8(chave);
}

// BotaoAvaliarJogo

BotaoAvaliarJogo::BotaoAvaliarJogo(AvaliacaoLoja* avaliacao, const QString& lingua, const Construtor& construtor,
                                   QWidget* pai)
    : QWidget(pai) {
  if (!avaliacao || !avaliacao->temBotao() || !construtor) {
    // Nothing to offer: a box that takes no room in the settings' column (hidden, so that the
    // column's layout leaves no spacing for it either).
    setFixedSize(0, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hide();
    return;
  }
  const TextosAvaliacaoLoja textos = TextosAvaliacaoLoja::de(lingua);
  const QString sub = avaliacao->canal == CanalLoja::appStore ? textos["sub_ios"] : textos["sub_play"];
  // The row's action runs the store page on its own; the prompt lives as long as its player.
  std::function<void()> abrir = [avaliacao] {
    // QCoro tasks start at once and run on after their handle is destroyed, so dropping it does
    // not cancel the opening; the named variable just avoids an unused-result warning.
    [[maybe_unused]] auto tarefa = avaliacao->abrirFichaParaAvaliar();
  };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The builder may return null, and then no row is added. Otherwise the layout makes the row a
  // child of this widget, which deletes it.
  if (QWidget* linha = construtor(this, textos["botao"], sub, std::move(abrir))) layout->addWidget(linha);
  _vazio = false;
}
