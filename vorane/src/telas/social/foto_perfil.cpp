/*
 * Builds the photo column of the profile and runs the upload and removal behind its two links. The
 * column is drawn by _montar from the profile held in Jogo and the busy flag, and is thrown away
 * and built again whenever either changes. An upload goes from the platform's picker through two
 * size checks to the API, while progress reports only rewrite the text of the progress line. Both
 * flows reload Jogo first and call the owner's callback after it, so a rebuild there reads the new
 * profile. They may outlive the widget, so after a wait they test a QPointer before touching it.
 */
#include "src/telas/social/foto_perfil.hpp"

#include "src/api.hpp"
#include "src/estado/jogo.hpp"
#include "src/estado/texto_servidor.hpp"
#include "src/l10n/textos.hpp"
#include "src/navegacao/nav.hpp"
#include "src/plataforma/arquivos.hpp"
#include "src/plataforma/erro.hpp"
#include "src/plataforma/registro.hpp"
#include "src/telas/configuracoes/configuracoes.hpp"
#include "ui/kit/componentes.hpp"
#include "ui/kit/tema.hpp"

#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>

#include <cmath>

namespace {

using tema::cores::textoApagado;

// The reason of a refused photo in `lingua`, else in Portuguese; none when the body has no
// "motivo" object or neither entry is a text.
std::optional<QString> motivoRecusa(const ApiErro& e, const QString& lingua) {
  // Any other status has no reason to offer, and _foto then shows the general error instead.
  if (e.status != 422 || !e.corpo.is_object()) return std::nullopt;
  const auto it = e.corpo.find("motivo");
  if (it == e.corpo.end() || !it->is_object()) return std::nullopt;
  // An entry that is not a text is passed over like a missing one: with a number under "en" and a
  // text under "pt", an English reader gets the Portuguese text.
  for (const std::string& chave : {lingua.toStdString(), std::string("pt")}) {
    const auto m = it->find(chave);
    if (m != it->end() && m->is_string()) return QString::fromStdString(m->get<std::string>());
  }
  return std::nullopt;
}

}  // namespace

// The layout must exist before _montar, which starts by emptying it. `mudou` may be empty, as both
// flows test it before the call.
FotoPerfil::FotoPerfil(Jogo& jogo_, std::function<void()> mudou, QWidget* pai) : QWidget(pai), jogo(jogo_), _mudou(std::move(mudou)) {
  setObjectName(QStringLiteral("perfil-foto"));
  _layout = new QVBoxLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(4);
  _montar();
}

void FotoPerfil::atualizar() { _montar(); }

QString FotoPerfil::linhaProgresso() const {
  if (!_ocupado) return {};
  const Textos tx(jogo.lingua);
  // At 1 all bytes are written and only the server's answer is awaited, so the line changes to the
  // checking text. A value that is not finite takes the same way, because lround has no usable
  // result for it.
  if (!std::isfinite(_progresso) || _progresso >= 1) return tx.t(QStringLiteral("foto_analisando"));
  // Rounded to a whole percent: 0.426 shows 43.
  return tx.t(QStringLiteral("foto_progresso"), {{QStringLiteral("n"), QString::number(std::lround(_progresso * 100))}});
}

void FotoPerfil::_montar() {
  // The old parts go after the current event: a link may be the one whose tap runs this.
  while (QLayoutItem* item = _layout->takeAt(0)) {
    // deleteLater leaves the widget alive until control returns to the event loop, so it is hidden
    // now to keep old and new parts from showing together. The layout item itself belongs to the
    // caller after takeAt and is deleted here.
    if (QWidget* w = item->widget()) {
      w->hide();
      w->deleteLater();
    }
    delete item;
  }
  // The old widgets still exist at this point, so the QPointers would not clear themselves.
  // Without the reset, a part that is not built again would still be reported by its getter.
  _trocar = nullptr;
  _removerLink = nullptr;
  _progressoTexto = nullptr;
  _aviso = nullptr;
  const Textos tx(jogo.lingua);
  const Json perfil = jogo.perfil();
  // Only an explicit false hides the upload part; a missing or non-boolean "foto_envio" leaves it
  // shown.
  const bool envio = !(perfil.is_object() && perfil.contains("foto_envio") && perfil["foto_envio"].is_boolean() && !perfil["foto_envio"].get<bool>());
  const bool temFoto = !textoServidor(perfil, "foto_url").isEmpty();
  const bool restrita = textoServidor(perfil, "foto_estado") == QLatin1String("restrita");
  if (envio) {
    auto* termos = new TextoVorane(tx.t(QStringLiteral("foto_termos")), tema::corpoEstilo(10, {.cor = QColor::fromRgba(textoApagado)}));
    termos->setObjectName(QStringLiteral("perfil-foto-termos"));
    termos->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    _layout->addWidget(termos);
    // While busy the link stays in its place but carries no callback. The dropped task does not
    // stop the flow: a QCoro coroutine starts at once and runs on without its task object.
    _trocar = new LinkVorane(tx.t(QStringLiteral("foto_trocar")),
                             {.aoTocar = _ocupado ? std::function<void()>() : std::function<void()>([this] { [[maybe_unused]] auto t = _foto(); }),
                              .tamanho = 12.5});
    _trocar->setObjectName(QStringLiteral("perfil-foto-trocar"));
    _layout->addWidget(_trocar, 0, Qt::AlignHCenter);
  }
  if (_ocupado) {
    _progressoTexto = new TextoVorane(linhaProgresso(), tema::corpoEstilo(11));
    _progressoTexto->setObjectName(QStringLiteral("perfil-foto-progresso"));
    _progressoTexto->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    _layout->addWidget(_progressoTexto);
  }
  // Independent of `envio`: an existing photo can be removed even where uploading is switched off.
  if (temFoto) {
    _removerLink = new LinkVorane(tx.t(QStringLiteral("foto_remover")),
                                  {.aoTocar = _ocupado ? std::function<void()>() : std::function<void()>([this] { [[maybe_unused]] auto t = _remover(); }),
                                   .cor = QColor::fromRgba(textoApagado),
                                   .tamanho = 12});
    _removerLink->setObjectName(QStringLiteral("perfil-foto-remover"));
    _layout->addWidget(_removerLink, 0, Qt::AlignHCenter);
  }
  if (restrita) {
    _aviso = new TextoVorane(tx.t(QStringLiteral("foto_restrita")), tema::corpoEstilo(11, {.cor = QColor::fromRgba(textoApagado)}));
    _aviso->setObjectName(QStringLiteral("perfil-foto-restrita"));
    _aviso->definirAlinhamento(Qt::AlignHCenter | Qt::AlignTop);
    _layout->addWidget(_aviso);
  }
}

// The callbacks of the links are chosen when they are built, so a change of the flag needs a
// rebuild. Progress returns to 0 here so the next upload does not begin with the last value.
void FotoPerfil::_definirOcupado(bool ocupado) {
  _ocupado = ocupado;
  if (!ocupado) _progresso = 0;
  _montar();
}

void FotoPerfil::_definirProgresso(double p) {
  _progresso = p;
  emit progressoMudou(p);
  // The reports come often, so the existing line is rewritten in place; the full rebuild is only
  // for when no line is there.
  if (_progressoTexto) _progressoTexto->definirTexto(linhaProgresso());
  else _montar();
}

// `j`, `lingua` and `tx` live in the coroutine frame, so they can be used after a wait even if the
// widget is gone. Jogo itself must outlive the flow.
QCoro::Task<> FotoPerfil::_foto() {
  QPointer<FotoPerfil> vivo(this);
  Jogo* j = &jogo;
  const QString lingua = j->lingua;
  const Textos tx(lingua);
  if (j->convidado()) {
    componentes::toast(this, tx.t(QStringLiteral("foto_ligar")));
    co_await Nav::configuracoes(this, *j, TelaConfiguracoes::secaoConta);
    co_return;
  }
  std::optional<QString> caminho;
  try {
    auto* arquivos = plataforma::obter<plataforma::Arquivos>();
    // A platform without a picker is turned into the same error as a failing picker, so both end
    // in one toast.
    if (!arquivos) throw plataforma::ErroPlataforma(QStringLiteral("arquivos_indisponivel"));
    caminho = co_await arquivos->escolherImagem(ladoMaximo, ladoMaximo);
  } catch (const plataforma::ErroPlataforma&) {
    if (vivo) componentes::toast(this, tx.t(QStringLiteral("foto_galeria_erro")), true);
    co_return;
  }
  if (!caminho || !vivo) co_return;
  // Exactly 4194304 bytes still passes; one more is refused before the file is read into memory.
  if (QFileInfo(*caminho).size() > tamanhoMaximo) {
    componentes::toast(this, tx.t(QStringLiteral("e_foto_grande")), true);
    co_return;
  }
  // Read at most one byte over the limit, so a file that grew since it was measured is refused too.
  QByteArray bytes;
  {
    QFile f(*caminho);
    if (!f.open(QIODevice::ReadOnly)) {
      componentes::toast(this, tx.t(QStringLiteral("foto_galeria_erro")), true);
      co_return;
    }
    bytes = f.read(tamanhoMaximo + 1);
  }
  if (bytes.size() > tamanhoMaximo) {
    componentes::toast(this, tx.t(QStringLiteral("e_foto_grande")), true);
    co_return;
  }
  // From here each way out must clear the flag again, or the links would stay without callbacks.
  _definirOcupado(true);
  try {
    // Holds the QPointer by value, so a report arriving after the widget is destroyed is dropped.
    std::function<void(double)> aoProgredir = [vivo](double p) {
      if (vivo) vivo->_definirProgresso(p);
    };
    const Json resposta = co_await j->api.enviarFoto(bytes, aoProgredir);
    co_await j->atualizar();
    if (vivo && _mudou) _mudou();
    // The owner's callback may have destroyed this widget, hence the second test.
    if (vivo) componentes::toast(this, tx.t(textoServidor(resposta, "foto_estado") == QLatin1String("restrita") ? QStringLiteral("foto_restrita")
                                                                                                           : QStringLiteral("foto_salva")));
  } catch (const ApiErro& e) {
    if (vivo) {
      if (const std::optional<QString> motivo = motivoRecusa(e, lingua)) componentes::toast(this, *motivo, true);
      else componentes::mostrarErro(this, std::current_exception());
    }
  } catch (...) {
    // Errors other than ApiErro are not shown here: the flag is cleared and the error goes on to
    // whoever awaits the task.
    if (vivo) _definirOcupado(false);
    throw;
  }
  if (vivo) _definirOcupado(false);
}

// Follows the order of the upload: busy, request, reload, callback, flag cleared. Success shows no
// toast; the rebuilt column is the only sign.
QCoro::Task<> FotoPerfil::_remover() {
  QPointer<FotoPerfil> vivo(this);
  Jogo* j = &jogo;
  _definirOcupado(true);
  try {
    co_await j->api.apagar();
    co_await j->atualizar();
    if (vivo && _mudou) _mudou();
  } catch (const ApiErro&) {
    if (vivo) componentes::mostrarErro(this, std::current_exception());
  } catch (...) {
    if (vivo) _definirOcupado(false);
    throw;
  }
  if (vivo) _definirOcupado(false);
}
