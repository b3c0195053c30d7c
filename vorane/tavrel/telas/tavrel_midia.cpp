/*
 * Turns one user choice into a `TavrelAnexo` in three stages: the sheet, the platform file
 * chooser, then reading and checking the file. `escolher` awaits `folhaDeEscolha` first, and the
 * chosen file's extension then picks the video or the picture branch. Cancelling or a lost session
 * ends in an empty result, while a bad file ends in an exception.
 */
#include "tavrel/telas/tavrel_midia.hpp"

#include "src/plataforma/arquivos.hpp"
#include "src/plataforma/erro.hpp"
#include "src/plataforma/registro.hpp"
#include "tavrel/imagem.hpp"
#include "tavrel/midia_video.hpp"
#include "tavrel/textos.hpp"
#include "ui/kit/navegador.hpp"
#include "ui/kit/tavrel.hpp"
#include "ui/kit/tema.hpp"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// Decides the branch in `escolher`: a suffix listed here goes to `TavrelVideo`, and anything else,
// even no suffix, is treated as a picture. The chooser's filter doesn't offer "webm", but such a
// path would still take the video branch.
const QStringList& extensoesVideo() {
  static const QStringList v = {QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("webm")};
  return v;
}

// The platform's failure as the assistant's: "video_invalido" stays, everything else is a bad
// attachment.
[[noreturn]] void falhaDaPlataforma(const plataforma::ErroPlataforma& e) {
  throw TavrelFalha(e.codigo == QLatin1String("video_invalido") ? QStringLiteral("video_invalido") : QStringLiteral("anexo_invalido"));
}

}  // namespace

QCoro::Task<std::optional<QString>> TavrelMidia::folhaDeEscolha(QWidget* contexto, QString lingua) {
  Navegador* nav = contexto ? Navegador::de(contexto) : nullptr;
  if (!nav) co_return std::nullopt;
  auto* folha = new QWidget;
  folha->setObjectName(QStringLiteral("tavrel:folha_midia"));
  auto* layout = new QVBoxLayout(folha);
  layout->setContentsMargins(16, 16, 16, 16);
  // The row's callback is built before the route exists, so both share this slot, filled just
  // before the push. The `QPointer` turns null if the route is destroyed, and `ehAtual` keeps a
  // late click from closing another route.
  auto rota = std::make_shared<QPointer<Rota>>();
  const QString chave = QStringLiteral("arquivo");
  layout->addWidget(new LinhaTavrel(TavrelTextos(lingua).t(chave), std::nullopt, [rota, chave] {
    if (*rota && (*rota)->ehAtual()) (*rota)->navegador()->fechar(std::any(chave));
  }));
  auto popup = std::make_unique<RotaPopup>(folha, OpcoesPopup{.nome = QStringLiteral("tavrel:midia"),
                                                              .barreira = tema::cor(tema::cores::preto, 158 / 255.0),
                                                              .posicionar = posicoes::inferior(560)});
  *rota = popup.get();
  std::optional<QString> escolha = co_await nav->empurrar<QString>(std::move(popup));
  co_return escolha;
}

QCoro::Task<std::optional<TavrelAnexo>> TavrelMidia::escolher(QWidget* contexto, QString lingua, TavrelSessao& sessao) {
  // The session may be destroyed while the sheet or the chooser is open, so the code after each
  // wait goes through this pointer and not the reference.
  QPointer<TavrelSessao> guarda(&sessao);
  const auto valida = [&guarda] { return guarda && guarda->valida(); };

  const std::optional<QString> escolha = co_await folhaDeEscolha(contexto, lingua);
  if (!escolha || !valida() || *escolha != QLatin1String("arquivo")) co_return std::nullopt;

  std::optional<QString> caminho;
  try {
    plataforma::Arquivos* arquivos = plataforma::obter<plataforma::Arquivos>();
    // Thrown inside the `try` on purpose of the mapping below: "arquivos_indisponivel" reaches the
    // caller as "anexo_invalido".
    if (!arquivos) throw plataforma::ErroPlataforma(QStringLiteral("arquivos_indisponivel"));
    std::vector<plataforma::TiposArquivo> tipos{
        {TavrelTextos(lingua).t(QStringLiteral("arquivo")),
         {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("webp"), QStringLiteral("mp4"),
          QStringLiteral("mov")}}};
    caminho = co_await arquivos->abrirArquivo(std::move(tipos));
  } catch (const plataforma::ErroPlataforma& e) {
    falhaDaPlataforma(e);
  }
  if (!caminho || !valida()) co_return std::nullopt;

  // Lower case makes "CLIP.MP4" match "mp4".
  const QString extensao = QFileInfo(*caminho).suffix().toLower();
  QFile arquivo(*caminho);
  if (extensoesVideo().contains(extensao)) {
    if (!arquivo.open(QIODevice::ReadOnly)) throw TavrelFalha(QStringLiteral("anexo_invalido"));
    const QByteArray bytes = TavrelVideo::lerLimitado(arquivo);
    const QString mime = TavrelVideo::validar(bytes, extensao);
    if (!valida()) co_return std::nullopt;
    // The name follows the checked type, not the user's file name, which is left out of the
    // attachment.
    co_return TavrelAnexo(bytes, mime, mime == QLatin1String("video/mp4") ? QStringLiteral("video.mp4") : QStringLiteral("video.mov"));
  }

  // A picture: refused by its size before a byte is read.
  if (QFileInfo(*caminho).size() > limiteFoto) throw TavrelFalha(QStringLiteral("anexo_invalido"));
  if (!arquivo.open(QIODevice::ReadOnly)) throw TavrelFalha(QStringLiteral("anexo_invalido"));
  const QByteArray bytes = arquivo.readAll();
  // The result is labelled PNG whatever the input was, so a chosen "a.jpg" leaves as "foto.png".
  const QByteArray png = TavrelImagem::sanitizarImagem(bytes);
  if (!valida()) co_return std::nullopt;
  co_return TavrelAnexo(png, QStringLiteral("image/png"), QStringLiteral("foto.png"));
}
